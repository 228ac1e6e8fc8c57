#pragma once
// What makes a file one file whatever names it: the pair the system numbers it by, and the one rule of when a path
// is the only name of a file (a save may then put another file in its place).
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace tavren::file {
/// One file: the device that holds it and its number there. Every name of the file (a symbolic or hard link, a bind
/// mount, another mount point of its file system) gives the same pair, and no other file has it while this one exists.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
/// Readable form for test failures, e.g. "FileIdentity{device=2049, inode=131}".
std::ostream& operator<<(std::ostream& out, const FileIdentity& identity);

/// The file that `path` is the only name of: the path itself (a symbolic link is not followed) names a regular file
/// that has no other name (one hard link). Nothing when the path names nothing, anything else, a file with other
/// names, or cannot be examined.
[[nodiscard]] std::optional<FileIdentity> fileNamedOnlyAt(const std::string& path);
}  // namespace tavren::file
