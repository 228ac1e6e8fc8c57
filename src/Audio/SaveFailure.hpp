#pragma once
// How a save that failed ended, as a value: what became of the file on disk and what failed. Every one is made here,
// where the kinds of failure are known, once: from the failure that ended the save's run, or from what kept the save
// from starting. The editing screen shows it in a box and the program's exit path prints it, neither of them looking
// into the failure again.
#include <exception>
#include <iosfwd>
#include <string>
#include <variant>

#include "Audio/AudioFile.hpp"

namespace tavren::audio {
/// The file at the path holds the recording as it was before the save (nothing was written, or the backup was put
/// back).
struct FileLeftAsItWas {
    friend bool operator==(const FileLeftAsItWas&, const FileLeftAsItWas&) = default;
};
/// The path came to name something else once the edit had gone into the file found (or made), which still has another
/// name: the edit is on disk under that name, and what stands at the path was left as it is.
struct FileElsewhereWithTheEdits {
    friend bool operator==(const FileElsewhereWithTheEdits&, const FileElsewhereWithTheEdits&) = default;
};
/// No file the save knows is at the path, and the edit is nowhere on disk: the path came to name something else and
/// nothing was written, or the edit went into a file that has no name left; or there was no file at the path and none
/// could be made, or what was written of one was taken away again. What stands at the path was left as it is; the
/// reason says where the recording from before the save is, if anywhere.
struct FileGoneFromItsPath {
    friend bool operator==(const FileGoneFromItsPath&, const FileGoneFromItsPath&) = default;
};
/// The path could no longer be looked up once the edit had gone into the file found (or made), which still has a name:
/// which name, the save cannot tell.
struct FileOutOfReachWithTheEdits {
    friend bool operator==(const FileOutOfReachWithTheEdits&, const FileOutOfReachWithTheEdits&) = default;
};
/// The path could no longer be looked up, and the edit is nowhere on disk; the reason says where the recording from
/// before the save is.
struct FileOutOfReach {
    friend bool operator==(const FileOutOfReach&, const FileOutOfReach&) = default;
};
/// The write failed and putting the backup back failed too: the file may be damaged, and the backup, kept where
/// `backup` says, holds the recording from before the save, if it is still on disk.
struct FileMayBeDamaged {
    file::BackupPlace backup = file::BackupPlace::AtItsPath;
    friend bool operator==(const FileMayBeDamaged&, const FileMayBeDamaged&) = default;
};
/// The file was missing when the save began, so no backup was made, and the write of the new file failed where what
/// was written of it could not be taken away.
struct FileWasMissing {
    friend bool operator==(const FileWasMissing&, const FileWasMissing&) = default;
};
/// What became of the file a failed save was writing.
using FileAfterFailure = std::variant<FileLeftAsItWas, FileElsewhereWithTheEdits, FileGoneFromItsPath,
                                      FileOutOfReachWithTheEdits, FileOutOfReach, FileMayBeDamaged, FileWasMissing>;

/// A failed save of the file at `path`: what became of the file, and the failure's text for the user (what failed,
/// with the path and the system's reason; two lines when the backup could not be put back either).
struct SaveFailure {
    std::string path;
    FileAfterFailure file;
    std::string reason;
    friend bool operator==(const SaveFailure&, const SaveFailure&) = default;
};
[[nodiscard]] inline const std::string& pathOf(const SaveFailure& failure) { return failure.path; }
[[nodiscard]] inline const FileAfterFailure& fileOf(const SaveFailure& failure) { return failure.file; }
[[nodiscard]] inline const std::string& reasonOf(const SaveFailure& failure) { return failure.reason; }

/// How a save ended: the segments it wrote, or how it failed.
using SaveOutcome = std::variant<Segments, SaveFailure>;

/// The failure that ended a save of `path` (an AudioFileException, or whatever else ended it), as a value. A failure
/// of another type, or none, counts as leaving the file as it was; its reason is its what(), or "an unknown error"
/// when it is no std::exception. For the save's own run, as it ends.
[[nodiscard]] SaveFailure saveFailureOf(const std::exception_ptr& failure, const std::string& path);
/// A save of `path` that never ran, stopped by `failure`: nothing was written. A std::system_error is a thread that
/// could not be made for it (a momentary limit on threads or processes), told with the system's reason.
[[nodiscard]] SaveFailure saveNotStarted(const std::exception_ptr& failure, const std::string& path);
/// The same for a failure of the save itself: each alternative's text is made here, once.
[[nodiscard]] SaveFailure saveFailureOf(const AudioFileError& error, const std::string& path);

/// What the file at a failed save's path is known to hold.
enum class KnownAtThePath {
    /// The recording as it was before the save: nothing was written, or the backup was put back.
    TheRecordingAsItWas,
    /// No recording the program knows: the file left its path, with the edit or without it, can no longer be looked up
    /// there, or was missing and no new file stands there.
    Nothing,
    /// A file that may be damaged: the backup could not be put back, or there was none and an incomplete new file
    /// stands there.
    APossiblyDamagedFile,
};
/// What the failure left at the path, decided here for every alternative of FileAfterFailure.
[[nodiscard]] KnownAtThePath knownAtThePathOf(const SaveFailure& failure);

/// What the file on disk holds now, as the user reads it, e.g. "The file on disk was left as it was: your edits are
/// not saved in it."
[[nodiscard]] std::string fileStateText(const SaveFailure& failure);

/// What became of the file, then on the next line the reason.
std::ostream& operator<<(std::ostream& out, const SaveFailure& failure);
}  // namespace tavren::audio
