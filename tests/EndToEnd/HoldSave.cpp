// libtavren-e2e-hold-save.so: preloaded into the program (LD_PRELOAD) by the saving scenarios, to hold a save at a
// known point for as long as a scenario needs, whatever the machine's speed. While the file that TAVREN_E2E_HOLD names
// exists, a thread other than the main one that opens the file TAVREN_E2E_HOLD_PATH for writing first waits (at most a
// minute) until that file is gone; so a save stops where it is about to write the recording, its backup made, and the
// window goes on. With TAVREN_E2E_HOLD_AT_CLOSE set (to anything but nothing), the open goes through and the wait comes
// where that thread closes the descriptor the open gave instead: the save stops once the edit is written, before the
// file is closed; set to "fail", that close then closes the descriptor and fails with EIO, as a network file system's
// close reports a write-back it lost. With TAVREN_E2E_HOLD_AT_FLUSH set instead, the wait comes where that thread first
// flushes that descriptor (fsync or fdatasync), the edit written but not yet on the disk; set to "fail", that flush
// then fails with EIO without flushing, as on a disk that lost the write. When it starts to wait it creates
// TAVREN_E2E_HOLD with ".held" appended, so the scenario knows the save got there. TAVREN_E2E_HOLD_SECOND and
// TAVREN_E2E_HOLD_SECOND_PATH hold a second file's save the same way, apart from the first. Every other call passes
// straight through.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {
bool exists(const char* path) {
    struct stat info {};
    return ::stat(path, &info) == 0;
}

// The path an openat names: as it is when absolute or relative to the working directory, else joined to the
// directory the descriptor is open on ("." naming that directory itself, as a file made without a name there does).
std::string pathOf(int directory, const char* path) {
    if (path[0] == '/' || directory == AT_FDCWD) return path;
    char buffer[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(directory);
    const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
    if (length <= 0) return path;
    const std::string folder(buffer, static_cast<std::size_t>(length));
    if (std::strcmp(path, ".") == 0) return folder;
    return folder + "/" + path;
}

const char* const holds[][2] = {{"TAVREN_E2E_HOLD", "TAVREN_E2E_HOLD_PATH"},
                                {"TAVREN_E2E_HOLD_SECOND", "TAVREN_E2E_HOLD_SECOND_PATH"}};
// For each hold that waits at a later call on the descriptor its open gave (its close, or its first flush): that
// descriptor, or -1 while there is none.
std::atomic<int> heldLater[2] = {-1, -1};

// The call on a written descriptor that a hold waits at, when not at the open.
enum class Later { Close, Flush };

bool set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}
Later laterCall() { return set("TAVREN_E2E_HOLD_AT_FLUSH") ? Later::Flush : Later::Close; }

// The hold whose path an open for writing names, or -1.
int holdOf(int directory, const char* path) {
    for (int hold = 0; hold < 2; ++hold) {
        const char* gate = std::getenv(holds[hold][0]);
        const char* held = std::getenv(holds[hold][1]);
        if (gate != nullptr && held != nullptr && pathOf(directory, path) == held) return hold;
    }
    return -1;
}

bool savingThread() { return ::gettid() != ::getpid(); }

// Says the save got to the hold, then waits while the hold's gate exists.
void waitAt(int hold) {
    const char* gate = std::getenv(holds[hold][0]);
    if (gate == nullptr || !exists(gate)) return;
    const std::string marker = std::string(gate) + ".held";
    const int fd = reinterpret_cast<int (*)(const char*, int, ...)>(dlsym(RTLD_NEXT, "open"))(
        marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
    const timespec pause{0, 10'000'000};
    for (int waited = 0; waited < 6000 && exists(gate); ++waited) ::nanosleep(&pause, nullptr);
}

// Waits at the open when asked to; gives the hold that waits at a later call on the descriptor this open gives, or -1.
int holdIfAsked(int directory, const char* path, int flags) {
    if (path == nullptr || (flags & O_ACCMODE) == O_RDONLY || !savingThread()) return -1;
    const int hold = holdOf(directory, path);
    if (hold < 0 || !exists(std::getenv(holds[hold][0]))) return -1;
    if (set("TAVREN_E2E_HOLD_AT_CLOSE") || set("TAVREN_E2E_HOLD_AT_FLUSH")) return hold;
    waitAt(hold);
    return -1;
}

// Waits first when this call on `fd` is the one a hold waits at; the descriptor is then forgotten. True when it waited.
bool waitedAtLater(int fd, Later call) {
    if (fd < 0 || !savingThread() || laterCall() != call) return false;
    for (int hold = 0; hold < 2; ++hold) {
        int expected = fd;
        if (heldLater[hold].compare_exchange_strong(expected, -1)) {
            waitAt(hold);
            return true;
        }
    }
    return false;
}

// Whether the call a hold waited at is to fail once the wait is over: its variable says "fail".
bool failsAfterTheWait(const char* variable) {
    const char* how = std::getenv(variable);
    return how != nullptr && std::strcmp(how, "fail") == 0;
}

// A flush that waits first when asked to, and fails then when asked to, without flushing.
int flushed(const char* name, int fd) {
    if (waitedAtLater(fd, Later::Flush) && failsAfterTheWait("TAVREN_E2E_HOLD_AT_FLUSH")) {
        errno = EIO;
        return -1;
    }
    return reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, name))(fd);
}

using Open = int (*)(const char*, int, ...);
using OpenAt = int (*)(int, const char*, int, ...);

// Holds the call when asked to, then makes it through the function of that name that this library stands in front
// of: open and open64 name a path, openat and openat64 a directory too. The mode comes only with flags that may
// create a file.
int opened(const char* name, int directory, const char* path, int flags, va_list arguments) {
    const bool creates = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    const mode_t mode = creates ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
    const int holdLater = holdIfAsked(directory, path, flags);
    const int fd = std::strncmp(name, "openat", 6) == 0
                       ? reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, name))(directory, path, flags, mode)
                       : reinterpret_cast<Open>(dlsym(RTLD_NEXT, name))(path, flags, mode);
    if (holdLater >= 0 && fd >= 0) heldLater[holdLater] = fd;
    return fd;
}
}  // namespace

extern "C" {
int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const int fd = opened("open", AT_FDCWD, path, flags, arguments);
    va_end(arguments);
    return fd;
}

int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const int fd = opened("open64", AT_FDCWD, path, flags, arguments);
    va_end(arguments);
    return fd;
}

int openat(int directory, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const int fd = opened("openat", directory, path, flags, arguments);
    va_end(arguments);
    return fd;
}

int openat64(int directory, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const int fd = opened("openat64", directory, path, flags, arguments);
    va_end(arguments);
    return fd;
}

// Waits first when this is the close a hold waits at, and then, when asked to, fails once the descriptor is closed:
// the descriptor is gone all the same, as Linux releases it whatever close reports. A descriptor closed before the
// flush a hold waits at is forgotten: its number may come back for another file.
int close(int fd) {
    const bool waited = waitedAtLater(fd, Later::Close);
    if (!waited && laterCall() == Later::Flush) {
        for (auto& held : heldLater) {
            int expected = fd;
            held.compare_exchange_strong(expected, -1);
        }
    }
    const int closed = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "close"))(fd);
    if (waited && closed == 0 && failsAfterTheWait("TAVREN_E2E_HOLD_AT_CLOSE")) {
        errno = EIO;
        return -1;
    }
    return closed;
}

int fsync(int fd) { return flushed("fsync", fd); }
int fdatasync(int fd) { return flushed("fdatasync", fd); }
}
