/*
 * Tracks the saves in progress in one process-wide map from a file's canonical key to a count and
 * the path as given, guarded by a mutex and one condition variable. A save holds a Guard from
 * beginSave for its whole run, and the Guard's destructor removes the entry and wakes every
 * waiter. Loads wait through waitForSavesOf before reading. At exit, waitForRunningSaves first
 * waits for the map to empty, then collects the saves that screens left untold and reports those
 * that ended in failure.
 */
#include "Control/AudioLoading.hpp"

#include <chrono>
#include <ostream>
#include <utility>
#include <vector>

#include "Audio/SaveFailure.hpp"
#include "File/File.hpp"

namespace tavren::control {

RunningSaves::Guard::Guard(RunningSaves& registry, std::string key) : registry_(registry), key_(std::move(key)) {}

RunningSaves::Guard::~Guard() {
    {
        const std::lock_guard lock(registry_.mutex_);
        // The entry is erased at zero, so that running_.contains(key) is exactly the "a save of
        // this file runs" test that every waiter uses.
        if (--registry_.running_[key_].count == 0) registry_.running_.erase(key_);
    }
    // Notified after the lock is released. notify_all is needed because beginSave, waitForSavesOf
    // and waitForAll wait on this one variable with different predicates.
    registry_.changed_.notify_all();
}

RunningSaves::Guard RunningSaves::beginSave(const std::string& path) {
    std::string key = fileKeyOf(path);
    std::unique_lock lock(mutex_);
    // Only saves of the same key block; saves of other files go ahead at once.
    changed_.wait(lock, [&] { return !running_.contains(key); });
    Running& running = running_[key];
    ++running.count;
    running.path = path;
    return Guard(*this, std::move(key));
}

void RunningSaves::waitForSavesOf(const std::string& path, const ProgressReporter& onWait) {
    const std::string key = fileKeyOf(path);
    std::unique_lock lock(mutex_);
    while (running_.contains(key)) {
        // onWait runs unlocked: it may throw a cancellation, and a slow reporter must not hold up
        // the guards of finishing saves.
        lock.unlock();
        onWait(0.0F);
        lock.lock();
        // The 50 ms bound makes onWait run at least that often while the save lasts, which gives
        // the reporter its chance to cancel.
        changed_.wait_for(lock, std::chrono::milliseconds(50), [&] { return !running_.contains(key); });
    }
}

void RunningSaves::waitForAll(std::chrono::steady_clock::duration patience,
                              const std::function<void(const std::string& path)>& onLongWait) {
    std::unique_lock lock(mutex_);
    // If the map empties within patience, this returns without calling onLongWait at all.
    if (changed_.wait_for(lock, patience, [&] { return running_.empty(); })) return;
    std::vector<std::string> paths;
    for (const auto& [key, running] : running_) paths.push_back(running.path);
    // The paths are copied first, so onLongWait writes to its stream without holding the lock.
    lock.unlock();
    for (const std::string& path : paths) onLongWait(path);
    lock.lock();
    changed_.wait(lock, [&] { return running_.empty(); });
}

int RunningSaves::runningCount() {
    const std::lock_guard lock(mutex_);
    int count = 0;
    for (const auto& [key, running] : running_) count += running.count;
    return count;
}

RunningSaves& runningSaves() {
    // Never destroyed: a save thread may still leave it while the process's statics are torn down.
    static auto* const registry = new RunningSaves();
    return *registry;
}

namespace {
/// The saves whose screen ended before they did, with the paths they write.
struct UntoldSaves {
    std::mutex mutex;
    std::vector<std::pair<std::string, concurrent::IORunState<audio::Segments>>> saves;
};

UntoldSaves& untoldSaves() {
    // Never destroyed, as the registry of running saves.
    static auto* const saves = new UntoldSaves();
    return *saves;
}
}  // namespace

void leaveSaveUntold(std::string path, concurrent::IORunState<audio::Segments> save) {
    UntoldSaves& untold = untoldSaves();
    const std::lock_guard lock(untold.mutex);
    untold.saves.emplace_back(std::move(path), std::move(save));
}

bool waitForRunningSaves(std::ostream& errors) {
    runningSaves().waitForAll(std::chrono::seconds(2), [&errors](const std::string& path) {
        errors << "tavren: waiting for the save of " << path << " to finish" << std::endl;
    });
    UntoldSaves& untold = untoldSaves();
    std::vector<std::pair<std::string, concurrent::IORunState<audio::Segments>>> saves;
    {
        const std::lock_guard lock(untold.mutex);
        // The swap empties the shared list under the lock, and the waits below run outside it.
        saves.swap(untold.saves);
    }
    bool allSaved = true;
    for (const auto& [path, save] : saves) {
        // Its registry entry is normally gone by now, and its outcome follows at once.
        const auto outcome = concurrent::IOOperation().waitFor(save);
        // Only Errored counts; a Completed outcome is passed over.
        if (const auto* errored = std::get_if<concurrent::Errored>(&outcome)) {
            errors << "tavren: the save of " << path << " failed: " << audio::saveFailureOf(errored->exception, path)
                   << std::endl;
            allSaved = false;
        }
    }
    return allSaved;
}

std::string fileKeyOf(const std::string& path) { return file::canonicalFormOf(path); }

audio::AudioFile IOAudioLoader::readAudio(const std::string& path, const ProgressReporter& progress) const {
    // A save of this file that still runs would leave it half-written under the reader.
    runningSaves().waitForSavesOf(path, progress);
    return audio::readAudioFile(path, progress);
}

audio::Segments IOAudioLoader::saveAudio(const audio::AudioFile& audioFile, const audio::Segments& segments,
                                         const ProgressReporter& progress) const {
    // The guard lives until saveAudioFile returns or throws, and beginSave may first block behind
    // an earlier save of the same file.
    const auto running = runningSaves().beginSave(audioFile.pathOf());
    return audio::saveAudioFile(audioFile.pathOf(), audioFile.waveFileOf(), segments, progress);
}

}  // namespace tavren::control
