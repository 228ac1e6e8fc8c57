#include "Config/TextFile.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "File/File.hpp"

namespace tavren::config {
namespace {
using file::File;

FileError failure(const std::string& doing, const std::filesystem::path& path, const std::string& reason) {
    return FileError("Could not " + doing + " " + path.string() + ": " + reason);
}

[[noreturn]] void fail(const std::string& doing, const std::filesystem::path& path, int error) {
    throw failure(doing, path, std::strerror(error));
}

/// The failure of `doing` for the file at `path`, said with the system's reason.
FileError failure(const std::string& doing, const std::filesystem::path& path, const file::IOError& error) {
    return failure(doing, path, error.reasonOf().value_or(file::phraseOf(error.kindOf())));
}

void createDirectoryPart(const std::filesystem::path& path) {
    const std::string directory = file::directoryPartOf(path);
    if (directory != ".") file::createDirectories(directory);
}

std::string readWhole(const std::filesystem::path& path) {
    // Look before opening: opening a named pipe would wait for a writer, and a device may act on being opened.
    const auto status = file::statusOf(path);
    if (!status) fail("read", path, ENOENT);
    if (status->type == file::FileStatus::Type::Directory) fail("read", path, EISDIR);
    if (status->type != file::FileStatus::Type::Regular) throw failure("read", path, "not a regular file");
    // Never waits even if the path was swapped for a pipe since; checked again on what was opened.
    File file = File::openForReading(path);
    const std::uint64_t size = file.size();
    if (size > maxConfigFileSize) fail("read", path, EFBIG);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const std::size_t got = file.readFully(buffer.data(), buffer.size());
        // The file may grow while it is read.
        if (bytes.size() + got > maxConfigFileSize) fail("read", path, EFBIG);
        bytes.append(buffer.data(), got);
        if (got < buffer.size()) return bytes;
    }
}
}  // namespace

std::string readTextFile(const std::filesystem::path& path) {
    try {
        return readWhole(path);
    } catch (const file::IOError& error) {
        throw failure("read", path, error);
    }
}

void replaceTextFile(const std::filesystem::path& path, std::string_view bytes) {
    createDirectoryPart(path);
    // Replace what a symbolic link points to, not the link itself.
    const std::string target = file::finalTargetOf(path);
    try {
        const std::filesystem::path name = std::filesystem::path(target).filename();
        File temporary = File::createTemporary(
            (std::filesystem::path(file::directoryPartOf(target)) / ("." + name.string() + ".XXXXXX")).string(),
            file::Step::Write);
        try {
            try {
                // Keep the permissions of the file being replaced; a new file gets the usual ones.
                temporary.setPermissions(file::permissionsToReplace(target));
            } catch (const file::IOError&) {
                // The text matters more than its permissions.
            }
            temporary.writeAll(bytes.data(), bytes.size());
            temporary.sync();
            temporary.close();
            file::renameFile(temporary.pathOf(), target);
        } catch (...) {
            file::removeFileIgnoringFailure(temporary.pathOf());
            throw;
        }
    } catch (const file::IOError& error) {
        throw failure("write", path, error);
    }
}
}  // namespace tavren::config
