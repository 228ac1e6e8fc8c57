#include "Audio/SaveFailure.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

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
// missing so none was made, may leave the file damaged; everything else, whatever its type, left it as it was.
TEST(SaveFailureOfASave, WhatBecameOfTheFileByEachKindOfFailure) {
    const WaveFileException writeFailed{ioError("write", IOErrorKind::ResourceExhausted, "No space left")};
    struct Case {
        const char* name;
        std::exception_ptr failure;
        FileAfterFailure file;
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
         FileMayBeDamaged{"/book/take3.wav~"}},
        {"no file to back up", std::make_exception_ptr(AudioFileException(ErrorWritingWithoutBackup{writeFailed})),
         FileWasMissing{}},
        {"too long", std::make_exception_ptr(AudioFileException(FileSizeError{audioTooLongMessage})),
         FileLeftAsItWas{}},
        {"the path came to name something else",
         std::make_exception_ptr(AudioFileException(
             PathChangedDuringSave{PathChangedDuringSave::AtThePath::Nothing, false, "/book/take3.wav~"})),
         FileLeftAsItWas{}},
        {"another type", std::make_exception_ptr(std::runtime_error("out of threads")), FileLeftAsItWas{}},
        {"no exception type", std::make_exception_ptr(42), FileLeftAsItWas{}},
        {"no failure at all", std::exception_ptr{}, FileLeftAsItWas{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SaveFailure failure = saveFailureOf(c.failure, path);
        EXPECT_EQ(pathOf(failure), path);
        EXPECT_EQ(fileOf(failure), c.file);
        EXPECT_EQ(leavesFileDamaged(failure), !std::holds_alternative<FileLeftAsItWas>(c.file));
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

// A save whose path came to name something else wrote nothing there: the reason says what stands at the path now, and
// where the recording from before the save is on disk: under the file's other name, or in its backup, named only when
// the backup's path still names it. A new file another program put there is told as it ever was.
TEST(SaveFailureOfASave, APathThatChangedTellsWhatStandsThereAndWhereTheRecordingIs) {
    using AtThePath = PathChangedDuringSave::AtThePath;
    const std::string meanwhile = " while it was being saved, and nothing was written: ";
    const std::string underAnotherName = "the recording is still on disk under another name.";
    const std::string inItsBackup = "its backup /book/take3.wav~ holds the recording from before this save.";
    struct Case {
        AtThePath atThePath;
        bool foundFileNamed;
        std::optional<std::string> keptBackup;
        std::string reason;
        bool editWritten = false;
    };
    const Case cases[] = {
        {AtThePath::Nothing, false, "/book/take3.wav~", path + " was removed" + meanwhile + inItsBackup},
        {AtThePath::Nothing, false, std::nullopt,
         path + " was removed" + meanwhile +
             "its backup, made in its folder under its name with \"~\" appended, holds the recording from before this "
             "save."},
        {AtThePath::Nothing, true, std::nullopt, path + " was removed or moved" + meanwhile + underAnotherName},
        {AtThePath::Directory, false, "/book/take3.wav~", "A directory was put at " + path + meanwhile + inItsBackup},
        {AtThePath::Directory, true, std::nullopt, "A directory was put at " + path + meanwhile + underAnotherName},
        {AtThePath::SomethingElse, false, "/book/take3.wav~",
         "Something other than a file was put at " + path + meanwhile + inItsBackup},
        {AtThePath::SomethingElse, true, std::nullopt,
         "Something other than a file was put at " + path + meanwhile + underAnotherName},
        {AtThePath::AnotherFile, true, std::nullopt,
         "Another program put a new file at " + path + " while it was being saved: the new file was left as it is."},
        {AtThePath::AnotherFile, false, std::nullopt,
         "Another program put a new file at " + path + " while it was being saved: the new file was left as it is."},
        // The path changed once the edit was being written into the file found: the edit is in that file.
        {AtThePath::Nothing, true, std::nullopt,
         path + " was removed or moved while it was being saved: your edits went into the file, which is still on "
                "disk under another name.",
         true},
        {AtThePath::Directory, false, "/book/take3.wav~",
         "A directory was put at " + path + " while it was being saved: " + inItsBackup, true},
        {AtThePath::AnotherFile, true, std::nullopt,
         "Another program put a new file at " + path + " while it was being saved: the new file was left as it is.",
         true},
    };
    for (const auto& c : cases) {
        const PathChangedDuringSave changed{c.atThePath, c.foundFileNamed, c.keptBackup, c.editWritten};
        SCOPED_TRACE(AudioFileException(changed).what());
        EXPECT_EQ(saveFailureOf(changed, path), (SaveFailure{path, FileLeftAsItWas{}, c.reason}));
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
    EXPECT_EQ(printed(SaveFailure{path, FileWasMissing{}, "Writing the file failed: disk full"}),
              "The file on disk may be damaged: it was missing when the save began, so there is no backup of it.\n"
              "Writing the file failed: disk full");
}
}  // namespace
}  // namespace tavren::audio::saveFailureTest
