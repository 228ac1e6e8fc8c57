#include "Control/Saves.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <latch>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Audio/AudioFileFixtures.hpp"
#include "Control/Concurrent/Operation.hpp"
#include "Control/IOAudioLoader.hpp"

namespace tavren::control::savesTest {
namespace {

using audio::AudioFile;
using audio::Clip;
using audio::InsertedGap;
using audio::SampleCount;
using audio::SaveFailure;
using audio::Segments;
using concurrent::IOOperation;
using tavren::testing::pcmWave;
using tavren::testing::rampSamples;
using tavren::testing::readBytes;
using tavren::testing::TempDir;
using tavren::testing::writeBytes;

using namespace std::chrono_literals;
constexpr auto bound = 20s;
const IOOperation ops;

// Waits, within the bound, until the save has ended, and returns how.
audio::SaveOutcome waitForOutcome(const Save& save) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!save.outcomeOf() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_TRUE(save.outcomeOf()) << "the save of " << save.pathOf() << " did not end";
    return save.outcomeOf().value_or(SaveFailure{});
}

class SavesFixture : public ::testing::Test {
public:
    void SetUp() override {
        writeBytes(path, originalBytes);
        file = std::make_shared<const AudioFile>(loader.readAudio(path, [](float) {}));
    }
    // Lists a save of `segments` over `target` and runs it on an operation's thread, each report of its progress
    // first handed to `onReport`.
    std::shared_ptr<Save> startSave(const AudioFile& target, const Segments& segments,
                                    std::function<void(float)> onReport = [](float) {}) {
        std::shared_ptr<Save> save = saves.add(target.pathOf());
        (void)ops.start([this, save, target, segments, onReport](const ProgressReporter& progress) {
            save->run([&](audio::SaveTarget& found, const ProgressReporter& reporter) {
                          return loader.saveAudio(found, target, segments, reporter);
                      },
                      [&](float f) {
                          onReport(f);
                          progress(f);
                      });
        });
        return save;
    }
    Saves saves;
    const IOAudioLoader loader{saves};
    TempDir dir;
    const std::string path = dir.file("talk.wav");
    const std::vector<std::uint8_t> originalBytes = pcmWave(22050, 2, rampSamples(200'000));
    std::shared_ptr<const AudioFile> file;
    const Segments edit{Clip{1000, 50'000}, InsertedGap{70}, Clip{0, 1000}, Clip{100'000, 60'000}};
    const Segments tooLong{InsertedGap{audio::maxWaveFileSize + 1}};
};

// A save that stops inside the write (backup made, file half-written) until released; then, when `failure` is set,
// its progress fails with that text.
struct BlockedSave {
    std::latch writing{1};
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::string failure;
    std::shared_ptr<Save> save;

    void start(SavesFixture& fixture, const AudioFile& target, const Segments& edit) {
        int reports = 0;
        save = fixture.startSave(target, edit, [this, reports](float) mutable {
            if (++reports == 2) {
                writing.count_down();
                released.wait();
                if (!failure.empty()) throw std::runtime_error(failure);
            }
        });
        writing.wait();
    }
};

using TheSaves = SavesFixture;

// How many of the process's open descriptors are on the file at `path` (as the system names open files).
int descriptorsOn(const std::string& path) {
    const std::string file = std::filesystem::canonical(path).string();
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error).string() == file) ++count;
    }
    return count;
}

// Waits, within the bound, until `count` descriptors are open on the file at `path`: a save holds the file it found
// open from its start, and one held inside its write holds it open for writing too, twice (one kept past its close).
void waitForDescriptorsOn(const std::string& path, int count) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (descriptorsOn(path) < count && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    ASSERT_EQ(descriptorsOn(path), count) << "the save did not find its file";
}

// A save's record follows it: its progress while it runs, then its outcome, named once where the save ends.
TEST_F(TheSaves, ARecordHoldsTheProgressThenTheOutcome) {
    BlockedSave blocked;
    blocked.start(*this, *file, edit);
    EXPECT_EQ(blocked.save->pathOf(), path);
    EXPECT_FALSE(blocked.save->outcomeOf());
    EXPECT_GT(blocked.save->progressOf(), 0.0F);
    EXPECT_EQ(saves.runningCount(), 1);
    blocked.release.set_value();
    EXPECT_EQ(waitForOutcome(*blocked.save), audio::SaveOutcome(edit));
    EXPECT_EQ(blocked.save->progressOf(), 1.0F);
    EXPECT_EQ(saves.runningCount(), 0);

    const auto refused = startSave(*file, tooLong);
    const audio::SaveOutcome outcome = waitForOutcome(*refused);
    ASSERT_TRUE(std::holds_alternative<SaveFailure>(outcome));
    EXPECT_EQ(std::get<SaveFailure>(outcome),
              (SaveFailure{path, audio::FileLeftAsItWas{}, path + ": Audio too long for file format"}));
}

// Under any name of the file, the second save waits for the first before it touches the file.
TEST_F(TheSaves, TwoSavesOfOneFileRunOneAfterTheOther) {
    const std::string symbolicLink = dir.file("symbolic.wav");
    const std::string hardLink = dir.file("hard.wav");
    std::filesystem::create_symlink(path, symbolicLink);
    std::filesystem::create_hard_link(path, hardLink);
    SampleCount length = 1000;
    for (const std::string& name : {dir.path().string() + "/./talk.wav", symbolicLink, hardLink}) {
        SCOPED_TRACE(name);
        BlockedSave first;
        first.start(*this, *file, edit);
        const AudioFile sameFile(name, file->sharedWaveFileOf());
        std::atomic<bool> secondReported{false};
        const Segments second{Clip{0, ++length}};
        const auto later = startSave(sameFile, second, [&](float) { secondReported = true; });
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(secondReported);
        EXPECT_EQ(saves.runningCount(), 2);
        first.release.set_value();
        EXPECT_EQ(waitForOutcome(*later), audio::SaveOutcome(second));
        EXPECT_TRUE(std::holds_alternative<Segments>(waitForOutcome(*first.save)));
        EXPECT_EQ(audio::numberOfSamplesIn(loader.readAudio(path, [](float) {})), length);
        first.save->markTold();
        later->markTold();
    }
}

// While a save waits for an earlier save of its file, another program renames a new file over the path, and the user
// opens that new file through a second name of it. The new file is not the one the save found and will write: its load
// does not wait, it reads the new file whole, and the saves leave the new file alone: each writes only the file it
// found (kept here under a third name), and tells that the path now names another file.
TEST_F(TheSaves, AFileRenamedOverThePathDuringTheSaveIsLeftAlone) {
    const std::string found = dir.file("found.wav");
    const std::string incoming = dir.file("incoming.wav");
    const std::string secondName = dir.file("second.wav");
    std::filesystem::create_hard_link(path, found);
    const std::vector<std::uint8_t> newBytes = pcmWave(8000, 2, rampSamples(3000));
    writeBytes(incoming, newBytes);
    std::filesystem::create_hard_link(incoming, secondName);

    BlockedSave earlier;
    earlier.start(*this, *file, edit);
    const Segments later{Clip{0, 1234}};
    const auto save = startSave(*file, later);
    waitForDescriptorsOn(path, 4);
    std::filesystem::rename(incoming, path);
    auto opening = std::async(std::launch::async, [&] { return loader.readAudio(secondName, [](float) {}); });
    const bool opened = opening.wait_for(bound) == std::future_status::ready;
    earlier.release.set_value();
    ASSERT_TRUE(opened) << "the load of the new file waited for the saves";
    EXPECT_EQ(audio::numberOfSamplesIn(opening.get()), 3000);

    // The earlier save was writing the file found when the new file came: it finished it, and kept its backup, the
    // only copy left of the recording; the later one, which had not begun to write, wrote nothing, and made no backup
    // that would take that one's place. Each says where the recording is.
    const std::string replaced =
        "Another program put a new file at " + path + " while it was being saved: the new file was left as it is, and ";
    EXPECT_EQ(waitForOutcome(*earlier.save),
              audio::SaveOutcome(SaveFailure{path, audio::FileNotAtItsPath{false, audio::EditsInTheFile::All},
                                             replaced + "your edits went into the recording, which is still on disk "
                                                        "under another name.\nIts backup " + path +
                                                 "~ was kept: it holds the recording from before this save."}));
    EXPECT_EQ(waitForOutcome(*save),
              audio::SaveOutcome(SaveFailure{path, audio::FileNotAtItsPath{},
                                             replaced + "the recording is still on disk under another name."}));
    EXPECT_EQ(readBytes(path), newBytes);
    EXPECT_EQ(readBytes(secondName), newBytes);
    EXPECT_EQ(audio::numberOfSamplesIn(loader.readAudio(found, [](float) {})), audio::totalLengthOf(edit));
    EXPECT_EQ(readBytes(path + "~"), originalBytes);
}

// A save that found its file while an earlier save of it ran finds it again when that save's failure put its backup
// back by rename, a new file at the path: it writes the file the path names, and succeeds.
TEST_F(TheSaves, ASaveFindsTheFileAgainWhenAnEarlierSavePutItsBackupBack) {
    BlockedSave earlier;
    earlier.failure = "the disk is gone";
    earlier.start(*this, *file, edit);
    const Segments later{Clip{0, 1234}};
    const auto save = startSave(*file, later);
    waitForDescriptorsOn(path, 4);
    earlier.release.set_value();
    const audio::SaveOutcome failed = waitForOutcome(*earlier.save);
    ASSERT_TRUE(std::holds_alternative<SaveFailure>(failed));
    EXPECT_EQ(std::get<SaveFailure>(failed).reason, "the disk is gone");
    EXPECT_EQ(waitForOutcome(*save), audio::SaveOutcome(later));
    EXPECT_EQ(audio::numberOfSamplesIn(loader.readAudio(path, [](float) {})), 1234);
}

// Two keys meet when they have one identity (device and inode) or one canonical path: every name of one file meets
// its other names, a file not there yet meets its own path, and another file meets neither.
TEST(FileKeys, EveryNameOfOneFileMeetsTheOthers) {
    TempDir dir;
    const std::string path = dir.file("talk.wav");
    writeBytes(path, {1, 2, 3});
    writeBytes(dir.file("copy.wav"), {1, 2, 3});
    std::filesystem::create_symlink(path, dir.file("symbolic.wav"));
    std::filesystem::create_hard_link(path, dir.file("hard.wav"));
    std::filesystem::create_directory(dir.file("sub"));
    struct Case {
        std::string name;
        bool same;
    };
    const Case cases[] = {
        {path, true},
        {dir.file("sub") + "/../talk.wav", true},
        {dir.file("symbolic.wav"), true},
        {dir.file("hard.wav"), true},
        {dir.file("copy.wav"), false},
        {dir.file("missing.wav"), false},
    };
    const FileKey key = fileKeyOf(path);
    ASSERT_TRUE(key.identity);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sameFile(key, fileKeyOf(c.name)), c.same);
        EXPECT_EQ(sameFile(fileKeyOf(c.name), key), c.same);
    }
    // A file that is missing as one key is made, and there as the other is: its path meets it.
    const FileKey missing = fileKeyOf(dir.file("new.wav"));
    EXPECT_FALSE(missing.identity);
    writeBytes(dir.file("new.wav"), {1});
    EXPECT_TRUE(sameFile(missing, fileKeyOf(dir.file("new.wav"))));
    EXPECT_FALSE(sameFile(missing, key));
}

TEST_F(TheSaves, ExitWaitsForTheRunningSaveToComplete) {
    BlockedSave save;
    save.start(*this, *file, edit);
    std::latch exiting(1);
    auto exitPath = std::async(std::launch::async, [&] {
        exiting.count_down();
        std::ostringstream errors;
        EXPECT_TRUE(saves.tellUntold(errors));
        EXPECT_EQ(errors.str(), "");
        return readBytes(path);  // what the disk holds once the program may end
    });
    exiting.wait();
    save.release.set_value();
    ASSERT_EQ(exitPath.wait_for(bound), std::future_status::ready);
    const auto onDisk = exitPath.get();
    EXPECT_EQ(audio::numberOfSamplesIn(loader.readAudio(path, [](float) {})), audio::totalLengthOf(edit));
    EXPECT_EQ(onDisk, readBytes(path));
    EXPECT_EQ(saves.runningCount(), 0);
}

// The exit path says once that it waits, with the file's path as the save was given it, when its wait lasts; a save
// that ends within the patience goes unmentioned.
TEST_F(TheSaves, ALongWaitAtExitIsToldOnce) {
    // Standard error as the exit path writes it: each line ends with a flush, which lets the test go on.
    struct Lines : std::stringbuf {
        std::latch flushed{1};
        int sync() override {
            flushed.count_down();
            return 0;
        }
    } lines;
    std::ostream errors(&lines);
    BlockedSave save;
    save.start(*this, *file, edit);
    auto exitPath = std::async(std::launch::async, [&] { return saves.tellUntold(errors, 0ms); });
    lines.flushed.wait();
    save.release.set_value();
    ASSERT_EQ(exitPath.wait_for(bound), std::future_status::ready);
    EXPECT_TRUE(exitPath.get());
    EXPECT_EQ(lines.str(), "tavren: waiting for the save of " + path + " to finish\n");

    BlockedSave quick;
    quick.start(*this, *file, edit);
    quick.release.set_value();
    std::ostringstream again;
    EXPECT_TRUE(saves.tellUntold(again, bound));
    EXPECT_EQ(again.str(), "");
}

// A save whose outcome a screen told leaves the list: the exit path has nothing to tell of it.
TEST_F(TheSaves, AToldSaveLeavesTheList) {
    const auto refused = startSave(*file, tooLong);
    (void)waitForOutcome(*refused);
    refused->markTold();
    std::ostringstream errors;
    EXPECT_TRUE(saves.tellUntold(errors, bound));
    EXPECT_EQ(errors.str(), "");
}

// The saves no screen told: at exit, once each has ended, every failure is told as the box would have told it (what
// became of the file, then why), and the exit path says the run failed; a save that succeeded is told nothing. One
// still running when the exit path starts is waited for.
TEST_F(TheSaves, TheExitPathTellsHowEachUntoldSaveFailed) {
    const std::string gone = dir.file("gone") + "/talk.wav";
    const auto refused = startSave(*file, tooLong);
    const auto missing = startSave(AudioFile(gone, file->sharedWaveFileOf()), edit);
    const auto saved = startSave(AudioFile(dir.file("copy.wav"), file->sharedWaveFileOf()), edit);
    for (const auto* save : {&refused, &missing, &saved}) (void)waitForOutcome(**save);
    BlockedSave running;
    running.failure = "disk on fire";
    running.start(*this, *file, edit);

    std::ostringstream errors;
    auto exitPath = std::async(std::launch::async, [&] { return saves.tellUntold(errors, bound); });
    EXPECT_EQ(exitPath.wait_for(50ms), std::future_status::timeout);
    running.release.set_value();
    ASSERT_EQ(exitPath.wait_for(bound), std::future_status::ready);
    EXPECT_FALSE(exitPath.get());
    const std::string leftAsItWas = "The file on disk was left as it was: your edits are not saved in it.\n";
    const std::string told = errors.str();
    const std::string expectedStart =
        "tavren: the save of " + path + " failed: " + leftAsItWas + path + ": Audio too long for file format\n" +
        "tavren: the save of " + gone + " failed: The file on disk is no longer at its path: your edits are not "
        "saved on disk.\nMaking a new file at " + gone + " failed, so nothing was written: ";
    EXPECT_EQ(told.substr(0, expectedStart.size()), expectedStart);
    const std::string expectedEnd = "tavren: the save of " + path + " failed: " + leftAsItWas + "disk on fire\n";
    ASSERT_GE(told.size(), expectedEnd.size());
    EXPECT_EQ(told.substr(told.size() - expectedEnd.size()), expectedEnd);
    EXPECT_EQ(told.find("copy.wav"), std::string::npos);
    EXPECT_EQ(readBytes(path), originalBytes);

    // Each is told once: the next exit has nothing left to tell.
    std::ostringstream again;
    EXPECT_TRUE(saves.tellUntold(again));
    EXPECT_EQ(again.str(), "");
}

TEST_F(TheSaves, AnUntoldSaveThatSucceededEndsTheRunWell) {
    BlockedSave running;
    running.start(*this, *file, edit);
    std::ostringstream errors;
    auto exitPath = std::async(std::launch::async, [&] { return saves.tellUntold(errors); });
    running.release.set_value();
    ASSERT_EQ(exitPath.wait_for(bound), std::future_status::ready);
    EXPECT_TRUE(exitPath.get());
    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(audio::numberOfSamplesIn(loader.readAudio(path, [](float) {})), audio::totalLengthOf(edit));
}

// Once its screen has ended, a save's failure is for the screen that is up to tell: sweepEndedOrphans gives it, oldest
// first, until it is marked told, and the exit path then has nothing to say of it. A save whose screen is still up, or
// one still running, is not given; an orphan that succeeded leaves the list with nothing to tell. Failures are told in
// the order their saves were asked for, whatever the order they ended in: one waits while an older orphan runs.
TEST(OrphanedSaves, AFailureIsLeftForTheScreenThatIsUp) {
    Saves saves;
    const auto failure = [](const std::string& path) { return SaveFailure{path, audio::FileLeftAsItWas{}, "full"}; };
    const auto ownScreen = saves.add("/a.wav");
    const auto succeeded = saves.add("/b.wav");
    const auto failed = saves.add("/c.wav");
    const auto running = saves.add("/d.wav");
    const auto failedLater = saves.add("/e.wav");
    const auto failedFirst = saves.add("/f.wav");
    for (const auto* save : {&running, &succeeded, &failed, &failedLater, &failedFirst}) (*save)->markOrphaned();
    ownScreen->end(failure("/a.wav"));
    succeeded->end(Segments{});
    failed->end(failure("/c.wav"));
    failedFirst->end(failure("/f.wav"));
    EXPECT_EQ(saves.sweepEndedOrphans(), std::vector{failed});
    EXPECT_EQ(saves.listed(), (std::vector{ownScreen, failed, running, failedLater, failedFirst}));
    failed->markTold();
    failedLater->end(failure("/e.wav"));
    EXPECT_TRUE(saves.sweepEndedOrphans().empty()) << "a failure was told while an older orphan ran";
    running->end(failure("/d.wav"));
    EXPECT_EQ(saves.sweepEndedOrphans(), (std::vector{running, failedLater, failedFirst}));
    EXPECT_EQ(saves.sweepEndedOrphans(), (std::vector{running, failedLater, failedFirst}));
    for (const auto* save : {&running, &failedLater, &failedFirst}) (*save)->markTold();
    EXPECT_TRUE(saves.sweepEndedOrphans().empty());
    std::ostringstream errors;
    EXPECT_FALSE(saves.tellUntold(errors, bound));
    EXPECT_EQ(errors.str(), "tavren: the save of /a.wav failed: The file on disk was left as it was: your edits are "
                            "not saved in it.\nfull\n");
}

// A save that never ran (no thread could be made for it) ends at once, so nothing waits for it.
TEST_F(TheSaves, ASaveThatNeverRanEndsAtOnce) {
    const auto save = saves.add(path);
    EXPECT_EQ(saves.runningCount(), 1);
    save->end(SaveFailure{path, audio::FileLeftAsItWas{}, "it never started"});
    EXPECT_EQ(saves.runningCount(), 0);
    std::ostringstream errors;
    EXPECT_FALSE(saves.tellUntold(errors, bound));
    EXPECT_EQ(errors.str(), "tavren: the save of " + path + " failed: The file on disk was left as it was: your edits "
                            "are not saved in it.\nit never started\n");
}
}  // namespace
}  // namespace tavren::control::savesTest
