#include "Audio/Wave/BinaryFile.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "Audio/IOError.hpp"

namespace tavren::audio::wave {
namespace {
[[noreturn]] void fail(const std::string& path, const char* operation) {
    throw ioErrorFromErrno(errno, path, operation);
}
// One system call never moves more than this, so every count fits ssize_t and off_t arithmetic.
constexpr std::size_t maxStep = std::size_t{1} << 30;

/// Closes a descriptor that is being given up because of `error`, and returns the error.
IOError closingWith(int fd, IOError error) {
    ::close(fd);
    return error;
}
}  // namespace

IOError notARegularFile(const std::string& path, const std::string& operation) {
    return IOError(path, false, operation, IOErrorKind::InappropriateType, std::string("not a regular file"));
}

int openRegularFile(const std::string& path, int flags, mode_t mode, const std::string& operation) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    struct stat info {};
    if (fd < 0) {
        const int error = errno;
        if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) throw notARegularFile(path, operation);
        throw ioErrorFromErrno(error, path, operation);
    }
    if (::fstat(fd, &info) != 0) throw closingWith(fd, ioErrorFromErrno(errno, path, operation));
    if (!S_ISREG(info.st_mode)) throw closingWith(fd, notARegularFile(path, operation));
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
        throw closingWith(fd, ioErrorFromErrno(errno, path, operation));
    return fd;
}

void WritebackStarter::filledTo(std::uint64_t end) {
    while (end >= started_ && end - started_ >= window) {
        // Starting the writes consumes no failure: a write that fails sets the file's error state, which the flush
        // at the end reports. A file that cannot do this (a pipe, a device) simply gets no head start.
        static_cast<void>(::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(window),
                                            SYNC_FILE_RANGE_WRITE));
        started_ += window;
    }
}

BinaryFile BinaryFile::openForReading(const std::string& path) {
    // Opened without waiting: a named pipe with no writer would hold the open for ever. Whatever was opened is
    // read in blocking mode, and anything but a regular file is refused when its size is asked for.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) fail(path, "openBinaryFile");
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
        throw closingWith(fd, ioErrorFromErrno(errno, path, "openBinaryFile"));
    return BinaryFile(fd, path);
}

BinaryFile BinaryFile::createForWriting(const std::string& path) {
    BinaryFile file = openForOverwriting(path);
    file.truncate(0);  // only once it is known to be a regular file
    return file;
}

BinaryFile BinaryFile::openForOverwriting(const std::string& path) {
    return BinaryFile(openRegularFile(path, O_WRONLY | O_CREAT, 0666, "openBinaryFile"), path);
}

BinaryFile::BinaryFile(int fd, std::string path) : fd_(fd), path_(std::move(path)), writeback_(fd) {}

BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), writeback_(other.writeback_) {}

BinaryFile::~BinaryFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::uint64_t BinaryFile::size() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) fail(path_, "hFileSize");
    if (!S_ISREG(info.st_mode)) throw notARegularFile(path_, "hFileSize");
    return static_cast<std::uint64_t>(info.st_size);
}

void BinaryFile::seek(std::uint64_t offset) {
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
        errno = EINVAL;
        fail(path_, "hSeek");
    }
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) fail(path_, "hSeek");
}

std::size_t BinaryFile::readFully(void* destination, std::size_t count) {
    auto* out = static_cast<unsigned char*>(destination);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(fd_, out + done, std::min(count - done, maxStep));
        if (got < 0) {
            if (errno == EINTR) continue;
            fail(path_, "hGetBuf");
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::size_t BinaryFile::readAt(std::uint64_t offset, void* destination, std::size_t count) {
    auto* out = static_cast<unsigned char*>(destination);
    std::size_t done = 0;
    while (done < count) {
        const std::uint64_t at = offset + done;
        if (at > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) break;
        const ssize_t got = ::pread(fd_, out + done, std::min(count - done, maxStep), static_cast<off_t>(at));
        if (got < 0) {
            if (errno == EINTR) continue;
            fail(path_, "hGetBuf");
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void BinaryFile::writeAll(const void* source, std::size_t count) {
    const auto* in = static_cast<const unsigned char*>(source);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put = ::write(fd_, in + done, std::min(count - done, maxStep));
        if (put < 0) {
            if (errno == EINTR) continue;
            fail(path_, "hPutBuf");
        }
        done += static_cast<std::size_t>(put);
    }
}

void BinaryFile::writeAt(std::uint64_t offset, const void* source, std::size_t count) {
    const auto* in = static_cast<const unsigned char*>(source);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put = ::pwrite(fd_, in + done, count - done, static_cast<off_t>(offset + done));
        if (put < 0) {
            if (errno == EINTR) continue;
            fail(path_, "hPutBuf");
        }
        done += static_cast<std::size_t>(put);
    }
}

void BinaryFile::writeThroughAt(std::uint64_t offset, const void* source, std::size_t count) {
    const auto* in = static_cast<const unsigned char*>(source);
    std::size_t done = 0;
    while (done < count) {
        iovec piece{const_cast<unsigned char*>(in + done), count - done};
        const ssize_t put = ::pwritev2(fd_, &piece, 1, static_cast<off_t>(offset + done), RWF_DSYNC);
        if (put < 0) {
            if (errno == EINTR) continue;
            if (errno == EOPNOTSUPP || errno == EINVAL || errno == ENOSYS) {
                // No write-through here: the plain write, then a flush of all of the file's data.
                writeAt(offset + done, in + done, count - done);
                if (::fdatasync(fd_) != 0) fail(path_, "hFlush");
                return;
            }
            fail(path_, "hPutBuf");
        }
        done += static_cast<std::size_t>(put);
    }
}

void BinaryFile::truncate(std::uint64_t length) {
    if (length > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
        errno = EFBIG;
        fail(path_, "hSetFileSize");
    }
    while (::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
        if (errno != EINTR) fail(path_, "hSetFileSize");
    }
}

void BinaryFile::sync() {
    if (::fsync(fd_) != 0) fail(path_, "hFlush");
}

void BinaryFile::close() {
    const int fd = std::exchange(fd_, -1);
    // Linux releases the descriptor even when close fails, so it is never retried.
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) fail(path_, "hClose");
}
}  // namespace tavren::audio::wave
