#pragma once
// What a path names, for work that holds a file open and acts on it by its path: whether a regular file stands there,
// what stands there instead of the file held, whether that file has a name left, and opening it by its path only
// while the path still names it.
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "File/File.hpp"
#include "File/FileIdentity.hpp"

namespace tavren::file {

/// What examineForRegularFile found at a path.
enum class PathState { Missing, Present };
/// Whether a regular file stands at `path`, symbolic links followed. Only "no such file" means missing; any other
/// failure to look is an IOError naming Step::Examine, and so is anything at the path but a regular file (a
/// directory, a named pipe, a device: notARegularFile), which is never to be written into.
[[nodiscard]] PathState examineForRegularFile(const std::string& path);

/// What a path names instead of a file known by its identity.
enum class Replacement {
    /// Another regular file, such as a new one another program put there (as programs that save by renaming do):
    /// nothing written into the file known shows in it.
    AnotherFile,
    /// Nothing: the file, or its folder, was removed or moved.
    Nothing,
    /// A directory.
    Directory,
    /// Something that is neither a regular file nor a directory: a named pipe, a device, a socket.
    SomethingElse,
    /// Nothing that can be told: the path can no longer be looked up (a loop of symbolic links, a file or a folder
    /// that may not be searched on its way), so it is not known to name the file.
    Unreachable,
};
/// The value's name, e.g. "Directory".
std::ostream& operator<<(std::ostream& out, Replacement replacement);
/// What `path` names instead of the file `identity` names, symbolic links followed; none only while it is known to
/// name that file. A path that cannot be looked up is Unreachable.
[[nodiscard]] std::optional<Replacement> replacementAt(const std::string& path, const FileIdentity& identity);

/// What stands at `path` where the caller expected nothing, symbolic links followed: Nothing when nothing is there,
/// AnotherFile for a regular file, Directory, SomethingElse for anything else (a symbolic link to nothing among them),
/// Unreachable when the path cannot be looked up.
[[nodiscard]] Replacement standingAt(const std::string& path);
/// How a path reaches what it names through a given directory entry, if it does.
enum class Passage {
    /// It does not (or a step of the way cannot be examined).
    None,
    /// The path is a symbolic link whose last link leads to the entry itself.
    ByALinkToIt,
    /// The path is a symbolic link, and the way it leads passes through the entry (a link to a folder of that name).
    ByALinkThroughIt,
    /// The path's own components pass through the entry, with no link of the path's own.
    ThroughIt,
};
/// How `path` reaches what it names through the directory entry `name`: each component of the way, as the system
/// walks it (every symbolic link followed, in the folders as at the end, up to 40 links), is compared with the entry.
/// Entries are the same when their folders are the same folder, whatever path reaches it, and their last components are
/// the same. A step of the way that cannot be examined is an IOError (Step::Examine): whether the path passes through
/// the entry cannot then be told.
[[nodiscard]] Passage reachedThrough(const std::string& path, const std::string& name);

/// Whether the open file has no name left: removed from its last folder while open. One that cannot be examined
/// counts as such, so that a copy kept for a file with no name left (a save's backup) stays.
[[nodiscard]] bool hasNoNameLeft(const File& file);

/// The file `identity` names, opened at `path` for writing over it in place (File::openExistingForOverwriting: never
/// created, emptied or waited on); or what the path names instead. Throws the open's failure when the path still names
/// that file, or cannot be looked up (the open's failure then says why).
[[nodiscard]] std::variant<std::unique_ptr<File>, Replacement> openToOverwrite(const std::string& path,
                                                                               const FileIdentity& identity);
}  // namespace tavren::file
