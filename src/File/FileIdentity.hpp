#pragma once
// What makes a file one file whatever names it: the pair the system numbers it by.
#include <cstdint>
#include <iosfwd>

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
}  // namespace tavren::file
