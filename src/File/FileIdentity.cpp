#include "File/FileIdentity.hpp"

#include <ostream>

#include "File/File.hpp"

namespace tavren::file {
std::ostream& operator<<(std::ostream& out, const FileIdentity& identity) {
    return out << "FileIdentity{device=" << identity.device << ", inode=" << identity.inode << '}';
}

std::optional<FileIdentity> fileNamedOnlyAt(const std::string& path) {
    try {
        const auto status = ownStatusOf(path);
        if (!status || status->type != FileStatus::Type::Regular || status->links != 1) return std::nullopt;
        return status->identity;
    } catch (const IOError&) {
        return std::nullopt;
    }
}
}  // namespace tavren::file
