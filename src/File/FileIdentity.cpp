/*
 * Prints a file identity's device and inode numbers on one line, so test failures show which two
 * identities differed.
 */
#include "File/FileIdentity.hpp"

#include <ostream>

namespace tavren::file {
std::ostream& operator<<(std::ostream& out, const FileIdentity& identity) {
    return out << "FileIdentity{device=" << identity.device << ", inode=" << identity.inode << '}';
}
}  // namespace tavren::file
