#include "Audio/AudioFile.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Audio/AudioFileFixtures.hpp"

namespace tavren::audio::audioFileTest {
namespace {

using testing::exists;
using testing::pcmWave;
using testing::rampSamples;
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

const ProgressReporter ignoreProgress = [](float) {};

AudioFile load(const std::string& path) { return readAudioFile(path, ignoreProgress); }

// The alternative held by the AudioFileException that `action` throws (index in AudioFileError),
// with its text; -1 when it throws nothing of that type.
template <class F>
std::pair<int, std::string> audioFileFailure(F&& action) {
    try {
        action();
    } catch (const AudioFileException& e) {
        return {static_cast<int>(e.errorOf().index()), e.what()};
    }
    return {-1, ""};
}

constexpr int creatingBackup = 0, performingOperation = 1, restoringBackup = 2, withoutBackup = 3, fileSize = 4,
              pathChanged = 5;

TEST(AudioFile, ReadKeepsPathAndAnswersAsAudioData) {
    TempDir dir;
    const std::string path = dir.file("talk.wav");
    writeBytes(path, pcmWave(44100, 2, {0, 32767, -32768, 5}));
    std::vector<float> reports;
    const AudioFile file = readAudioFile(path, [&](float f) { reports.push_back(f); });
    EXPECT_EQ(pathOf(file), path);
    EXPECT_EQ(numberOfSamplesIn(file), 4);
    EXPECT_EQ(sampleRateOf(file), 44100);
    EXPECT_EQ(sampleTypeOf(file), AudioSampleType::Int16);
    EXPECT_EQ(dBFSAt(1, file), 0.0F);
    EXPECT_TRUE(belowThreshold(file, -60.0F, 0));
    EXPECT_FALSE(belowThreshold(file, -60.0F, 1));
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front(), 0.0F);
    EXPECT_EQ(reports.back(), 1.0F);
    std::vector<std::int16_t> rendered;
    fillWith(0, file, Clip{1, 2}, ContentType::Int16Content, [&](const SampleRun& run) {
        const auto span = std::get<std::span<const std::int16_t>>(run);
        rendered.assign(span.begin(), span.end());
    });
    EXPECT_EQ(rendered, (std::vector<std::int16_t>{32767, -32768}));
}

TEST(AudioFile, EightBitSilenceAndFullScale) {
    TempDir dir;
    const std::string path = dir.file("byte.wav");
    writeBytes(path, pcmWave(8000, 1, {128, 255, 0}));
    const AudioFile file = load(path);
    EXPECT_EQ(sampleTypeOf(file), AudioSampleType::Word8);
    EXPECT_EQ(dBFSAt(0, file), std::numeric_limits<float>::infinity());
    EXPECT_EQ(dBFSAt(1, file), 0.0F);
}

TEST(AudioFile, EveryReadFailureIsErrorPerformingOperation) {
    TempDir dir;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;  // empty: no file at all
        const char* textStart;
    };
    auto cutOff = pcmWave(44100, 2, rampSamples(100));
    cutOff.erase(cutOff.end() - 10, cutOff.end());
    auto unfinished = pcmWave(44100, 2, rampSamples(100));  // its RIFF and data sizes 0, as a recorder cut off leaves it
    for (const std::ptrdiff_t sizeAt : {4, 40}) std::fill_n(unfinished.begin() + sizeAt, 4, 0);
    const Case cases[] = {
        {"missing file", {}, "ErrorPerformingOperation (WaveFileReadHeaderException (IOErrorReadingHeader "},
        {"stereo", pcmWave(44100, 2, {1, 2, 3, 4}, 2),
         "ErrorPerformingOperation (WaveFileReadHeaderException OnlyMonoSupported)"},
        {"not a wave file", std::vector<std::uint8_t>(64, 'x'),
         "ErrorPerformingOperation (WaveFileReadHeaderException NotAWaveFile)"},
        {"cut off", cutOff, "ErrorPerformingOperation (WaveFileReadContentsException FileCutOffUnexpectedly)"},
        {"unfinished", unfinished, "ErrorPerformingOperation (WaveFileReadHeaderException UnfinishedWaveFile)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".wav");
        if (!c.bytes.empty()) writeBytes(path, c.bytes);
        const auto [alternative, text] = audioFileFailure([&] { (void)load(path); });
        EXPECT_EQ(alternative, performingOperation);
        EXPECT_EQ(text.rfind(c.textStart, 0), 0U) << text;
    }
}

TEST(AudioFile, FailureOfProgressPassesUnchanged) {
    // A cancelled load's reporter throws; the reader must not turn that into a file error, neither at
    // the first report nor from inside the sample loop.
    TempDir dir;
    const std::string path = dir.file("long.wav");
    writeBytes(path, pcmWave(44100, 2, rampSamples(10000)));
    struct Stop : std::runtime_error {
        Stop() : std::runtime_error("stop") {}
    };
    for (const int failingReport : {1, 2, 5}) {
        SCOPED_TRACE(failingReport);
        int reports = 0;
        EXPECT_THROW((void)readAudioFile(path,
                                         [&](float) {
                                             if (++reports == failingReport) throw Stop();
                                         }),
                     Stop);
    }
}

TEST(AudioFileException, TextsSpellOutAlternativeAndFields) {
    const IOError copyError("talk.wav~", false, std::string("copy"), IOErrorKind::PermissionDenied,
                            std::string("Permission denied"));
    const WaveFileException stereo(wave::WaveFileHeaderException(wave::WaveFileHeaderException::Alternative::OnlyMonoSupported));
    const WaveFileException unanticipated(WaveFileException::UnanticipatedErrorWritingWaveFile{});
    const IOError writeError("talk.wav", false, std::string("write"), IOErrorKind::ResourceExhausted,
                             std::string("No space left on device"));
    const WaveFileException full(writeError);
    struct Case {
        AudioFileError error;
        std::string text;
    };
    const Case cases[] = {
        {ErrorCreatingBackup{copyError}, "ErrorCreatingBackup talk.wav~: copy: permission denied (Permission denied)"},
        {ErrorPerformingOperation{stereo}, "ErrorPerformingOperation (WaveFileReadHeaderException OnlyMonoSupported)"},
        {ErrorPerformingOperation{unanticipated}, "ErrorPerformingOperation UnanticipatedErrorWritingWaveFile"},
        {ErrorRestoringBackup{copyError, full},
         "ErrorRestoringBackup {ioExceptionOf = talk.wav~: copy: permission denied (Permission denied), "
         "operationExceptionOf = WaveFileWriteContentsException talk.wav: write: resource exhausted "
         "(No space left on device)}"},
        {ErrorWritingWithoutBackup{full},
         "ErrorWritingWithoutBackup (WaveFileWriteContentsException talk.wav: write: resource exhausted "
         "(No space left on device))"},
        {ErrorWritingWithoutBackup{unanticipated}, "ErrorWritingWithoutBackup UnanticipatedErrorWritingWaveFile"},
        {FileSizeError{audioTooLongMessage}, "FileSizeError \"Audio too long for file format\""},
        {PathChangedDuringSave{PathChangedDuringSave::AtThePath::AnotherFile},
         "PathChangedDuringSave {atThePath = AnotherFile}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(std::string(AudioFileException(c.error).what()), c.text);
    }
}

// ---- Saving

class SaveAudioFile : public ::testing::Test {
protected:
    void SetUp() override {
        writeBytes(path, originalBytes);
        loaded.emplace(load(path));
        // Reference output: the same edit written where no file stood.
        (void)saveAudioFile(referencePath, waveFileOf(*loaded), edit, ignoreProgress);
        expectedBytes = *readBytes(referencePath);
        ASSERT_NE(expectedBytes, originalBytes);
    }

    TempDir dir;
    const std::string path = dir.file("talk.wav");
    const std::string backup = dir.file("talk.wav~");
    const std::string referencePath = dir.file("reference.wav");
    const std::vector<std::uint8_t> originalBytes = pcmWave(44100, 2, rampSamples(1000));
    const Segments edit{Clip{500, 300}, InsertedGap{50}, Clip{0, 100}, ReferenceGap{900, 40, 20}};
    std::optional<AudioFile> loaded;
    std::vector<std::uint8_t> expectedBytes;
};

TEST_F(SaveAudioFile, OverwritesFileAndRemovesBackup) {
    std::vector<float> reports;
    const Segments written = saveAudioFile(path, waveFileOf(*loaded), edit, [&](float f) { reports.push_back(f); });
    EXPECT_EQ(written, edit);
    EXPECT_EQ(readBytes(path), expectedBytes);
    EXPECT_FALSE(exists(backup));
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front(), 0.0F);
    EXPECT_EQ(reports.back(), 1.0F);
    // The saved file loads back as the edit's samples.
    const AudioFile reloaded = load(path);
    EXPECT_EQ(numberOfSamplesIn(reloaded), totalLengthOf(edit));
}

TEST_F(SaveAudioFile, ReplacesStaleBackupAndRemovesIt) {
    writeBytes(backup, {1, 2, 3});
    (void)saveAudioFile(path, waveFileOf(*loaded), edit, ignoreProgress);
    EXPECT_EQ(readBytes(path), expectedBytes);
    EXPECT_FALSE(exists(backup));
}

// The backup's name may already be taken by a link: to another file of the user's, or to the file being
// saved itself. Copying through it would overwrite that other file, or empty the very file being backed up.
TEST_F(SaveAudioFile, BackupNameHeldByALinkIsReplacedNeverWrittenThrough) {
    const std::string other = dir.file("other.wav");
    const std::vector<std::uint8_t> otherBytes{4, 5, 6, 7};
    struct Case { const char* name; std::function<void()> link; };
    const Case cases[] = {
        {"symbolic link to another file", [&] { std::filesystem::create_symlink(other, backup); }},
        {"hard link to the file being saved", [&] { std::filesystem::create_hard_link(path, backup); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path, originalBytes);
        writeBytes(other, otherBytes);
        c.link();
        std::vector<bool> backupIntact;
        (void)saveAudioFile(path, waveFileOf(*loaded), edit,
                            [&](float) { backupIntact.push_back(readBytes(backup) == originalBytes); });
        ASSERT_FALSE(backupIntact.empty());
        for (const bool intact : backupIntact) EXPECT_TRUE(intact);
        EXPECT_EQ(readBytes(path), expectedBytes);
        EXPECT_EQ(readBytes(other), otherBytes);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(backup)));
    }
}

TEST_F(SaveAudioFile, MissingFileIsCreatedWithoutBackup) {
    const std::string fresh = dir.file("fresh.wav");
    int backupSeenDuringWrite = 0;
    (void)saveAudioFile(fresh, waveFileOf(*loaded), edit, [&](float) { backupSeenDuringWrite += exists(fresh + "~"); });
    EXPECT_EQ(readBytes(fresh), expectedBytes);
    EXPECT_EQ(backupSeenDuringWrite, 0);
    EXPECT_FALSE(exists(fresh + "~"));
}

TEST_F(SaveAudioFile, BackupHoldsOriginalWhileTheFileIsWritten) {
    std::vector<bool> backupIntact;
    (void)saveAudioFile(path, waveFileOf(*loaded), edit,
                        [&](float) { backupIntact.push_back(readBytes(backup) == originalBytes); });
    ASSERT_FALSE(backupIntact.empty());
    for (const bool intact : backupIntact) EXPECT_TRUE(intact);
}

TEST_F(SaveAudioFile, FileWrittenOverIsRefusedUntilItIsWhole) {
    // The file is written over in place, so until the write ends new samples lie over old ones and, for a shorter
    // edit, its old header's sizes still fit what is there. Whenever the writer reports, the file must be the
    // original or refused, never loaded as some other recording. Clips of over half a megabyte reach the file
    // before the next report.
    const std::string large = dir.file("large.wav");
    const std::vector<std::uint8_t> largeBytes = pcmWave(44100, 2, rampSamples(1'000'000));
    writeBytes(large, largeBytes);
    const AudioFile loadedLarge = load(large);
    struct Case { const char* name; Segments segments; };
    const Case cases[] = {
        {"shorter", Segments{Clip{500'000, 300'000}, Clip{0, 300'000}, InsertedGap{10}}},
        {"longer", Segments{Clip{0, 1'000'000}, InsertedGap{300'000}, Clip{0, 400'000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        (void)saveAudioFile(referencePath, waveFileOf(loadedLarge), c.segments, ignoreProgress);
        const auto expected = readBytes(referencePath);
        writeBytes(large, largeBytes);
        std::vector<std::string> seen;
        (void)saveAudioFile(large, waveFileOf(loadedLarge), c.segments, [&](float) {
            if (readBytes(large) == largeBytes) {
                seen.emplace_back("original");
                return;
            }
            const auto [alternative, text] = audioFileFailure([&] { (void)load(large); });
            seen.push_back(alternative == -1 ? "loaded" : text);
        });
        const std::string refused = "ErrorPerformingOperation (WaveFileReadHeaderException NotAWaveFile)";
        EXPECT_EQ(seen, (std::vector<std::string>{"original", refused, refused, refused}));
        EXPECT_EQ(readBytes(large), expected);
        EXPECT_EQ(numberOfSamplesIn(load(large)), totalLengthOf(c.segments));
    }
}

TEST_F(SaveAudioFile, TooLongAudioTouchesNothing) {
    writeBytes(backup, {9, 9});  // a stale backup stays as it is
    struct Case {
        const char* name;
        Segments segments;
    };
    const Case cases[] = {
        {"one sample over the limit", Segments{InsertedGap{maxWaveFileSize + 1}}},
        {"sum over the limit", Segments{InsertedGap{maxWaveFileSize}, Clip{0, 1}}},
        // 16-bit samples below the sample limit that still overflow a plain RIFF file's 32-bit sizes.
        {"RIFF sizes", Segments{InsertedGap{maxWaveFileSize / 2 + 10}, InsertedGap{maxWaveFileSize / 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int reports = 0;
        const auto [alternative, text] = audioFileFailure(
            [&] { (void)saveAudioFile(path, waveFileOf(*loaded), c.segments, [&](float) { ++reports; }); });
        EXPECT_EQ(alternative, fileSize);
        EXPECT_EQ(text, "FileSizeError \"Audio too long for file format\"");
        EXPECT_EQ(reports, 0);
        EXPECT_EQ(readBytes(path), originalBytes);
        EXPECT_EQ(readBytes(backup), (std::vector<std::uint8_t>{9, 9}));
    }
}

TEST_F(SaveAudioFile, LimitItselfPassesTheSizeCheck) {
    // 2147483647 8-bit samples fit: the save goes on to the write, which fails here at once because
    // the directory does not exist (and so nothing is written).
    TempDir other;
    writeBytes(other.file("byte.wav"), pcmWave(8000, 1, {128, 1, 2}));
    const AudioFile bytes = load(other.file("byte.wav"));
    const auto [alternative, text] = audioFileFailure([&] {
        (void)saveAudioFile(other.file("missing/dir.wav"), waveFileOf(bytes), Segments{InsertedGap{maxWaveFileSize}},
                            ignoreProgress);
    });
    EXPECT_EQ(alternative, withoutBackup) << text;
}

// Anything at the path but a regular file is refused as it stands, before anything is opened that could wait on it
// or take what is written: a named pipe without a reader, a directory, a device (through a symbolic link, and as a
// node of its own where this system lets the tests make one). Each save runs in a child, so a save that waited would
// fail the test instead of hanging it.
TEST_F(SaveAudioFile, AnythingButARegularFileIsRefusedAsItStands) {
    const auto statOf = [](const std::string& path, bool follow) {
        struct stat info {};
        if ((follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0) info.st_mode = 0;
        return info.st_mode;
    };
    const std::string pipe = dir.file("pipe.wav"), folder = dir.file("folder.wav"), linked = dir.file("null.wav"),
                      node = dir.file("node.wav");
    struct Case {
        const char* name;
        std::string path;
        std::function<bool()> make;
        std::function<bool()> unchanged;
    };
    const Case cases[] = {
        {"named pipe", pipe, [&] { return ::mkfifo(pipe.c_str(), 0644) == 0; },
         [&] { return S_ISFIFO(statOf(pipe, false)); }},
        {"directory", folder,
         [&] {
             std::filesystem::create_directory(folder);
             writeBytes(folder + "/inside", {7});
             return true;
         },
         [&] { return S_ISDIR(statOf(folder, false)) && readBytes(folder + "/inside") == std::vector<std::uint8_t>{7}; }},
        {"device through a symbolic link", linked,
         [&] { return ::symlink("/dev/null", linked.c_str()) == 0; },
         [&] { return S_ISLNK(statOf(linked, false)) && S_ISCHR(statOf(linked, true)); }},
        {"device node", node, [&] { return ::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         [&] { return S_ISCHR(statOf(node, false)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.make()) {
            ASSERT_EQ(std::string(c.name), "device node") << "cannot make it";
            std::cout << "  note: no device node can be made here; the linked device stands for it\n";
            continue;
        }
        const std::string outcome = testing::runInChild([&] {
            try {
                (void)saveAudioFile(c.path, waveFileOf(*loaded), edit, ignoreProgress);
                return std::string("saved");
            } catch (const AudioFileException& e) {
                return std::to_string(e.errorOf().index()) + " " + e.what();
            }
        });
        EXPECT_EQ(outcome, std::to_string(creatingBackup) + " ErrorCreatingBackup " + c.path +
                               ": examine: inappropriate type (not a regular file)");
        EXPECT_TRUE(c.unchanged());
        EXPECT_FALSE(exists(c.path + "~"));
    }
}

TEST_F(SaveAudioFile, BackupThatCannotBeCreatedLeavesFileUntouched) {
    // The backup's name is taken by a directory with something in it.
    std::filesystem::create_directory(backup);
    writeBytes(backup + "/keep", {3});
    int reports = 0;
    const auto [alternative, text] = audioFileFailure(
        [&] { (void)saveAudioFile(path, waveFileOf(*loaded), edit, [&](float) { ++reports; }); });
    EXPECT_EQ(alternative, creatingBackup);
    EXPECT_EQ(text.rfind("ErrorCreatingBackup " + backup + ": ", 0), 0U) << text;
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(readBytes(path), originalBytes);
    EXPECT_EQ(readBytes(backup + "/keep"), (std::vector<std::uint8_t>{3}));
}

TEST_F(SaveAudioFile, PathThroughAFileIsRefusedNotWrittenWithoutBackup) {
    // "talk.wav/x" cannot be examined (a path component is a file): that is no proof that nothing is
    // there, so the save is refused instead of taking the no-backup branch.
    const auto [alternative, text] =
        audioFileFailure([&] { (void)saveAudioFile(path + "/x", waveFileOf(*loaded), edit, ignoreProgress); });
    EXPECT_EQ(alternative, creatingBackup) << text;
    EXPECT_EQ(readBytes(path), originalBytes);
}

// Another program puts a new file at the path while the save runs, after the save found the file it writes (as a
// program that saves by writing a new file and renaming it over the old name does): before the save opens the file
// to write it, or while it writes. The save writes only the file it found, whether its write ends well or fails and
// puts the backup back, never the new file, and says that the path names a new file. The file found keeps a second
// name here, so that what it holds can be read.
TEST_F(SaveAudioFile, FileRenamedOverThePathMeanwhileIsNeverWritten) {
    struct Stop : std::runtime_error {
        Stop() : std::runtime_error("stop") {}
    };
    const std::string found = dir.file("found.wav");
    const std::string incoming = dir.file("incoming.wav");
    const std::vector<std::uint8_t> newBytes = pcmWave(8000, 2, rampSamples(300));
    struct Case {
        const char* name;
        bool duringTheWrite, writeFails;
        const std::vector<std::uint8_t>* foundHolds;
    };
    const Case cases[] = {{"before the write", false, false, &originalBytes},
                          {"during the write", true, false, &expectedBytes},
                          {"during a write that fails", true, true, &originalBytes}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path, originalBytes);
        std::filesystem::remove(found);
        std::filesystem::create_hard_link(path, found);
        SaveTarget target = SaveTarget::find(path);
        EXPECT_TRUE(target.stillAtItsPath());
        writeBytes(incoming, newBytes);
        const auto renameOver = [&] { std::filesystem::rename(incoming, path); };
        if (!c.duringTheWrite) renameOver();
        int reports = 0;
        const auto save = [&] {
            (void)saveAudioFile(target, waveFileOf(*loaded), edit, [&](float) {
                ++reports;
                if (c.duringTheWrite && reports == 2) renameOver();
                if (c.writeFails && reports == 3) throw Stop();
            });
        };
        if (c.writeFails) {
            EXPECT_THROW(save(), Stop);
        } else {
            const auto [alternative, text] = audioFileFailure(save);
            EXPECT_EQ(alternative, pathChanged) << text;
        }
        EXPECT_FALSE(target.stillAtItsPath());
        EXPECT_EQ(readBytes(found), *c.foundHolds);
        EXPECT_EQ(readBytes(path), newBytes);
        EXPECT_FALSE(exists(backup));
    }
}

// Until a save writes, a file it found may be replaced by an earlier save's failure (its backup renamed back) or made
// by an earlier save: what the path names is compared with what was found, nothing or a file.
TEST_F(SaveAudioFile, TargetTellsWhetherThePathStillNamesWhatItFound) {
    const std::string fresh = dir.file("fresh.wav");
    const SaveTarget missing = SaveTarget::find(fresh);
    EXPECT_FALSE(missing.identityOf());
    EXPECT_TRUE(missing.stillAtItsPath());
    writeBytes(fresh, originalBytes);
    EXPECT_FALSE(missing.stillAtItsPath());

    const SaveTarget present = SaveTarget::find(path);
    ASSERT_TRUE(present.identityOf());
    writeBytes(path, expectedBytes);  // written in place: the same file
    EXPECT_TRUE(present.stillAtItsPath());
    std::filesystem::remove(path);
    EXPECT_FALSE(present.stillAtItsPath());
}

TEST_F(SaveAudioFile, FailureOfProgressRestoresFileAndPassesUnchanged) {
    struct Stop : std::runtime_error {
        Stop() : std::runtime_error("stop") {}
    };
    int reports = 0;
    EXPECT_THROW((void)saveAudioFile(path, waveFileOf(*loaded), edit,
                                     [&](float) {
                                         if (++reports == 3) throw Stop();
                                     }),
                 Stop);
    EXPECT_EQ(readBytes(path), originalBytes);
    EXPECT_FALSE(exists(backup));

    const std::string fresh = dir.file("fresh.wav");
    reports = 0;
    EXPECT_THROW((void)saveAudioFile(fresh, waveFileOf(*loaded), edit,
                                     [&](float) {
                                         if (++reports == 3) throw Stop();
                                     }),
                 Stop);
    EXPECT_FALSE(exists(fresh));
}

}  // namespace
}  // namespace tavren::audio::audioFileTest
