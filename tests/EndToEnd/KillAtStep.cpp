// libtavren-e2e-kill-at-step.so: preloaded into the program (LD_PRELOAD) by the end-to-end suites that end it in the
// middle of a save, as a crash or a power cut does, and by those that time two saves against each other. It watches the
// C library's file calls of one thread: the first thread other than the main one that opens the file
// TAVREN_E2E_STEPS_PATH names (an absolute path, as the program was given it) once the file TAVREN_E2E_STEPS_GATE
// exists. A suite makes the gate right before it asks for a save, so that thread is the save's, and not the load's that
// read the file earlier. From that open on, each file call of that thread is one step, numbered from 1, written as a
// line to the file TAVREN_E2E_STEPS_LOG before the call is made:
//     STEP SECONDS CALL WHAT
// SECONDS by the monotonic clock (the same in every process), CALL the function's name, WHAT the files it acts on (by
// their names in the saved file's folder, where they are in it; a descriptor by the file it is open on) and its flags.
// The switches, read as the program starts:
// - TAVREN_E2E_STEPS_KILL_AT=N: right before step N the process sends itself SIGKILL, once that step's line, ending in
//   "[killed]", is written: the program ends there as it would in a crash, nothing after it done.
// - TAVREN_E2E_STEPS_FAIL_FLUSH (anything but nothing): the first flush (fsync or fdatasync) of the written file, a
//   descriptor that thread opened for writing at the saved path (or a copy of one), fails with EIO without flushing, as
//   on a disk that lost the write. Its line ends in "[fails: EIO]".
// - TAVREN_E2E_STEPS_NO_TMPFILE (anything but nothing): every open for an unnamed file (O_TMPFILE), on any thread,
//   fails with EOPNOTSUPP, as on a file system without them (a FUSE mount). A counted one's line ends in
//   "[fails: EOPNOTSUPP]".
// Every other call passes straight through. The library is no part of the program and is never instrumented: its own
// file calls (the log, the gate, the names of descriptors) go straight to the C library, uncounted.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

// The function this library stands in front of, found once (no lock: two threads that find it at once find the same).
#define NEXT(name)                                                        \
    ([]() {                                                               \
        static std::atomic<void*> slot{nullptr};                          \
        void* found = slot.load(std::memory_order_relaxed);               \
        if (found == nullptr) {                                           \
            found = dlsym(RTLD_NEXT, #name);                              \
            slot.store(found, std::memory_order_relaxed);                 \
        }                                                                 \
        return reinterpret_cast<decltype(&::name)>(found);                \
    }())

namespace {
// What the switches say, read once as the library is loaded; plain values, so that a call made before that finds them
// empty rather than half made.
const char* savedPath = nullptr;
char savedFolder[4096];
const char* gatePath = nullptr;
const char* logPath = nullptr;
long killAt = 0;
bool failFlush = false;
bool noTmpfile = false;

// The thread whose calls count (0 until a save's thread opens the saved path behind the gate), the steps counted, and
// the log they go to.
std::atomic<pid_t> counted{0};
std::atomic<long> steps{0};
int logFd = -1;
// The counted thread's own: its descriptors open on the written file, and whether its flush failed already.
std::vector<int> written;
bool flushFailed = false;

thread_local pid_t ownTid = 0;
pid_t tidOf() {
    if (ownTid == 0) ownTid = ::gettid();
    return ownTid;
}

__attribute__((constructor)) void readSwitches() {
    // A child made by fork is another thread of another process.
    ::pthread_atfork(nullptr, nullptr, [] { ownTid = 0; });
    const auto set = [](const char* name) {
        const char* value = ::getenv(name);
        return value != nullptr && *value != '\0' ? value : nullptr;
    };
    savedPath = set("TAVREN_E2E_STEPS_PATH");
    gatePath = set("TAVREN_E2E_STEPS_GATE");
    logPath = set("TAVREN_E2E_STEPS_LOG");
    if (const char* at = set("TAVREN_E2E_STEPS_KILL_AT")) killAt = ::strtol(at, nullptr, 10);
    failFlush = set("TAVREN_E2E_STEPS_FAIL_FLUSH") != nullptr;
    noTmpfile = set("TAVREN_E2E_STEPS_NO_TMPFILE") != nullptr;
    if (savedPath != nullptr && std::strlen(savedPath) < sizeof savedFolder) {
        std::strcpy(savedFolder, savedPath);
        if (char* slash = std::strrchr(savedFolder, '/')) *slash = '\0';
    }
}

bool mainThread() { return tidOf() == ::getpid(); }

// Whether this call is a step: made on the counted thread.
bool counts() {
    const pid_t thread = counted.load(std::memory_order_acquire);
    return thread != 0 && thread == tidOf();
}

// The file a descriptor is open on, as /proc names it.
std::string linkOf(int fd) {
    char buffer[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = NEXT(readlink)(link.c_str(), buffer, sizeof buffer - 1);
    if (length <= 0) return {};
    return std::string(buffer, static_cast<std::size_t>(length));
}

// The path an *at call names: as it is when absolute, else joined to the working directory or to the directory the
// descriptor is open on (an empty path or "." naming that directory itself).
std::string pathOf(int directory, const char* path) {
    if (path == nullptr) return {};
    if (path[0] == '/') return path;
    std::string folder;
    if (directory == AT_FDCWD) {
        char buffer[4096];
        if (::getcwd(buffer, sizeof buffer) == nullptr) return path;
        folder = buffer;
    } else {
        folder = linkOf(directory);
        if (folder.empty()) return path;
    }
    if (path[0] == '\0' || std::strcmp(path, ".") == 0) return folder;
    return folder + "/" + path;
}

// A path as the log shows it: by its name in the saved file's folder ("." for the folder itself) where it is there.
std::string shown(const std::string& path) {
    const std::size_t length = std::strlen(savedFolder);
    if (length == 0 || path.compare(0, length, savedFolder) != 0) return path;
    if (path.size() == length) return ".";
    if (path[length] != '/') return path;
    return path.substr(length + 1);
}
std::string at(int directory, const char* path) { return shown(pathOf(directory, path)); }
std::string on(int fd) {
    const std::string link = linkOf(fd);
    return link.empty() ? "fd" + std::to_string(fd) : shown(link);
}

// The names of the bits set in `value`, of those listed, joined by "|"; what is left over in hexadecimal.
struct Bit {
    long long value;
    const char* name;
};
std::string bits(long long value, std::initializer_list<Bit> known) {
    std::string text;
    for (const Bit& bit : known) {
        if (bit.value != 0 && (value & bit.value) == bit.value) {
            text += (text.empty() ? "" : "|") + std::string(bit.name);
            value &= ~bit.value;
        }
    }
    if (value != 0) {
        char rest[32];
        std::snprintf(rest, sizeof rest, "%s0x%llx", text.empty() ? "" : "|", value);
        text += rest;
    }
    return text.empty() ? "0" : text;
}
std::string openFlags(int flags) {
    const int access = flags & O_ACCMODE;
    std::string text = access == O_RDONLY ? "O_RDONLY" : access == O_WRONLY ? "O_WRONLY" : "O_RDWR";
    const int rest = flags & ~O_ACCMODE;
    if (rest == 0) return text;
    return text + "|" +
           bits(rest, {{O_TMPFILE, "O_TMPFILE"}, {O_PATH, "O_PATH"}, {O_CREAT, "O_CREAT"}, {O_EXCL, "O_EXCL"},
                       {O_TRUNC, "O_TRUNC"}, {O_APPEND, "O_APPEND"}, {O_DIRECTORY, "O_DIRECTORY"},
                       {O_NOFOLLOW, "O_NOFOLLOW"}, {O_CLOEXEC, "O_CLOEXEC"}, {O_NONBLOCK, "O_NONBLOCK"},
                       {O_NOCTTY, "O_NOCTTY"}, {O_DSYNC, "O_DSYNC"}, {O_SYNC, "O_SYNC"}, {O_DIRECT, "O_DIRECT"},
                       {O_NOATIME, "O_NOATIME"}, {O_LARGEFILE, "O_LARGEFILE"}});
}
std::string atFlags(int flags) {
    return bits(flags, {{AT_SYMLINK_NOFOLLOW, "AT_SYMLINK_NOFOLLOW"}, {AT_SYMLINK_FOLLOW, "AT_SYMLINK_FOLLOW"},
                        {AT_EMPTY_PATH, "AT_EMPTY_PATH"}, {AT_REMOVEDIR, "AT_REMOVEDIR"},
                        {AT_NO_AUTOMOUNT, "AT_NO_AUTOMOUNT"}, {AT_EACCESS, "AT_EACCESS"}});
}

bool exists(const char* path) {
    struct stat info {};
    return NEXT(stat)(path, &info) == 0;
}

// Starts counting when this open, on a thread other than the main one, names the saved path behind the gate.
void armIfSaved(int directory, const char* path) {
    if (counted.load(std::memory_order_acquire) != 0 || savedPath == nullptr || path == nullptr || mainThread())
        return;
    if (pathOf(directory, path) != savedPath || gatePath == nullptr || !exists(gatePath)) return;
    const int log = logPath == nullptr ? -1
                                       : NEXT(open)(logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    pid_t none = 0;
    if (counted.compare_exchange_strong(none, tidOf(), std::memory_order_acq_rel)) {
        logFd = log;
    } else if (log >= 0) {
        NEXT(close)(log);
    }
}

// Counts a step: writes its line, and ends the process right there when it is the one to kill before.
void take(const char* call, const std::string& what, const char* outcome = nullptr) {
    const long step = steps.fetch_add(1, std::memory_order_relaxed) + 1;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    char time[48];
    std::snprintf(time, sizeof time, "%lld.%09ld", static_cast<long long>(now.tv_sec), now.tv_nsec);
    const bool kill = step == killAt;
    std::string line = std::to_string(step) + " " + time + " " + call + " " + what;
    if (outcome != nullptr) line += std::string(" [fails: ") + outcome + "]";
    if (kill) line += " [killed]";
    line += "\n";
    if (logFd >= 0) {
        for (std::size_t done = 0; done < line.size();) {
            const ssize_t count = NEXT(write)(logFd, line.data() + done, line.size() - done);
            if (count <= 0 && errno != EINTR) break;
            if (count > 0) done += static_cast<std::size_t>(count);
        }
    }
    if (kill) {
        ::kill(::getpid(), SIGKILL);
        for (;;) ::pause();
    }
}

bool isWritten(int fd) { return std::find(written.begin(), written.end(), fd) != written.end(); }
void forget(int fd) { written.erase(std::remove(written.begin(), written.end(), fd), written.end()); }
// A descriptor made from another (dup, fcntl): the written file's when that one is.
void copied(int from, int to) {
    if (to >= 0 && isWritten(from) && !isWritten(to)) written.push_back(to);
}

bool unnamedFile(int flags) { return (flags & O_TMPFILE) == O_TMPFILE; }
bool creates(int flags) { return (flags & O_CREAT) != 0 || unnamedFile(flags); }

// Every open: arms the count, refuses an unnamed file when asked to, and notes the written file's descriptors. `open`
// makes the call with the flags and mode given.
template <class Open>
int opened(const char* call, int directory, const char* path, int flags, mode_t mode, Open open) {
    armIfSaved(directory, path);
    const bool refused = noTmpfile && unnamedFile(flags);
    if (counts()) {
        std::string what = at(directory, path) + " " + openFlags(flags);
        if (creates(flags)) {
            char octal[16];
            std::snprintf(octal, sizeof octal, " 0%o", static_cast<unsigned>(mode));
            what += octal;
        }
        take(call, what, refused ? "EOPNOTSUPP" : nullptr);
    }
    if (refused) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const int fd = open();
    if (fd >= 0 && counts()) {
        forget(fd);
        if ((flags & O_ACCMODE) != O_RDONLY && (flags & O_PATH) == 0 && pathOf(directory, path) == savedPath)
            written.push_back(fd);
    }
    return fd;
}

// A flush: the written file's first fails when asked to.
template <class Flush>
int flushed(const char* call, int fd, Flush flush) {
    if (counts()) {
        const bool fails = failFlush && !flushFailed && isWritten(fd);
        take(call, on(fd), fails ? "EIO" : nullptr);
        if (fails) {
            flushFailed = true;
            errno = EIO;
            return -1;
        }
    }
    return flush();
}

std::string count(std::size_t bytes) { return " " + std::to_string(bytes); }
std::string offset(long long at) { return " @" + std::to_string(at); }
std::string octal(mode_t mode) {
    char text[16];
    std::snprintf(text, sizeof text, " 0%o", static_cast<unsigned>(mode));
    return text;
}
std::string renameFlags(unsigned flags) {
    return " " + bits(flags, {{RENAME_NOREPLACE, "RENAME_NOREPLACE"}, {RENAME_EXCHANGE, "RENAME_EXCHANGE"},
                              {RENAME_WHITEOUT, "RENAME_WHITEOUT"}});
}
std::string fcntlCommand(int command) {
    switch (command) {
        case F_DUPFD: return "F_DUPFD";
        case F_DUPFD_CLOEXEC: return "F_DUPFD_CLOEXEC";
        case F_GETFD: return "F_GETFD";
        case F_SETFD: return "F_SETFD";
        case F_GETFL: return "F_GETFL";
        case F_SETFL: return "F_SETFL";
        case F_GETLK: return "F_GETLK";
        case F_SETLK: return "F_SETLK";
        case F_SETLKW: return "F_SETLKW";
        case F_OFD_GETLK: return "F_OFD_GETLK";
        case F_OFD_SETLK: return "F_OFD_SETLK";
        case F_OFD_SETLKW: return "F_OFD_SETLKW";
        case F_SETLEASE: return "F_SETLEASE";
        case F_GETLEASE: return "F_GETLEASE";
        case F_ADD_SEALS: return "F_ADD_SEALS";
        case F_GET_SEALS: return "F_GET_SEALS";
        default: return std::to_string(command);
    }
}
std::string lockDescription(int command, void* argument) {
    if ((command == F_SETLK || command == F_SETLKW || command == F_OFD_SETLK || command == F_OFD_SETLKW ||
         command == F_GETLK || command == F_OFD_GETLK) &&
        argument != nullptr) {
        const auto* lock = static_cast<const struct flock*>(argument);
        return lock->l_type == F_RDLCK ? " F_RDLCK" : lock->l_type == F_WRLCK ? " F_WRLCK" : " F_UNLCK";
    }
    return {};
}
}  // namespace

extern "C" {
// ---- Opening: a path, or a directory and a name; the mode comes only with flags that may create a file.
#define MODE_FROM(flags, last)                                                              \
    mode_t mode = 0;                                                                        \
    if (creates(flags)) {                                                                   \
        va_list arguments;                                                                  \
        va_start(arguments, last);                                                          \
        mode = static_cast<mode_t>(va_arg(arguments, int));                                 \
        va_end(arguments);                                                                  \
    }

int open(const char* path, int flags, ...) {
    MODE_FROM(flags, flags)
    return opened("open", AT_FDCWD, path, flags, mode, [&] { return NEXT(open)(path, flags, mode); });
}
int open64(const char* path, int flags, ...) {
    MODE_FROM(flags, flags)
    return opened("open64", AT_FDCWD, path, flags, mode, [&] { return NEXT(open64)(path, flags, mode); });
}
int openat(int directory, const char* path, int flags, ...) {
    MODE_FROM(flags, flags)
    return opened("openat", directory, path, flags, mode, [&] { return NEXT(openat)(directory, path, flags, mode); });
}
int openat64(int directory, const char* path, int flags, ...) {
    MODE_FROM(flags, flags)
    return opened("openat64", directory, path, flags, mode,
                  [&] { return NEXT(openat64)(directory, path, flags, mode); });
}
int __open_2(const char* path, int flags) {
    return opened("open", AT_FDCWD, path, flags, 0, [&] { return NEXT(__open_2)(path, flags); });
}
int __open64_2(const char* path, int flags) {
    return opened("open64", AT_FDCWD, path, flags, 0, [&] { return NEXT(__open64_2)(path, flags); });
}
int __openat_2(int directory, const char* path, int flags) {
    return opened("openat", directory, path, flags, 0, [&] { return NEXT(__openat_2)(directory, path, flags); });
}
int __openat64_2(int directory, const char* path, int flags) {
    return opened("openat64", directory, path, flags, 0, [&] { return NEXT(__openat64_2)(directory, path, flags); });
}
int creat(const char* path, mode_t mode) {
    return opened("creat", AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode, [&] { return NEXT(creat)(path, mode); });
}
int creat64(const char* path, mode_t mode) {
    return opened("creat64", AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode,
                  [&] { return NEXT(creat64)(path, mode); });
}
int mkstemp(char* pattern) {
    if (counts()) take("mkstemp", at(AT_FDCWD, pattern));
    return NEXT(mkstemp)(pattern);
}
int mkostemp(char* pattern, int flags) {
    if (counts()) take("mkostemp", at(AT_FDCWD, pattern) + " " + openFlags(flags));
    return NEXT(mkostemp)(pattern, flags);
}
int mkstemp64(char* pattern) {
    if (counts()) take("mkstemp64", at(AT_FDCWD, pattern));
    return NEXT(mkstemp64)(pattern);
}
int mkostemp64(char* pattern, int flags) {
    if (counts()) take("mkostemp64", at(AT_FDCWD, pattern) + " " + openFlags(flags));
    return NEXT(mkostemp64)(pattern, flags);
}
DIR* opendir(const char* path) {
    if (counts()) take("opendir", at(AT_FDCWD, path));
    return NEXT(opendir)(path);
}
DIR* fdopendir(int fd) {
    if (counts()) take("fdopendir", on(fd));
    return NEXT(fdopendir)(fd);
}
struct dirent* readdir(DIR* directory) {
    if (counts()) take("readdir", on(::dirfd(directory)));
    return NEXT(readdir)(directory);
}
struct dirent64* readdir64(DIR* directory) {
    if (counts()) take("readdir64", on(::dirfd(directory)));
    return NEXT(readdir64)(directory);
}
int closedir(DIR* directory) {
    if (counts()) take("closedir", on(::dirfd(directory)));
    return NEXT(closedir)(directory);
}

// ---- Reading and writing.
ssize_t read(int fd, void* buffer, size_t size) {
    if (counts()) take("read", on(fd) + count(size));
    return NEXT(read)(fd, buffer, size);
}
ssize_t pread(int fd, void* buffer, size_t size, off_t from) {
    if (counts()) take("pread", on(fd) + count(size) + offset(from));
    return NEXT(pread)(fd, buffer, size, from);
}
ssize_t pread64(int fd, void* buffer, size_t size, off64_t from) {
    if (counts()) take("pread64", on(fd) + count(size) + offset(from));
    return NEXT(pread64)(fd, buffer, size, from);
}
ssize_t readv(int fd, const struct iovec* buffers, int number) {
    if (counts()) take("readv", on(fd));
    return NEXT(readv)(fd, buffers, number);
}
ssize_t preadv(int fd, const struct iovec* buffers, int number, off_t from) {
    if (counts()) take("preadv", on(fd) + offset(from));
    return NEXT(preadv)(fd, buffers, number, from);
}
ssize_t preadv64(int fd, const struct iovec* buffers, int number, off64_t from) {
    if (counts()) take("preadv64", on(fd) + offset(from));
    return NEXT(preadv64)(fd, buffers, number, from);
}
ssize_t preadv2(int fd, const struct iovec* buffers, int number, off_t from, int flags) {
    if (counts()) take("preadv2", on(fd) + offset(from));
    return NEXT(preadv2)(fd, buffers, number, from, flags);
}
ssize_t preadv64v2(int fd, const struct iovec* buffers, int number, off64_t from, int flags) {
    if (counts()) take("preadv64v2", on(fd) + offset(from));
    return NEXT(preadv64v2)(fd, buffers, number, from, flags);
}
ssize_t write(int fd, const void* buffer, size_t size) {
    if (counts()) take("write", on(fd) + count(size));
    return NEXT(write)(fd, buffer, size);
}
ssize_t pwrite(int fd, const void* buffer, size_t size, off_t to) {
    if (counts()) take("pwrite", on(fd) + count(size) + offset(to));
    return NEXT(pwrite)(fd, buffer, size, to);
}
ssize_t pwrite64(int fd, const void* buffer, size_t size, off64_t to) {
    if (counts()) take("pwrite64", on(fd) + count(size) + offset(to));
    return NEXT(pwrite64)(fd, buffer, size, to);
}
ssize_t writev(int fd, const struct iovec* buffers, int number) {
    if (counts()) take("writev", on(fd));
    return NEXT(writev)(fd, buffers, number);
}
ssize_t pwritev(int fd, const struct iovec* buffers, int number, off_t to) {
    if (counts()) take("pwritev", on(fd) + offset(to));
    return NEXT(pwritev)(fd, buffers, number, to);
}
ssize_t pwritev64(int fd, const struct iovec* buffers, int number, off64_t to) {
    if (counts()) take("pwritev64", on(fd) + offset(to));
    return NEXT(pwritev64)(fd, buffers, number, to);
}
ssize_t pwritev2(int fd, const struct iovec* buffers, int number, off_t to, int flags) {
    if (counts()) take("pwritev2", on(fd) + offset(to) + (flags & RWF_DSYNC ? " RWF_DSYNC" : ""));
    return NEXT(pwritev2)(fd, buffers, number, to, flags);
}
ssize_t pwritev64v2(int fd, const struct iovec* buffers, int number, off64_t to, int flags) {
    if (counts()) take("pwritev64v2", on(fd) + offset(to) + (flags & RWF_DSYNC ? " RWF_DSYNC" : ""));
    return NEXT(pwritev64v2)(fd, buffers, number, to, flags);
}
ssize_t copy_file_range(int from, off64_t* fromAt, int to, off64_t* toAt, size_t size, unsigned int flags) {
    if (counts()) take("copy_file_range", on(from) + " -> " + on(to) + count(size));
    return NEXT(copy_file_range)(from, fromAt, to, toAt, size, flags);
}
ssize_t sendfile(int to, int from, off_t* fromAt, size_t size) {
    if (counts()) take("sendfile", on(from) + " -> " + on(to) + count(size));
    return NEXT(sendfile)(to, from, fromAt, size);
}
ssize_t sendfile64(int to, int from, off64_t* fromAt, size_t size) {
    if (counts()) take("sendfile64", on(from) + " -> " + on(to) + count(size));
    return NEXT(sendfile64)(to, from, fromAt, size);
}
off_t lseek(int fd, off_t to, int whence) noexcept {
    if (counts()) take("lseek", on(fd) + offset(to));
    return NEXT(lseek)(fd, to, whence);
}
off64_t lseek64(int fd, off64_t to, int whence) noexcept {
    if (counts()) take("lseek64", on(fd) + offset(to));
    return NEXT(lseek64)(fd, to, whence);
}

// ---- Flushing and sizing.
int fsync(int fd) { return flushed("fsync", fd, [&] { return NEXT(fsync)(fd); }); }
int fdatasync(int fd) { return flushed("fdatasync", fd, [&] { return NEXT(fdatasync)(fd); }); }
int sync_file_range(int fd, off64_t from, off64_t size, unsigned int flags) {
    if (counts()) take("sync_file_range", on(fd) + offset(from) + count(static_cast<std::size_t>(size)));
    return NEXT(sync_file_range)(fd, from, size, flags);
}
int syncfs(int fd) noexcept {
    if (counts()) take("syncfs", on(fd));
    return NEXT(syncfs)(fd);
}
void sync() noexcept {
    if (counts()) take("sync", "");
    NEXT(sync)();
}
int ftruncate(int fd, off_t size) noexcept {
    if (counts()) take("ftruncate", on(fd) + count(static_cast<std::size_t>(size)));
    return NEXT(ftruncate)(fd, size);
}
int ftruncate64(int fd, off64_t size) noexcept {
    if (counts()) take("ftruncate64", on(fd) + count(static_cast<std::size_t>(size)));
    return NEXT(ftruncate64)(fd, size);
}
int truncate(const char* path, off_t size) noexcept {
    if (counts()) take("truncate", at(AT_FDCWD, path) + count(static_cast<std::size_t>(size)));
    return NEXT(truncate)(path, size);
}
int truncate64(const char* path, off64_t size) noexcept {
    if (counts()) take("truncate64", at(AT_FDCWD, path) + count(static_cast<std::size_t>(size)));
    return NEXT(truncate64)(path, size);
}
int fallocate(int fd, int mode, off_t from, off_t size) {
    if (counts()) take("fallocate", on(fd) + offset(from) + count(static_cast<std::size_t>(size)));
    return NEXT(fallocate)(fd, mode, from, size);
}
int fallocate64(int fd, int mode, off64_t from, off64_t size) {
    if (counts()) take("fallocate64", on(fd) + offset(from) + count(static_cast<std::size_t>(size)));
    return NEXT(fallocate64)(fd, mode, from, size);
}
int posix_fallocate(int fd, off_t from, off_t size) {
    if (counts()) take("posix_fallocate", on(fd) + offset(from) + count(static_cast<std::size_t>(size)));
    return NEXT(posix_fallocate)(fd, from, size);
}
int posix_fallocate64(int fd, off64_t from, off64_t size) {
    if (counts()) take("posix_fallocate64", on(fd) + offset(from) + count(static_cast<std::size_t>(size)));
    return NEXT(posix_fallocate64)(fd, from, size);
}

// ---- Descriptors.
int close(int fd) {
    if (counts()) {
        take("close", on(fd));
        forget(fd);
    }
    return NEXT(close)(fd);
}
int close_range(unsigned int first, unsigned int last, int flags) noexcept {
    if (counts()) take("close_range", std::to_string(first) + ".." + std::to_string(last));
    return NEXT(close_range)(first, last, flags);
}
int dup(int fd) noexcept {
    if (!counts()) return NEXT(dup)(fd);
    take("dup", on(fd));
    const int made = NEXT(dup)(fd);
    copied(fd, made);
    return made;
}
int dup2(int fd, int to) noexcept {
    if (!counts()) return NEXT(dup2)(fd, to);
    take("dup2", on(fd) + " -> fd" + std::to_string(to));
    forget(to);
    const int made = NEXT(dup2)(fd, to);
    copied(fd, made);
    return made;
}
int dup3(int fd, int to, int flags) noexcept {
    if (!counts()) return NEXT(dup3)(fd, to, flags);
    take("dup3", on(fd) + " -> fd" + std::to_string(to));
    forget(to);
    const int made = NEXT(dup3)(fd, to, flags);
    copied(fd, made);
    return made;
}
// The argument, where there is one, is an int or a pointer: passed on as a pointer, as the C library itself reads it.
int fcntl(int fd, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (!counts()) return NEXT(fcntl)(fd, command, argument);
    take("fcntl", on(fd) + " " + fcntlCommand(command) + lockDescription(command, argument));
    const int made = NEXT(fcntl)(fd, command, argument);
    if (command == F_DUPFD || command == F_DUPFD_CLOEXEC) copied(fd, made);
    return made;
}
int fcntl64(int fd, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (!counts()) return NEXT(fcntl64)(fd, command, argument);
    take("fcntl64", on(fd) + " " + fcntlCommand(command) + lockDescription(command, argument));
    const int made = NEXT(fcntl64)(fd, command, argument);
    if (command == F_DUPFD || command == F_DUPFD_CLOEXEC) copied(fd, made);
    return made;
}
int ioctl(int fd, unsigned long request, ...) noexcept {
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (counts()) {
        char code[32];
        std::snprintf(code, sizeof code, " 0x%lx", request);
        take("ioctl", on(fd) + (request == FICLONE ? std::string(" FICLONE") : std::string(code)));
    }
    return NEXT(ioctl)(fd, request, argument);
}
int flock(int fd, int operation) noexcept {
    if (counts())
        take("flock", on(fd) + " " +
                          bits(operation, {{LOCK_SH, "LOCK_SH"}, {LOCK_EX, "LOCK_EX"}, {LOCK_UN, "LOCK_UN"},
                                           {LOCK_NB, "LOCK_NB"}}));
    return NEXT(flock)(fd, operation);
}
int lockf(int fd, int command, off_t size) {
    if (counts()) take("lockf", on(fd) + " " + std::to_string(command));
    return NEXT(lockf)(fd, command, size);
}
int lockf64(int fd, int command, off64_t size) {
    if (counts()) take("lockf64", on(fd) + " " + std::to_string(command));
    return NEXT(lockf64)(fd, command, size);
}

// ---- Names: renaming, linking, removing, folders.
int rename(const char* from, const char* to) noexcept {
    if (counts()) take("rename", at(AT_FDCWD, from) + " -> " + at(AT_FDCWD, to));
    return NEXT(rename)(from, to);
}
int renameat(int fromDirectory, const char* from, int toDirectory, const char* to) noexcept {
    if (counts()) take("renameat", at(fromDirectory, from) + " -> " + at(toDirectory, to));
    return NEXT(renameat)(fromDirectory, from, toDirectory, to);
}
int renameat2(int fromDirectory, const char* from, int toDirectory, const char* to, unsigned int flags) noexcept {
    if (counts()) take("renameat2", at(fromDirectory, from) + " -> " + at(toDirectory, to) + renameFlags(flags));
    return NEXT(renameat2)(fromDirectory, from, toDirectory, to, flags);
}
int link(const char* from, const char* to) noexcept {
    if (counts()) take("link", at(AT_FDCWD, from) + " -> " + at(AT_FDCWD, to));
    return NEXT(link)(from, to);
}
int linkat(int fromDirectory, const char* from, int toDirectory, const char* to, int flags) noexcept {
    if (counts()) take("linkat", at(fromDirectory, from) + " -> " + at(toDirectory, to) + " " + atFlags(flags));
    return NEXT(linkat)(fromDirectory, from, toDirectory, to, flags);
}
int symlink(const char* target, const char* path) noexcept {
    if (counts()) take("symlink", std::string(target) + " at " + at(AT_FDCWD, path));
    return NEXT(symlink)(target, path);
}
int symlinkat(const char* target, int directory, const char* path) noexcept {
    if (counts()) take("symlinkat", std::string(target) + " at " + at(directory, path));
    return NEXT(symlinkat)(target, directory, path);
}
int unlink(const char* path) noexcept {
    if (counts()) take("unlink", at(AT_FDCWD, path));
    return NEXT(unlink)(path);
}
int unlinkat(int directory, const char* path, int flags) noexcept {
    if (counts()) take("unlinkat", at(directory, path) + " " + atFlags(flags));
    return NEXT(unlinkat)(directory, path, flags);
}
int remove(const char* path) noexcept {
    if (counts()) take("remove", at(AT_FDCWD, path));
    return NEXT(remove)(path);
}
int rmdir(const char* path) noexcept {
    if (counts()) take("rmdir", at(AT_FDCWD, path));
    return NEXT(rmdir)(path);
}
int mkdir(const char* path, mode_t mode) noexcept {
    if (counts()) take("mkdir", at(AT_FDCWD, path) + octal(mode));
    return NEXT(mkdir)(path, mode);
}
int mkdirat(int directory, const char* path, mode_t mode) noexcept {
    if (counts()) take("mkdirat", at(directory, path) + octal(mode));
    return NEXT(mkdirat)(directory, path, mode);
}
ssize_t readlink(const char* path, char* buffer, size_t size) noexcept {
    if (counts()) take("readlink", at(AT_FDCWD, path));
    return NEXT(readlink)(path, buffer, size);
}
ssize_t readlinkat(int directory, const char* path, char* buffer, size_t size) noexcept {
    if (counts()) take("readlinkat", at(directory, path));
    return NEXT(readlinkat)(directory, path, buffer, size);
}
char* realpath(const char* path, char* resolved) noexcept {
    if (counts()) take("realpath", at(AT_FDCWD, path));
    return NEXT(realpath)(path, resolved);
}

// ---- Looking: status, access.
int stat(const char* path, struct stat* info) noexcept {
    if (counts()) take("stat", at(AT_FDCWD, path));
    return NEXT(stat)(path, info);
}
int stat64(const char* path, struct stat64* info) noexcept {
    if (counts()) take("stat64", at(AT_FDCWD, path));
    return NEXT(stat64)(path, info);
}
int lstat(const char* path, struct stat* info) noexcept {
    if (counts()) take("lstat", at(AT_FDCWD, path));
    return NEXT(lstat)(path, info);
}
int lstat64(const char* path, struct stat64* info) noexcept {
    if (counts()) take("lstat64", at(AT_FDCWD, path));
    return NEXT(lstat64)(path, info);
}
int fstat(int fd, struct stat* info) noexcept {
    if (counts()) take("fstat", on(fd));
    return NEXT(fstat)(fd, info);
}
int fstat64(int fd, struct stat64* info) noexcept {
    if (counts()) take("fstat64", on(fd));
    return NEXT(fstat64)(fd, info);
}
int fstatat(int directory, const char* path, struct stat* info, int flags) noexcept {
    if (counts()) take("fstatat", at(directory, path) + " " + atFlags(flags));
    return NEXT(fstatat)(directory, path, info, flags);
}
int fstatat64(int directory, const char* path, struct stat64* info, int flags) noexcept {
    if (counts()) take("fstatat64", at(directory, path) + " " + atFlags(flags));
    return NEXT(fstatat64)(directory, path, info, flags);
}
int statx(int directory, const char* path, int flags, unsigned int mask, struct statx* info) noexcept {
    if (counts()) take("statx", at(directory, path) + " " + atFlags(flags));
    return NEXT(statx)(directory, path, flags, mask, info);
}
int access(const char* path, int mode) noexcept {
    if (counts()) take("access", at(AT_FDCWD, path));
    return NEXT(access)(path, mode);
}
int faccessat(int directory, const char* path, int mode, int flags) noexcept {
    if (counts()) take("faccessat", at(directory, path));
    return NEXT(faccessat)(directory, path, mode, flags);
}

// ---- What readers have of a file: owner, group, permissions, extended attributes, times.
int fchown(int fd, uid_t owner, gid_t group) noexcept {
    if (counts()) take("fchown", on(fd) + " " + std::to_string(owner) + ":" + std::to_string(group));
    return NEXT(fchown)(fd, owner, group);
}
int fchownat(int directory, const char* path, uid_t owner, gid_t group, int flags) noexcept {
    if (counts()) take("fchownat", at(directory, path) + " " + std::to_string(owner) + ":" + std::to_string(group));
    return NEXT(fchownat)(directory, path, owner, group, flags);
}
int chown(const char* path, uid_t owner, gid_t group) noexcept {
    if (counts()) take("chown", at(AT_FDCWD, path) + " " + std::to_string(owner) + ":" + std::to_string(group));
    return NEXT(chown)(path, owner, group);
}
int lchown(const char* path, uid_t owner, gid_t group) noexcept {
    if (counts()) take("lchown", at(AT_FDCWD, path) + " " + std::to_string(owner) + ":" + std::to_string(group));
    return NEXT(lchown)(path, owner, group);
}
int fchmod(int fd, mode_t mode) noexcept {
    if (counts()) take("fchmod", on(fd) + octal(mode));
    return NEXT(fchmod)(fd, mode);
}
int fchmodat(int directory, const char* path, mode_t mode, int flags) noexcept {
    if (counts()) take("fchmodat", at(directory, path) + octal(mode));
    return NEXT(fchmodat)(directory, path, mode, flags);
}
int chmod(const char* path, mode_t mode) noexcept {
    if (counts()) take("chmod", at(AT_FDCWD, path) + octal(mode));
    return NEXT(chmod)(path, mode);
}
int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) noexcept {
    if (counts()) take("fsetxattr", on(fd) + " " + name);
    return NEXT(fsetxattr)(fd, name, value, size, flags);
}
ssize_t fgetxattr(int fd, const char* name, void* value, size_t size) noexcept {
    if (counts()) take("fgetxattr", on(fd) + " " + name);
    return NEXT(fgetxattr)(fd, name, value, size);
}
ssize_t flistxattr(int fd, char* list, size_t size) noexcept {
    if (counts()) take("flistxattr", on(fd));
    return NEXT(flistxattr)(fd, list, size);
}
int fremovexattr(int fd, const char* name) noexcept {
    if (counts()) take("fremovexattr", on(fd) + " " + name);
    return NEXT(fremovexattr)(fd, name);
}
int setxattr(const char* path, const char* name, const void* value, size_t size, int flags) noexcept {
    if (counts()) take("setxattr", at(AT_FDCWD, path) + " " + name);
    return NEXT(setxattr)(path, name, value, size, flags);
}
int lsetxattr(const char* path, const char* name, const void* value, size_t size, int flags) noexcept {
    if (counts()) take("lsetxattr", at(AT_FDCWD, path) + " " + name);
    return NEXT(lsetxattr)(path, name, value, size, flags);
}
ssize_t getxattr(const char* path, const char* name, void* value, size_t size) noexcept {
    if (counts()) take("getxattr", at(AT_FDCWD, path) + " " + name);
    return NEXT(getxattr)(path, name, value, size);
}
ssize_t lgetxattr(const char* path, const char* name, void* value, size_t size) noexcept {
    if (counts()) take("lgetxattr", at(AT_FDCWD, path) + " " + name);
    return NEXT(lgetxattr)(path, name, value, size);
}
ssize_t listxattr(const char* path, char* list, size_t size) noexcept {
    if (counts()) take("listxattr", at(AT_FDCWD, path));
    return NEXT(listxattr)(path, list, size);
}
ssize_t llistxattr(const char* path, char* list, size_t size) noexcept {
    if (counts()) take("llistxattr", at(AT_FDCWD, path));
    return NEXT(llistxattr)(path, list, size);
}
int removexattr(const char* path, const char* name) noexcept {
    if (counts()) take("removexattr", at(AT_FDCWD, path) + " " + name);
    return NEXT(removexattr)(path, name);
}
int lremovexattr(const char* path, const char* name) noexcept {
    if (counts()) take("lremovexattr", at(AT_FDCWD, path) + " " + name);
    return NEXT(lremovexattr)(path, name);
}
int futimens(int fd, const struct timespec times[2]) noexcept {
    if (counts()) take("futimens", on(fd));
    return NEXT(futimens)(fd, times);
}
int utimensat(int directory, const char* path, const struct timespec times[2], int flags) noexcept {
    if (counts()) take("utimensat", at(directory, path));
    return NEXT(utimensat)(directory, path, times, flags);
}
}
