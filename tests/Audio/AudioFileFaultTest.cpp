// Saving under injected faults and under SIGKILL: whatever happens, the narrator's audio survives,
// in the file or in its "~" backup. Faults that need their own limits or an unprivileged user run in
// forked children, so the tests also hold when they run as root.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Audio/AudioFile.hpp"
#include "Audio/AudioFileFixtures.hpp"

namespace tavren::audio {
namespace {

using testing::exists;
using testing::pcmWave;
using testing::rampSamples;
using testing::readBytes;
using testing::runInChild;
using testing::TempDir;
using testing::writeBytes;

const ProgressReporter ignoreProgress = [](float) {};

// What a save in the child ended with: "ok", or the AudioFileException's text.
std::string saveOutcome(const std::string& path, const WaveFile& waveFile, const Segments& segments,
                        const ProgressReporter& progress = ignoreProgress) {
    try {
        (void)saveAudioFile(path, waveFile, segments, progress);
        return "ok";
    } catch (const AudioFileException& e) {
        return e.what();
    }
}

void limitFileSize(rlim_t bytes) {
    const rlimit limit{bytes, bytes};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit failed");
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Permission faults need an unprivileged child; a sandbox that forbids changing user cannot run them.
#define SKIP_WITHOUT_USER_CHANGE(outcome) \
    if ((outcome) == "cannot drop privileges") GTEST_SKIP() << "cannot become an unprivileged user here"

class SaveFaults : public ::testing::Test {
protected:
    void SetUp() override {
        writeBytes(path, originalBytes);
        loaded.emplace(readAudioFile(path, ignoreProgress));
    }
    [[nodiscard]] const WaveFile& waveFile() const { return waveFileOf(*loaded); }

    TempDir dir;
    const std::string path = dir.file("talk.wav");
    const std::string backup = dir.file("talk.wav~");
    const std::vector<std::uint8_t> originalBytes = pcmWave(44100, 2, rampSamples(1000));
    // Many segments, so the writer reports progress (and can be interrupted) many times; the new file
    // is several times larger than the original.
    const Segments longerEdit = [] {
        std::vector<Segment> segments;
        for (int i = 0; i < 40; ++i) {
            segments.emplace_back(Clip{i * 20, 200});
            segments.emplace_back(InsertedGap{50});
        }
        return Segments(std::move(segments));
    }();
    std::optional<AudioFile> loaded;
};

TEST_F(SaveFaults, WriteFailingMidwayRestoresTheOriginal) {
    // The backup (the original's size) fits under the limit; the longer new file does not.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const auto limit = static_cast<rlim_t>(originalBytes.size() + 512);
    const std::string outcome = runInChild([&] {
        limitFileSize(limit);
        return saveOutcome(path, waveFile(), longerEdit);
    });
    EXPECT_TRUE(startsWith(outcome, "ErrorPerformingOperation (WaveFileWriteContentsException ")) << outcome;
    EXPECT_EQ(readBytes(path), originalBytes);
    EXPECT_FALSE(exists(backup));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640U);  // the restored file keeps its permissions
}

TEST_F(SaveFaults, WriteFailingMidwayWithoutBackupRemovesThePartialFile) {
    const std::string fresh = dir.file("fresh.wav");
    const std::string outcome = runInChild([&] {
        limitFileSize(1024);
        return saveOutcome(fresh, waveFile(), longerEdit);
    });
    EXPECT_TRUE(startsWith(outcome, "ErrorWritingWithoutBackup (WaveFileWriteContentsException ")) << outcome;
    EXPECT_FALSE(exists(fresh));
    EXPECT_FALSE(exists(fresh + "~"));
}

TEST_F(SaveFaults, ReadOnlyDirectoryRefusesTheSave) {
    // The file itself is writable, but no backup can be made beside it: nothing may be written.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    const std::string outcome =
        runInChild([&] { return saveOutcome(path, waveFile(), longerEdit); }, true, dir.path());
    SKIP_WITHOUT_USER_CHANGE(outcome);
    EXPECT_TRUE(startsWith(outcome, "ErrorCreatingBackup " + backup + ": ")) << outcome;
    EXPECT_EQ(readBytes(path), originalBytes);
    EXPECT_FALSE(exists(backup));
}

TEST_F(SaveFaults, PathThatCannotBeExaminedIsNeverWrittenWithoutBackup) {
    // A directory without search permission hides whether the file exists; "permission denied" is not
    // "no such file", so the save is refused rather than written blind.
    const std::string locked = dir.file("locked");
    std::filesystem::create_directory(locked);
    const std::string hidden = locked + "/talk.wav";
    writeBytes(hidden, originalBytes);
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    const std::string outcome =
        runInChild([&] { return saveOutcome(hidden, waveFile(), longerEdit); }, true, dir.path());
    SKIP_WITHOUT_USER_CHANGE(outcome);
    ASSERT_EQ(::chmod(locked.c_str(), 0755), 0);
    EXPECT_TRUE(startsWith(outcome, "ErrorCreatingBackup " + hidden + ": getFileStatus: permission denied")) << outcome;
    EXPECT_EQ(readBytes(hidden), originalBytes);
    EXPECT_FALSE(exists(hidden + "~"));
}

TEST_F(SaveFaults, RestoreThatFailsKeepsTheBackup) {
    // Midway through the write the directory turns read-only (no rename back) and the size limit drops
    // below the original's size (no copy back either): the backup must stay, holding the original.
    const std::string outcome = runInChild(
        [&] {
            int reports = 0;
            return saveOutcome(path, waveFile(), longerEdit, [&](float) {
                if (++reports == 3) {
                    if (::chmod(dir.path().c_str(), 0555) != 0) throw std::runtime_error("chmod failed");
                    limitFileSize(16);
                }
            });
        },
        true, dir.path());
    SKIP_WITHOUT_USER_CHANGE(outcome);
    EXPECT_TRUE(startsWith(outcome, "ErrorRestoringBackup {ioExceptionOf = " + path + ": ")) << outcome;
    EXPECT_NE(outcome.find(", operationExceptionOf = WaveFileWriteContentsException "), std::string::npos)
        << outcome;
    EXPECT_EQ(readBytes(backup), originalBytes);
}

TEST_F(SaveFaults, RestoreByCopyWhenRenameIsImpossible) {
    // A read-only directory stops the rename back, but the file itself can still be rewritten: the
    // backup is copied back (it cannot be removed, so it stays beside the restored file).
    const auto limit = static_cast<rlim_t>(originalBytes.size() + 512);
    const std::string outcome = runInChild(
        [&] {
            limitFileSize(limit);
            int reports = 0;
            return saveOutcome(path, waveFile(), longerEdit, [&](float) {
                if (++reports == 2 && ::chmod(dir.path().c_str(), 0555) != 0) throw std::runtime_error("chmod");
            });
        },
        true, dir.path());
    SKIP_WITHOUT_USER_CHANGE(outcome);
    EXPECT_TRUE(startsWith(outcome, "ErrorPerformingOperation (WaveFileWriteContentsException ")) << outcome;
    EXPECT_EQ(readBytes(path), originalBytes);
    EXPECT_EQ(readBytes(backup), originalBytes);
}

// ---- SIGKILL at many moments of a save

class SaveCrashSafety : public ::testing::Test {
protected:
    void SetUp() override {
        writeBytes(path, originalBytes);
        loaded.emplace(readAudioFile(path, ignoreProgress));
        std::vector<Segment> segments;
        constexpr SampleCount pieces = 64;
        const SampleCount piece = sampleCount / pieces;
        for (SampleCount i = pieces - 1; i >= 0; --i) {  // the recording backwards, in pieces with gaps
            segments.emplace_back(Clip{i * piece, piece});
            segments.emplace_back(InsertedGap{100});
        }
        edit = Segments(std::move(segments));
        (void)saveAudioFile(dir.file("reference.wav"), waveFileOf(*loaded), edit, ignoreProgress);
        newBytes = *readBytes(dir.file("reference.wav"));
    }

    // Puts the original back and removes any backup, as before the first save.
    void reset() {
        writeBytes(path, originalBytes);
        std::filesystem::remove(backup);
    }

    // Starts a save in a child; `afterStart` decides when to kill it (it may also let it finish).
    // Returns whether the child was killed before it ended by itself.
    bool saveAndKill(const std::function<void(int progressFd)>& afterStart) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            try {
                (void)saveAudioFile(path, waveFileOf(*loaded), edit, [&](float) {
                    const char tick = 1;
                    static_cast<void>(::write(fds[1], &tick, 1));
                });
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        afterStart(fds[0]);
        const bool killed = ::kill(pid, SIGKILL) == 0;
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        ::close(fds[0]);
        EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
        return killed && WIFSIGNALED(status);
    }

    // The audio survives: the file holds the original or the complete new audio, or else the backup
    // holds the original. Returns which state was found, for the tally.
    std::string checkSurvived(const std::string& moment) {
        SCOPED_TRACE(moment);
        const auto file = readBytes(path);
        if (file == originalBytes) return "file original";
        if (file == newBytes) return "file new";
        const auto saved = readBytes(backup);
        EXPECT_EQ(saved, originalBytes) << "neither the file nor its backup holds a whole recording";
        return "backup original";
    }

    TempDir dir;
    const std::string path = dir.file("long.wav");
    const std::string backup = dir.file("long.wav~");
    static constexpr SampleCount sampleCount = 3'000'000;  // 6 MB of 16-bit samples
    const std::vector<std::uint8_t> originalBytes = pcmWave(44100, 2, rampSamples(sampleCount));
    std::optional<AudioFile> loaded;
    Segments edit;
    std::vector<std::uint8_t> newBytes;
};

TEST_F(SaveCrashSafety, AudioSurvivesAKillAtAnyMoment) {
    ASSERT_NE(newBytes, originalBytes);
    std::map<std::string, int> tally;

    // How long an undisturbed save takes here, to spread kills over the backup copy and the write.
    reset();
    const auto started = std::chrono::steady_clock::now();
    saveAndKill([](int progressFd) {
        char buffer[256];
        while (::read(progressFd, buffer, sizeof buffer) > 0) {
        }
    });
    const auto whole = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(readBytes(path), newBytes);
    EXPECT_FALSE(exists(backup));

    constexpr int timedKills = 24;
    for (int i = 0; i < timedKills; ++i) {
        reset();
        const auto delay = whole * i / timedKills;
        saveAndKill([&](int) { std::this_thread::sleep_for(delay); });
        ++tally[checkSurvived("killed after " + std::to_string(i) + "/" + std::to_string(timedKills) + " of a save")];
    }
    // Kills right after a given number of progress reports land inside the write itself.
    for (const int reports : {1, 2, 5, 17, 33, 64, 100, 127}) {
        reset();
        saveAndKill([&](int progressFd) {
            int seen = 0;
            char tick;
            while (seen < reports && ::read(progressFd, &tick, 1) == 1) ++seen;
        });
        ++tally[checkSurvived("killed after " + std::to_string(reports) + " progress reports")];
    }
    for (const auto& [state, count] : tally) RecordProperty(state, count);
}

}  // namespace
}  // namespace tavren::audio
