#include "Config/TextFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <vector>

namespace tavren::config {
namespace {
[[noreturn]] void fail(const std::string& doing, const std::filesystem::path& path, int error) {
    throw FileError("Could not " + doing + " " + path.string() + ": " + std::strerror(error));
}

/// Closes the descriptor when leaving scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

void writeAll(int fd, std::string_view bytes, const std::filesystem::path& path) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            fail("write", path, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void createDirectoryPart(const std::filesystem::path& path) {
    const auto directory = directoryPartOf(path);
    if (directory != ".") std::filesystem::create_directories(directory);
}
}  // namespace

std::string readTextFile(const std::filesystem::path& path) {
    // Look before opening: opening a named pipe would wait for a writer, and a device may act on being opened.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) fail("read", path, errno);
    if (S_ISDIR(status.st_mode)) fail("read", path, EISDIR);
    if (!S_ISREG(status.st_mode)) throw FileError("Could not read " + path.string() + ": not a regular file");
    // Never waits even if the path was swapped for a pipe since; checked again on what was opened.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (file.fd < 0) fail("read", path, errno);
    if (::fstat(file.fd, &status) != 0) fail("read", path, errno);
    if (!S_ISREG(status.st_mode)) throw FileError("Could not read " + path.string() + ": not a regular file");
    if (status.st_size < 0 || static_cast<std::uintmax_t>(status.st_size) > maxConfigFileSize)
        fail("read", path, EFBIG);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(status.st_size));
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = ::read(file.fd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            fail("read", path, errno);
        }
        if (got == 0) return bytes;
        // The file may grow while it is read.
        if (bytes.size() + static_cast<std::size_t>(got) > maxConfigFileSize) fail("read", path, EFBIG);
        bytes.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

std::filesystem::path directoryPartOf(const std::filesystem::path& path) {
    std::string text = path.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    const auto slash = text.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    text.resize(slash);
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

void replaceTextFile(const std::filesystem::path& path, std::string_view bytes) {
    createDirectoryPart(path);
    // Replace what a symbolic link points to, not the link itself.
    std::filesystem::path target = path;
    std::error_code error;
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(target, error); ++hops) {
        const auto next = std::filesystem::read_symlink(target, error);
        if (error) break;
        target = next.is_absolute() ? next : directoryPartOf(target) / next;
    }
    std::string temporary = (directoryPartOf(target) / ("." + target.filename().string() + ".XXXXXX")).string();
    Descriptor file{::mkstemp(temporary.data())};
    if (file.fd < 0) fail("write", path, errno);
    try {
        // Keep the permissions of the file being replaced; a new file gets the usual ones.
        struct stat status {};
        if (::stat(target.c_str(), &status) == 0) {
            ::fchmod(file.fd, status.st_mode & 07777);
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            ::fchmod(file.fd, 0666 & ~mask);
        }
        writeAll(file.fd, bytes, path);
        if (::fsync(file.fd) != 0) fail("write", path, errno);
        const int fd = file.fd;
        file.fd = -1;
        if (::close(fd) != 0) fail("write", path, errno);
        if (::rename(temporary.c_str(), target.c_str()) != 0) fail("write", path, errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
}
}  // namespace tavren::config
