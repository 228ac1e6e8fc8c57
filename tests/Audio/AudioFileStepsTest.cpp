// Every step a save takes, against every change another program can make to the disk right before it and every failure
// the disk can bring to the step: each (situation, step, change, failure) is a row of one table. The save runs as a
// narrator's unprivileged user, watched through the test executable's own definitions of the C library's file calls
// (SaveStepHooks); what it then tells, what it returns and what the editing model makes of that are checked against
// the disk, never against the program's own idea of it (SaveStepsChecks). A first run of each situation records the
// steps; each row then runs the save again on a tree made afresh. The steps a save takes once a step has failed (putting
// the backup back, removing what it made) are rows too: after a step fails, each later step meets each change and
// failure. Two more disturbances meet every step of every way: the program ends there (the save runs in a process of
// its own, killed right before the step, and the disk must hold the recording or the edit whole, and nothing the save
// made under a name the user does not know), and a second save of the same file, with another edit, runs there to its
// end in another process, checked as it ends, while the row's save waits. Every failing row is listed, with what was
// wrong, and the rows are counted by fault.
#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "Audio/AudioFile.hpp"
#include "Audio/SaveFailure.hpp"
#include "Audio/SaveSentences.hpp"
#include "Audio/SaveStepHooks.hpp"
#include "Audio/SaveStepsChecks.hpp"
#include "Audio/SaveStepsFixtures.hpp"
#include "Screens/Editing/Model/Context.hpp"
#include "Screens/Editing/Model/History.hpp"
#include "Support/Bytes.hpp"
#include "Support/TempDir.hpp"
#include "Support/WaveBytes.hpp"

namespace tavren::audio::audioFileStepsTest {
namespace {
using saveStepHooks::Call;
using saveStepHooks::Effect;
using saveStepHooks::FileKey;
using saveStepsChecks::Ended;
using saveStepsChecks::Link;
using saveStepsChecks::Outcome;
using saveStepsChecks::Run;
using saveStepsChecks::shownUnder;
using saveStepsFixtures::AsRoot;
using saveStepsFixtures::Bytes;
using saveStepsFixtures::Change;
using saveStepsFixtures::Contents;
using saveStepsFixtures::Entry;
using saveStepsFixtures::entryAt;
using saveStepsFixtures::Narrator;
using saveStepsFixtures::Places;
using saveStepsFixtures::Situation;
namespace model = screens::editing::model;

const ProgressReporter ignoreProgress = [](float) {};

/// How a step itself fares, once the change right before it is made; or what else happens right before it: the
/// program ends there, or a second save of the same file runs there to its end.
enum class Failure { GoesThrough, FailsWithEio, FailsWithEnospc, FailsWithEnolck, ProgramEnds, SecondSave };

int errorOf(Failure failure) {
    switch (failure) {
        case Failure::FailsWithEio: return EIO;
        case Failure::FailsWithEnospc: return ENOSPC;
        case Failure::FailsWithEnolck: return ENOLCK;
        case Failure::GoesThrough:
        case Failure::ProgramEnds:
        case Failure::SecondSave: break;
    }
    return 0;
}

const char* nameOf(Failure failure) {
    switch (failure) {
        case Failure::GoesThrough: return "the step goes through";
        case Failure::FailsWithEio: return "the step fails with EIO";
        case Failure::FailsWithEnospc: return "the step fails with ENOSPC";
        case Failure::FailsWithEnolck: return "the step fails with ENOLCK";
        case Failure::ProgramEnds: return "the program ends here";
        case Failure::SecondSave: return "a second save of the same file runs here";
    }
    return "";
}

/// The failures a step meets: a lock is refused for want of locks (ENOLCK), never for the disk's sake, and dropping
/// one cannot fail; anything else may meet EIO, and ENOSPC where it may need room on the disk.
std::vector<Failure> failuresOf(const Call& call) {
    if (call.unlocks) return {};
    if (call.locks) return {Failure::FailsWithEnolck};
    if (call.canAllocate) return {Failure::FailsWithEio, Failure::FailsWithEnospc};
    return {Failure::FailsWithEio};
}

/// What one process tells another through a pipe: numbers, texts and files, read back in the order written.
class Message {
public:
    Message() = default;
    explicit Message(std::string data) : data_(std::move(data)) {}
    void put(std::uint64_t value) { data_.append(reinterpret_cast<const char*>(&value), sizeof value); }
    void put(const std::string& text) {
        put(text.size());
        data_ += text;
    }
    void put(const FileKey& key) {
        put(key.device);
        put(key.inode);
        put(static_cast<std::uint64_t>(key.bornSeconds));
        put(std::uint64_t{key.bornNanoseconds});
    }
    void put(const std::set<FileKey>& keys) {
        put(keys.size());
        for (const FileKey& key : keys) put(key);
    }
    void put(const std::vector<std::string>& texts) {
        put(texts.size());
        for (const std::string& text : texts) put(text);
    }
    [[nodiscard]] std::uint64_t number() {
        std::uint64_t value = 0;
        if (at_ + sizeof value > data_.size()) throw std::runtime_error("the message ends early");
        std::memcpy(&value, data_.data() + at_, sizeof value);
        at_ += sizeof value;
        return value;
    }
    [[nodiscard]] std::string text() {
        const std::uint64_t size = number();
        if (at_ + size > data_.size()) throw std::runtime_error("the message ends early");
        std::string text = data_.substr(at_, size);
        at_ += size;
        return text;
    }
    [[nodiscard]] FileKey key() {
        FileKey key;
        key.device = number();
        key.inode = number();
        key.bornSeconds = static_cast<std::int64_t>(number());
        key.bornNanoseconds = static_cast<std::uint32_t>(number());
        return key;
    }
    [[nodiscard]] std::set<FileKey> keys() {
        std::set<FileKey> keys;
        for (std::uint64_t n = number(); n > 0; --n) keys.insert(key());
        return keys;
    }
    [[nodiscard]] std::vector<std::string> texts() {
        std::vector<std::string> texts;
        for (std::uint64_t n = number(); n > 0; --n) texts.push_back(text());
        return texts;
    }
    [[nodiscard]] const std::string& data() const { return data_; }
    /// Writes it whole to `descriptor`.
    void send(int descriptor) const {
        for (std::size_t sent = 0; sent < data_.size();) {
            const ssize_t wrote = ::write(descriptor, data_.data() + sent, data_.size() - sent);
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) return;
            sent += static_cast<std::size_t>(wrote);
        }
    }
private:
    std::string data_;
    std::size_t at_ = 0;
};

/// A child process that does `work` each time it is asked, and answers with what the work told: another process,
/// with descriptors, credentials and locks of its own, forked once for many requests (a process made for each costs
/// more than a row, as the memory its work touches is copied for it). It ends when its parent closes its end, and
/// with its parent.
class Helper {
public:
    explicit Helper(std::function<Message()> work) {
        int requests[2];
        int answers[2];
        if (::pipe2(requests, O_CLOEXEC) != 0 || ::pipe2(answers, O_CLOEXEC) != 0)
            throw std::system_error(errno, std::generic_category(), "pipe2");
        child_ = ::fork();
        if (child_ < 0) throw std::system_error(errno, std::generic_category(), "fork");
        if (child_ == 0) {
            ::close(requests[1]);
            ::close(answers[0]);
            char request = 0;
            while (::read(requests[0], &request, 1) == 1) {
                Message told;
                try {
                    told = work();
                } catch (const std::exception& e) {
                    told = Message();
                    told.put(std::uint64_t{0});
                    told.put(std::string("the helper's work failed: ") + e.what());
                }
                Message framed;
                framed.put(told.data());
                framed.send(answers[1]);
            }
            ::_exit(0);
        }
        ::close(requests[0]);
        ::close(answers[1]);
        requests_ = requests[1];
        answers_ = answers[0];
    }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;
    ~Helper() {
        ::close(requests_);
        ::close(answers_);
        int status = 0;
        while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
    }

    /// Has the work done once, and waits for what it told.
    [[nodiscard]] Message ask() {
        const char request = 1;
        if (::write(requests_, &request, 1) != 1) throw std::runtime_error("the helper takes no request");
        std::uint64_t size = 0;
        if (!readAll(&size, sizeof size)) throw std::runtime_error("the helper ended");
        std::string data(size, '\0');
        if (!readAll(data.data(), size)) throw std::runtime_error("the helper ended");
        return Message(std::move(data));
    }

private:
    bool readAll(void* into, std::size_t size) {
        auto* bytes = static_cast<char*>(into);
        for (std::size_t got = 0; got < size;) {
            const ssize_t read = ::read(answers_, bytes + got, size - got);
            if (read < 0 && errno == EINTR) continue;
            if (read <= 0) return false;
            got += static_cast<std::size_t>(read);
        }
        return true;
    }

    pid_t child_ = -1;
    int requests_ = -1;
    int answers_ = -1;
};

/// What happens right before step `step` of a save: `change` is made, then the step fares as `failure`.
struct Event {
    std::size_t step = 0;
    const Change* change = nullptr;
    Failure failure = Failure::GoesThrough;
};
/// The events of one run of the save, in the order of their steps: none (the first run), one, or a step of the first
/// run failing and then an event on a later step of the save that failure sent on its way.
using Plan = std::vector<Event>;

/// What every save of a situation finds as it begins, on a tree just made, where nothing disturbed it yet: the links
/// on its way, whether the path held the recording, the file it reached by its real path, and the names of the file
/// found (at its step), as the run that records the steps saw them.
struct Start {
    std::vector<Link> keptLinks;
    bool heldTheRecording = false;
    std::string realPath;
    std::optional<std::size_t> foundAt;
    std::vector<std::string> foundNames;
};

/// Records each call of the save, and makes the plan's events happen right before their steps. Where it records the
/// steps for later rows, it tells before each step which changes could be made there. The program's end and a second
/// save are the table's to bring about: `endHere` never returns (the process ends), `saveAgain` runs a whole save.
class StepWatcher final : public saveStepHooks::Watcher {
public:
    /// `start`: what the run that recorded the steps found as it began, taken as it is where nothing disturbed this
    /// one yet (none for that run itself, which finds it).
    /// `edit`: the bytes a good save of the watched save's edit writes.
    StepWatcher(const Places& places, const Contents& contents, const Bytes& edit, const Plan& plan, bool recordsSteps,
                const Start* start = nullptr)
        : places_(places), contents_(contents), edit_(edit), plan_(plan), recordsSteps_(recordsSteps), known_(start) {}

    /// What this run found as it began.
    Start start;

    /// Told right before each step from `endsFrom` on: the program could end there, leaving the disk as it is now.
    std::optional<std::size_t> endsFrom;
    std::function<void(std::size_t step, const Run& run)> endHere;
    std::function<Run::SecondSave()> saveAgain;

    int before(const Call& call) override {
        const std::size_t step = run.calls.size();
        run.calls.push_back(call);
        const auto event = std::find_if(plan_.begin(), plan_.end(), [&](const Event& e) { return e.step == step; });
        const bool happens = event != plan_.end();
        const bool takesAName = takesAName_(call);
        const bool mayEnd = endsFrom && step >= *endsFrom && endHere;
        if (happens) disturbed_ = true;
        const bool known = known_ != nullptr && !disturbed_;
        if (step == 0 && known) {
            start = *known_;
            run.keptLinks = start.keptLinks;
            run.heldTheRecordingAtStart = start.heldTheRecording;
        }
        if ((step != 0 || known) && !happens && !recordsSteps_ && !mayEnd) {
            if (takesAName) noteNameTaken(call);
            noteLook(call);
            noteWindow(call, step);
            return 0;
        }
        AsRoot root;
        if (step == 0 && !known) {
            start.keptLinks = intactLinks();
            std::error_code error;
            start.realPath = std::filesystem::canonical(places_.path, error).string();
            run.keptLinks = start.keptLinks;
        }
        if (mayEnd) endHere(step, run);
        if (happens) {
            if (event->failure == Failure::SecondSave && saveAgain) {
                run.second = saveAgain();
                changedSinceLook_ = true;
            }
            make(*event->change, step);
        }
        if (step == 0 && !known) {
            start.heldTheRecording = pathHoldsTheRecording();
            run.heldTheRecordingAtStart = start.heldTheRecording;
        }
        if (recordsSteps_) {
            std::vector<bool>& applicable = run.applicable.emplace_back();
            for (const Change& change : saveStepsFixtures::changes())
                applicable.push_back((!change.narratorOnly || Narrator::available()) && change.applies(places_, run.made));
        }
        const int failure = happens ? errorOf(event->failure) : 0;
        if (takesAName && failure == 0) noteNameTaken(call);
        noteLook(call);
        noteWindow(call, step);
        return failure;
    }

    /// Only a run whose steps are kept shows them.
    [[nodiscard]] bool namesDescriptors() const override { return recordsSteps_; }

    void after(const Call& call, const Effect& effect) override {
        const std::size_t step = run.calls.size() - 1;
        if (effect.wroteInto) run.written.insert(*effect.wroteInto);
        if (effect.succeeded && effect.wroteInto && run.found && *effect.wroteInto == run.found->entry.key &&
            !firstWrite)
            firstWrite = step;
        if (effect.madeFile && effect.opened) run.made.insert(*effect.opened);
        // The backup's name, as the save may reach it: by its path, or in its folder held open; given by a rename or a
        // link, or by making the backup there (where no file can be made without a name).
        const std::string backupInFolder =
            places_.folder + "/" + std::filesystem::path(places_.backup).filename().string();
        const bool toTheBackup = call.to == places_.backup || call.to == backupInFolder ||
                                 (effect.madeFile && (call.path == places_.backup || call.path == backupInFolder));
        if (run.putBefore && step >= *run.putBefore && effect.succeeded && toTheBackup) run.backupNamedAfterPut = true;
        if (effect.succeeded && call.name == "renameat2" && (call.flags & RENAME_EXCHANGE) != 0)
            onlyLooksSinceExchange_ = true;
        // A file the save made put at the path by a rename (an exchange, perhaps put back at once) is its backup, put
        // back: the recording's file from then on, while it stands there.
        if (effect.succeeded && call.name.rfind("rename", 0) == 0 && call.to == places_.path) {
            AsRoot root;
            const auto atThePath = saveStepHooks::keyOfPath(places_.path, false);
            run.restored.reset();
            if (atThePath && run.made.count(*atThePath) > 0) run.restored = atThePath;
        }
        // The file found: the first file the save opened at its path for reading.
        if (!run.found && effect.succeeded && effect.opened && !effect.madeFile && call.path == places_.path &&
            call.name.rfind("open", 0) == 0 && (call.flags & O_ACCMODE) == O_RDONLY) {
            AsRoot root;
            const auto entry = entryAt(places_.path, true);
            if (entry && entry->key == *effect.opened) {
                saveStepsChecks::Found found{*entry, {}};
                if (known_ != nullptr && !disturbed_ && known_->foundAt == step) {
                    found.names = known_->foundNames;
                } else {
                    for (const auto& [name, named] : saveStepsFixtures::snapshotOf(places_.root))
                        if (named.key == entry->key) found.names.push_back(name);
                }
                start.foundAt = step;
                start.foundNames = found.names;
                run.found = std::move(found);
            }
        }
    }

    Run run;
    /// The first step that went through and changed the bytes of the file found.
    std::optional<std::size_t> firstWrite;

private:
    /// Whether the call takes a name from whatever it names: a removal, or a rename over it (an exchange, or a rename
    /// that makes only a free name, takes none).
    static bool takesAName_(const Call& call) {
        if (call.name == "unlink" || call.name == "unlinkat") return true;
        if (call.name.rfind("rename", 0) != 0) return false;
        return (call.flags & (RENAME_EXCHANGE | RENAME_NOREPLACE)) == 0;
    }

    /// A look at the path, through its symbolic links: what changed before it, the save has seen.
    void noteLook(const Call& call) {
        if (!changedSinceLook_ || call.descriptor != -1 || !call.followsLinks) return;
        if (!call.lookup && call.name.rfind("open", 0) != 0) return;
        if (call.path == places_.path || (!start.realPath.empty() && call.path == start.realPath))
            changedSinceLook_ = false;
    }

    /// Notes the windows no program can close: a removal a few system calls after the look that decided it (nothing but
    /// looks in between) with a change in between; and a change right after an exchange, while the save looks at what
    /// it did (what it then does to the two names, undoing the exchange where they are not as it left them, is the
    /// change's doing).
    void noteWindow(const Call& call, std::size_t step) {
        if (call.name.rfind("unlink", 0) == 0) {
            const auto look = lastLookAt_.find(call.path);
            if (look != lastLookAt_.end() && lastChange_ && *lastChange_ > look->second &&
                (!lastAct_ || *lastAct_ < look->second))
                run.removedAfterItsLook.insert(call.path);
        }
        if (call.lookup && call.descriptor == -1) {
            lastLookAt_[call.path] = step;
        } else if (!call.lookup) {
            lastAct_ = step;
            onlyLooksSinceExchange_ = false;
        }
    }

    /// Notes a call that is about to take the last name of a file holding the recording the save found.
    void noteNameTaken(const Call& call) {
        if (!run.found) return;
        const bool removes = call.name.rfind("unlink", 0) == 0;
        const std::string& name = removes ? call.path : call.to;
        // Looked at as the saving user where it may (it has just made or found most of what it removes), else as root.
        std::optional<Entry> there;
        try {
            there = entryAt(name, false);
        } catch (const std::runtime_error&) {
        }
        if (!there) {
            AsRoot root;
            there = entryAt(name, false);
        }
        if (!there || there->type != Entry::Type::File || there->links != 1 || there->bytes != run.found->entry.bytes)
            return;
        if (!removes) {
            AsRoot root;
            const auto moved = saveStepHooks::keyOfPath(call.path, false);
            if (moved && *moved == there->key) return;  // a rename of a file onto a name of its own does nothing
        }
        // While the path holds the edit whole, the recording has given way to it, as in a save that goes through; while
        // it holds the recording, this is not its last copy. What another program does to the path afterwards is its
        // own doing.
        {
            AsRoot root;
            const auto atThePath = entryAt(places_.path, true);
            if (atThePath && atThePath->type == Entry::Type::File && atThePath->key != there->key &&
                (atThePath->bytes == edit_ || atThePath->bytes == run.found->entry.bytes))
                return;
        }
        run.lastNamesTaken.push_back({call.name, name, changedSinceLook_});
    }

    void make(const Change& change, std::size_t step) {
        if (&change == &saveStepsFixtures::changes()[0]) return;  // nothing
        changedSinceLook_ = true;
        lastChange_ = step;
        if (onlyLooksSinceExchange_) run.changedRightAfterAnExchange = true;
        const auto linksBefore = intactLinks();
        if (!change.applies(places_, run.made)) {
            run.changeProblem = change.name + ": what it acts on is not there";
        } else {
            try {
                auto puts = change.make(places_, contents_);
                if (!puts.empty()) run.putBefore = step;
                run.puts.insert(run.puts.end(), puts.begin(), puts.end());
            } catch (const std::exception& e) {
                run.changeProblem = change.name + ": " + e.what();
            }
        }
        // A link the change altered is the change's doing; and the way the path takes is then another, on which the
        // links of the old way no longer stand (the save may replace its backup's name, whatever it names).
        const auto linksAfter = intactLinks();
        const bool wayChanged = std::any_of(linksBefore.begin(), linksBefore.end(), [&](const Link& link) {
            return std::find(linksAfter.begin(), linksAfter.end(), link) == linksAfter.end();
        });
        if (wayChanged) run.keptLinks.clear();
    }

    [[nodiscard]] std::vector<Link> intactLinks() const {
        std::vector<Link> intact;
        for (const auto& [link, target] : places_.links) {
            const auto now = entryAt(link, false);
            if (now && now->type == Entry::Type::Link && now->target == target) intact.emplace_back(link, target);
        }
        return intact;
    }

    [[nodiscard]] bool pathHoldsTheRecording() const {
        const auto reached = entryAt(places_.path, true);
        return reached && reached->type == Entry::Type::File && reached->bytes == contents_.recording;
    }

    const Places& places_;
    const Contents& contents_;
    const Bytes& edit_;
    const Plan& plan_;
    bool recordsSteps_;
    const Start* known_;
    /// An event of the plan happened: what the save meets from then on is this run's own.
    bool disturbed_ = false;
    /// Another program changed the tree since the save last looked at its path.
    bool changedSinceLook_ = false;
    /// The steps of the last change, and of the save's last step that did more than look, and of its last look at each
    /// name; whether the save has done nothing but look since it last exchanged two names.
    std::optional<std::size_t> lastChange_, lastAct_;
    std::map<std::string, std::size_t> lastLookAt_;
    bool onlyLooksSinceExchange_ = false;
};

int openDescriptors() {
    int count = 0;
    if (DIR* listing = ::opendir("/proc/self/fd")) {
        while (::readdir(listing) != nullptr) ++count;
        ::closedir(listing);
    }
    return count;
}

/// A call as a row names it.
std::string shownCall(const Call& call, const std::string& root) {
    const auto shownPath = [&](std::string path) {
        // A file made without a name, as /proc shows it: "/dir/#1234 (deleted)".
        if (const auto unnamed = path.find("/#"); unnamed != std::string::npos && path.ends_with(" (deleted)"))
            path = path.substr(0, unnamed) + "/(a file without a name)";
        return shownUnder(root, path);
    };
    std::string text = call.name + " " + shownPath(call.path);
    if (!call.to.empty()) text += " -> " + shownPath(call.to);
    return text;
}

/// A row of a situation's table, and the run whose steps its events name.
struct Row {
    Plan plan;
    const Run* steps = nullptr;
};

/// One situation's table: its first run records the steps, then every row runs on a tree made afresh.
class SituationTable {
public:
    explicit SituationTable(const Situation& situation) : situation_(situation) {
        // The narrator must reach the trees under the test's directory.
        std::filesystem::permissions(base_.path(), std::filesystem::perms(0755));
        contents_.recording = testing::pcmWave(44100, 2, testing::rampSamples(1000));
        contents_.theirs = testing::pcmWave(22050, 2, testing::rampSamples(300));
        contents_.theirsAtTheBackup = testing::pcmWave(8000, 2, testing::rampSamples(200));
        contents_.older = testing::pcmWave(44100, 2, testing::rampSamples(100));
        const AudioFile read = readAudioFile(base_.write("loaded.wav", contents_.recording), ignoreProgress);
        // The edit, longer than the recording, and a good save of it: the bytes the edit must leave. The second
        // save's edit is longer still, so that a file cut short of it, or left longer than the first, shows.
        const auto editOf = [](int clips, SampleCount step, SampleCount length, SampleCount gap) {
            std::vector<Segment> segments;
            for (int i = 0; i < clips; ++i) {
                segments.emplace_back(Clip{i * step, length});
                segments.emplace_back(InsertedGap{gap});
            }
            return Segments(std::move(segments));
        };
        edit_ = editOf(40, 20, 200, 50);
        secondEdit_ = editOf(50, 15, 220, 70);
        const auto bytesOf = [&](const Segments& edit, const std::string& name) {
            const std::string reference = base_.file(name);
            (void)saveAudioFile(reference, read.waveFileOf(), edit, ignoreProgress);
            return *testing::readBytes(reference);
        };
        editBytes_ = bytesOf(edit_, "reference.wav");
        secondEditBytes_ = bytesOf(secondEdit_, "second-reference.wav");
        // The recording as loaded from the save's path, and the editing state once edited.
        root_ = base_.file("tree");
        loaded_ = std::make_shared<const AudioFile>(root_ + "/book/take.wav", read.sharedWaveFileOf());
        const Segments original{Clip{0, read.numberOfSamplesIn()}};
        const model::AppState state = model::initialAppState(loaded_, original, 1024, std::nullopt);
        const auto withSegments = [](Segments segments) {
            return model::ModelStep([segments](const model::Model& m) {
                model::Model next = m;
                next.segments = segments;
                return next;
            });
        };
        const auto editedWith = [&](const Segments& edit) {
            model::Model edited = state.model;
            edited.segments = edit;
            return model::recordEdit(state, edited, model::Patch{withSegments(original), withSegments(edit)});
        };
        edited_ = editedWith(edit_);
        secondEdited_ = editedWith(secondEdit_);
    }

    /// Runs the save as `row` plans it on a fresh tree, and checks what it left; with `recordsSteps`, the run's steps
    /// are kept for later rows. A row where the program ends runs its save in a process of its own.
    std::pair<Run, std::vector<std::string>> run(const Row& row, bool recordsSteps = false) {
        const Places places = freshTree();
        StepWatcher watcher(places, contents_, editBytes_, row.plan, recordsSteps, start_ ? &*start_ : nullptr);
        watcher.saveAgain = [&] { return saveAgain(); };
        const Outcome outcome = saveWatched(places, watcher, edit_, edited_);
        std::vector<std::string> problems;
        if (!watcher.run.changeProblem.empty())
            problems.push_back("the change could not be made: " + watcher.run.changeProblem);
        if (row.steps != nullptr && !tookTheSteps(watcher.run, row))
            problems.push_back("the save took other steps than in the run that recorded them");
        for (std::string& problem : saveStepsChecks::problemsOf(places, contents_, editBytes_, watcher.run, outcome))
            problems.push_back(std::move(problem));
        if (!outcome.told.empty() && !problems.empty()) problems.push_back("told: \"" + shownTold(outcome.told) + "\"");
        if (watcher.run.second && !watcher.run.second->told.empty() && !problems.empty())
            problems.push_back("the second save told: \"" + shownTold(watcher.run.second->told) + "\"");
        wroteBeforeItFailed_ = watcher.firstWrite && !row.plan.empty() && *watcher.firstWrite < row.plan[0].step;
        if (recordsSteps && row.plan.empty()) start_ = watcher.start;
        return {std::move(watcher.run), std::move(problems)};
    }

    /// The rows where the program ends right before a step of a way the save takes (every step of the first run, or
    /// each after the step that failed on a way kept): what a killed save leaves on the disk is the disk as it was
    /// right before its next step, so one run of the way looks at the disk there, before every step, as root.
    std::vector<std::pair<Row, std::vector<std::string>>> endedRows(const Run& recorded,
                                                                     const std::optional<Event>& failed) {
        const Places places = freshTree();
        Ended start;
        start.before = saveStepsFixtures::snapshotOf(places.root);
        start.reached = entryAt(places.path, true);
        std::error_code error;
        start.reachedName = std::filesystem::weakly_canonical(places.path, error).string();
        Plan plan;
        if (failed) plan.push_back(*failed);
        const std::size_t first = failed ? failed->step + 1 : 0;
        std::map<std::size_t, std::vector<std::string>> found;
        StepWatcher watcher(places, contents_, editBytes_, plan, false, start_ ? &*start_ : nullptr);
        watcher.endsFrom = first;
        watcher.endHere = [&](std::size_t step, const Run& run) {
            Ended ended = start;
            ended.made = run.made;
            ended.written = run.written;
            ended.puts = run.puts;
            found[step] = saveStepsChecks::problemsOfTheEnd(places, contents_, editBytes_, ended);
        };
        static_cast<void>(saveWatched(places, watcher, edit_, edited_));
        std::vector<std::pair<Row, std::vector<std::string>>> rows;
        for (std::size_t step = first; step < recorded.calls.size(); ++step) {
            Row row{plan, &recorded};
            row.plan.push_back(Event{step, &saveStepsFixtures::changes()[0], Failure::ProgramEnds});
            std::vector<std::string> problems;
            if (!tookTheSteps(watcher.run, row)) problems.push_back("the save took other steps than in the run that "
                                                                    "recorded them");
            const auto there = found.find(step);
            if (there == found.end()) {
                problems.push_back("the save ended before the step where the program was to end");
            } else {
                problems.insert(problems.end(), there->second.begin(), there->second.end());
            }
            rows.emplace_back(std::move(row), std::move(problems));
        }
        return rows;
    }

    /// The ended rows of every way: the first run's, and those of each way kept after a failed step.
    std::vector<std::pair<Row, std::vector<std::string>>> endedRows() {
        auto rows = endedRows(control_, std::nullopt);
        for (const Way& way : failedRuns_) {
            auto more = endedRows(way.run, way.failed);
            rows.insert(rows.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        }
        return rows;
    }

    /// Records the steps of a save that nothing disturbs, and checks it.
    std::vector<std::string> recordSteps() {
        // The helper first, so that every run, this one too, meets the same descriptors open.
        startSecondSaver(freshTree());
        auto [run, problems] = this->run(Row{}, true);
        control_ = std::move(run);
        return problems;
    }

    /// The rows of each step of the first run: each change that can be made right before it, each failure.
    [[nodiscard]] std::vector<Row> rows() const { return rowsAfter(control_, {}); }

    /// Keeps the steps of a row's run where a step of the first run failed with EIO (or a lock with ENOLCK) and the
    /// save went on in a way of its own: not the rest of the first run's steps (a failed lookup the save goes on
    /// without), nor the rest of a way kept before. A way whose steps were kept, but where the file found had been
    /// written into before the failure and there had not (or the other way round), is kept for the program's end
    /// alone: the disk it meets there differs, while the changes and failures meet the same steps.
    void keepFailurePath(const Row& row, Run run) {
        if (!mayFailAnotherWay(row)) return;
        const std::string way = stepsFrom(run, row.plan[0].step + 1);
        if (way.empty()) return;
        if (stepsFrom(control_, 0).ends_with(way)) return;
        bool sameSteps = false;
        for (const Way& kept : failedRuns_) {
            if (!stepsFrom(kept.run, kept.failed.step + 1).ends_with(way)) continue;
            if (kept.wroteBefore == wroteBeforeItFailed_) return;
            sameSteps = true;
        }
        failedRuns_.push_back(Way{row.plan[0], std::move(run), wroteBeforeItFailed_, sameSteps});
    }

    /// The rows of each step a save takes after a step failed, on each way the failures sent it.
    [[nodiscard]] std::vector<Row> rowsAfterFailures() const {
        std::vector<Row> rows;
        for (const Way& way : failedRuns_) {
            if (way.endsOnly) continue;
            auto after = rowsAfter(way.run, way.failed);
            rows.insert(rows.end(), after.begin(), after.end());
        }
        return rows;
    }

    /// Whether the row is one whose run may show a new way a save goes on after a failed step.
    [[nodiscard]] bool mayFailAnotherWay(const Row& row) const {
        return row.plan.size() == 1 && row.plan[0].change == &saveStepsFixtures::changes()[0] &&
               (row.plan[0].failure == Failure::FailsWithEio || row.plan[0].failure == Failure::FailsWithEnolck);
    }

    [[nodiscard]] std::string nameOf(const Row& row) const {
        const auto step = [&](const Event& event) {
            return "step " + std::to_string(event.step) + " (" + shownCall(row.steps->calls[event.step], root_) + ")";
        };
        std::string name = situation_.description + ", ";
        if (row.plan.size() == 2)
            name += step(row.plan.front()) + " fails with " +
                    (row.plan.front().failure == Failure::FailsWithEnolck ? "ENOLCK" : "EIO") + ", then ";
        const Event& last = row.plan.back();
        if (last.failure == Failure::ProgramEnds || last.failure == Failure::SecondSave)
            return name + step(last) + ", " + audioFileStepsTest::nameOf(last.failure);
        return name + step(last) + ", " + last.change->name + ", " + audioFileStepsTest::nameOf(last.failure);
    }

    /// The steps of the first run, then those after each failure that sent the save another way, one a line.
    [[nodiscard]] std::string stepsText() const {
        std::ostringstream text;
        text << situation_.description << ": " << control_.calls.size() << " steps\n";
        for (std::size_t step = 0; step < control_.calls.size(); ++step)
            text << "  " << step << ": " << shownCall(control_.calls[step], root_) << "\n";
        for (const Way& way : failedRuns_) {
            if (way.endsOnly) continue;
            text << "  once step " << way.failed.step << " fails with "
                 << (way.failed.failure == Failure::FailsWithEnolck ? "ENOLCK" : "EIO") << ":\n";
            for (std::size_t step = way.failed.step + 1; step < way.run.calls.size(); ++step)
                text << "    " << step << ": " << shownCall(way.run.calls[step], root_) << "\n";
        }
        return text.str();
    }

private:
    /// The run's steps from `first` on, one a line.
    [[nodiscard]] std::string stepsFrom(const Run& run, std::size_t first) const {
        std::string steps;
        for (std::size_t step = first; step < run.calls.size(); ++step) steps += shownCall(run.calls[step], root_) + "\n";
        return steps;
    }

    /// Each step of `recorded` after `failed` (every step when it is none): each change that can be made right before
    /// it, each failure (ENOSPC only for a step that may need room on the disk). The closes that end a save come after
    /// everything it looks at and does: a change there is a change after the save, which no save can answer for, so they
    /// only meet their failures.
    [[nodiscard]] std::vector<Row> rowsAfter(const Run& recorded, const std::optional<Event>& failed) const {
        std::vector<Row> rows;
        const auto& changes = saveStepsFixtures::changes();
        std::size_t closing = recorded.calls.size();
        while (closing > 0 && recorded.calls[closing - 1].name == "close") --closing;
        // A second save meets every step of the first run: each costs a process of its own, which has the memory the
        // save touches copied for it, many times a row's time. On a way a failed step sent the save, it meets the steps
        // from the backup's exchange with the file on: a file put back by exchange is a new file at the path, which the
        // second save must find held too.
        std::size_t secondSavesFrom = failed ? recorded.calls.size() : 0;
        if (failed) {
            for (std::size_t step = failed->step + 1; step < recorded.calls.size(); ++step) {
                if (recorded.calls[step].name.rfind("rename", 0) == 0) {
                    secondSavesFrom = step;
                    break;
                }
            }
        }
        const auto add = [&](std::size_t step, const Change& change, Failure failure) {
            Row row{{}, &recorded};
            if (failed) row.plan.push_back(*failed);
            row.plan.push_back(Event{step, &change, failure});
            rows.push_back(std::move(row));
        };
        for (std::size_t step = failed ? failed->step + 1 : 0; step < recorded.calls.size(); ++step) {
            const std::vector<Failure> failures = failuresOf(recorded.calls[step]);
            for (std::size_t c = 0; c < changes.size(); ++c) {
                if (!recorded.applicable[step][c] || (c != 0 && step >= closing)) continue;
                // Nothing changed and nothing failed is the run that recorded the steps.
                if (c != 0) add(step, changes[c], Failure::GoesThrough);
                for (const Failure failure : failures) add(step, changes[c], failure);
            }
            // A second save that runs before the closes is another program's change after the save. (The program's
            // end meets every step too: endedRows.)
            if (step < closing && step >= secondSavesFrom) add(step, changes[0], Failure::SecondSave);
        }
        return rows;
    }

    /// Saves `edit` over the tree's path as the narrator, watched by `watcher`, and tells how it ended and what the
    /// editing model, edited as `edited`, makes of it.
    Outcome saveWatched(const Places& places, StepWatcher& watcher, const Segments& edit,
                        const model::AppState& edited) {
        Outcome outcome;
        const int descriptors = openDescriptors();
        std::exception_ptr failure;
        Narrator::become();
        saveStepHooks::arm(watcher);
        try {
            (void)saveAudioFile(places.path, loaded_->waveFileOf(), edit, ignoreProgress);
        } catch (...) {
            failure = std::current_exception();
        }
        saveStepHooks::disarm();
        Narrator::leave();
        outcome.descriptorsLeft = openDescriptors() - descriptors;
        SaveOutcome saved = edit;
        if (failure) {
            outcome.failure = saveFailureOf(failure, places.path);
            std::ostringstream told;
            told << *outcome.failure;
            outcome.told = told.str();
            saved = *outcome.failure;
        }
        model::AppState state = edited;
        if (const auto recording = model::recordingOf(saved)) state = (*recording)(state);
        outcome.savedWithTheEdit = std::holds_alternative<screens::editing::Saved>(model::savedStatusOf(state));
        outcome.savedWhenUndone =
            std::holds_alternative<screens::editing::Saved>(model::savedStatusOf(model::undo(state)));
        return outcome;
    }

    /// Whether the run took the steps of the run that recorded them, up to the row's last event.
    [[nodiscard]] static bool tookTheSteps(const Run& run, const Row& row) {
        const std::size_t last = std::min(row.plan.back().step + 1, run.calls.size());
        for (std::size_t step = 0; step < last; ++step) {
            if (run.calls[step].name != row.steps->calls[step].name) return false;
        }
        return true;
    }

    /// A second save of the same file, with the second edit, as the same user, run to its end in the helper process
    /// (which arms the hooks there for its own watcher) and checked there against the disk as it ends; meanwhile this
    /// save waits.
    Run::SecondSave saveAgain() {
        Run::SecondSave second;
        second.edit = secondEditBytes_;
        try {
            Message told = secondSaver_->ask();
            if (told.number() == 0) {
                second.problems.push_back(told.text());
                return second;
            }
            const bool found = told.number() != 0;
            const std::string bytes = told.text();
            if (found) second.found = Bytes(bytes.begin(), bytes.end());
            second.told = told.text();
            second.problems = told.texts();
            second.made = told.keys();
        } catch (const std::exception& e) {
            second.problems.push_back(std::string("its process told too little: ") + e.what());
        }
        return second;
    }

    /// The helper that makes the second saves, started before the first run: a save of the tree's path, whose places
    /// are the same in every row.
    void startSecondSaver(const Places& places) {
        if (secondSaver_) return;
        secondSaver_.emplace([this, places] {
            const Plan none;
            StepWatcher watcher(places, contents_, secondEditBytes_, none, false);
            const Outcome outcome = saveWatched(places, watcher, secondEdit_, secondEdited_);
            Message message;
            message.put(std::uint64_t{1});
            message.put(std::uint64_t{watcher.run.found.has_value()});
            message.put(watcher.run.found ? std::string(watcher.run.found->entry.bytes.begin(),
                                                        watcher.run.found->entry.bytes.end())
                                          : std::string());
            message.put(outcome.told);
            message.put(saveStepsChecks::problemsOf(places, contents_, secondEditBytes_, watcher.run, outcome));
            message.put(watcher.run.made);
            return message;
        });
    }

    Places freshTree() {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directory(root_);
        std::filesystem::permissions(root_, std::filesystem::perms(0755));
        std::filesystem::create_directory(root_ + "/elsewhere");
        std::filesystem::permissions(root_ + "/elsewhere", std::filesystem::perms(0755));
        return situation_.make(root_, contents_);
    }

    /// The told text on one line.
    [[nodiscard]] std::string shownTold(const std::string& told) const {
        std::string text = shownUnder(root_, told);
        for (auto at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) text.replace(at, 1, " / ");
        return text;
    }

    const Situation& situation_;
    testing::TempDir base_{saveStepsFixtures::treesParent()};
    std::string root_;
    Contents contents_;
    Segments edit_;
    Bytes editBytes_;
    Segments secondEdit_;
    Bytes secondEditBytes_;
    std::shared_ptr<const AudioFile> loaded_;
    model::AppState edited_;
    model::AppState secondEdited_;
    Run control_;
    /// The ways a save went on after a step failed, each with the failure that sent it there and its run; a deque,
    /// as rows point into it.
    struct Way {
        Event failed;
        Run run;
        /// The file found had been written into before the step failed.
        bool wroteBefore = false;
        /// Its steps are those of a way kept before: only the program's end meets them.
        bool endsOnly = false;
    };
    std::deque<Way> failedRuns_;
    /// Of the last row run: the file found had been written into before its first event's step.
    bool wroteBeforeItFailed_ = false;
    /// What the run that recorded the steps found as it began.
    std::optional<Start> start_;
    /// The process that makes the second saves; last, so that it ends before anything it uses goes.
    std::optional<Helper> secondSaver_;
};

/// The failing rows of a table, and how many rows show each fault.
class Faults {
public:
    void tell(const std::string& row, const std::vector<std::string>& problems) {
        if (problems.empty()) return;
        std::string line = row + ":";
        for (const std::string& problem : problems) {
            line += "\n      " + problem;
            if (problem.rfind("told: ", 0) == 0 || problem.rfind("the second save told: ", 0) == 0) continue;
            auto& [count, first] = byFault_[problem];
            if (count++ == 0) first = row;
        }
        failing_.push_back(line);
    }
    [[nodiscard]] std::size_t failingRows() const { return failing_.size(); }
    [[nodiscard]] std::string report(std::size_t rows) const {
        std::ostringstream text;
        text << failing_.size() << " of " << rows << " rows failed. By fault (rows, first row):\n";
        for (const auto& [fault, seen] : byFault_)
            text << "  " << seen.first << " x " << fault << "\n      first: " << seen.second << "\n";
        text << "Every failing row:\n";
        for (const std::string& line : failing_) text << "  " << line << "\n";
        return text.str();
    }

private:
    std::vector<std::string> failing_;
    std::map<std::string, std::pair<int, std::string>> byFault_;
};

// The words of outcomes the table must read before a save tells them: each text's claims, and a line that says
// almost the same thing left unknown, so that it fails the row that tells it.
TEST(SaveSentences, ReadTheRefusalOfASecondSaveAndABackupLeftOrKept) {
    using saveSentences::Claim;
    const std::string path = "/home/ana/book/take3.wav";
    const std::string refused = "Another save of this file is running: your edits are not saved in it.\nSaving " +
                                path + " was refused, so nothing was written: another save of this file is running.";
    const std::string openingFailed = "The file on disk was left as it was: your edits are not saved in it.\n"
                                      "Opening the file to write it failed, so nothing was written: " +
                                      path + ": open: permission denied (Permission denied)\n";
    const std::string savedElsewhere = "The file on disk is no longer at its path: your edits went into it, under "
                                       "another name.\n" +
                                       path + " was removed or moved while it was being saved: your edits went into the "
                                              "file, which is still on disk under another name.\n";
    struct Case {
        std::string told;
        saveSentences::Claims claims;
        std::vector<std::string> unknown;
    };
    const std::vector<Case> cases = {
        {refused, {Claim::EditNotOnDisk, Claim::NothingWritten, Claim::NothingMadeHasAName}, {}},
        {openingFailed + "Its backup " + path + "~ could not be removed: it holds the recording from before this save.",
         {Claim::LeftAsItWas, Claim::NothingWritten, Claim::BackupAtItsPath},
         {}},
        {openingFailed + "Its backup, made in its folder under its name with \"~\" appended, could not be removed: it "
                         "holds the recording from before this save.",
         {Claim::LeftAsItWas, Claim::NothingWritten, Claim::BackupElsewhere},
         {}},
        {savedElsewhere + "Its backup " + path + "~ was kept: it holds the recording from before this save.",
         {Claim::NotAtThePath, Claim::FoundHoldsTheEdit, Claim::NothingAtThePath, Claim::BackupAtItsPath},
         {}},
        // Another path's backup, or a reason cut short, claims nothing the table knows.
        {openingFailed + "Its backup /home/ana/take3.wav~ could not be removed: it holds the recording from before "
                         "this save.",
         {Claim::LeftAsItWas, Claim::NothingWritten},
         {"Its backup /home/ana/take3.wav~ could not be removed: it holds the recording from before this save."}},
        {"Another save of this file is running: your edits are not saved in it.\nSaving " + path + " was refused.",
         {Claim::EditNotOnDisk},
         {"Saving " + path + " was refused."}},
    };
    for (const Case& c : cases) {
        const auto reading = saveSentences::readTold(c.told, path);
        EXPECT_EQ(reading.claims, c.claims) << c.told;
        EXPECT_EQ(reading.unknownLines, c.unknown) << c.told;
    }
}

class SaveSteps : public ::testing::TestWithParam<std::size_t> {};

TEST_P(SaveSteps, EveryStepMeetsEveryChangeAndFailure) {
    const Situation& situation = saveStepsFixtures::situations()[GetParam()];
    if (situation.narratorOnly && !Narrator::available())
        GTEST_SKIP() << "the saves cannot run as an unprivileged user here";
    const auto started = std::chrono::steady_clock::now();
    SituationTable table(situation);
    Faults faults;
    faults.tell(situation.description + ", nothing changed or failed", table.recordSteps());
    std::size_t rows = 1;
    std::size_t secondSaves = 0;
    const auto count = [&](const Row& row) {
        ++rows;
        if (row.plan.back().failure == Failure::SecondSave) ++secondSaves;
    };
    for (const Row& row : table.rows()) {
        auto [run, problems] = table.run(row, table.mayFailAnotherWay(row));
        faults.tell(table.nameOf(row), problems);
        table.keepFailurePath(row, std::move(run));
        count(row);
    }
    const std::size_t rowsOfTheFirstRun = rows;
    for (const Row& row : table.rowsAfterFailures()) {
        faults.tell(table.nameOf(row), table.run(row).second);
        count(row);
    }
    std::size_t ends = 0;
    for (const auto& [row, problems] : table.endedRows()) {
        faults.tell(table.nameOf(row), problems);
        ++rows;
        ++ends;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << table.stepsText() << situation.description << ": " << rows << " rows (" << rowsOfTheFirstRun
              << " on the steps of the first run; " << ends << " where the program ends, " << secondSaves
              << " with a second save), " << faults.failingRows() << " failing, " << seconds << " s\n";
    RecordProperty("rows", static_cast<int>(rows));
    RecordProperty("failingRows", static_cast<int>(faults.failingRows()));
    if (faults.failingRows() != 0) ADD_FAILURE() << faults.report(rows);
}

INSTANTIATE_TEST_SUITE_P(Situations, SaveSteps,
                         ::testing::Range(std::size_t{0}, saveStepsFixtures::situations().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return saveStepsFixtures::situations()[info.param].name;
                         });

}  // namespace
}  // namespace tavren::audio::audioFileStepsTest
