#include "Machine/StandardStreams.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "Machine/ChildProcess.hpp"

namespace tavren::machine::standardStreamsTest {
namespace {
// The files a child's standard descriptors are told apart by.
struct Identities {
    struct stat nullDevice {};
    struct stat kept {};
};

// One character for what a descriptor is: 'r' /dev/null open for reading only, 'w' for writing only, either one
// inherited by the programs it starts; 'k' the file the child kept there; 'c' closed; '?' anything else.
char describe(int descriptor, const Identities& identities) {
    const int flags = fcntl(descriptor, F_GETFD);
    if (flags < 0) return 'c';
    struct stat status {};
    if (fstat(descriptor, &status) != 0) return '?';
    if (status.st_dev == identities.kept.st_dev && status.st_ino == identities.kept.st_ino) return 'k';
    const bool isNull = S_ISCHR(status.st_mode) && status.st_rdev == identities.nullDevice.st_rdev;
    if (!isNull || (flags & FD_CLOEXEC) != 0) return '?';
    switch (fcntl(descriptor, F_GETFL) & O_ACCMODE) {
        case O_RDONLY: return 'r';
        case O_WRONLY: return 'w';
        default: return '?';
    }
}

// What a forked child reports: its descriptors 0, 1 and 2 as describe() gives them, then 'p' when a write into a
// pipe whose reader has gone failed with EPIPE instead of ending it; and how it ended.
struct Report {
    std::string seen;
    Ending ending = WaitFailed{};
};

// In a forked child that calls only async-signal-safe functions: the descriptors `closed` closed, the others of 0, 1
// and 2 made copies of one pipe's reading end, SIGPIPE at its default; then the streams guarded. The test runner's
// own streams are never touched.
Report guardedChild(const std::vector<int>& closed) {
    int report[2];
    int kept[2];
    if (pipe2(report, O_CLOEXEC) != 0 || pipe2(kept, O_CLOEXEC) != 0) return {};
    Identities identities;
    if (stat("/dev/null", &identities.nullDevice) != 0 || fstat(kept[0], &identities.kept) != 0) return {};
    const pid_t child = fork();
    if (child < 0) return {};
    if (child == 0) {
        for (int descriptor = 0; descriptor <= 2; ++descriptor)
            if (dup2(kept[0], descriptor) < 0) _exit(3);
        for (const int descriptor : closed) close(descriptor);
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        sigemptyset(&byDefault.sa_mask);
        sigaction(SIGPIPE, &byDefault, nullptr);
        try {
            guardStandardStreams();
        } catch (...) {
            _exit(2);
        }
        const char seen[3] = {describe(0, identities), describe(1, identities), describe(2, identities)};
        if (write(report[1], seen, sizeof seen) != static_cast<ssize_t>(sizeof seen)) _exit(5);
        int gone[2];
        if (pipe(gone) != 0) _exit(4);
        close(gone[0]);
        if (write(gone[1], "x", 1) < 0 && errno == EPIPE && write(report[1], "p", 1) != 1) _exit(5);
        _exit(0);
    }
    close(report[1]);
    close(kept[0]);
    close(kept[1]);
    Report result;
    char buffer[8];
    ssize_t count = 0;
    while ((count = read(report[0], buffer, sizeof buffer)) != 0) {
        if (count > 0)
            result.seen.append(buffer, static_cast<std::size_t>(count));
        else if (errno != EINTR)
            break;
    }
    close(report[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return result;
    if (WIFSIGNALED(status))
        result.ending = Signalled{WTERMSIG(status)};
    else
        result.ending = Exited{WEXITSTATUS(status)};
    return result;
}

// Each closed descriptor takes /dev/null with its stream's direction, whichever others are closed; an open one
// keeps its file; and a write to a reader that has gone fails instead of ending the process.
TEST(StandardStreams, ClosedOnesOpenOnTheNullDeviceAndAGoneReaderEndsNothing) {
    struct Case {
        const char* name;
        std::vector<int> closed;
        std::string seen;
    };
    const Case cases[] = {
        {"none closed", {}, "kkkp"},
        {"input", {0}, "rkkp"},
        {"output", {1}, "kwkp"},
        {"error, the lower ones open", {2}, "kkwp"},
        {"output and error", {1, 2}, "kwwp"},
        {"input and error", {0, 2}, "rkwp"},
        {"all three", {0, 1, 2}, "rwwp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Report report = guardedChild(c.closed);
        EXPECT_EQ(report.ending, Ending(Exited{0}));
        EXPECT_EQ(report.seen, c.seen);
    }
}
}  // namespace
}  // namespace tavren::machine::standardStreamsTest
