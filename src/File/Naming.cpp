#include "File/Naming.hpp"

#include <filesystem>
#include <optional>
#include <ostream>
#include <system_error>
#include <utility>

#include "File/File.hpp"

namespace tavren::file {
namespace {
/// A directory entry: the folder that holds it, as the file it is, and its last component.
using Entry = std::pair<FileIdentity, std::string>;

std::optional<Entry> entryOf(const std::filesystem::path& path) {
    const auto folder = statusOf(directoryPartOf(path));
    if (!folder) return std::nullopt;
    return Entry{folder->identity, path.filename()};
}
}  // namespace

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
        case Replacement::Unreachable:
            return out << "Unreachable";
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
    return Replacement::Unreachable;
}

bool reachedThrough(const std::string& path, const std::string& name) {
    try {
        const auto wanted = entryOf(name);
        if (!wanted) return false;
        std::filesystem::path step = path;
        for (int hops = 0; hops <= 40; ++hops) {
            if (entryOf(step) == wanted) return true;
            const auto own = ownStatusOf(step);
            if (!own || own->type != FileStatus::Type::SymbolicLink) return false;
            std::error_code error;
            const std::filesystem::path next = std::filesystem::read_symlink(step, error);
            if (error) return false;
            step = next.is_absolute() ? next : std::filesystem::path(directoryPartOf(step)) / next;
        }
    } catch (const IOError&) {
    }
    return false;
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
        if (const auto instead = replacementAt(path, identity); instead && *instead != Replacement::Unreachable)
            return *instead;
        throw;
    }
    if (file->status().identity != identity) return Replacement::AnotherFile;
    return file;
}
}  // namespace tavren::file
