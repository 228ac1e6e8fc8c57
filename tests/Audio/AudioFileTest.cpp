#include "Audio/AudioFile.hpp"

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Audio/AudioFileFixtures.hpp"
#include "Audio/SaveFailure.hpp"
#include "File/File.hpp"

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

constexpr int creatingBackup = 0, performingOperation = 1, restoringBackup = 2, fileSize = 4,
              pathChanged = 5, makingNewFile = 7;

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
        {ErrorRestoringBackup{copyError, full, file::BackupPlace::AtItsPath},
         "ErrorRestoringBackup {ioExceptionOf = talk.wav~: copy: permission denied (Permission denied), "
         "operationExceptionOf = WaveFileWriteContentsException talk.wav: write: resource exhausted "
         "(No space left on device), backupOf = BackupAtItsPath}"},
        {ErrorRestoringBackup{copyError, full, file::BackupPlace::Gone},
         "ErrorRestoringBackup {ioExceptionOf = talk.wav~: copy: permission denied (Permission denied), "
         "operationExceptionOf = WaveFileWriteContentsException talk.wav: write: resource exhausted "
         "(No space left on device), backupOf = BackupGone}"},
        {ErrorWritingWithoutBackup{full},
         "ErrorWritingWithoutBackup (WaveFileWriteContentsException talk.wav: write: resource exhausted "
         "(No space left on device))"},
        {ErrorWritingWithoutBackup{unanticipated}, "ErrorWritingWithoutBackup UnanticipatedErrorWritingWaveFile"},
        {IncompleteNewFileLeft{full},
         "IncompleteNewFileLeft (WaveFileWriteContentsException talk.wav: write: resource exhausted "
         "(No space left on device))"},
        {ErrorMakingNewFile{IOError("talk.wav", false, std::string("open"), IOErrorKind::DoesNotExist,
                                    std::string("No such file or directory"))},
         "ErrorMakingNewFile talk.wav: open: does not exist (No such file or directory)"},
        {FileSizeError{audioTooLongMessage}, "FileSizeError \"Audio too long for file format\""},
        {PathChangedDuringSave{.atThePath = PathChangedDuringSave::AtThePath::AnotherFile},
         "PathChangedDuringSave {atThePath = AnotherFile, editWritten = false, recording = FoundFileHasAName}"},
        {PathChangedDuringSave{.atThePath = PathChangedDuringSave::AtThePath::Directory,
                               .editWritten = true,
                               .recording = file::BackupPlace::AtItsPath},
         "PathChangedDuringSave {atThePath = Directory, editWritten = true, recording = BackupAtItsPath}"},
        {PathChangedDuringSave{.atThePath = PathChangedDuringSave::AtThePath::Nothing,
                               .recording = file::BackupPlace::NamedElsewhere},
         "PathChangedDuringSave {atThePath = Nothing, editWritten = false, recording = BackupNamedElsewhere}"},
        {PathChangedDuringSave{.atThePath = PathChangedDuringSave::AtThePath::Nothing,
                               .recording = file::BackupPlace::Gone},
         "PathChangedDuringSave {atThePath = Nothing, editWritten = false, recording = BackupGone}"},
        {PathChangedDuringSave{.atThePath = PathChangedDuringSave::AtThePath::AnotherFile,
                               .recording = NoFileWasThere{}},
         "PathChangedDuringSave {atThePath = AnotherFile, editWritten = false, recording = NoFileWasThere}"},
        {PathChangedDuringSave{.atThePath = PathChangedDuringSave::AtThePath::Nothing,
                               .editWritten = true,
                               .recording = MadeFileHasAName{}},
         "PathChangedDuringSave {atThePath = Nothing, editWritten = true, recording = MadeFileHasAName}"},
        {ErrorPerformingOperation{full, LeftBackup{}},
         "ErrorPerformingOperation (WaveFileWriteContentsException talk.wav: write: resource exhausted (No space left "
         "on device)), backupLeft = AtItsPath"},
        {PathChangedDuringSave{.atThePath = PathChangedDuringSave::AtThePath::Unreachable,
                               .editWritten = true,
                               .backupLeft = LeftBackup{file::BackupPlace::NamedElsewhere}},
         "PathChangedDuringSave {atThePath = Unreachable, editWritten = true, recording = FoundFileHasAName, "
         "backupLeft = NamedElsewhere}"},
        {AnotherSaveRunning{}, "AnotherSaveRunning"},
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

// The path is a symbolic link through the backup's own name (directly, or by a chain of links): the backup would take
// that name from the recording, which would then have no name left, and the save could not write it. The save refuses
// before anything is touched, saying why. A second hard link at the backup's name is no such thing: the file keeps its
// name at the path, and the save replaces that link with its backup as with any other file there.
TEST_F(SaveAudioFile, PathThatReachesItsFileThroughTheBackupsNameIsRefused) {
    struct Case {
        const char* name;
        std::string path;
        std::function<void(const std::string& file)> link;
    };
    const auto symlink = [](const std::string& target, const std::string& at) {
        std::filesystem::create_symlink(target, at);
    };
    const std::string direct = dir.file("take.wav"), chained = dir.file("chained.wav");
    const Case cases[] = {
        {"a link to the backup's name", direct, [&](const std::string& file) { symlink(file, direct); }},
        {"a link to a link to it", chained,
         [&](const std::string& file) {
             symlink(file, dir.file("between.wav"));
             symlink("between.wav", chained);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = c.path + "~";
        writeBytes(file, originalBytes);
        c.link(file);
        const auto recording = std::filesystem::status(file);
        const auto before = std::filesystem::hard_link_count(file);
        std::string told = "saved";
        try {
            (void)saveAudioFile(c.path, waveFileOf(*loaded), edit, ignoreProgress);
        } catch (const AudioFileException& e) {
            std::ostringstream out;
            out << saveFailureOf(e.errorOf(), c.path);
            told = out.str();
        }
        EXPECT_EQ(told, "The file on disk was left as it was: your edits are not saved in it.\nMaking the backup failed: " +
                            file + ": copy: already exists (the recording is reached through that name: " + c.path +
                            " is a symbolic link to it)");
        EXPECT_EQ(readBytes(file), originalBytes);
        EXPECT_EQ(std::filesystem::hard_link_count(file), before);
        EXPECT_EQ(std::filesystem::status(file).type(), recording.type());
        EXPECT_EQ(std::filesystem::read_symlink(c.path).empty(), false);
    }
    // The names are as they were: nothing was made beside them.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"between.wav", "chained.wav", "chained.wav~", "reference.wav",
                                               "take.wav", "take.wav~", "talk.wav"}));

    // A second hard link of the file at the backup's name.
    std::filesystem::create_hard_link(path, backup);
    (void)saveAudioFile(path, waveFileOf(*loaded), edit, ignoreProgress);
    EXPECT_EQ(readBytes(path), expectedBytes);
    EXPECT_FALSE(exists(backup));
}

// A path that reaches its file through a folder link named as its backup would be (take.wav -> take.wav~/real.wav, with
// take.wav~ a link to the folder that holds real.wav): the backup would be renamed over that folder link, leaving the
// path leading nowhere. Refused before anything is touched, as a link to the backup's name is.
TEST_F(SaveAudioFile, PathThatLeadsThroughAFolderLinkOfTheBackupsNameIsRefused) {
    const std::string book = dir.file("book"), store = dir.file("store");
    std::filesystem::create_directory(book);
    std::filesystem::create_directory(store);
    writeBytes(store + "/real.wav", originalBytes);
    const std::string take = book + "/take.wav";
    std::filesystem::create_directory_symlink("../store", take + "~");
    std::filesystem::create_symlink("take.wav~/real.wav", take);
    std::string told = "saved";
    try {
        (void)saveAudioFile(take, waveFileOf(*loaded), edit, ignoreProgress);
    } catch (const AudioFileException& e) {
        std::ostringstream out;
        out << saveFailureOf(e.errorOf(), take);
        told = out.str();
    }
    EXPECT_EQ(told, "The file on disk was left as it was: your edits are not saved in it.\nMaking the backup failed: " +
                        take + "~: copy: already exists (the recording is reached through that name: " + take +
                        " is a symbolic link that leads through it)");
    EXPECT_EQ(std::filesystem::read_symlink(take), "take.wav~/real.wav");
    EXPECT_EQ(std::filesystem::read_symlink(take + "~"), "../store");
    EXPECT_EQ(readBytes(store + "/real.wav"), originalBytes);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(book), {}), 2);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(store), {}), 1);
}

// Two saves of one file never run at once, whichever processes run them: a save holds the file (one it found, or one
// it made) before it copies or writes anything and until its backup is gone, and a second save meanwhile, here in
// another process with another edit, is refused at once without touching anything. The first then ends as if alone,
// and a save after it goes through.
TEST_F(SaveAudioFile, ASecondSaveOfTheFileMeanwhileIsRefusedAndTouchesNothing) {
    const Segments otherEdit{Clip{0, 900}, InsertedGap{700}};
    const auto told = [&](const std::string& file) {
        try {
            (void)saveAudioFile(file, waveFileOf(*loaded), otherEdit, ignoreProgress);
            return std::string("saved");
        } catch (const AudioFileException& e) {
            std::ostringstream text;
            text << saveFailureOf(e.errorOf(), file);
            return text.str();
        }
    };
    const auto refused = [](const std::string& file) {
        return "Another save of this file is running: your edits are not saved in it.\nSaving " + file +
               " was refused, so nothing was written: another save of this file is running.";
    };
    for (const bool found : {true, false}) {
        SCOPED_TRACE(found ? "a file found" : "a missing file");
        const std::string file = dir.file(found ? "held.wav" : "new.wav");
        if (found) writeBytes(file, originalBytes);
        std::string second;
        std::optional<std::vector<std::uint8_t>> backupMeanwhile;
        int reports = 0;
        (void)saveAudioFile(file, waveFileOf(*loaded), edit, [&](float) {
            if (++reports != 1) return;
            second = testing::runInChild([&] { return told(file); });
            backupMeanwhile = readBytes(file + "~");
        });
        EXPECT_EQ(second, refused(file));
        // The first save's backup, the only whole copy of the recording while the file is written, stayed as it was.
        EXPECT_EQ(backupMeanwhile, found ? std::optional(originalBytes) : std::nullopt);
        EXPECT_EQ(readBytes(file), expectedBytes);
        EXPECT_FALSE(exists(file + "~"));
        EXPECT_EQ(testing::runInChild([&] { return told(file); }), "saved");
    }
    // Held by another program as this program's saves hold it (flock): the same, and nothing is made beside it.
    const std::string file = dir.file("locked.wav");
    writeBytes(file, originalBytes);
    const file::File other = file::File::openForReading(file);
    ASSERT_EQ(::flock(other.descriptor(), LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(told(file), refused(file));
    EXPECT_EQ(readBytes(file), originalBytes);
    EXPECT_FALSE(exists(file + "~"));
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
    // 2147483647 8-bit samples fit: the save goes on to make the new file, which fails here at once because
    // the directory does not exist (and so nothing is written).
    TempDir other;
    writeBytes(other.file("byte.wav"), pcmWave(8000, 1, {128, 1, 2}));
    const AudioFile bytes = load(other.file("byte.wav"));
    const auto [alternative, text] = audioFileFailure([&] {
        (void)saveAudioFile(other.file("missing/dir.wav"), waveFileOf(bytes), Segments{InsertedGap{maxWaveFileSize}},
                            ignoreProgress);
    });
    EXPECT_EQ(alternative, makingNewFile) << text;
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
        // Where the edit went into the file found, the backup holds the only copy of the recording, and is kept.
        EXPECT_EQ(readBytes(backup), c.foundHolds == &expectedBytes ? std::optional(originalBytes) : std::nullopt);
    }
}

// The path stops naming the file a save found while the save runs: the file, or its folder, is removed or moved, or
// something else is put in its place. After the save found the file (held open from then on) and before it makes its
// backup and opens the path to write, so that the open meets the change; or once the file was opened, the write then
// going through, or failing. The save writes nothing anywhere but into the file found, leaves what stands at the path
// as it is, and tells exactly what happened to the path and where the recording from before the save is on disk: in the
// file found under another name, or, when the file found has no name left, in its backup, which is then kept (named
// only where its path still names it), or nowhere, when the backup has no name left either. Each case runs in a
// directory of its own: the recording at book/take3.wav, its second name (when it has one) at second.wav, and "moved"
// is its folder renamed.
TEST_F(SaveAudioFile, PathThatStopsNamingTheFileMeanwhileIsToldAndTheOldRecordingKept) {
    struct Stop : std::runtime_error {
        Stop() : std::runtime_error("stop") {}
    };
    using AtThePath = PathChangedDuringSave::AtThePath;
    enum class When { AtTheOpen, DuringTheWrite, DuringAFailingWrite };
    const std::vector<std::uint8_t> newBytes = pcmWave(8000, 2, rampSamples(300));
    const std::vector<std::uint8_t> keep{7};
    struct Paths {
        std::string root, book, file, second, moved;
    };
    enum class Change {
        Remove,
        RemoveWithItsBackup,
        RemoveFolder,
        PutDirectory,
        PutPipe,
        MoveFolder,
        MoveFolderAndMakeAnother,
        RemoveAndMoveFolder,
        RenameOver,
        PutALoopOfLinks,
    };
    struct Case {
        const char* name;
        When when;
        bool secondName;
        Change change;
        // Every name in the case's directory afterwards; the kept backup, holding the recording as it was; where the
        // file found still is, and what it holds (the edit only when the write went through).
        std::vector<std::string> tree;
        const char* backupKeptAt;
        const char* foundAt;
        const std::vector<std::uint8_t>* foundHolds;
        // What the failure tells, PATH standing for the file's path, and its value (a kept backup's path relative to
        // the case's directory); none where the failing progress passes.
        const char* told;
        PathChangedDuringSave changed;
    };
    const std::string notSaved = "The file on disk is no longer at its path: your edits are not saved on disk.\n",
                      savedElsewhere =
                          "The file on disk is no longer at its path: your edits went into it, under another name.\n";
    // A path that can no longer be looked up may still lead to the file: its words claim no other name.
    const std::string outOfReach =
                          "The file on disk could no longer be looked up at its path: your edits are not saved on disk.\n",
                      outOfReachWithTheEdits = "The file on disk could no longer be looked up at its path: your edits "
                                               "went into it, and it still has a name on disk.\n";
    const std::string removed = "PATH was removed while it was being saved, and nothing was written: ";
    const std::string removedOrMoved = "PATH was removed or moved while it was being saved, and nothing was written: ";
    const std::string directory = "A directory was put at PATH while it was being saved, and nothing was written: ";
    const std::string other = "Something other than a file was put at PATH while it was being saved, and nothing was "
                              "written: ";
    const std::string underAnotherName = "the recording is still on disk under another name.";
    const std::string inItsBackup = "its backup PATH~ holds the recording from before this save.";
    const std::string replaced =
        "Another program put a new file at PATH while it was being saved: the new file was left as it is, and ";
    const std::string unnamedBackup = "its backup, made in its folder under its name with \"~\" appended, holds the "
                                      "recording from before this save.";
    const std::string removedBackupKept = notSaved + removed + inItsBackup,
                      elsewhere = notSaved + removedOrMoved + underAnotherName,
                      directoryBackupKept = notSaved + directory + inItsBackup,
                      pipeElsewhere = notSaved + other + underAnotherName,
                      replacedElsewhere = notSaved + replaced + underAnotherName,
                      replacedBackupKept = notSaved + replaced + inItsBackup,
                      unreachableBackupKept = outOfReach +
                                              "PATH could no longer be looked up while it was being saved, and nothing "
                                              "was written: " +
                                              inItsBackup,
                      writtenUnreachableBackupKept =
                          outOfReach + "PATH could no longer be looked up while it was being saved: " + inItsBackup,
                      writtenUnreachableElsewhere = outOfReachWithTheEdits +
                                                    "PATH could no longer be looked up while it was being saved: your "
                                                    "edits went into the file, which still has a name on disk.";
    // Once the write has begun, the edit went into the file found: it says so, or where the recording from before is.
    const std::string writtenBackupKept = notSaved + "PATH was removed while it was being saved: " + inItsBackup,
                      writtenElsewhere = savedElsewhere + "PATH was removed or moved while it was being saved: your "
                                                          "edits went into the file, which is still on disk under "
                                                          "another name.",
                      writtenDirectoryBackupKept =
                          notSaved + "A directory was put at PATH while it was being saved: " + inItsBackup,
                      writtenBackupUnnamed = notSaved + "PATH was removed while it was being saved: " + unnamedBackup,
                      writtenReplacedElsewhere = savedElsewhere + replaced +
                                                 "your edits went into the recording, which is still on disk under "
                                                 "another name.",
                      writtenBackupGone = notSaved + "PATH was removed while it was being saved: its backup is gone "
                                                     "too, so no copy of the recording is left on disk.";
    // The edit went into the file found, which still has a name: the backup holds the only copy of the recording from
    // before the save, and is kept.
    const std::string keptLine = "\nIts backup PATH~ was kept: it holds the recording from before this save.",
                      writtenElsewhereBackupKept = writtenElsewhere + keptLine,
                      writtenElsewhereUnnamedBackupKept =
                          writtenElsewhere + "\nIts backup, made in its folder under its name with \"~\" appended, was "
                                             "kept: it holds the recording from before this save.",
                      writtenReplacedElsewhereBackupKept = writtenReplacedElsewhere + keptLine,
                      writtenUnreachableElsewhereBackupKept = writtenUnreachableElsewhere + keptLine;
    const LeftBackup keptAtItsPath{file::BackupPlace::AtItsPath, LeftBackup::Why::Kept},
        keptElsewhere{file::BackupPlace::NamedElsewhere, LeftBackup::Why::Kept};
    const auto* original = &originalBytes;
    const auto* edited = &expectedBytes;
    using Changed = PathChangedDuringSave;
    const RecordingPlace inTheBackup = file::BackupPlace::AtItsPath;
    const Case cases[] = {
        {"at the open: removed, no other name", When::AtTheOpen, false, Change::Remove, {"book", "book/take3.wav~"},
         "book/take3.wav~", nullptr, nullptr, removedBackupKept.c_str(), Changed{.atThePath = AtThePath::Nothing, .recording = inTheBackup}},
        {"at the open: removed, a second name kept", When::AtTheOpen, true, Change::Remove, {"book", "second.wav"},
         nullptr, "second.wav", original, elsewhere.c_str(), Changed{.atThePath = AtThePath::Nothing}},
        {"at the open: a directory put there", When::AtTheOpen, false, Change::PutDirectory,
         {"book", "book/take3.wav", "book/take3.wav/keep", "book/take3.wav~"}, "book/take3.wav~", nullptr, nullptr,
         directoryBackupKept.c_str(), Changed{.atThePath = AtThePath::Directory, .recording = inTheBackup}},
        {"at the open: a named pipe put there, a second name kept", When::AtTheOpen, true, Change::PutPipe,
         {"book", "book/take3.wav", "second.wav"}, nullptr, "second.wav", original, pipeElsewhere.c_str(),
         Changed{.atThePath = AtThePath::SomethingElse}},
        {"at the open: its folder renamed, another made under its name", When::AtTheOpen, false,
         Change::MoveFolderAndMakeAnother, {"book", "moved", "moved/take3.wav"}, nullptr, "moved/take3.wav", original,
         elsewhere.c_str(), Changed{.atThePath = AtThePath::Nothing}},
        {"at the open: a file renamed over it, a second name kept", When::AtTheOpen, true, Change::RenameOver,
         {"book", "book/take3.wav", "second.wav"}, nullptr, "second.wav", original, replacedElsewhere.c_str(),
         Changed{.atThePath = AtThePath::AnotherFile}},
        {"at the open: a file renamed over it, no other name", When::AtTheOpen, false, Change::RenameOver,
         {"book", "book/take3.wav", "book/take3.wav~"}, "book/take3.wav~", nullptr, nullptr,
         replacedBackupKept.c_str(), Changed{.atThePath = AtThePath::AnotherFile, .recording = inTheBackup}},
        {"at the open: a loop of symbolic links put there, no other name", When::AtTheOpen, false,
         Change::PutALoopOfLinks, {"book", "book/take3.wav", "book/take3.wav~"}, "book/take3.wav~", nullptr, nullptr,
         unreachableBackupKept.c_str(), Changed{.atThePath = AtThePath::Unreachable, .recording = inTheBackup}},
        {"during the write: removed, no other name", When::DuringTheWrite, false, Change::Remove,
         {"book", "book/take3.wav~"}, "book/take3.wav~", nullptr, nullptr, writtenBackupKept.c_str(),
         Changed{.atThePath = AtThePath::Nothing, .editWritten = true, .recording = inTheBackup}},
        {"during the write: removed, a second name kept", When::DuringTheWrite, true, Change::Remove,
         {"book", "book/take3.wav~", "second.wav"}, "book/take3.wav~", "second.wav", edited,
         writtenElsewhereBackupKept.c_str(),
         Changed{.atThePath = AtThePath::Nothing, .editWritten = true, .backupLeft = keptAtItsPath}},
        {"during the write: its folder renamed", When::DuringTheWrite, false, Change::MoveFolder,
         {"moved", "moved/take3.wav", "moved/take3.wav~"}, "moved/take3.wav~", "moved/take3.wav", edited,
         writtenElsewhereUnnamedBackupKept.c_str(),
         Changed{.atThePath = AtThePath::Nothing, .editWritten = true, .backupLeft = keptElsewhere}},
        {"during the write: removed, then its folder renamed", When::DuringTheWrite, false,
         Change::RemoveAndMoveFolder, {"moved", "moved/take3.wav~"}, "moved/take3.wav~", nullptr, nullptr,
         writtenBackupUnnamed.c_str(), Changed{.atThePath = AtThePath::Nothing, .editWritten = true, .recording = file::BackupPlace::NamedElsewhere}},
        {"during the write: removed with its backup", When::DuringTheWrite, false, Change::RemoveWithItsBackup,
         {"book"}, nullptr, nullptr, nullptr, writtenBackupGone.c_str(),
         Changed{.atThePath = AtThePath::Nothing, .editWritten = true, .recording = file::BackupPlace::Gone}},
        {"during the write: its folder removed, file and backup with it", When::DuringTheWrite, false,
         Change::RemoveFolder, {}, nullptr, nullptr, nullptr, writtenBackupGone.c_str(),
         Changed{.atThePath = AtThePath::Nothing, .editWritten = true, .recording = file::BackupPlace::Gone}},
        {"during the write: a directory put there", When::DuringTheWrite, false, Change::PutDirectory,
         {"book", "book/take3.wav", "book/take3.wav/keep", "book/take3.wav~"}, "book/take3.wav~", nullptr, nullptr,
         writtenDirectoryBackupKept.c_str(), Changed{.atThePath = AtThePath::Directory, .editWritten = true, .recording = inTheBackup}},
        {"during the write: a file renamed over it, a second name kept", When::DuringTheWrite, true,
         Change::RenameOver, {"book", "book/take3.wav", "book/take3.wav~", "second.wav"}, "book/take3.wav~",
         "second.wav", edited, writtenReplacedElsewhereBackupKept.c_str(),
         Changed{.atThePath = AtThePath::AnotherFile, .editWritten = true, .backupLeft = keptAtItsPath}},
        {"during the write: a file renamed over it, no other name", When::DuringTheWrite, false, Change::RenameOver,
         {"book", "book/take3.wav", "book/take3.wav~"}, "book/take3.wav~", nullptr, nullptr,
         replacedBackupKept.c_str(),
         Changed{.atThePath = AtThePath::AnotherFile, .editWritten = true, .recording = inTheBackup}},
        {"during the write: a loop of symbolic links put there, no other name", When::DuringTheWrite, false,
         Change::PutALoopOfLinks, {"book", "book/take3.wav", "book/take3.wav~"}, "book/take3.wav~", nullptr, nullptr,
         writtenUnreachableBackupKept.c_str(),
         Changed{.atThePath = AtThePath::Unreachable, .editWritten = true, .recording = inTheBackup}},
        {"during the write: a loop of symbolic links put there, a second name kept", When::DuringTheWrite, true,
         Change::PutALoopOfLinks, {"book", "book/take3.wav", "book/take3.wav~", "second.wav"}, "book/take3.wav~",
         "second.wav", edited, writtenUnreachableElsewhereBackupKept.c_str(),
         Changed{.atThePath = AtThePath::Unreachable, .editWritten = true, .backupLeft = keptAtItsPath}},
        {"during a write that fails: a loop of symbolic links put there, no other name", When::DuringAFailingWrite,
         false, Change::PutALoopOfLinks, {"book", "book/take3.wav", "book/take3.wav~"}, "book/take3.wav~", nullptr,
         nullptr, nullptr, {}},
        {"during a write that fails: removed, no other name", When::DuringAFailingWrite, false, Change::Remove,
         {"book", "book/take3.wav~"}, "book/take3.wav~", nullptr, nullptr, nullptr, {}},
        {"during a write that fails: removed, a second name kept", When::DuringAFailingWrite, true, Change::Remove,
         {"book", "second.wav"}, nullptr, "second.wav", original, nullptr, {}},
        {"during a write that fails: a file renamed over it, no other name", When::DuringAFailingWrite, false,
         Change::RenameOver, {"book", "book/take3.wav", "book/take3.wav~"}, "book/take3.wav~", nullptr, nullptr,
         nullptr, {}},
        {"during a write that fails: a directory put there", When::DuringAFailingWrite, false, Change::PutDirectory,
         {"book", "book/take3.wav", "book/take3.wav/keep", "book/take3.wav~"}, "book/take3.wav~", nullptr, nullptr,
         nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir root;
        const Paths p{root.path(), root.file("book"), root.file("book/take3.wav"), root.file("second.wav"),
                      root.file("moved")};
        std::filesystem::create_directory(p.book);
        writeBytes(p.file, originalBytes);
        if (c.secondName) std::filesystem::create_hard_link(p.file, p.second);
        const auto change = [&] {
            switch (c.change) {
                case Change::Remove:
                    std::filesystem::remove(p.file);
                    break;
                case Change::RemoveWithItsBackup:
                    std::filesystem::remove(p.file);
                    std::filesystem::remove(p.file + "~");
                    break;
                case Change::RemoveFolder:
                    std::filesystem::remove_all(p.book);
                    break;
                case Change::PutDirectory:
                    std::filesystem::remove(p.file);
                    std::filesystem::create_directory(p.file);
                    writeBytes(p.file + "/keep", keep);
                    break;
                case Change::PutPipe:
                    std::filesystem::remove(p.file);
                    ASSERT_EQ(::mkfifo(p.file.c_str(), 0644), 0);
                    break;
                case Change::MoveFolder:
                    std::filesystem::rename(p.book, p.moved);
                    break;
                case Change::MoveFolderAndMakeAnother:
                    std::filesystem::rename(p.book, p.moved);
                    std::filesystem::create_directory(p.book);
                    break;
                case Change::RemoveAndMoveFolder:
                    std::filesystem::remove(p.file);
                    std::filesystem::rename(p.book, p.moved);
                    break;
                case Change::RenameOver:
                    writeBytes(root.file("incoming.wav"), newBytes);
                    std::filesystem::rename(root.file("incoming.wav"), p.file);
                    break;
                case Change::PutALoopOfLinks:
                    std::filesystem::remove(p.file);
                    std::filesystem::create_symlink("take3.wav", p.file);
                    break;
            }
        };
        SaveTarget target = SaveTarget::find(p.file);
        if (c.when == When::AtTheOpen) change();
        int reports = 0;
        const auto save = [&] {
            (void)saveAudioFile(target, waveFileOf(*loaded), edit, [&](float) {
                ++reports;
                if (c.when != When::AtTheOpen && reports == 1) change();
                if (c.when == When::DuringAFailingWrite && reports == 3) throw Stop();
            });
        };
        if (c.told == nullptr) {
            EXPECT_THROW(save(), Stop);
        } else {
            std::string told = "no failure", error = "none";
            try {
                save();
            } catch (const AudioFileException& failure) {
                std::ostringstream out;
                out << saveFailureOf(failure.errorOf(), p.file);
                told = out.str();
                error = failure.what();
            }
            std::string expected = c.told;
            for (auto at = expected.find("PATH"); at != std::string::npos; at = expected.find("PATH", at))
                expected.replace(at, 4, p.file);
            EXPECT_EQ(told, expected);
            EXPECT_EQ(error, AudioFileException(c.changed).what());
        }
        // A path that can no longer be looked up counts as still there until a save fails on it.
        EXPECT_EQ(target.stillAtItsPath(), c.change == Change::PutALoopOfLinks);
        std::vector<std::string> tree;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(p.root))
            tree.push_back(entry.path().lexically_relative(p.root));
        std::sort(tree.begin(), tree.end());
        EXPECT_EQ(tree, c.tree);
        if (c.backupKeptAt != nullptr) {
            EXPECT_EQ(readBytes(root.file(c.backupKeptAt)), originalBytes);
        }
        if (c.foundAt != nullptr) {
            EXPECT_EQ(readBytes(root.file(c.foundAt)), *c.foundHolds);
        }
        // What was put at the path is as it was put.
        if (c.change == Change::PutDirectory) {
            EXPECT_EQ(readBytes(p.file + "/keep"), keep);
        } else if (c.change == Change::PutPipe) {
            EXPECT_TRUE(std::filesystem::is_fifo(p.file));
        } else if (c.change == Change::RenameOver) {
            EXPECT_EQ(readBytes(p.file), newBytes);
        } else if (c.change == Change::PutALoopOfLinks) {
            EXPECT_EQ(std::filesystem::read_symlink(p.file), "take3.wav");
        }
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
