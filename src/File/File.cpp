#include "File/File.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

namespace tavren::file {
namespace {
// One system call never moves more than this, so every count fits ssize_t and off_t arithmetic.
constexpr std::size_t maxStep = std::size_t{1} << 30;
// Bytes whose disk writes start at once: large enough for few calls, small enough that the writer never waits long
// for the disk. Also what one in-kernel copy call moves.
constexpr std::uint64_t writebackWindow = std::uint64_t{32} << 20;

/// Closes a descriptor that is being given up because of `error`, and returns the error.
IOError closingWith(int fd, IOError error) {
    ::close(fd);
    return error;
}

int openRetrying(const std::string& path, int flags, mode_t mode) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

/// Puts the descriptor, opened without waiting, back into blocking mode.
bool makeBlocking(int fd) {
    const int status = ::fcntl(fd, F_GETFL);
    return status >= 0 && ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0;
}

/// Opens `path` with `flags` (O_RDONLY, or O_WRONLY with O_CREAT creating it with `mode`) as File::openRegular says;
/// failures name `step`.
int openRegularDescriptor(const std::string& path, int flags, mode_t mode, Step step) {
    const int fd = openRetrying(path, flags | O_NONBLOCK | O_NOCTTY, mode);
    struct stat info {};
    if (fd < 0) {
        const int error = errno;
        if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) throw notARegularFile(path, step);
        throw ioErrorFromErrno(error, path, step);
    }
    if (::fstat(fd, &info) != 0) throw closingWith(fd, ioErrorFromErrno(errno, path, step));
    if (!S_ISREG(info.st_mode)) throw closingWith(fd, notARegularFile(path, step));
    if (!makeBlocking(fd)) throw closingWith(fd, ioErrorFromErrno(errno, path, step));
    return fd;
}

FileStatus statusFrom(const struct stat& info) {
    FileStatus status;
    if (S_ISREG(info.st_mode)) {
        status.type = FileStatus::Type::Regular;
    } else if (S_ISDIR(info.st_mode)) {
        status.type = FileStatus::Type::Directory;
    } else if (S_ISLNK(info.st_mode)) {
        status.type = FileStatus::Type::SymbolicLink;
    }
    status.permissions = info.st_mode & 07777;
    status.owner = info.st_uid;
    status.group = info.st_gid;
    status.links = static_cast<std::uint64_t>(info.st_nlink);
    status.identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    return status;
}

template <typename Examine>
std::optional<FileStatus> examined(const std::string& path, Examine examine) {
    struct stat info {};
    if (examine(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return std::nullopt;
        throw ioErrorFromErrno(errno, path, Step::Examine);
    }
    return statusFrom(info);
}

/// What moveAll moved: the bytes, and whether a call failed (the failure left in errno).
struct Moved {
    std::size_t bytes = 0;
    bool failed = false;
};

/// Calls `move(done, count)`, one system call that reads or writes up to `count` bytes from byte `done` on and
/// returns what the system returned, until `total` bytes are moved, a call moves none (a read at the end of the file)
/// or one fails with another error than an interruption.
template <typename Move>
Moved moveAll(std::size_t total, Move move) {
    Moved moved;
    while (moved.bytes < total) {
        const ssize_t count = move(moved.bytes, std::min(total - moved.bytes, maxStep));
        if (count < 0) {
            if (errno == EINTR) continue;
            moved.failed = true;
            break;
        }
        if (count == 0) break;
        moved.bytes += static_cast<std::size_t>(count);
    }
    return moved;
}

/// Whether this system can give an unnamed file a name: linkat reaches it through /proc.
bool unnamedFilesCanBeLinked() { return ::access("/proc/self/fd", X_OK) == 0; }

}  // namespace

IOError notARegularFile(const std::string& path, Step step) {
    return IOError(path, false, std::string(nameOf(step)), IOErrorKind::InappropriateType,
                   std::string("not a regular file"));
}

std::optional<FileStatus> statusOf(const std::string& path) { return examined(path, ::stat); }

std::optional<FileStatus> ownStatusOf(const std::string& path) { return examined(path, ::lstat); }

std::optional<FileIdentity> fileNamedOnlyAt(const std::string& path) {
    try {
        const auto status = ownStatusOf(path);
        if (!status || status->type != FileStatus::Type::Regular || status->links != 1) return std::nullopt;
        return status->identity;
    } catch (const IOError&) {
        return std::nullopt;
    }
}

std::string directoryPartOf(const std::string& path) {
    std::string text = path;
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    const auto slash = text.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    text.resize(slash);
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

std::string finalTargetOf(const std::string& path) {
    std::filesystem::path target = path;
    std::error_code error;
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(target, error); ++hops) {
        const auto next = std::filesystem::read_symlink(target, error);
        if (error) break;
        target = next.is_absolute() ? next : std::filesystem::path(directoryPartOf(target)) / next;
    }
    return target;
}

std::string resolvedPathOf(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) throw ioErrorFromErrno(errno, path, Step::Resolve);
    return resolved.get();
}

std::string canonicalFormOf(const std::string& path) {
    std::error_code error;
    auto canonical = std::filesystem::weakly_canonical(std::filesystem::path(path), error);
    if (!error) return canonical.string();
    auto absolute = std::filesystem::absolute(std::filesystem::path(path), error);
    if (!error) return absolute.lexically_normal().string();
    return path;
}

void createDirectories(const std::string& path) { std::filesystem::create_directories(path); }

mode_t permissionsToReplace(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void renameFile(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) throw ioErrorFromErrno(errno, to, Step::Rename);
}

void removeFileIgnoringFailure(const std::string& path) noexcept { static_cast<void>(::unlink(path.c_str())); }

void syncDirectoryOf(const std::string& path) {
    Folder folder(directoryPartOf(path));
    folder.flush();
    folder.close();
}

Folder::Folder(const std::string& path, Use use)
    : path_(path), fd_(openRetrying(path, (use == Use::Names ? O_PATH : O_RDONLY) | O_DIRECTORY, 0)) {
    if (fd_ < 0) throw ioErrorFromErrno(errno, path_, Step::OpenDirectory);
}

Folder::~Folder() {
    if (fd_ >= 0) ::close(fd_);
}

std::string Folder::pathOf(const std::string& name) const { return path_ + "/" + name; }

std::optional<FileStatus> Folder::statusOf(const std::string& name) const {
    struct stat info {};
    if (::fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return std::nullopt;
        throw ioErrorFromErrno(errno, pathOf(name), Step::Examine);
    }
    return statusFrom(info);
}

std::optional<FileStatus> Folder::steadyStatusOf(const std::string& name) const noexcept {
    struct Looked {
        std::optional<FileStatus> status;
        bool failed = false;
        bool operator==(const Looked&) const = default;
    };
    const Looked looked = steadily([&] {
        try {
            return Looked{statusOf(name), false};
        } catch (const IOError&) {
            return Looked{std::nullopt, true};
        }
    });
    return looked.status;
}

bool Folder::exchangeWith(const std::string& name, const std::string& path) const noexcept {
    return retried([&] { return ::renameat2(fd_, name.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0; });
}

bool Folder::link(const File& file, const std::string& name) const noexcept {
    const std::string unnamed = "/proc/self/fd/" + std::to_string(file.descriptor());
    return retried([&] { return ::linkat(AT_FDCWD, unnamed.c_str(), fd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0; });
}

bool Folder::remove(const std::string& name) const noexcept {
    return retried([&] { return ::unlinkat(fd_, name.c_str(), 0) == 0; });
}

bool Folder::removeIfNamedBy(const std::string& name, const FileIdentity& identity) const noexcept {
    const auto status = steadyStatusOf(name);
    if (!status) {
        // Nothing there: the name no longer names the file. A name that cannot be examined may still.
        try {
            return !statusOf(name);
        } catch (const IOError&) {
            return false;
        }
    }
    if (status->identity != identity) return true;
    if (remove(name) || errno == ENOENT) return true;
    const int error = errno;
    const auto after = steadyStatusOf(name);
    errno = error;
    return !after || after->identity != identity;
}

void Folder::flush() {
    // Some file systems cannot flush a directory; there is nothing more to do on them.
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS)
        throw ioErrorFromErrno(errno, path_, Step::FlushDirectory);
}

void Folder::close() {
    const int fd = std::exchange(fd_, -1);
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) throw ioErrorFromErrno(errno, path_, Step::CloseDirectory);
}

File File::openForReading(const std::string& path) {
    // Anything but a regular file is refused when its size is asked for.
    const int fd = openRetrying(path, O_RDONLY | O_NONBLOCK | O_NOCTTY, 0);
    if (fd < 0) throw ioErrorFromErrno(errno, path, Step::Open);
    if (!makeBlocking(fd)) throw closingWith(fd, ioErrorFromErrno(errno, path, Step::Open));
    return File(fd, path);
}

File File::createForWriting(const std::string& path) {
    File file = openForOverwriting(path);
    file.truncate(0);  // only once it is known to be a regular file
    return file;
}

File File::openForOverwriting(const std::string& path) {
    return File(openRegularDescriptor(path, O_WRONLY | O_CREAT, 0666, Step::Open), path);
}

File File::openExistingForOverwriting(const std::string& path) {
    return File(openRegularDescriptor(path, O_WRONLY, 0, Step::Open), path);
}

File File::createNewIn(const Folder& folder, const std::string& name) {
    int fd;
    do {
        fd = ::openat(folder.descriptor(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw ioErrorFromErrno(errno, folder.pathOf(name), Step::Open);
    return File(fd, folder.pathOf(name));
}

File File::openRegular(const std::string& path, Access access, mode_t permissions, Step step) {
    const int flags = access == Access::Read ? O_RDONLY : O_WRONLY | O_CREAT;
    return File(openRegularDescriptor(path, flags, permissions, step), path, step);
}

File File::createTemporary(std::string pattern, Step step) {
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) throw ioErrorFromErrno(errno, pattern, step);
    return File(fd, pattern, step);
}

File File::createUnnamedIn(const Folder& folder, const std::string& name, Step step) {
    const std::string path = folder.pathOf(name);
    const bool linkable = unnamedFilesCanBeLinked();
    int fd = linkable ? ::openat(folder.descriptor(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600) : -1;
    bool madeAtItsName = false;
    if (fd < 0) {
        // Not supported here: the file system or the kernel refuses O_TMPFILE, or /proc is missing. The file is made at
        // its name itself: a partial copy there while it is written is better than one under a name nobody knows,
        // which a program ended meanwhile would leave behind.
        if (linkable && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            throw ioErrorFromErrno(errno, path, step);
        for (int attempt = 0; fd < 0; ++attempt) {
            if (!folder.remove(name) && errno != ENOENT) throw ioErrorFromErrno(errno, path, step);
            fd = ::openat(folder.descriptor(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd < 0 && (errno != EEXIST || attempt == 100)) throw ioErrorFromErrno(errno, path, step);
        }
        madeAtItsName = true;
    }
    File file(fd, path, step);
    file.folder_ = &folder;
    file.name_ = name;
    file.madeAtItsName_ = madeAtItsName;
    return file;
}

File::File(int fd, std::string path, std::optional<Step> step) : fd_(fd), path_(std::move(path)), step_(step) {}

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      step_(other.step_),
      folder_(std::exchange(other.folder_, nullptr)),
      name_(std::move(other.name_)),
      madeAtItsName_(std::exchange(other.madeAtItsName_, false)),
      writebackStarted_(other.writebackStarted_) {}

File::~File() {
    // A file made at its name that was never given it for good is an unfinished copy: it goes.
    if (madeAtItsName_ && fd_ >= 0) {
        try {
            static_cast<void>(folder_->removeIfNamedBy(name_, status().identity));
        } catch (const IOError&) {
        }
    }
    if (fd_ >= 0) ::close(fd_);
}

File File::duplicate() const {
    const int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) fail(Step::Open);
    return File(fd, path_, step_);
}

File File::reopenedForReading() const {
    // The open file itself, through the link /proc keeps to it, whatever names it has now, or none.
    const int fd = openRetrying("/proc/self/fd/" + std::to_string(fd_), O_RDONLY | O_NOCTTY, 0);
    if (fd < 0) fail(Step::Open);
    return File(fd, path_, step_);
}

void File::fail(Step own) const { fail(errno, own); }

void File::fail(int error, Step own) const { throw ioErrorFromErrno(error, path_, stepOr(own)); }

FileStatus File::status() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) fail(Step::Examine);
    return statusFrom(info);
}

std::uint64_t File::size() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) fail(Step::Examine);
    if (!S_ISREG(info.st_mode)) throw notARegularFile(path_, stepOr(Step::Examine));
    return static_cast<std::uint64_t>(info.st_size);
}

void File::seek(std::uint64_t offset) {
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) fail(EINVAL, Step::Seek);
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) fail(Step::Seek);
}

std::size_t File::readFully(void* destination, std::size_t count) {
    auto* out = static_cast<unsigned char*>(destination);
    const Moved read = moveAll(count, [&](std::size_t done, std::size_t step) { return ::read(fd_, out + done, step); });
    if (read.failed) fail(Step::Read);
    return read.bytes;
}

std::size_t File::readAt(std::uint64_t offset, void* destination, std::size_t count) {
    auto* out = static_cast<unsigned char*>(destination);
    const Moved read = moveAll(count, [&](std::size_t done, std::size_t step) -> ssize_t {
        const std::uint64_t at = offset + done;
        if (at > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return 0;
        return ::pread(fd_, out + done, step, static_cast<off_t>(at));
    });
    if (read.failed) fail(Step::Read);
    return read.bytes;
}

void File::writeAll(const void* source, std::size_t count) {
    const auto* in = static_cast<const unsigned char*>(source);
    if (moveAll(count, [&](std::size_t done, std::size_t step) { return ::write(fd_, in + done, step); }).bytes < count)
        fail(Step::Write);
}

void File::writeAt(std::uint64_t offset, const void* source, std::size_t count) {
    const auto* in = static_cast<const unsigned char*>(source);
    const Moved written = moveAll(count, [&](std::size_t done, std::size_t step) {
        return ::pwrite(fd_, in + done, step, static_cast<off_t>(offset + done));
    });
    if (written.bytes < count) fail(Step::Write);
}

void File::writeThroughAt(std::uint64_t offset, const void* source, std::size_t count) {
    const auto* in = static_cast<const unsigned char*>(source);
    const std::size_t written = moveAll(count, [&](std::size_t done, std::size_t step) {
        iovec piece{const_cast<unsigned char*>(in + done), step};
        return ::pwritev2(fd_, &piece, 1, static_cast<off_t>(offset + done), RWF_DSYNC);
    }).bytes;
    if (written == count) return;
    if (errno != EOPNOTSUPP && errno != EINVAL && errno != ENOSYS) fail(Step::Write);
    // No write-through here: the plain write, then a flush of all of the file's data.
    writeAt(offset + written, in + written, count - written);
    if (::fdatasync(fd_) != 0) fail(Step::Flush);
}

void File::startWritebackBefore(std::uint64_t end) {
    while (end >= writebackStarted_ && end - writebackStarted_ >= writebackWindow) {
        // Starting the writes consumes no failure: a write that fails sets the file's error state, which the flush
        // at the end reports. A file that cannot do this (a pipe, a device) simply gets no head start.
        static_cast<void>(::sync_file_range(fd_, static_cast<off_t>(writebackStarted_),
                                            static_cast<off_t>(writebackWindow), SYNC_FILE_RANGE_WRITE));
        writebackStarted_ += writebackWindow;
    }
}

void File::copyAllFrom(File& source) {
    std::uint64_t copied = 0;
    while (true) {
        const ssize_t moved = ::copy_file_range(source.fd_, nullptr, fd_, nullptr, writebackWindow, 0);
        if (moved > 0) {
            copied += static_cast<std::uint64_t>(moved);
            startWritebackBefore(copied);
            continue;
        }
        if (moved == 0) return;
        if (errno == EINTR) continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP && errno != EBADF)
            fail(Step::Copy);
        break;
    }
    // The kernel or the file system cannot copy: a plain read and write, started over, as the kernel may have copied
    // part before it gave up.
    source.seek(0);
    truncate(0);
    seek(0);
    writebackStarted_ = 0;
    copied = 0;
    std::vector<std::byte> buffer(std::size_t{1} << 20);
    while (true) {
        const ssize_t got = ::read(source.fd_, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            source.fail(Step::Read);
        }
        if (got == 0) return;
        writeAll(buffer.data(), static_cast<std::size_t>(got));
        copied += static_cast<std::uint64_t>(got);
        startWritebackBefore(copied);
    }
}

void File::truncate(std::uint64_t length) {
    if (length > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) fail(EFBIG, Step::Resize);
    while (::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
        if (errno != EINTR) fail(Step::Resize);
    }
}

void File::setPermissions(mode_t permissions) {
    if (::fchmod(fd_, permissions) != 0) fail(Step::SetPermissions);
}

ReadersView File::readersView() const {
    const FileStatus own = status();
    ReadersView view{own.owner, own.group, own.permissions, {}, 0};
    // A file system without inode flags has none to keep.
    if (int flags = 0; ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0)
        view.flags = static_cast<unsigned>(flags) & FS_FL_USER_MODIFIABLE;
    // The list may grow between asking its size and reading it: asked again then.
    std::string names;
    while (true) {
        const ssize_t size = ::flistxattr(fd_, nullptr, 0);
        if (size < 0) {
            if (errno == ENOTSUP) return view;  // a file system without extended attributes
            fail(Step::Examine);
        }
        names.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::flistxattr(fd_, names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) fail(Step::Examine);
    }
    for (std::size_t at = 0; at < names.size();) {
        std::string name = names.c_str() + at;
        at += name.size() + 1;
        std::string value;
        while (true) {
            const ssize_t size = ::fgetxattr(fd_, name.c_str(), nullptr, 0);
            if (size < 0 && errno == ENODATA) break;  // removed meanwhile
            if (size < 0) fail(Step::Examine);
            value.resize(static_cast<std::size_t>(size));
            const ssize_t got = ::fgetxattr(fd_, name.c_str(), value.data(), value.size());
            if (got >= 0) {
                value.resize(static_cast<std::size_t>(got));
                view.attributes.push_back({std::move(name), std::move(value)});
                break;
            }
            if (errno == ENODATA) break;
            if (errno != ERANGE) fail(Step::Examine);
        }
    }
    return view;
}

void File::takeReadersView(const ReadersView& view) {
    // The owner only a privileged process may give; the group also an owner who is a member of it. Either way a
    // change of owner or group takes away the set-user and set-group bits, so the permissions come after.
    if (::fchown(fd_, view.owner, view.group) != 0) static_cast<void>(::fchown(fd_, static_cast<uid_t>(-1), view.group));
    setPermissions(view.permissions);
    // An access control list after the permission bits, as setting it sets their group part too. An attribute this
    // process may not set (a security label, a trusted one) is simply not given.
    for (const ExtendedAttribute& attribute : view.attributes) {
        static_cast<void>(
            ::fsetxattr(fd_, attribute.name.c_str(), attribute.value.data(), attribute.value.size(), 0));
    }
}

void File::sync() {
    if (::fsync(fd_) != 0) fail(Step::Flush);
}

void File::giveName() {
    if (madeAtItsName_) {
        madeAtItsName_ = false;
        return;
    }
    // Linked straight to its name, never to another name first: a file named twice on its way to its place would be
    // left under a name nobody knows by a program ended in between. Whatever stands at the name is removed first.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (folder_->link(*this, name_)) return;
        if (errno != EEXIST) fail(Step::Rename);
        if (!folder_->remove(name_) && errno != ENOENT) fail(Step::Rename);
    }
    fail(EEXIST, Step::Rename);
}

File::Hold File::holdExclusively() {
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        return errno == EWOULDBLOCK ? Hold::TakenElsewhere : Hold::Unavailable;
    }
    return Hold::Taken;
}

void File::close() {
    const int fd = std::exchange(fd_, -1);
    // Linux releases the descriptor even when close fails, so it is never retried.
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) fail(Step::Close);
}
}  // namespace tavren::file
