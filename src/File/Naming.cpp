/*
 * Answers what a path names now, measured against a file already known or held open, by comparing
 * the FileIdentity values that statusOf and ownStatusOf report. replacementAt and standingAt
 * classify whatever stands at the path and turn lookup failures into Unreachable instead of
 * throwing. reachedThrough walks a path one component at a time, following symbolic links, to see
 * whether it passes through a given directory entry. openToOverwrite opens first and compares
 * identities afterwards, so a path replaced between lookup and open is reported rather than
 * written into.
 */
#include "File/Naming.hpp"

#include <filesystem>
#include <optional>
#include <ostream>
#include <system_error>
#include <utility>
#include <vector>

#include "File/File.hpp"

namespace tavren::file {
namespace {
/// A directory entry: the folder that holds it, as the file it is, and its last component.
using Entry = std::pair<FileIdentity, std::string>;

// An entry is keyed by its folder's identity, not by how the folder is spelled, so two spellings
// that reach the same folder with the same last component give equal entries. A folder that is not
// there gives none.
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

namespace {
// A symbolic link and any other type both fall through to SomethingElse.
Replacement replacementOfType(FileStatus::Type type) {
    switch (type) {
        case FileStatus::Type::Regular:
            return Replacement::AnotherFile;
        case FileStatus::Type::Directory:
            return Replacement::Directory;
        case FileStatus::Type::SymbolicLink:
        case FileStatus::Type::Other:
            break;
    }
    return Replacement::SomethingElse;
}
}  // namespace

// Order matters here. An empty status is Nothing before identities are compared, and a matching
// identity gives none whatever the type. Any IOError from the lookup, such as a loop of links,
// becomes Unreachable instead of propagating.
std::optional<Replacement> replacementAt(const std::string& path, const FileIdentity& identity) {
    try {
        const auto status = statusOf(path);
        if (!status) return Replacement::Nothing;
        if (status->identity == identity) return std::nullopt;
        return replacementOfType(status->type);
    } catch (const IOError&) {
    }
    return Replacement::Unreachable;
}

Replacement standingAt(const std::string& path) {
    try {
        if (const auto status = statusOf(path)) return replacementOfType(status->type);
        // Following links found nothing. If the path's own entry still exists, it is a link to
        // nothing and counts as SomethingElse.
        return ownStatusOf(path) ? Replacement::SomethingElse : Replacement::Nothing;
    } catch (const IOError&) {
    }
    return Replacement::Unreachable;
}

// Simulates the system's walk with a stack whose back holds the next component. Each link met
// pushes its target's components, and an absolute target resets `at` to the root. Example: path
// "l/x", where l links to "d", with name "d". The stack starts as [x, l]. Popping "l" finds a
// link, so the stack becomes [x, d]. Popping "d" in "." matches the entry with one link followed
// and "x" still pending, which gives ByALinkThroughIt.
Passage reachedThrough(const std::string& path, const std::string& name) {
    {
        const auto wanted = entryOf(name);
        if (!wanted) return Passage::None;
        // The components still to walk, the next one last; `at` is the folder reached so far, spelled without links.
        std::vector<std::string> pending;
        const auto push = [&pending](const std::filesystem::path& way) {
            std::vector<std::string> parts;
            for (const auto& part : way.relative_path()) parts.push_back(part.string());
            pending.insert(pending.end(), parts.rbegin(), parts.rend());
        };
        std::filesystem::path at = std::filesystem::path(path).is_absolute() ? "/" : ".";
        push(path);
        int links = 0;
        while (!pending.empty()) {
            const std::string component = std::move(pending.back());
            pending.pop_back();
            // Empty components come from trailing separators, and "." leaves the folder as it is.
            if (component.empty() || component == ".") continue;
            if (component == "..") {
                // ".." is appended rather than resolved, so after a link it leaves the folder the
                // link led to, as the system does.
                at /= component;
                continue;
            }
            const auto folder = statusOf(at);
            if (!folder) return Passage::None;
            // The comparison comes before the component is examined, so an entry that does not
            // exist, or a dangling link, still matches.
            if (Entry{folder->identity, component} == *wanted) {
                if (links == 0) return Passage::ThroughIt;
                return pending.empty() ? Passage::ByALinkToIt : Passage::ByALinkThroughIt;
            }
            const std::filesystem::path step = at / component;
            const auto own = ownStatusOf(step);
            if (!own) return Passage::None;
            if (own->type != FileStatus::Type::SymbolicLink) {
                at = step;
                continue;
            }
            // The cap ends a loop of links, which would otherwise refill the stack forever.
            if (++links > 40) return Passage::None;
            std::error_code error;
            const std::filesystem::path target = std::filesystem::read_symlink(step, error);
            // A failure to read the link is reported as an Examine failure naming the link's own
            // path.
            if (error) throw ioErrorFromErrno(error.value(), step, Step::Examine);
            if (target.is_absolute()) at = "/";
            push(target);
        }
    }
    // The whole way was walked without meeting the entry.
    return Passage::None;
}

bool hasNoNameLeft(const File& file) {
    try {
        // links counts the file's names, so 0 means every name was removed while the file stayed
        // open. A failure to examine is treated as no name left, so the backup is kept.
        return file.status().links == 0;
    } catch (const IOError&) {
        return true;
    }
}

std::variant<std::unique_ptr<File>, Replacement> openToOverwrite(const std::string& path,
                                                                 const FileIdentity& identity) {
    // The identity is checked on the file actually opened, not on whatever the path named a moment
    // earlier.
    std::unique_ptr<File> file;
    try {
        file = std::make_unique<File>(File::openExistingForOverwriting(path));
    } catch (const IOError&) {
        // Nothing there ("does not exist"), or no regular file: not the file known.
        if (const auto instead = replacementAt(path, identity); instead && *instead != Replacement::Unreachable)
            return *instead;
        throw;
    }
    // The path now names another regular file; the handle just opened is discarded, not written.
    if (file->status().identity != identity) return Replacement::AnotherFile;
    return file;
}
}  // namespace tavren::file
