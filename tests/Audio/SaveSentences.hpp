#pragma once
// What a failed save tells the user, sentence by sentence, and what each sentence claims about the disk: the check of
// every step of a save reads the told text through this table and checks each claim against the disk. A line the
// table does not know is a failure of its own, so that new wording says what it claims here before it is accepted.
#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

namespace tavren::audio::saveSentences {

/// A claim about the disk once a save has failed. P is the save's path, followed as the situation reaches it, P~ its
/// backup's name; "the file found" is the file the save opened at P as it began, "the recording" what that file held
/// then, and "the edit" the bytes a good save of the edit writes.
enum class Claim {
    /// P reaches the file found, as it was (bytes, owner, group, mode, attributes, other names), or a file just like it
    /// that has no other name; where no file was found, nothing the save made or wrote.
    LeftAsItWas,
    /// P does not reach the file found.
    NotAtThePath,
    /// The file found has a name, and holds the edit.
    FoundHoldsTheEdit,
    /// The file found has a name, and holds the recording.
    FoundHoldsTheRecording,
    /// No file holds the edit.
    EditNotOnDisk,
    /// P reaches a file the save made or wrote into.
    MayBeDamaged,
    /// P~ holds the recording: the backup, told to be there (so it may be).
    BackupAtItsPath,
    /// A file somewhere holds the recording: the backup, told to be under another name (so it may be anywhere).
    BackupElsewhere,
    /// No file holds the recording.
    RecordingGone,
    /// No file but the file found (which may be damaged) holds the recording.
    NoOtherCopy,
    /// Where the recording is cannot be told: no claim that it is anywhere.
    RecordingPlaceUnknown,
    /// The file found has a name.
    FoundHasAName,
    /// No file was found at P when the save began.
    WasMissing,
    /// P reaches nothing.
    NothingAtThePath,
    /// P reaches a directory.
    DirectoryAtThePath,
    /// P reaches something that is neither a regular file nor a directory.
    OtherAtThePath,
    /// P reaches a regular file that is neither the file found nor one the save made.
    AnotherFileAtThePath,
    /// The save wrote nothing into the file found.
    NothingWritten,
    /// No file the save made has a name.
    NothingMadeHasAName,
    /// A file the save made has a name (the words say so, so it may have one anywhere).
    MadeFileHasAName,
    /// A file the save made has a name and holds the edit.
    MadeFileHoldsTheEdit,
};
/// The claim's name, e.g. "LeftAsItWas".
std::ostream& operator<<(std::ostream& out, Claim claim);
using Claims = std::set<Claim>;

/// What a told text claims: the claims of every line it knows, and the lines it does not.
struct Reading {
    Claims claims;
    std::vector<std::string> unknownLines;
};
/// Reads the text a failed save of `path` told (the line of what the file on disk holds, then one or two lines of
/// reasons).
[[nodiscard]] Reading readTold(const std::string& told, const std::string& path);

}  // namespace tavren::audio::saveSentences
