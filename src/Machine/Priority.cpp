#include "Machine/Priority.hpp"

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#endif

namespace tavren::machine {

#ifdef __linux__
namespace {
// A thread's nice value (Linux keeps one per thread, PRIO_PROCESS naming the thread by its id), or nothing where
// it cannot be read; -1 is a nice value, so only errno tells a failure.
std::optional<int> niceOf(pid_t thread) {
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
    if (nice == -1 && errno != 0) return std::nullopt;
    return nice;
}
}  // namespace

void lowerToWorkerPriority() {
    // The main thread's id is the process's.
    const auto window = niceOf(getpid());
    const pid_t self = gettid();
    const auto own = niceOf(self);
    if (!window || !own) return;
    const int worker = std::min(*window + workerNiceIncrement, 19);
    if (worker > *own) (void)setpriority(PRIO_PROCESS, static_cast<id_t>(self), worker);
}
#else
// Elsewhere a nice value is the whole process's, the window's thread included.
void lowerToWorkerPriority() {}
#endif

}  // namespace tavren::machine
