#include "Audio/SaveFailure.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace tavren::audio::saveFailureTest {
namespace {
const std::string path = "/book/take3.wav";

IOError ioError(const char* operation, IOErrorKind kind, const char* reason) {
    return IOError(path, false, std::string(operation), kind, std::string(reason));
}

std::string printed(const SaveFailure& failure) {
    std::ostringstream out;
    out << failure;
    return out.str();
}

// What became of the file, by what ended the save: only a backup that could not be put back, or a file that was
// missing so none was made, may leave the file damaged. A path that came to name something else leaves the edit on
// disk only in a file found that still has a name; everything else, whatever its type, left the file as it was.
TEST(SaveFailureOfASave, WhatBecameOfTheFileByEachKindOfFailure) {
    using AtThePath = PathChangedDuringSave::AtThePath;
    const WaveFileException writeFailed{ioError("write", IOErrorKind::ResourceExhausted, "No space left")};
    struct Case {
        const char* name;
        std::exception_ptr failure;
        FileAfterFailure file;
        bool damaged = false;
    };
    const Case cases[] = {
        {"the backup could not be made",
         std::make_exception_ptr(AudioFileException(
             ErrorCreatingBackup{ioError("copy", IOErrorKind::PermissionDenied, "Permission denied")})),
         FileLeftAsItWas{}},
        {"the backup was put back", std::make_exception_ptr(AudioFileException(ErrorPerformingOperation{writeFailed})),
         FileLeftAsItWas{}},
        {"the backup could not be put back",
         std::make_exception_ptr(AudioFileException(ErrorRestoringBackup{
             ioError("copy", IOErrorKind::PermissionDenied, "Permission denied"), writeFailed})),
         FileMayBeDamaged{"/book/take3.wav~"}, true},
        {"no file to back up", std::make_exception_ptr(AudioFileException(ErrorWritingWithoutBackup{writeFailed})),
         FileWasMissing{}, true},
        {"too long", std::make_exception_ptr(AudioFileException(FileSizeError{audioTooLongMessage})),
         FileLeftAsItWas{}},
        {"the path came to name something else, nothing written",
         std::make_exception_ptr(
             AudioFileException(PathChangedDuringSave{AtThePath::Nothing, false, "/book/take3.wav~"})),
         FileGoneFromItsPath{}},
        {"the path came to name something else once the edit went into the file, which has another name",
         std::make_exception_ptr(
             AudioFileException(PathChangedDuringSave{AtThePath::Nothing, true, std::nullopt, true})),
         FileElsewhereWithTheEdits{}},
        {"another type", std::make_exception_ptr(std::runtime_error("out of threads")), FileLeftAsItWas{}},
        {"no exception type", std::make_exception_ptr(42), FileLeftAsItWas{}},
        {"no failure at all", std::exception_ptr{}, FileLeftAsItWas{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SaveFailure failure = saveFailureOf(c.failure, path);
        EXPECT_EQ(pathOf(failure), path);
        EXPECT_EQ(fileOf(failure), c.file);
        EXPECT_EQ(leavesFileDamaged(failure), c.damaged);
        EXPECT_FALSE(reasonOf(failure).empty());
    }
    EXPECT_EQ(reasonOf(saveFailureOf(std::make_exception_ptr(std::runtime_error("out of threads")), path)),
              "out of threads");
    EXPECT_EQ(reasonOf(saveFailureOf(std::make_exception_ptr(42), path)), "an unknown error");
    EXPECT_EQ(reasonOf(saveFailureOf(std::exception_ptr{}, path)), "an unknown error");
}

// A save that never ran wrote nothing: the file was left as it was, and the reason says what kept it from starting.
TEST(SaveFailureOfASave, ASaveThatNeverRanLeftTheFileAsItWas) {
    struct Case {
        const char* name;
        std::exception_ptr failure;
        const char* reason;
    };
    const Case cases[] = {
        {"no thread", std::make_exception_ptr(std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again))),
         "Starting the save failed: no thread could be made for it (Resource temporarily unavailable)"},
        {"another failure", std::make_exception_ptr(std::runtime_error("out of memory")),
         "Starting the save failed: out of memory"},
        {"no exception type", std::make_exception_ptr(42), "Starting the save failed: an unknown error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(saveNotStarted(c.failure, path), (SaveFailure{path, FileLeftAsItWas{}, c.reason}));
    }
}

// A save whose path came to name something else left what stands there as it is: the reason says what stands at the
// path now, whether the edit went into the file found, and where the recording from before the save is on disk: under
// the file's other name, or in its backup, named only when the backup's path still names it, and told gone when the
// backup has no name left either. The edit is on disk only where it went into a file found that still has a name.
TEST(SaveFailureOfASave, APathThatChangedTellsWhatStandsThereAndWhereTheRecordingIs) {
    using AtThePath = PathChangedDuringSave::AtThePath;
    const FileAfterFailure elsewhere = FileElsewhereWithTheEdits{}, gone = FileGoneFromItsPath{};
    const std::string backup = "/book/take3.wav~";
    // What stands at the path, told one way while the file found still has a name and another when it has none.
    struct Opening {
        AtThePath atThePath;
        std::string named, noNameLeft;
    };
    const Opening openings[] = {
        {AtThePath::Nothing, path + " was removed or moved", path + " was removed"},
        {AtThePath::Directory, "A directory was put at " + path, "A directory was put at " + path},
        {AtThePath::SomethingElse, "Something other than a file was put at " + path,
         "Something other than a file was put at " + path},
    };
    // How each goes on, after " while it was being saved".
    struct Ending {
        bool foundFileNamed, editWritten;
        std::optional<std::string> keptBackup;
        bool backupGone;
        FileAfterFailure file;
        std::string text;
    };
    const std::string nothingWritten = ", and nothing was written: ";
    const std::string named = "its backup /book/take3.wav~ holds the recording from before this save.";
    const std::string moved =
        "its backup, made in its folder under its name with \"~\" appended, holds the recording from before this save.";
    const std::string goneToo = "its backup is gone too, so no copy of the recording is left on disk.";
    const Ending endings[] = {
        {true, true, std::nullopt, false, elsewhere,
         ": your edits went into the file, which is still on disk under another name."},
        {true, false, std::nullopt, false, gone, nothingWritten + "the recording is still on disk under another name."},
        {false, true, backup, false, gone, ": " + named},
        {false, false, backup, false, gone, nothingWritten + named},
        {false, true, std::nullopt, false, gone, ": " + moved},
        {false, false, std::nullopt, false, gone, nothingWritten + moved},
        {false, true, std::nullopt, true, gone, ": " + goneToo},
        {false, false, std::nullopt, true, gone, nothingWritten + goneToo},
    };
    struct Case {
        PathChangedDuringSave changed;
        FileAfterFailure file;
        std::string reason;
    };
    std::vector<Case> cases;
    for (const Opening& o : openings) {
        for (const Ending& e : endings) {
            cases.push_back({{o.atThePath, e.foundFileNamed, e.keptBackup, e.editWritten, e.backupGone}, e.file,
                             (e.foundFileNamed ? o.named : o.noNameLeft) + " while it was being saved" + e.text});
        }
    }
    // A new file at the path replaced the recording on purpose: only where the file found still has a name does the
    // reason say where the recording is, and whether the edit went into it.
    const std::string replaced =
        "Another program put a new file at " + path + " while it was being saved: the new file was left as it is";
    cases.push_back(
        {{AtThePath::AnotherFile, true, std::nullopt, true}, elsewhere,
         replaced + ", and your edits went into the recording, which is still on disk under another name."});
    cases.push_back({{AtThePath::AnotherFile, true, std::nullopt, false}, gone,
                     replaced + ", and the recording is still on disk under another name."});
    cases.push_back({{AtThePath::AnotherFile, false, std::nullopt, true}, gone, replaced + "."});
    cases.push_back({{AtThePath::AnotherFile, false, std::nullopt, false}, gone, replaced + "."});
    for (const Case& c : cases) {
        SCOPED_TRACE(AudioFileException(c.changed).what());
        const SaveFailure failure = saveFailureOf(c.changed, path);
        EXPECT_EQ(failure, (SaveFailure{path, c.file, c.reason}));
        EXPECT_FALSE(leavesFileDamaged(failure));
    }
}

// It prints what became of the file, then the reason on the next line.
TEST(SaveFailureOfASave, PrintsWhatBecameOfTheFileThenTheReason) {
    EXPECT_EQ(printed(saveFailureOf(FileSizeError{audioTooLongMessage}, path)),
              "The file on disk was left as it was: your edits are not saved in it.\n"
              "/book/take3.wav: Audio too long for file format");
    EXPECT_EQ(printed(SaveFailure{path, FileMayBeDamaged{"/book/take3.wav~"}, "Writing the file failed: disk full"}),
              "The file on disk may be damaged: its backup /book/take3.wav~ holds the recording from before this "
              "save.\nWriting the file failed: disk full");
    EXPECT_EQ(printed(SaveFailure{path, FileElsewhereWithTheEdits{}, "moved"}),
              "The file on disk is no longer at its path: your edits went into it, under another name.\nmoved");
    EXPECT_EQ(printed(SaveFailure{path, FileGoneFromItsPath{}, "removed"}),
              "The file on disk is no longer at its path: your edits are not saved on disk.\nremoved");
    EXPECT_EQ(printed(SaveFailure{path, FileWasMissing{}, "Writing the file failed: disk full"}),
              "The file on disk may be damaged: it was missing when the save began, so there is no backup of it.\n"
              "Writing the file failed: disk full");
}
}  // namespace
}  // namespace tavren::audio::saveFailureTest
