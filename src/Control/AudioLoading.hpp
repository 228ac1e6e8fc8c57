#pragma once
// The application's loader: reads and saves through the audio engine, and keeps every running save
// in one registry, so that a load of the same file waits for it and the program never exits while
// a file is half-written; and the program's exit path, which tells how the saves no screen could tell ended.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <iosfwd>
#include <map>
#include <mutex>
#include <string>

#include "Audio/Audio.hpp"
#include "Control/Concurrent/Operation.hpp"
#include "ProgressReporter.hpp"

namespace tavren::control {

/// The saves that are running, by file. Process-wide: see runningSaves().
class RunningSaves {
public:
    /// Marks a save of `path` as running until the returned guard goes; first waits while another
    /// save of the same file runs, so two saves of one file never overlap.
    class Guard {
    public:
        Guard(RunningSaves& registry, std::string key);
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        ~Guard();

    private:
        RunningSaves& registry_;
        std::string key_;
    };
    [[nodiscard]] Guard beginSave(const std::string& path);
    /// Waits until no save of `path` runs. `onWait` is called before each bounded wait, so the
    /// caller's progress reporter can end the wait by throwing a cancellation.
    void waitForSavesOf(const std::string& path, const ProgressReporter& onWait);
    /// Waits until no save runs at all (the application's exit path). Once the wait has lasted `patience`, calls
    /// `onLongWait` once with the path of each save still running then, as its save was given it.
    void waitForAll(std::chrono::steady_clock::duration patience,
                    const std::function<void(const std::string& path)>& onLongWait);
    /// Number of saves running now.
    [[nodiscard]] int runningCount();

private:
    /// The saves of one file: how many run (at most one, but for the moment a next one waits) and its path.
    struct Running {
        int count = 0;
        std::string path;
    };
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Running> running_;
};

/// The one registry of the process.
[[nodiscard]] RunningSaves& runningSaves();
/// Leaves the save of `path` that a screen ended without telling how it ends (still running, or ended unseen) for
/// the program's exit path to tell.
void leaveSaveUntold(std::string path, concurrent::IORunState<audio::Segments> save);
/// Waits for every running save to finish; the application calls it before it exits, once its window is gone. When
/// the wait passes two seconds it says so on `errors`: "tavren: waiting for the save of PATH to finish". Then tells
/// there how each save left untold failed, as the editing screen's box would have: "tavren: the save of PATH failed: "
/// followed by what became of the file and, on the next line, the reason. False when such a save failed.
[[nodiscard]] bool waitForRunningSaves(std::ostream& errors);
/// The key under which a path's saves are kept: the file's canonical path where it can be found,
/// so that two spellings of one file meet.
[[nodiscard]] std::string fileKeyOf(const std::string& path);

/// The application's loader: readAudioFile and saveAudioFile, with the running-saves registry.
class IOAudioLoader final : public audio::AudioLoader {
public:
    [[nodiscard]] audio::AudioFile readAudio(const std::string& path, const ProgressReporter& progress) const override;
    [[nodiscard]] audio::Segments saveAudio(const audio::AudioFile& audioFile, const audio::Segments& segments,
                                            const ProgressReporter& progress) const override;
};

}  // namespace tavren::control
