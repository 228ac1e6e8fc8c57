#include "Machine/StandardStreams.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace tavren::machine {
namespace {
const char* const streamNames[] = {"standard input", "standard output", "standard error"};

bool isClosed(int descriptor) { return fcntl(descriptor, F_GETFD) < 0 && errno == EBADF; }

// Opens /dev/null as the descriptor, which is closed: an open takes the lowest free number, and the lower standard
// descriptors are open by now. Not close-on-exec: the programs the program starts inherit their standard streams.
// Returns 0 or the errno.
int openNullAs(int descriptor) {
    return open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY) < 0 ? errno : 0;
}
}  // namespace

void guardStandardStreams() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (!isClosed(descriptor)) continue;
        if (const int error = openNullAs(descriptor); error != 0)
            throw StandardStreamUnguarded(std::string("tavren: ") + streamNames[descriptor] +
                                          " is closed, and /dev/null could not be opened in its place (" +
                                          std::strerror(error) + ")");
    }
}
}  // namespace tavren::machine
