#pragma once
// What a path names, for work that holds a file open and acts on it by its path: whether a regular file stands there,
// what stands there instead of the file held, whether that file has a name left, and opening it by its path only
// while the path still names it.
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "File/FileIdentity.hpp"

namespace tavren::file {
class File;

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

/// Whether `path` reaches what it names through the directory entry `name`: the path itself is that entry, or a symbolic
/// link on its way (a link at the path, and each link that one leads to, up to 40) is, or leads to it. Entries are the
/// same when their folders are the same folder, whatever path reaches it, and their last components are the same. False
/// when a step cannot be examined.
[[nodiscard]] bool reachedThrough(const std::string& path, const std::string& name);

/// Whether the open file has no name left: removed from its last folder while open. One that cannot be examined
/// counts as such, so that a copy kept for a file with no name left (a save's backup) stays.
[[nodiscard]] bool hasNoNameLeft(const File& file);

/// The file `identity` names, opened at `path` for writing over it in place (File::openExistingForOverwriting: never
/// created, emptied or waited on); or what the path names instead. Throws the open's failure when the path still names
/// that file, or cannot be looked up (the open's failure then says why).
[[nodiscard]] std::variant<std::unique_ptr<File>, Replacement> openToOverwrite(const std::string& path,
                                                                               const FileIdentity& identity);
}  // namespace tavren::file
