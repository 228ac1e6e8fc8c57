// tavren-message-box: shows one of SDL's message boxes and reports how it closed. The program starts it
// afresh for every box instead of showing the box itself: SDL shows a box on X11 from a child it forks, and a
// child forked beside the program's other threads may find a lock one of them held (the sanitizer's
// allocator's, Xlib's, the locale's) taken for good. This process has one thread, so the child SDL forks
// here finds every lock free.
//
// Its arguments and its answer line are those of Screens/Shared/View/BoxHelperProtocol.hpp. Exit status 0 with
// either answer; 2 for arguments that describe no box.
//
// The child SDL forks to show the box dies with this process: killed (by the user, the OOM killer) or ended in
// any other way, this process takes its box with it, so that no box is left on the screen that nobody waits for,
// holding the program's pipe open until someone answers it.
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Machine/StandardStreams.hpp"
#include "Screens/Shared/View/BoxHelperProtocol.hpp"
#include "Screens/Shared/View/SdlBox.hpp"

namespace {
pid_t helper = 0;

// In every child this process forks (SDL's, which shows the box): killed as soon as this process ends, and at once
// where it ended before the child could ask for that.
void dieWithTheHelper() {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != helper) _exit(1);
}
}  // namespace

int main(int argc, char** argv) {
    // Standard error is the program's: a line SDL or this process writes there after its reader has gone must not
    // end the box.
    tavren::machine::guardStandardStreams();
    using namespace tavren::screens::shared::view;
    helper = getpid();
    pthread_atfork(nullptr, nullptr, dieWithTheHelper);
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const std::optional<ButtonBox> box = boxOfHelperArguments(arguments);
    if (!box) {
        std::fprintf(stderr, "usage: %s KIND TITLE MESSAGE [FLAGS ID TEXT]...\n", argc > 0 ? argv[0] : "box");
        return 2;
    }
    const std::string line = answerLineOf(showSdlBox(*box));
    std::fputs(line.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
