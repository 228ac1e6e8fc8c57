#pragma once
// The program's saves. Each save is one record from the moment it is asked for until its outcome has been told: the
// save's thread writes its progress and its outcome into it; the editing screen reads them every frame and tells the
// outcome in a reply; the program's exit path waits for every save and tells on standard error each failure that no
// screen told. The same list makes a load of a file wait for the file's save, and two saves of one file run one after
// the other.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Audio/SaveFailure.hpp"
#include "File/FileIdentity.hpp"
#include "ProgressReporter.hpp"

namespace tavren::control {

class Saves;

/// What a path's saves and loads meet under.
struct FileKey {
    /// The device and inode of the file found at the path (symbolic links followed); none where no file can be found
    /// there. Each name of one file (a symbolic or hard link, a bind mount, another mount point) gives the same.
    std::optional<file::FileIdentity> identity;
    /// The path's canonical form (file::canonicalFormOf), which also names a file that is not there yet.
    std::string canonicalPath;
};
/// The key of the file at `path`, as the file system shows it now. Never fails: what cannot be examined has no
/// identity.
[[nodiscard]] FileKey fileKeyOf(const std::string& path);
/// The key of the file a save found: its identity when it found one, else as fileKeyOf.
[[nodiscard]] FileKey keyOf(const audio::SaveTarget& target);
/// Whether the two keys may be of one file: the same identity, or the same canonical path (a file that one of them
/// did not find yet, or one replaced under the same name, counts as the same).
[[nodiscard]] bool sameFile(const FileKey& a, const FileKey& b);

/// One save of a recording, from its start until its outcome has been told. Shared by the save's thread, the screen
/// that asked for it and the program's list of saves.
class Save {
public:
    /// The file's path as the save was given it.
    [[nodiscard]] const std::string& pathOf() const { return path_; }
    /// The latest progress (0 to 1) the save reported.
    [[nodiscard]] float progressOf() const { return progress_.load(std::memory_order_relaxed); }
    /// How the save ended; none while it runs.
    [[nodiscard]] std::optional<audio::SaveOutcome> outcomeOf() const;

    /// On the save's thread: finds the file at the save's path (audio::SaveTarget), which is the file the save is
    /// known by from then on, waits while an earlier save of that file in this process runs, and takes the file's hold
    /// (SaveTarget::hold: never waiting; a save of another process that holds it refuses this one), finding it again
    /// when the path then names another file that has no other name, or none, as an earlier save's failure leaves it;
    /// then runs `write` on it (which returns the segments it wrote, or throws the
    /// save's failure) with a reporter that keeps its progress and hands it on to `progress`, and names the outcome:
    /// the segments written, or what became of the file and why.
    void run(const std::function<audio::Segments(audio::SaveTarget&, const ProgressReporter&)>& write,
             const ProgressReporter& progress);
    /// On the save's thread: how far it has come.
    void report(float progress);
    /// How the save ended; also for a save that never ran (no thread could be started for it).
    void end(audio::SaveOutcome outcome);
    /// The outcome has been told (a reply of the screen carried it, or a box of another screen): the save leaves the
    /// list, and the exit path has nothing to tell of it.
    void markTold();
    /// The screen that asked for the save has ended before telling its outcome: a failure is now told by whichever
    /// screen is up when it comes (Saves::sweepEndedOrphans), or else by the exit path.
    void markOrphaned();

    Save(Saves& list, std::string path, std::uint64_t number);
    Save(const Save&) = delete;
    Save& operator=(const Save&) = delete;

private:
    friend class Saves;

    Saves& list_;
    const std::string path_;
    /// What the file is known by, so that two names of one file meet: the file the save writes, found on the save's
    /// thread. Guarded by the list's lock; none until then.
    std::optional<FileKey> key_;
    /// Its place in the order the saves were asked for.
    const std::uint64_t number_;
    std::atomic<float> progress_{0.0F};
    /// Guarded by the list's lock.
    std::optional<audio::SaveOutcome> outcome_;
    /// Its screen has ended. Guarded by the list's lock.
    bool orphaned_ = false;
};

/// The saves of the program whose outcome has not been told, in the order they were asked for.
class Saves {
public:
    /// A new save of the file at `path`, listed until its outcome has been told. Never waits.
    [[nodiscard]] std::shared_ptr<Save> add(const std::string& path);
    /// Waits until no save of the file at `path` is listed unended. `onWait` is called before each bounded wait,
    /// so the caller's progress reporter can end the wait by throwing a cancellation.
    void waitForSavesOf(const std::string& path, const ProgressReporter& onWait);
    /// The program's exit path: waits until every listed save has ended, and once the wait has lasted `patience`
    /// says so on `errors` ("tavren: waiting for the save of PATH to finish", once for each save still running then).
    /// Then tells there how each save that no screen told failed, as the editing screen's box would have: "tavren: the
    /// save of PATH failed: " followed by what became of the file and, on the next line, the reason. False when such
    /// a save failed. The saves it told leave the list.
    [[nodiscard]] bool tellUntold(std::ostream& errors,
                                  std::chrono::steady_clock::duration patience = std::chrono::seconds(2));
    /// Sweeps the orphaned saves that have ended: those that succeeded leave the list (there is nothing to tell of
    /// them); those that failed are returned, in the order they were asked for, for the screen that is up to tell, and
    /// stay listed until each is marked told. Only those asked for before every orphan still running: the others
    /// wait for it, so that failures are told in the order the saves were asked for.
    [[nodiscard]] std::vector<std::shared_ptr<Save>> sweepEndedOrphans();
    /// Number of listed saves that have not ended.
    [[nodiscard]] int runningCount();
    /// The saves listed now, in the order they were asked for.
    [[nodiscard]] std::vector<std::shared_ptr<Save>> listed();

private:
    friend class Save;
    /// Whether a save that may be of the file with `key` has not ended, of those asked for before `number`: one whose
    /// thread has not yet found its file counts too. Called with the lock held.
    bool saveOfRuns(const FileKey& key, std::uint64_t number) const;
    /// Takes `save` off the list. Called with the lock held.
    void forget(const Save& save);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::list<std::shared_ptr<Save>> saves_;
    std::uint64_t asked_ = 0;
};

/// The one list of the process.
[[nodiscard]] Saves& programSaves();

}  // namespace tavren::control
