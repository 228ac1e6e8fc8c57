// libtavren-e2e-hold-save.so: preloaded into the program (LD_PRELOAD) by the saving scenarios, to hold a save at a
// known point for as long as a scenario needs, whatever the machine's speed. While the file that
// TAVREN_E2E_HOLD names exists, a thread other than the main one that opens the file TAVREN_E2E_HOLD_PATH for
// writing first waits (at most a minute) until that file is gone; so a save stops where it is about to write the
// recording, its backup made, and the window goes on. When it starts to wait it creates TAVREN_E2E_HOLD with
// ".held" appended, so the scenario knows the save got there. TAVREN_E2E_HOLD_SECOND and TAVREN_E2E_HOLD_SECOND_PATH
// hold a second file's save the same way, apart from the first. Every other call passes straight through.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
// directory the descriptor is open on.
std::string pathOf(int directory, const char* path) {
    if (path[0] == '/' || directory == AT_FDCWD) return path;
    char buffer[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(directory);
    const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
    if (length <= 0) return path;
    return std::string(buffer, static_cast<std::size_t>(length)) + "/" + path;
}

// The gate of the hold whose path an open for writing names, or none.
const char* gateOf(int directory, const char* path) {
    const char* const holds[][2] = {{"TAVREN_E2E_HOLD", "TAVREN_E2E_HOLD_PATH"},
                                    {"TAVREN_E2E_HOLD_SECOND", "TAVREN_E2E_HOLD_SECOND_PATH"}};
    for (const auto& hold : holds) {
        const char* gate = std::getenv(hold[0]);
        const char* held = std::getenv(hold[1]);
        if (gate != nullptr && held != nullptr && pathOf(directory, path) == held) return gate;
    }
    return nullptr;
}

void holdIfAsked(int directory, const char* path, int flags) {
    if (path == nullptr || (flags & O_ACCMODE) == O_RDONLY || ::gettid() == ::getpid()) return;
    const char* gate = gateOf(directory, path);
    if (gate == nullptr || !exists(gate)) return;
    const std::string marker = std::string(gate) + ".held";
    const int fd = reinterpret_cast<int (*)(const char*, int, ...)>(dlsym(RTLD_NEXT, "open"))(
        marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
    const timespec pause{0, 10'000'000};
    for (int waited = 0; waited < 6000 && exists(gate); ++waited) ::nanosleep(&pause, nullptr);
}

using Open = int (*)(const char*, int, ...);
using OpenAt = int (*)(int, const char*, int, ...);

// Holds the call when asked to, then makes it through the function of that name that this library stands in front
// of: open and open64 name a path, openat and openat64 a directory too. The mode comes only with flags that may
// create a file.
int opened(const char* name, int directory, const char* path, int flags, va_list arguments) {
    const bool creates = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    const mode_t mode = creates ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
    holdIfAsked(directory, path, flags);
    if (std::strncmp(name, "openat", 6) == 0)
        return reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, name))(directory, path, flags, mode);
    return reinterpret_cast<Open>(dlsym(RTLD_NEXT, name))(path, flags, mode);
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
}
