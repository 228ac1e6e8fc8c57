#include "File/Naming.hpp"

#include <ostream>

#include "File/File.hpp"

namespace tavren::file {
PathState examineForRegularFile(const std::string& path) {
    const auto status = statusOf(path);
    if (!status) return PathState::Missing;
    if (status->type != FileStatus::Type::Regular) throw notARegularFile(path, Step::Examine);
    return PathState::Present;
}

std::ostream& operator<<(std::ostream& out, Replacement replacement) {
    switch (replacement) {
        case Replacement::AnotherFile:
            return out << "AnotherFile";
        case Replacement::Nothing:
            return out << "Nothing";
        case Replacement::Directory:
            return out << "Directory";
        case Replacement::SomethingElse:
            return out << "SomethingElse";
    }
    return out;
}

std::optional<Replacement> replacementAt(const std::string& path, const FileIdentity& identity) {
    try {
        const auto status = statusOf(path);
        if (!status) return Replacement::Nothing;
        if (status->identity == identity) return std::nullopt;
        switch (status->type) {
            case FileStatus::Type::Regular:
                return Replacement::AnotherFile;
            case FileStatus::Type::Directory:
                return Replacement::Directory;
            case FileStatus::Type::SymbolicLink:
            case FileStatus::Type::Other:
                return Replacement::SomethingElse;
        }
    } catch (const IOError&) {
    }
    return std::nullopt;
}

bool hasNoNameLeft(const File& file) {
    try {
        return file.status().links == 0;
    } catch (const IOError&) {
        return true;
    }
}

std::variant<std::unique_ptr<File>, Replacement> openToOverwrite(const std::string& path,
                                                                 const FileIdentity& identity) {
    std::unique_ptr<File> file;
    try {
        file = std::make_unique<File>(File::openExistingForOverwriting(path));
    } catch (const IOError&) {
        // Nothing there ("does not exist"), or no regular file: not the file known.
        if (const auto instead = replacementAt(path, identity)) return *instead;
        throw;
    }
    if (file->status().identity != identity) return Replacement::AnotherFile;
    return file;
}
}  // namespace tavren::file
