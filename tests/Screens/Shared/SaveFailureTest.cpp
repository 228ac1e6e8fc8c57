/*
 * Tests how a failed save becomes a SaveFailure and the alert box shown for it, and how failures
 * of saves whose screens have ended are shown. saveFailureOf classifies an exception pointer or an
 * error value against the saved path. saveFailedAlert builds a box whose first paragraph says what
 * is on disk and whose second names the failed step, the path and the system's reason.
 * tellFailedOrphans takes ended, orphaned saves from a Saves list and passes each box to a
 * callback.
 */
#include "Screens/Shared/SaveFailure.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Audio/AudioFile.hpp"

namespace tavren::screens::shared::saveFailureTest {
namespace {
using namespace audio;

// The operation and the reason become the texts shown after the path, as in "copy: permission
// denied (Permission denied)", where the kind's name comes before the reason.
IOError ioError(const std::string& path, const char* operation, IOErrorKind kind, const char* reason) {
    return IOError(path, false, std::string(operation), kind, std::string(reason));
}

// Each kind of failed save, with the box it gives: first what became of the file on disk (left as it was, no longer at
// its path, or maybe damaged, and then where the recording from before is), then what failed, with the path and the
// system's reason.
// The box says "damaged" exactly where the model shows the failed gauge.
TEST(SaveFailure, OneBoxForEachKindOfFailure) {
    const std::string path = "/book/take3.wav";
    // Opening shared by every case where the file on disk was not touched, including failures that
    // are no file error at all.
    const std::string leftAsItWas = "The file on disk was left as it was: your edits are not saved in it.\n\n";
    const IOError full = ioError(path, "write", IOErrorKind::ResourceExhausted, "No space left on device");
    // The failed write reused by several cases as the underlying error that the box reports.
    const WaveFileException writeFailed{full};
    struct Case { const char* name; std::exception_ptr failure; std::string message; };
    // The kind picks the opening. A failed backup and an undone write leave the file as it was. A
    // failed restore names the backup at the path plus "~". Missing-file cases say the file is no
    // longer at its path or may be damaged. Exceptions of other types give their own text, and a
    // thrown non-exception gives "an unknown error".
    const Case cases[] = {
        {"the backup could not be made",
         std::make_exception_ptr(AudioFileException(ErrorCreatingBackup{
             ioError(path + "~", "copy", IOErrorKind::PermissionDenied, "Permission denied")})),
         leftAsItWas + "Making the backup failed: /book/take3.wav~: copy: permission denied (Permission denied)"},
        {"no regular file at the path",
         std::make_exception_ptr(AudioFileException(ErrorCreatingBackup{
             IOError(path, false, std::string("examine"), IOErrorKind::InappropriateType,
                     std::string("not a regular file"))})),
         leftAsItWas + "Making the backup failed: /book/take3.wav: examine: inappropriate type (not a regular file)"},
        {"the write failed and the backup was put back",
         std::make_exception_ptr(AudioFileException(ErrorPerformingOperation{writeFailed})),
         leftAsItWas + "Writing the file failed, and the backup was put back: /book/take3.wav: write: "
                       "resource exhausted (No space left on device)"},
        {"the backup could not be put back",
         std::make_exception_ptr(AudioFileException(
             ErrorRestoringBackup{ioError(path, "copy", IOErrorKind::PermissionDenied, "Permission denied"),
                                  writeFailed, file::BackupPlace::AtItsPath})),
         "The file on disk may be damaged: its backup /book/take3.wav~ holds the recording from before this save.\n\n"
         "Writing the file failed: /book/take3.wav: write: resource exhausted (No space left on device)\n"
         "Putting the backup back failed: /book/take3.wav: copy: permission denied (Permission denied)"},
        {"no file to back up, and no new one could be made",
         std::make_exception_ptr(AudioFileException(
             ErrorMakingNewFile{ioError(path, "open", IOErrorKind::DoesNotExist, "No such file or directory")})),
         "The file on disk is no longer at its path: your edits are not saved on disk.\n\n"
         "Making a new file at /book/take3.wav failed, so nothing was written: /book/take3.wav: open: does not exist "
         "(No such file or directory)"},
        {"no file to back up, and the new one taken away after its write failed",
         std::make_exception_ptr(AudioFileException(ErrorWritingWithoutBackup{writeFailed})),
         "The file on disk is no longer at its path: your edits are not saved on disk.\n\n"
         "Writing a new file at /book/take3.wav failed, and the incomplete file was removed: /book/take3.wav: write: "
         "resource exhausted (No space left on device)"},
        {"no file to back up, and the new one left after its write failed",
         std::make_exception_ptr(AudioFileException(IncompleteNewFileLeft{writeFailed})),
         "The file on disk may be damaged: it was missing when the save began, so there is no backup of it.\n\n"
         "Writing the file failed: /book/take3.wav: write: resource exhausted (No space left on device)"},
        {"a write failure that is no I/O failure",
         std::make_exception_ptr(AudioFileException(ErrorPerformingOperation{
             WaveFileException(WaveFileException::UnanticipatedErrorWritingWaveFile{})})),
         leftAsItWas + "Writing the file failed, and the backup was put back: UnanticipatedErrorWritingWaveFile"},
        {"the file moved once the edit went into it",
         std::make_exception_ptr(AudioFileException(
             PathChangedDuringSave{.atThePath = PathChangedDuringSave::AtThePath::Nothing, .editWritten = true})),
         "The file on disk is no longer at its path: your edits went into it, under another name.\n\n"
         "/book/take3.wav was removed or moved while it was being saved: your edits went into the file, which is "
         "still on disk under another name."},
        {"the file and its backup removed once the edit went into it",
         std::make_exception_ptr(AudioFileException(
             PathChangedDuringSave{.atThePath = PathChangedDuringSave::AtThePath::Nothing,
                                   .editWritten = true,
                                   .recording = file::BackupPlace::Gone})),
         "The file on disk is no longer at its path: your edits are not saved on disk.\n\n"
         "/book/take3.wav was removed while it was being saved: its backup is gone too, so no copy of the recording "
         "is left on disk."},
        {"audio too long for the format",
         std::make_exception_ptr(AudioFileException(FileSizeError{audioTooLongMessage})),
         leftAsItWas + "/book/take3.wav: Audio too long for file format"},
        {"a failure of another type", std::make_exception_ptr(std::runtime_error("out of threads")),
         leftAsItWas + "out of threads"},
        {"something that is no exception", std::make_exception_ptr(42), leftAsItWas + "an unknown error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same path is given in every case, and the backup name in the restore case is built
        // from it.
        const SaveFailure failure = saveFailureOf(c.failure, path);
        const Alert alert = saveFailedAlert(failure);
        EXPECT_EQ(alert.title, "Save failed!");
        EXPECT_EQ(alert.message, c.message);
        // The opening says "may be damaged" exactly when knownAtThePathOf classifies the failure
        // as APossiblyDamagedFile, so the box and that classification must agree.
        EXPECT_EQ(alert.message.rfind("The file on disk may be damaged", 0) == 0,
                  knownAtThePathOf(failure) == KnownAtThePath::APossiblyDamagedFile);
    }
}

TEST(SaveFailure, PathsThatAreNoUtf8AreShownWithReplacementCharacters) {
    const std::string path = "/book/take\xFF.wav";
    // Here saveFailureOf is given an error value instead of an exception pointer.
    const Alert alert = saveFailedAlert(saveFailureOf(
        ErrorRestoringBackup{ioError(path, "copy", IOErrorKind::PermissionDenied, "Permission denied"),
                             WaveFileException(ioError(path, "write", IOErrorKind::HardwareFault,
                                                       "Input/output error")),
                             file::BackupPlace::AtItsPath},
        path));
    // The path's invalid byte, carried into the backup name, must appear as the replacement
    // sequence; the whole message is printed when the check fails.
    EXPECT_NE(alert.message.find("its backup /book/take\xEF\xBF\xBD.wav~ holds"), std::string::npos) << alert.message;
    // No raw invalid byte may survive anywhere in the message.
    EXPECT_EQ(alert.message.find('\xFF'), std::string::npos);
}
// The failed saves of screens that have ended are shown oldest first, each once; one whose box could not be shown
// stays for the exit path.
TEST(SaveFailure, FailedOrphansAreShownOnceEach) {
    control::Saves saves;
    const SaveFailure first{"/book/take1.wav", FileLeftAsItWas{}, "full"};
    const SaveFailure second{"/book/take2.wav", IncompleteNewFileAtItsPath{}, "gone"};
    for (const SaveFailure& failure : {first, second}) {
        // Each save is added for its path, marked orphaned and ended with its failure, which is
        // what tellFailedOrphans looks for.
        const auto save = saves.add(failure.path);
        save->markOrphaned();
        save->end(failure);
    }
    std::vector<Alert> shown;
    const auto show = [&](const Alert& alert) { shown.push_back(alert); };
    tellFailedOrphans(saves, show);
    // Boxes come out in the order the saves were added.
    EXPECT_EQ(shown, (std::vector{saveFailedAlert(first), saveFailedAlert(second)}));
    // A second call shows nothing more, because shown saves leave the list, as the empty listed()
    // below confirms.
    tellFailedOrphans(saves, show);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_TRUE(saves.listed().empty());

    const auto unseen = saves.add(first.path);
    unseen->markOrphaned();
    unseen->end(first);
    // A show callback that throws makes tellFailedOrphans throw the same exception.
    EXPECT_THROW(tellFailedOrphans(saves, [](const Alert&) { throw std::runtime_error("no box"); }),
                 std::runtime_error);
    // The save whose box could not be shown stays listed, so it can still be told on the exit
    // path.
    EXPECT_EQ(saves.listed(), std::vector{unseen});
}
}  // namespace
}  // namespace tavren::screens::shared::saveFailureTest
