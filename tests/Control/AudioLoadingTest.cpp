/*
 * Tests IOAudioLoader's reading and saving of WAV files, and the registry of running saves that
 * the exit path consults. Each test gets a temporary directory holding a generated WAV of 200,000
 * ramp samples, already read back through the loader. Loads and saves run as IOOperation actions
 * on their own threads. BlockedSave holds a save inside its write with a latch and a promise, so
 * tests can see what loads, exit waits and failure reports do while a save stands half-done.
 * runningSaves, waitForRunningSaves and leaveSaveUntold are checked for ordering with loads,
 * waiting at exit, one-time notices and reporting of failed saves.
 */
#include "Control/AudioLoading.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <latch>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "Audio/AudioFileFixtures.hpp"
#include "Control/Concurrent/Operation.hpp"

namespace tavren::control::audioLoadingTest {
namespace {

using audio::AudioFile;
using audio::AudioFileException;
using audio::Clip;
using audio::InsertedGap;
using audio::Segments;
using concurrent::Completed;
using concurrent::Errored;
using concurrent::IOOperation;
using concurrent::OperationCancelled;
using concurrent::Progressing;
using tavren::testing::pcmWave;
using tavren::testing::rampSamples;
using tavren::testing::readBytes;
using tavren::testing::TempDir;
using tavren::testing::writeBytes;

using namespace std::chrono_literals;
// Upper limit for any wait, so a hang fails the test instead of blocking the whole run.
constexpr auto bound = 20s;
// Both are const globals, so every start, poll, cancel, read and save made on them here goes
// through a const member function.
const IOOperation ops;
const IOAudioLoader loader;

// Returns the last status once the deadline passes even though it is still Progressing; callers
// then fail on their own variant checks.
template <class T>
concurrent::OperationStatus<T> waitForOutcome(const concurrent::IORunState<T>& handle) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (true) {
        auto status = ops.poll(handle);
        if (!std::holds_alternative<Progressing>(status) || std::chrono::steady_clock::now() > deadline) return status;
        // Yields to the operation's thread between polls rather than sleeping a fixed time.
        std::this_thread::yield();
    }
}

class LoaderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        writeBytes(path, originalBytes);
        // The fixture file is written before it is read, so each test starts with file loaded from
        // path and the original bytes on disk; progress reports are ignored.
        file = std::make_shared<const AudioFile>(loader.readAudio(path, [](float) {}));
    }
    TempDir dir;
    const std::string path = dir.file("talk.wav");
    const std::vector<std::uint8_t> originalBytes = pcmWave(22050, 2, rampSamples(200'000));
    std::shared_ptr<const AudioFile> file;
    // Clips of the original out of their order, with an inserted gap, so a correct save has to
    // reorder and insert audio, not only trim it.
    const Segments edit{Clip{1000, 50'000}, InsertedGap{70}, Clip{0, 1000}, Clip{100'000, 60'000}};
};

using AudioLoader = LoaderFixture;

TEST_F(AudioLoader, ReadsAndSavesThroughTheEngine) {
    EXPECT_EQ(file->pathOf(), path);
    EXPECT_EQ(audio::numberOfSamplesIn(*file), 200'000);
    std::vector<float> reports;
    // The save returns the segments it wrote, which must equal the edit, and its progress reports
    // must start at exactly 0 and end at exactly 1.
    const Segments written = loader.saveAudio(*file, edit, [&](float f) { reports.push_back(f); });
    EXPECT_EQ(written, edit);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front(), 0.0F);
    EXPECT_EQ(reports.back(), 1.0F);
    // Reading the path again gives the edit's total length, so the file on disk was replaced by
    // the edited audio.
    EXPECT_EQ(audio::numberOfSamplesIn(loader.readAudio(path, [](float) {})), audio::totalLengthOf(edit));
}

TEST_F(AudioLoader, FailedReadIsPolledAsErroredWithTheFileException) {
    writeBytes(dir.file("notes.txt"), std::vector<std::uint8_t>(100, 'a'));
    // Reading a text file inside an operation must end as Errored holding the AudioFileException
    // itself, so the caller can rethrow and inspect it.
    auto handle = ops.start([path = dir.file("notes.txt")](const ProgressReporter& progress) {
        return loader.readAudio(path, progress);
    });
    const auto status = waitForOutcome(handle);
    ASSERT_TRUE(std::holds_alternative<Errored>(status));
    try {
        std::rethrow_exception(std::get<Errored>(status).exception);
    } catch (const AudioFileException& e) {
        // The expected text names the failed operation and, inside it, the header failure that the
        // file is not a wave file.
        EXPECT_EQ(std::string(e.what()), "ErrorPerformingOperation (WaveFileReadHeaderException NotAWaveFile)");
    }
}

TEST_F(AudioLoader, CancelledReadEndsWithTheCancellationNotAFileError) {
    std::latch reading(1);
    // From the second report on, the callback loops calling the operation's reporter, so the
    // action can end only when cancel makes that reporter throw OperationCancelled out through
    // readAudio.
    auto handle = ops.start([this, &reading](const ProgressReporter& progress) {
        int reports = 0;
        return loader.readAudio(path, [&](float f) {
            if (++reports == 2) {
                reading.count_down();
                while (true) progress(f);  // until the cancellation arrives, from inside the sample loop
            }
            progress(f);
        });
    });
    // cancel is called only once the read is inside its sample loop, and it returns after the
    // action has ended, so the single poll that follows already sees the outcome.
    reading.wait();
    ops.cancel(handle);
    const auto status = ops.poll(handle);
    ASSERT_TRUE(std::holds_alternative<Errored>(status));
    // The outcome is OperationCancelled itself, not an AudioFileException wrapping it, so
    // readAudio must let the cancellation pass through unchanged.
    EXPECT_THROW(std::rethrow_exception(std::get<Errored>(status).exception), OperationCancelled);
}

using RunningSaves = LoaderFixture;

// Starts a save of `edit` that stops inside the write (backup made, file half-written) until released.
struct BlockedSave {
    std::latch writing{1};
    std::promise<void> release;
    // The shared future lets the save's thread wait on the promise that the test keeps and fulfils
    // once with set_value.
    std::shared_future<void> released = release.get_future().share();
    // Empty until start; afterwards it holds the save's handle for waiting and registering.
    std::optional<concurrent::IORunState<Segments>> handle;

    /// Once released, the save fails with this (the progress reporter throws it), unless empty.
    std::string failure;

    void start(std::shared_ptr<const AudioFile> file, const Segments& edit) {
        // The lambda captures this, so the BlockedSave must stay alive until the save has ended.
        // failure is read only after the release, so it may be set before or after start.
        handle = ops.start([this, file, edit](const ProgressReporter& progress) {
            int reports = 0;
            return loader.saveAudio(*file, edit, [&](float f) {
                if (++reports == 2) {
                    writing.count_down();
                    released.wait();
                    // Thrown from inside saveAudio's write, after the backup exists, so the save
                    // fails half-way.
                    if (!failure.empty()) throw std::runtime_error(failure);
                }
                progress(f);
            });
        });
        // start returns only once the save is blocked mid-write, so the caller acts while the file
        // is half-written.
        writing.wait();
    }
};

TEST_F(RunningSaves, LoadOfTheSamePathWaitsForTheSave) {
    BlockedSave save;
    save.start(file, edit);
    // The blocked save counts as running in the registry.
    EXPECT_EQ(runningSaves().runningCount(), 1);

    std::latch loadWaiting(1);
    // Another spelling of the same file still meets the save.
    const std::string sameFile = dir.path().string() + "/./talk.wav";
    // The load counts down on its first progress report, and the save is released only after that.
    // readAudio must therefore report before it waits for the save, or the test would block at
    // loadWaiting.wait().
    auto load = ops.start([&loadWaiting, sameFile](const ProgressReporter& progress) {
        bool first = true;
        return loader.readAudio(sameFile, [&](float f) {
            if (first) loadWaiting.count_down();
            first = false;
            progress(f);
        });
    });
    loadWaiting.wait();
    save.release.set_value();
    // Had the load read while the save stood half-way, it would have failed or seen other audio.
    const auto loaded = waitForOutcome(load);
    ASSERT_TRUE(std::holds_alternative<Completed<AudioFile>>(loaded));
    // The load sees the edit's length, so it read the file only after the save had finished.
    EXPECT_EQ(audio::numberOfSamplesIn(std::get<Completed<AudioFile>>(loaded).result), audio::totalLengthOf(edit));
    EXPECT_TRUE(std::holds_alternative<Completed<Segments>>(waitForOutcome(*save.handle)));
}

TEST_F(RunningSaves, ExitWaitsForTheRunningSaveToComplete) {
    BlockedSave save;
    save.start(file, edit);
    std::latch exiting(1);
    // waitForRunningSaves runs on another thread because it blocks until the save ends. A
    // successful save makes it return true and write nothing.
    auto exitPath = std::async(std::launch::async, [&] {
        exiting.count_down();
        std::ostringstream errors;
        EXPECT_TRUE(waitForRunningSaves(errors));
        EXPECT_EQ(errors.str(), "");
        return readBytes(path);  // what the disk holds once the program may end
    });
    exiting.wait();
    save.release.set_value();
    ASSERT_EQ(exitPath.wait_for(bound), std::future_status::ready);
    const auto onDisk = exitPath.get();
    EXPECT_EQ(audio::numberOfSamplesIn(loader.readAudio(path, [](float) {})), audio::totalLengthOf(edit));
    // The bytes captured when waitForRunningSaves returned equal the final file, so the exit path
    // returned only after the write was complete.
    EXPECT_EQ(onDisk, readBytes(path));
    // The finished save has left the registry.
    EXPECT_EQ(runningSaves().runningCount(), 0);
    waitForOutcome(*save.handle);
}

// The exit path says once that it waits, with the file's path as the save was given it, when its wait lasts; a save
// that ends within the patience goes unmentioned.
TEST_F(RunningSaves, ALongWaitAtExitIsToldOnce) {
    std::vector<std::string> notices;
    {
        BlockedSave save;
        save.start(file, edit);
        std::latch told(1);
        auto exitPath = std::async(std::launch::async, [&] {
            // A patience of zero makes the notice fire as soon as the wait begins, while the save
            // is still blocked. told is counted down from the notice, so the save is released only
            // after it.
            runningSaves().waitForAll(std::chrono::milliseconds(0), [&](const std::string& path) {
                notices.push_back(path);
                told.count_down();
            });
        });
        told.wait();
        save.release.set_value();
        ASSERT_EQ(exitPath.wait_for(bound), std::future_status::ready);
        waitForOutcome(*save.handle);
    }
    // Exactly one notice, carrying the path as it was given to the save.
    EXPECT_EQ(notices, std::vector<std::string>{path});
    BlockedSave quick;
    quick.start(file, edit);
    quick.release.set_value();
    // The quick save is already released and ends well within the 20-second patience, so no notice
    // is added.
    runningSaves().waitForAll(bound, [&](const std::string& path) { notices.push_back("again " + path); });
    EXPECT_EQ(notices.size(), 1u);
    waitForOutcome(*quick.handle);
}

TEST_F(RunningSaves, FailedSaveLeavesTheRegistry) {
    auto handle = ops.start([this](const ProgressReporter& progress) {
        // A gap one sample over maxWaveFileSize makes the save fail. Never passed to
        // leaveSaveUntold, the failure is not reported at exit, and the registry is empty once it
        // has ended.
        return loader.saveAudio(*file, Segments{InsertedGap{audio::maxWaveFileSize + 1}}, progress);
    });
    EXPECT_TRUE(std::holds_alternative<Errored>(waitForOutcome(handle)));
    EXPECT_EQ(runningSaves().runningCount(), 0);
    std::ostringstream errors;
    auto exitPath = std::async(std::launch::async, [&errors] { return waitForRunningSaves(errors); });
    ASSERT_EQ(exitPath.wait_for(bound), std::future_status::ready);
    EXPECT_TRUE(exitPath.get());
    EXPECT_EQ(errors.str(), "");
}

// The saves their screens left untold: at exit, once each has ended, every failure is told as the box would have
// told it (what became of the file, then why), and the exit path says the run failed; a save that succeeded is
// told nothing. One still running when the exit path starts is waited for.
TEST_F(RunningSaves, TheExitPathTellsHowEachUntoldSaveFailed) {
    // A path inside a directory that does not exist, so this save finds its file missing when it
    // begins and has no backup.
    const std::string gone = dir.file("gone") + "/talk.wav";
    auto tooLong = ops.start([this](const ProgressReporter& progress) {
        return loader.saveAudio(*file, Segments{InsertedGap{audio::maxWaveFileSize + 1}}, progress);
    });
    auto missing = ops.start([this, gone](const ProgressReporter& progress) {
        return loader.saveAudio(AudioFile(gone, file->sharedWaveFileOf()), edit, progress);
    });
    auto saved = ops.start([this](const ProgressReporter& progress) {
        return loader.saveAudio(AudioFile(dir.file("copy.wav"), file->sharedWaveFileOf()), edit, progress);
    });
    waitForOutcome(tooLong);
    waitForOutcome(missing);
    waitForOutcome(saved);
    BlockedSave running;
    running.failure = "disk on fire";
    running.start(file, edit);
    // Each handle is registered with the path to report. The too-long save and the blocked one
    // share the fixture path, and both failures are expected in the text.
    leaveSaveUntold(path, tooLong);
    leaveSaveUntold(gone, missing);
    leaveSaveUntold(dir.file("copy.wav"), saved);
    leaveSaveUntold(path, *running.handle);

    std::ostringstream errors;
    auto exitPath = std::async(std::launch::async, [&errors] { return waitForRunningSaves(errors); });
    // While the blocked save is still held, the exit path must still be waiting after 50 ms.
    EXPECT_EQ(exitPath.wait_for(50ms), std::future_status::timeout);
    running.release.set_value();
    ASSERT_EQ(exitPath.wait_for(bound), std::future_status::ready);
    // false because at least one untold save failed.
    EXPECT_FALSE(exitPath.get());
    const std::string leftAsItWas = "The file on disk was left as it was: your edits are not saved in it.\n";
    const std::string told = errors.str();
    const std::string expectedStart =
        "tavren: the save of " + path + " failed: " + leftAsItWas + path + ": Audio too long for file format\n" +
        "tavren: the save of " + gone + " failed: The file on disk may be damaged: it was missing when the save "
        "began, so there is no backup of it.\nWriting the file failed: ";
    // Only the text up to "Writing the file failed: " is compared, since the reason that follows
    // comes from the failed write and is not fixed here.
    EXPECT_EQ(told.substr(0, expectedStart.size()), expectedStart);
    const std::string expectedEnd = "tavren: the save of " + path + " failed: " + leftAsItWas + "disk on fire\n";
    ASSERT_GE(told.size(), expectedEnd.size());
    // The blocked save's own exception text, "disk on fire", ends the report after the note that
    // the file was left as it was.
    EXPECT_EQ(told.substr(told.size() - expectedEnd.size()), expectedEnd);
    EXPECT_EQ(told.find("copy.wav"), std::string::npos);
    // Neither the too-long save nor the one that failed mid-write changed the file: its bytes are
    // exactly those the fixture wrote.
    EXPECT_EQ(readBytes(path), originalBytes);

    // Each is told once: the next exit has nothing left to tell.
    std::ostringstream again;
    EXPECT_TRUE(waitForRunningSaves(again));
    EXPECT_EQ(again.str(), "");
}

// An untold save that succeeds lets the exit path return true, print nothing and leave the edited
// audio on disk.
TEST_F(RunningSaves, AnUntoldSaveThatSucceededEndsTheRunWell) {
    BlockedSave running;
    running.start(file, edit);
    leaveSaveUntold(path, *running.handle);
    std::ostringstream errors;
    auto exitPath = std::async(std::launch::async, [&errors] { return waitForRunningSaves(errors); });
    running.release.set_value();
    ASSERT_EQ(exitPath.wait_for(bound), std::future_status::ready);
    EXPECT_TRUE(exitPath.get());
    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(audio::numberOfSamplesIn(loader.readAudio(path, [](float) {})), audio::totalLengthOf(edit));
}
}  // namespace
}  // namespace tavren::control::audioLoadingTest
