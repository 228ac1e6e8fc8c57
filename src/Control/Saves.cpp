#include "Control/Saves.hpp"

#include <algorithm>
#include <ostream>
#include <utility>
#include <variant>
#include <vector>

#include "File/File.hpp"

namespace tavren::control {

namespace {
// Whether the path names nothing, or is the only name of the file it names.
bool namedOnlyAt(const std::string& path) {
    try {
        return !file::ownStatusOf(path) || file::fileNamedOnlyAt(path);
    } catch (const file::IOError&) {
        return false;
    }
}
}  // namespace

Save::Save(Saves& list, std::string path, std::uint64_t number)
    : list_(list), path_(std::move(path)), number_(number) {}

std::optional<audio::SaveOutcome> Save::outcomeOf() const {
    const std::lock_guard lock(list_.mutex_);
    return outcome_;
}

void Save::run(const std::function<audio::Segments(audio::SaveTarget&, const ProgressReporter&)>& write,
               const ProgressReporter& progress) {
    // The save writes the file it finds now, so that a load of that file by any of its names waits for it, whatever
    // another program puts at the path meanwhile.
    audio::SaveTarget target = audio::SaveTarget::find(path_);
    while (true) {
        const FileKey key = keyOf(target);
        std::unique_lock lock(list_.mutex_);
        key_ = key;
        list_.changed_.notify_all();
        list_.changed_.wait(lock, [&] { return !list_.saveOfRuns(key, number_); });
        lock.unlock();
        // The file's hold, which keeps saves of other processes off it too, is taken once this process's earlier saves
        // of it are done (never waiting: where another process holds it, the save is refused).
        target.hold();
        // An earlier save that failed put its backup back by exchange, or one made the file or removed what it had
        // made: the path names another file of no other name, or none. Any load of that file comes through the path,
        // and so met this save by its path: the save may write it. A file with another name is left alone, as a load
        // of it by that name may have begun.
        if (target.stillAtItsPath() || !namedOnlyAt(path_)) break;
        target = audio::SaveTarget::find(path_);
    }
    const ProgressReporter reporter = [this, &progress](float fraction) {
        report(fraction);
        progress(fraction);
    };
    std::optional<audio::SaveOutcome> outcome;
    try {
        outcome = write(target, reporter);
    } catch (...) {
        // The save's failures are known here, as it ends: they are named once, for every reader of the record.
        outcome = audio::saveFailureOf(std::current_exception(), path_);
    }
    // The file and its hold are let go before the end is told: the next save of the file, which waits for that, takes
    // the hold at once.
    { const audio::SaveTarget done = std::move(target); }
    end(std::move(*outcome));
}

void Save::report(float progress) { progress_.store(progress, std::memory_order_relaxed); }

void Save::end(audio::SaveOutcome outcome) {
    // Told under the lock: whoever sees the outcome may let the list go at once.
    const std::lock_guard lock(list_.mutex_);
    outcome_ = std::move(outcome);
    list_.changed_.notify_all();
}

void Save::markTold() {
    const std::lock_guard lock(list_.mutex_);
    list_.forget(*this);
}

void Save::markOrphaned() {
    const std::lock_guard lock(list_.mutex_);
    orphaned_ = true;
}

std::shared_ptr<Save> Saves::add(const std::string& path) {
    const std::lock_guard lock(mutex_);
    auto save = std::make_shared<Save>(*this, path, asked_++);
    saves_.push_back(save);
    return save;
}

bool Saves::saveOfRuns(const FileKey& key, std::uint64_t number) const {
    return std::any_of(saves_.begin(), saves_.end(), [&](const std::shared_ptr<Save>& save) {
        return save->number_ < number && !save->outcome_ && (!save->key_ || sameFile(*save->key_, key));
    });
}

void Saves::forget(const Save& save) {
    saves_.remove_if([&](const std::shared_ptr<Save>& listed) { return listed.get() == &save; });
}

void Saves::waitForSavesOf(const std::string& path, const ProgressReporter& onWait) {
    const FileKey key = fileKeyOf(path);
    std::unique_lock lock(mutex_);
    const std::uint64_t now = asked_;
    const auto runs = [&] { return saveOfRuns(key, now); };
    while (runs()) {
        lock.unlock();
        onWait(0.0F);
        lock.lock();
        changed_.wait_for(lock, std::chrono::milliseconds(50), [&] { return !runs(); });
    }
}

bool Saves::tellUntold(std::ostream& errors, std::chrono::steady_clock::duration patience) {
    std::unique_lock lock(mutex_);
    const auto allEnded = [&] {
        return std::all_of(saves_.begin(), saves_.end(), [](const std::shared_ptr<Save>& save) { return save->outcome_.has_value(); });
    };
    if (!changed_.wait_for(lock, patience, allEnded)) {
        std::vector<std::string> running;
        for (const auto& save : saves_)
            if (!save->outcome_) running.push_back(save->path_);
        lock.unlock();
        for (const std::string& path : running)
            errors << "tavren: waiting for the save of " << path << " to finish" << std::endl;
        lock.lock();
        changed_.wait(lock, allEnded);
    }
    std::list<std::shared_ptr<Save>> ended;
    ended.swap(saves_);
    lock.unlock();
    bool allSaved = true;
    for (const auto& save : ended) {
        if (const auto* failure = std::get_if<audio::SaveFailure>(&*save->outcome_)) {
            errors << "tavren: the save of " << save->path_ << " failed: " << *failure << std::endl;
            allSaved = false;
        }
    }
    return allSaved;
}

std::vector<std::shared_ptr<Save>> Saves::sweepEndedOrphans() {
    const std::lock_guard lock(mutex_);
    saves_.remove_if([](const std::shared_ptr<Save>& save) {
        return save->orphaned_ && save->outcome_ && std::holds_alternative<audio::Segments>(*save->outcome_);
    });
    // In the order the saves were asked for: a failure waits while an older orphan runs, so that a save that fails
    // sooner is never told ahead of one asked for before it.
    std::vector<std::shared_ptr<Save>> failed;
    for (const auto& save : saves_) {
        if (!save->orphaned_) continue;
        if (!save->outcome_) break;
        failed.push_back(save);
    }
    return failed;
}

int Saves::runningCount() {
    const std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(saves_.begin(), saves_.end(), [](const std::shared_ptr<Save>& save) { return !save->outcome_; }));
}

std::vector<std::shared_ptr<Save>> Saves::listed() {
    const std::lock_guard lock(mutex_);
    return {saves_.begin(), saves_.end()};
}

Saves& programSaves() {
    // Never destroyed: a save's thread may still end its save while the process's statics are torn down.
    static auto* const saves = new Saves();
    return *saves;
}

FileKey fileKeyOf(const std::string& path) {
    FileKey key{std::nullopt, file::canonicalFormOf(path)};
    try {
        if (const auto status = file::statusOf(path)) key.identity = status->identity;
    } catch (const file::IOError&) {
        // What cannot be examined (a directory on the way that may not be searched) is known by its path alone.
    }
    return key;
}

FileKey keyOf(const audio::SaveTarget& target) {
    if (!target.identityOf()) return fileKeyOf(target.pathOf());
    return FileKey{target.identityOf(), file::canonicalFormOf(target.pathOf())};
}

bool sameFile(const FileKey& a, const FileKey& b) {
    return (a.identity && a.identity == b.identity) || a.canonicalPath == b.canonicalPath;
}

}  // namespace tavren::control
