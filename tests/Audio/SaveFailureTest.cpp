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

// What became of the file, by what ended the save, and what the path is then known to hold: only a backup that could
// not be put back, or a new file whose write failed and which could not be taken away, may leave the file damaged. A
// path that came to name something else, or that can no longer be looked up, leaves the edit on disk only in a file
// found (or made) that still has a name, and the path holds no recording the program knows; so does a missing file
// when no new one stands at the path. Everything else, whatever its type, left the file as it was.
TEST(SaveFailureOfASave, WhatBecameOfTheFileByEachKindOfFailure) {
    using AtThePath = PathChangedDuringSave::AtThePath;
    using enum KnownAtThePath;
    using enum EditsInTheFile;
    const WaveFileException writeFailed{ioError("write", IOErrorKind::ResourceExhausted, "No space left")};
    struct Case {
        const char* name;
        std::exception_ptr failure;
        FileAfterFailure file;
        KnownAtThePath known;
    };
    const auto failing = [](AudioFileError error) { return std::make_exception_ptr(AudioFileException(std::move(error))); };
    const Case cases[] = {
        {"the backup could not be made",
         failing(ErrorCreatingBackup{ioError("copy", IOErrorKind::PermissionDenied, "Permission denied")}),
         FileLeftAsItWas{}, TheRecordingAsItWas},
        {"the backup was put back", failing(ErrorPerformingOperation{writeFailed}), FileLeftAsItWas{}, TheRecordingAsItWas},
        {"the file could not be opened to be written",
         failing(ErrorOpeningToWrite{WaveFileException(ioError("open", IOErrorKind::PermissionDenied, "Permission denied"))}),
         FileLeftAsItWas{}, TheRecordingAsItWas},
        {"the backup could not be put back",
         failing(ErrorRestoringBackup{ioError("copy", IOErrorKind::PermissionDenied, "Permission denied"), writeFailed,
                                      file::BackupPlace::AtItsPath}),
         FileMayBeDamaged{file::BackupPlace::AtItsPath}, APossiblyDamagedFile},
        {"the backup could not be put back, and it is gone",
         failing(ErrorRestoringBackup{ioError("copy", IOErrorKind::HardwareFault, "Input/output error"), writeFailed,
                                      file::BackupPlace::Gone}),
         FileMayBeDamaged{file::BackupPlace::Gone}, APossiblyDamagedFile},
        {"no file to back up, and no new one could be made",
         failing(ErrorMakingNewFile{ioError("open", IOErrorKind::DoesNotExist, "No such file or directory")}),
         FileNotAtItsPath{false, None}, Nothing},
        {"no file to back up, the new one removed after its write failed", failing(ErrorWritingWithoutBackup{writeFailed}),
         FileNotAtItsPath{false, None}, Nothing},
        {"no file to back up, the new one left after its write failed", failing(IncompleteNewFileLeft{writeFailed}),
         IncompleteNewFileAtItsPath{}, APossiblyDamagedFile},
        {"too long", failing(FileSizeError{audioTooLongMessage}), FileLeftAsItWas{}, TheRecordingAsItWas},
        {"the path came to name something else, nothing written",
         failing(PathChangedDuringSave{.atThePath = AtThePath::Nothing, .recording = file::BackupPlace::AtItsPath}),
         FileNotAtItsPath{false, None}, Nothing},
        {"the path came to name something else once the edit went into the file, which has another name",
         failing(PathChangedDuringSave{.atThePath = AtThePath::Nothing, .editWritten = true}),
         FileNotAtItsPath{false, All}, Nothing},
        {"the path came to name something else once the edit went into the file, which has no name left",
         failing(PathChangedDuringSave{
             .atThePath = AtThePath::Directory, .editWritten = true, .recording = file::BackupPlace::Gone}),
         FileNotAtItsPath{false, None}, Nothing},
        {"the path could no longer be looked up once the edit went into the file, which has a name",
         failing(PathChangedDuringSave{.atThePath = AtThePath::Unreachable, .editWritten = true}),
         FileNotAtItsPath{true, All}, Nothing},
        {"the path could no longer be looked up, nothing written",
         failing(PathChangedDuringSave{.atThePath = AtThePath::Unreachable}), FileNotAtItsPath{true, None}, Nothing},
        {"the path could no longer be looked up, and the file may be damaged",
         failing(PathChangedDuringSave{.atThePath = AtThePath::Unreachable,
                                       .recording = DamagedFileHasAName{file::BackupPlace::NamedElsewhere}}),
         FileNotAtItsPath{true, MayBeDamaged}, APossiblyDamagedFile},
        {"another save of the file was running", failing(AnotherSaveRunning{}), FileInAnotherSave{}, Nothing},
        {"another type", std::make_exception_ptr(std::runtime_error("out of threads")), FileLeftAsItWas{},
         TheRecordingAsItWas},
        {"no exception type", std::make_exception_ptr(42), FileLeftAsItWas{}, TheRecordingAsItWas},
        {"no failure at all", std::exception_ptr{}, FileLeftAsItWas{}, TheRecordingAsItWas},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SaveFailure failure = saveFailureOf(c.failure, path);
        EXPECT_EQ(pathOf(failure), path);
        EXPECT_EQ(fileOf(failure), c.file);
        EXPECT_EQ(knownAtThePathOf(failure), c.known);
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
// the file's other name, or in its backup, named only where its path still names it, and told gone when the backup has
// no name left either. The edit is on disk only where it went into a file found that still has a name.
TEST(SaveFailureOfASave, APathThatChangedTellsWhatStandsThereAndWhereTheRecordingIs) {
    using AtThePath = PathChangedDuringSave::AtThePath;
    const FileAfterFailure elsewhere = FileNotAtItsPath{false, EditsInTheFile::All},
                           gone = FileNotAtItsPath{false, EditsInTheFile::None};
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
        bool editWritten;
        RecordingPlace recording;
        FileAfterFailure file;
        std::string text;
    };
    const std::string nothingWritten = ", and nothing was written: ";
    const std::string named = "its backup /book/take3.wav~ holds the recording from before this save.";
    const std::string moved =
        "its backup, made in its folder under its name with \"~\" appended, holds the recording from before this save.";
    const std::string goneToo = "its backup is gone too, so no copy of the recording is left on disk.";
    const RecordingPlace atItsPath = file::BackupPlace::AtItsPath, namedElsewhere = file::BackupPlace::NamedElsewhere,
                         noCopyLeft = file::BackupPlace::Gone;
    const Ending endings[] = {
        {true, FoundFileHasAName{}, elsewhere,
         ": your edits went into the file, which is still on disk under another name."},
        {false, FoundFileHasAName{}, gone, nothingWritten + "the recording is still on disk under another name."},
        {true, atItsPath, gone, ": " + named},
        {false, atItsPath, gone, nothingWritten + named},
        {true, namedElsewhere, gone, ": " + moved},
        {false, namedElsewhere, gone, nothingWritten + moved},
        {true, noCopyLeft, gone, ": " + goneToo},
        {false, noCopyLeft, gone, nothingWritten + goneToo},
    };
    struct Case {
        PathChangedDuringSave changed;
        FileAfterFailure file;
        std::string reason;
    };
    std::vector<Case> cases;
    for (const Opening& o : openings) {
        for (const Ending& e : endings) {
            const bool foundFileNamed = std::holds_alternative<FoundFileHasAName>(e.recording);
            cases.push_back({{o.atThePath, e.editWritten, e.recording}, e.file,
                             (foundFileNamed ? o.named : o.noNameLeft) + " while it was being saved" + e.text});
        }
    }
    // A new file at the path was left as it is: the reason says where the recording is, and whether the edit went into
    // it, wherever it is; a backup kept because the file found has no name left is told like any other.
    const std::string replaced =
        "Another program put a new file at " + path + " while it was being saved: the new file was left as it is, and ";
    const auto newFile = [](bool editWritten, RecordingPlace recording) {
        return PathChangedDuringSave{.atThePath = AtThePath::AnotherFile, .editWritten = editWritten, .recording = recording};
    };
    cases.push_back({newFile(true, FoundFileHasAName{}), elsewhere,
                     replaced + "your edits went into the recording, which is still on disk under another name."});
    cases.push_back({newFile(false, FoundFileHasAName{}), gone,
                     replaced + "the recording is still on disk under another name."});
    for (const bool editWritten : {true, false}) {
        cases.push_back({newFile(editWritten, atItsPath), gone, replaced + named});
        cases.push_back({newFile(editWritten, namedElsewhere), gone, replaced + moved});
        cases.push_back({newFile(editWritten, noCopyLeft), gone, replaced + goneToo});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(AudioFileException(c.changed).what());
        const SaveFailure failure = saveFailureOf(c.changed, path);
        EXPECT_EQ(failure, (SaveFailure{path, c.file, c.reason}));
        EXPECT_EQ(editOnDisk(c.changed), c.file == elsewhere);
        EXPECT_EQ(knownAtThePathOf(failure), KnownAtThePath::Nothing);
    }
}

// A save that found no file made one; when the path came to name something else meanwhile, or could no longer be looked
// up, the reason says where the file the save made is and whether the whole edit went into it, and never that a
// recording from before the save is anywhere. A path that cannot be looked up is not said to name something else.
TEST(SaveFailureOfASave, ASaveWithoutBackupWhosePathChangedTellsWhereTheFileItMadeIs) {
    using AtThePath = PathChangedDuringSave::AtThePath;
    using enum EditsInTheFile;
    const std::string meanwhile = " while it was being saved";
    const std::string replaced = "Another program put a new file at " + path + meanwhile + ": the new file was left as it is";
    const std::string moved = path + " was removed or moved" + meanwhile, removed = path + " was removed" + meanwhile;
    const std::string unreachable = path + " could no longer be looked up" + meanwhile;
    const std::string intoMade = ", and your edits went into the file the save made, ";
    const std::string elsewhere = "which is still on disk under another name.";
    const std::string part = ", and the file the save made holds what was written of your edits, under another name.";
    struct Case {
        PathChangedDuringSave changed;
        FileAfterFailure file;
        std::string reason;
    };
    const auto changed = [](AtThePath atThePath, bool editWritten, RecordingPlace recording) {
        return PathChangedDuringSave{atThePath, editWritten, recording};
    };
    const Case cases[] = {
        {changed(AtThePath::AnotherFile, false, NoFileWasThere{}), FileNotAtItsPath{false, None}, replaced + "."},
        {changed(AtThePath::AnotherFile, true, NoFileWasThere{}), FileNotAtItsPath{false, None}, replaced + "."},
        {changed(AtThePath::AnotherFile, true, MadeFileHasAName{}), FileNotAtItsPath{false, All},
         replaced + intoMade + elsewhere},
        {changed(AtThePath::AnotherFile, false, MadeFileHasAName{}), FileNotAtItsPath{false, WhatWasWritten},
         replaced + part},
        {changed(AtThePath::Nothing, true, MadeFileHasAName{}), FileNotAtItsPath{false, All},
         moved + intoMade + elsewhere},
        {changed(AtThePath::Nothing, false, NoFileWasThere{}), FileNotAtItsPath{false, None},
         removed + ", and your edits are not saved on disk."},
        {changed(AtThePath::Directory, false, MadeFileHasAName{}), FileNotAtItsPath{false, WhatWasWritten},
         "A directory was put at " + path + meanwhile + part},
        {changed(AtThePath::Unreachable, true, MadeFileHasAName{}), FileNotAtItsPath{true, All},
         unreachable + intoMade + "which still has a name on disk."},
        {changed(AtThePath::Unreachable, false, MadeFileHasAName{}), FileNotAtItsPath{true, WhatWasWritten},
         unreachable + ", and the file the save made, which still has a name on disk, holds what was written of your "
                       "edits."},
        {changed(AtThePath::Unreachable, false, NoFileWasThere{}), FileNotAtItsPath{true, None},
         unreachable + ", and your edits are not saved on disk."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(AudioFileException(c.changed).what());
        const SaveFailure failure = saveFailureOf(c.changed, path);
        EXPECT_EQ(failure, (SaveFailure{path, c.file, c.reason}));
        // Wherever the words say the file may be damaged, the title says so too.
        const bool damaged = std::get<FileNotAtItsPath>(c.file).edits == MayBeDamaged;
        EXPECT_EQ(knownAtThePathOf(failure), damaged ? KnownAtThePath::APossiblyDamagedFile : KnownAtThePath::Nothing);
    }
}

// Where the path changed and the save could not say the recording is in the file found: the file found, with a name
// elsewhere, may be damaged (its write failed, and putting the backup back did too); the file that held it has no
// name left and no backup was made; or the save never held the file it found. The words say so, and claim no more.
TEST(SaveFailureOfASave, APathThatChangedWhereTheRecordingIsNotSafeInTheFileSaysWhereItIs) {
    using AtThePath = PathChangedDuringSave::AtThePath;
    using enum EditsInTheFile;
    const std::string meanwhile = " while it was being saved";
    struct Case {
        PathChangedDuringSave changed;
        FileAfterFailure file;
        std::string reason;
    };
    const Case cases[] = {
        {{AtThePath::Nothing, false, DamagedFileHasAName{file::BackupPlace::AtItsPath}},
         FileNotAtItsPath{false, MayBeDamaged},
         path + " was removed or moved" + meanwhile + ": the file, still on disk under another name, may be damaged: "
                                                      "its backup /book/take3.wav~ holds the recording from before this "
                                                      "save."},
        {{AtThePath::AnotherFile, false, DamagedFileHasAName{file::BackupPlace::Gone}},
         FileNotAtItsPath{false, MayBeDamaged},
         "Another program put a new file at " + path + meanwhile +
             ": the new file was left as it is, and the file it replaced, still on disk under another name, may be "
             "damaged: its backup is gone, so no other copy of the recording from before this save is left on disk."},
        {{AtThePath::Unreachable, false, DamagedFileHasAName{file::BackupPlace::NamedElsewhere}},
         FileNotAtItsPath{true, MayBeDamaged},
         path + " could no longer be looked up" + meanwhile +
             ": the file, which still has a name on disk, may be damaged: its backup, made in its folder under its "
             "name with \"~\" appended, holds the recording from before this save."},
        {{AtThePath::Nothing, false, RecordingLost{}}, FileNotAtItsPath{false, None},
         path + " was removed" + meanwhile + ", and nothing was written: no copy of the recording is left on disk."},
        {{AtThePath::AnotherFile, false, RecordingLost{}}, FileNotAtItsPath{false, None},
         "Another program put a new file at " + path + meanwhile +
             ": the new file was left as it is, and no copy of the recording is left on disk."},
        {{AtThePath::Nothing, false, PlaceUnknown{}}, FileNotAtItsPath{false, None},
         path + " was removed or moved" + meanwhile +
             ", and nothing was written: where the recording is now cannot be told."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(AudioFileException(c.changed).what());
        const SaveFailure failure = saveFailureOf(c.changed, path);
        EXPECT_EQ(failure, (SaveFailure{path, c.file, c.reason}));
        // Wherever the words say the file may be damaged, the title says so too.
        const bool damaged = std::get<FileNotAtItsPath>(c.file).edits == MayBeDamaged;
        EXPECT_EQ(knownAtThePathOf(failure), damaged ? KnownAtThePath::APossiblyDamagedFile : KnownAtThePath::Nothing);
    }
}

// A save refused because another save held the file says so and claims nothing of the file; a backup a failed save
// left (one it could not take away again, or kept as the only copy of the recording) is named after the reason, where
// it is, and only by failures whose words do not already say where the backup is.
TEST(SaveFailureOfASave, ARefusedSaveAndABackupLeftBehindAreToldAsSuch) {
    const WaveFileException full{ioError("write", IOErrorKind::ResourceExhausted, "No space left")};
    const std::string atItsPath =
        "\nIts backup /book/take3.wav~ could not be removed: it holds the recording from before this save.";
    const std::string outOfSight = "\nIts backup, made in its folder under its name with \"~\" appended, could not be "
                                   "removed: it holds the recording from before this save.";
    struct Case {
        AudioFileError error;
        std::string printed;
    };
    const Case cases[] = {
        {AnotherSaveRunning{},
         "Another save of this file is running: your edits are not saved in it.\nSaving /book/take3.wav was refused, "
         "so nothing was written: another save of this file is running."},
        {ErrorPerformingOperation{full, LeftBackup{}},
         "The file on disk was left as it was: your edits are not saved in it.\nWriting the file failed, and the backup "
         "was put back: /book/take3.wav: write: resource exhausted (No space left)" +
             atItsPath},
        {ErrorOpeningToWrite{full, LeftBackup{file::BackupPlace::NamedElsewhere}},
         "The file on disk was left as it was: your edits are not saved in it.\nOpening the file to write it failed, so "
         "nothing was written: /book/take3.wav: write: resource exhausted (No space left)" +
             outOfSight},
        {PathChangedDuringSave{.atThePath = PathChangedDuringSave::AtThePath::Unreachable,
                               .editWritten = true,
                               .backupLeft = LeftBackup{file::BackupPlace::NamedElsewhere}},
         "The file on disk could no longer be looked up at its path: your edits went into it, and it still has a name "
         "on disk.\n/book/take3.wav could no longer be looked up while it was being saved: your edits went into the "
         "file, which still has a name on disk." +
             outOfSight},
        // Unfinished: made at its name where no file can be made without one, its copy failed; left where it could not be
        // removed, or where it may be all that is left of the recording.
        {ErrorCreatingBackup{ioError("copy", IOErrorKind::HardwareFault, "Input/output error"),
                             LeftBackup{file::BackupPlace::AtItsPath, LeftBackup::Why::Unfinished}},
         "The file on disk was left as it was: your edits are not saved in it.\nMaking the backup failed: "
         "/book/take3.wav: copy: hardware fault (Input/output error)\nIts backup /book/take3.wav~ could not be "
         "finished, and is left: it holds part of the recording from before this save."},
        // Kept on purpose: the edit went into the file, which the path no longer names.
        {PathChangedDuringSave{.atThePath = PathChangedDuringSave::AtThePath::Nothing,
                               .editWritten = true,
                               .backupLeft = LeftBackup{file::BackupPlace::AtItsPath, LeftBackup::Why::Kept}},
         "The file on disk is no longer at its path: your edits went into it, under another name.\n/book/take3.wav was "
         "removed or moved while it was being saved: your edits went into the file, which is still on disk under "
         "another name.\nIts backup /book/take3.wav~ was kept: it holds the recording from before this save."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(AudioFileException(c.error).what());
        EXPECT_EQ(printed(saveFailureOf(c.error, path)), c.printed);
    }
}

// It prints what became of the file, then the reason on the next line.
TEST(SaveFailureOfASave, PrintsWhatBecameOfTheFileThenTheReason) {
    EXPECT_EQ(printed(saveFailureOf(FileSizeError{audioTooLongMessage}, path)),
              "The file on disk was left as it was: your edits are not saved in it.\n"
              "/book/take3.wav: Audio too long for file format");
    // A backup that could not be put back is told where it is, and only there.
    EXPECT_EQ(printed(SaveFailure{path, FileMayBeDamaged{file::BackupPlace::AtItsPath},
                                  "Writing the file failed: disk full"}),
              "The file on disk may be damaged: its backup /book/take3.wav~ holds the recording from before this "
              "save.\nWriting the file failed: disk full");
    EXPECT_EQ(printed(SaveFailure{path, FileMayBeDamaged{file::BackupPlace::NamedElsewhere}, "Writing the file failed: disk full"}),
              "The file on disk may be damaged: its backup, made in its folder under its name with \"~\" appended, "
              "holds the recording from before this save.\nWriting the file failed: disk full");
    EXPECT_EQ(printed(SaveFailure{path, FileMayBeDamaged{file::BackupPlace::Gone}, "Writing the file failed: disk full"}),
              "The file on disk may be damaged: its backup is gone, so no other copy of the recording from before this "
              "save is left on disk.\nWriting the file failed: disk full");
    using enum EditsInTheFile;
    EXPECT_EQ(printed(SaveFailure{path, FileNotAtItsPath{false, All}, "moved"}),
              "The file on disk is no longer at its path: your edits went into it, under another name.\nmoved");
    EXPECT_EQ(printed(SaveFailure{path, FileNotAtItsPath{false, None}, "removed"}),
              "The file on disk is no longer at its path: your edits are not saved on disk.\nremoved");
    EXPECT_EQ(printed(SaveFailure{path, FileNotAtItsPath{false, WhatWasWritten}, "moved"}),
              "The file on disk is no longer at its path: what was written of your edits went into it, under another "
              "name.\nmoved");
    EXPECT_EQ(printed(SaveFailure{path, FileNotAtItsPath{false, MayBeDamaged}, "moved"}),
              "The file on disk is no longer at its path, and it may be damaged.\nmoved");
    // A path that can no longer be looked up may still lead to the file: no other name is claimed.
    EXPECT_EQ(printed(SaveFailure{path, FileNotAtItsPath{true, All}, "unsearchable"}),
              "The file on disk could no longer be looked up at its path: your edits went into it, and it still has a "
              "name on disk.\nunsearchable");
    EXPECT_EQ(printed(SaveFailure{path, FileNotAtItsPath{true, None}, "unsearchable"}),
              "The file on disk could no longer be looked up at its path: your edits are not saved on disk."
              "\nunsearchable");
    EXPECT_EQ(printed(SaveFailure{path, FileNotAtItsPath{true, WhatWasWritten}, "unsearchable"}),
              "The file on disk could no longer be looked up at its path: what was written of your edits went into it, "
              "and it still has a name on disk.\nunsearchable");
    EXPECT_EQ(printed(SaveFailure{path, FileNotAtItsPath{true, MayBeDamaged}, "unsearchable"}),
              "The file on disk could no longer be looked up at its path, and it may be damaged.\nunsearchable");
    EXPECT_EQ(printed(SaveFailure{path, IncompleteNewFileAtItsPath{}, "Writing the file failed: disk full"}),
              "The file on disk may be damaged: it was missing when the save began, so there is no backup of it.\n"
              "Writing the file failed: disk full");
}
}  // namespace
}  // namespace tavren::audio::saveFailureTest
