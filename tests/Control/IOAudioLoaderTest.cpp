/*
 * Tests IOAudioLoader: reading and saving a wave file through the audio engine, how a failed or
 * cancelled read shows up when its IOOperation is polled, and that a read of a file being saved
 * waits for that save under any of the file's names. The fixture writes a 200,000-sample wave into
 * a temporary directory and reads it once. Tests then start reads on the shared ops and poll them
 * with waitForOutcome. Latches and promises hold a save inside its write until the test releases
 * it.
 */
#include "Control/IOAudioLoader.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <latch>
#include <memory>
#include <string>
#include <thread>

#include "Audio/AudioFileFixtures.hpp"
#include "Control/Concurrent/Operation.hpp"

namespace tavren::control::ioAudioLoaderTest {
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
using tavren::testing::TempDir;
using tavren::testing::writeBytes;

using namespace std::chrono_literals;
// Caps every wait, so a hung operation fails its test instead of stalling the run.
constexpr auto bound = 20s;
const IOOperation ops;

template <class T>
concurrent::OperationStatus<T> waitForOutcome(const concurrent::IORunState<T>& handle) {
    // Polls until the status leaves Progressing. Past the deadline it returns the last status,
    // which may still be Progressing, so the caller's check of the alternative fails.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (true) {
        auto status = ops.poll(handle);
        if (!std::holds_alternative<Progressing>(status) || std::chrono::steady_clock::now() > deadline) return status;
        std::this_thread::yield();
    }
}

class AudioLoader : public ::testing::Test {
protected:
    void SetUp() override {
        writeBytes(path, originalBytes);
        // Read once here with progress ignored; shared so each test can hand the same AudioFile to
        // a save.
        file = std::make_shared<const AudioFile>(loader.readAudio(path, [](float) {}));
    }
    Saves saves;
    const IOAudioLoader loader{saves};
    TempDir dir;
    const std::string path = dir.file("talk.wav");
    const std::vector<std::uint8_t> originalBytes = pcmWave(22050, 2, rampSamples(200'000));
    std::shared_ptr<const AudioFile> file;
    const Segments edit{Clip{1000, 50'000}, InsertedGap{70}, Clip{0, 1000}, Clip{100'000, 60'000}};
};

TEST_F(AudioLoader, ReadsAndSavesThroughTheEngine) {
    EXPECT_EQ(file->pathOf(), path);
    EXPECT_EQ(audio::numberOfSamplesIn(*file), 200'000);
    std::vector<float> reports;
    audio::SaveTarget target = audio::SaveTarget::find(path);
    // saveAudio returns the segments it wrote, and the test expects exactly the edit asked for.
    const Segments written = loader.saveAudio(target, *file, edit, [&](float f) { reports.push_back(f); });
    EXPECT_EQ(written, edit);
    ASSERT_FALSE(reports.empty());
    // Progress reports start at exactly 0 and end at exactly 1.
    EXPECT_EQ(reports.front(), 0.0F);
    EXPECT_EQ(reports.back(), 1.0F);
    // Reading the path back after the save gives the edit's total length, so the save replaced the
    // file at that path.
    EXPECT_EQ(audio::numberOfSamplesIn(loader.readAudio(path, [](float) {})), audio::totalLengthOf(edit));
}

TEST_F(AudioLoader, FailedReadIsPolledAsErroredWithTheFileException) {
    // A hundred 'a' bytes are not a wave file, so the header read throws.
    writeBytes(dir.file("notes.txt"), std::vector<std::uint8_t>(100, 'a'));
    auto handle = ops.start([this, path = dir.file("notes.txt")](const ProgressReporter& progress) {
        return loader.readAudio(path, progress);
    });
    const auto status = waitForOutcome(handle);
    ASSERT_TRUE(std::holds_alternative<Errored>(status));
    try {
        // Rethrown to check the exception's type and message; an exception of any other type
        // escapes the catch and fails the test.
        std::rethrow_exception(std::get<Errored>(status).exception);
    } catch (const AudioFileException& e) {
        EXPECT_EQ(std::string(e.what()), "ErrorPerformingOperation (WaveFileReadHeaderException NotAWaveFile)");
    }
}

TEST_F(AudioLoader, CancelledReadEndsWithTheCancellationNotAFileError) {
    std::latch reading(1);
    auto handle = ops.start([this, &reading](const ProgressReporter& progress) {
        int reports = 0;
        return loader.readAudio(path, [&](float f) {
            // The inner loop can only end by a throw from progress, so the cancellation leaves
            // readAudio as an exception.
            if (++reports == 2) {
                reading.count_down();
                while (true) progress(f);  // until the cancellation arrives, from inside the sample loop
            }
            progress(f);
        });
    });
    reading.wait();
    ops.cancel(handle);
    // Polled once with no wait loop, so the operation must already have ended once cancel has
    // returned.
    const auto status = ops.poll(handle);
    ASSERT_TRUE(std::holds_alternative<Errored>(status));
    EXPECT_THROW(std::rethrow_exception(std::get<Errored>(status).exception), OperationCancelled);
}

// A read of a file that a save is writing waits until the save has ended: it would have failed, or seen other audio.
// The read meets the save under any name of the file.
TEST_F(AudioLoader, LoadOfTheSameFileWaitsForTheSave) {
    const std::string symbolicLink = dir.file("symbolic.wav");
    const std::string hardLink = dir.file("hard.wav");
    std::filesystem::create_symlink(path, symbolicLink);
    std::filesystem::create_hard_link(path, hardLink);
    for (const std::string& name : {dir.path().string() + "/./talk.wav", symbolicLink, hardLink}) {
        SCOPED_TRACE(name);
        std::latch writing(1);
        std::promise<void> release;
        // Listed in the same Saves the loader was built with, which is how readAudio can see that
        // this file is being saved.
        const std::shared_ptr<Save> save = saves.add(path);
        auto saving = std::async(std::launch::async, [&] {
            int reports = 0;
            save->run([&](audio::SaveTarget& target, const ProgressReporter& reporter) {
                          return loader.saveAudio(target, *file, edit, reporter);
                      },
                      [&](float) {
                          // The second report holds the save inside its write until release is
                          // set.
                          if (++reports == 2) {
                              writing.count_down();
                              release.get_future().wait();
                          }
                      });
        });
        writing.wait();
        std::latch loadWaiting(1);
        auto load = ops.start([this, &loadWaiting, name](const ProgressReporter& progress) {
            bool first = true;
            return loader.readAudio(name, [&](float f) {
                // The test blocks on this first report before releasing the save, so the read must
                // report while it waits.
                if (first) loadWaiting.count_down();
                first = false;
                progress(f);
            });
        });
        loadWaiting.wait();
        EXPECT_FALSE(save->outcomeOf());
        release.set_value();
        const auto loaded = waitForOutcome(load);
        ASSERT_TRUE(std::holds_alternative<Completed<AudioFile>>(loaded));
        // The loaded length matches the edit, so the read saw the saved audio rather than the
        // original.
        EXPECT_EQ(audio::numberOfSamplesIn(std::get<Completed<AudioFile>>(loaded).result),
                  audio::totalLengthOf(edit));
        ASSERT_EQ(saving.wait_for(bound), std::future_status::ready);
        EXPECT_EQ(save->outcomeOf(), audio::SaveOutcome(edit));
        // Marked told so that this save leaves the list before the next name is tried.
        save->markTold();
    }
}
}  // namespace
}  // namespace tavren::control::ioAudioLoaderTest
