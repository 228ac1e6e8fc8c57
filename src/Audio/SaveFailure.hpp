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
/// What the file a save wrote or found holds of the edit, where it is not at the save's path.
enum class EditsInTheFile {
    /// The whole edit went into it, and it still has a name.
    All,
    /// The edit is nowhere on disk: nothing was written, the write was undone, or the file has no name left.
    None,
    /// What was written of the edit before the write failed: a file the save made, which still has a name.
    WhatWasWritten,
    /// Its write failed and putting the backup back failed too: it may be damaged. The reason says where the backup is.
    MayBeDamaged,
};
/// The path no longer names a file the save knows: the file it found (or made) was removed or moved, another file or
/// something else was put at the path, or there was no file there and none could be made (or what was made of one was
/// taken away again). What stands at the path was left as it is; the reason says what happened there, and where the
/// recording from before the save is, if anywhere.
struct FileNotAtItsPath {
    /// The path could no longer be looked up: the file may still be there, behind it, so no other name is claimed.
    bool outOfReach = false;
    EditsInTheFile edits = EditsInTheFile::None;
    friend bool operator==(const FileNotAtItsPath&, const FileNotAtItsPath&) = default;
};
/// The write failed and putting the backup back failed too: the file may be damaged, and the backup, kept where
/// `backup` says, holds the recording from before the save, if it is still on disk.
struct FileMayBeDamaged {
    file::BackupPlace backup = file::BackupPlace::AtItsPath;
    friend bool operator==(const FileMayBeDamaged&, const FileMayBeDamaged&) = default;
};
/// The file was missing when the save began, so no backup was made, and the write of the new file failed where what
/// was written of it could not be taken away: an incomplete new file stands at the path.
struct IncompleteNewFileAtItsPath {
    friend bool operator==(const IncompleteNewFileAtItsPath&, const IncompleteNewFileAtItsPath&) = default;
};
/// Another save of the file was running (in another window, of this program or another instance of it), and this one
/// was refused before it touched anything: what the file holds is that save's to tell.
struct FileInAnotherSave {
    friend bool operator==(const FileInAnotherSave&, const FileInAnotherSave&) = default;
};
/// What became of the file a failed save was writing.
using FileAfterFailure =
    std::variant<FileLeftAsItWas, FileNotAtItsPath, FileMayBeDamaged, IncompleteNewFileAtItsPath, FileInAnotherSave>;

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
    /// there, was missing and no new file stands there, or is being saved by another save.
    Nothing,
    /// A file that may be damaged: the backup could not be put back, or there was none and an incomplete new file
    /// stands there, or the file that left its path, or can no longer be looked up there, may be.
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
