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

/// What `look` sees, looked at again until two looks in a row see the same (eight looks at most): a change made between
/// the parts of one look (by another program, or a failure of a look that the next one gets past) is never half seen,
/// and what is told from it holds for one moment. `look` returns a value that compares with ==.
template <class Look>
[[nodiscard]] auto steadily(const Look& look) {
    auto seen = look();
    for (int looks = 1; looks < 8; ++looks) {
        auto again = look();
        if (again == seen) break;
        seen = std::move(again);
    }
    return seen;
}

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
/// Moves the name `name` in `folder` to a private name there (Folder::privateName), in one step and only where that
/// name is free (each try made again where it fails for another reason than what stands at a name): whatever `name` names at that moment, and only that, is then at the private name, out of the way of
/// other programs. The private name; none where nothing stands at `name` or the move cannot be made (the system's
/// error left in errno: EINVAL where the file system cannot move a name only where the new one is free).
[[nodiscard]] std::optional<std::string> movedAside(const Folder& folder, const std::string& name);
/// Moves a name that movedAside set aside back to `name`, where nothing took that name meanwhile. False where something
/// did, or the move failed: it then stays at the private name.
bool movedBack(const Folder& folder, const std::string& aside, const std::string& name) noexcept;
/// Removes the name `name` from `folder`, trying again where that fails for another reason than what stands there. True
/// once removed.
[[nodiscard]] bool removedFrom(const Folder& folder, const std::string& name) noexcept;
/// What `name` names in `folder` (a symbolic link not followed), looked at steadily; none where nothing is there or it
/// cannot be examined.
[[nodiscard]] std::optional<FileStatus> steadyStatusIn(const Folder& folder, const std::string& name) noexcept;
/// Removes the name `name` in `folder` (a symbolic link is not followed) only where it names the file `identity` names,
/// with no moment in which a file another program put at that name is removed instead: the name is moved aside first
/// and looked at there, and moved back when it names another file. True once the name no longer names that file;
/// false when it still does, or cannot be examined.
[[nodiscard]] bool removeIfNamedBy(const Folder& folder, const std::string& name, const FileIdentity& identity) noexcept;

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
