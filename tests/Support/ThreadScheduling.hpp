#pragma once
// How the kernel schedules one of the process's threads, for tests of the class the program's threads run in.
#include <sched.h>

#include <ostream>

namespace tavren::testing {
/// A thread's scheduling class (SCHED_OTHER, SCHED_BATCH, SCHED_IDLE...) and nice value.
struct ThreadScheduling {
    int policy = SCHED_OTHER;
    int nice = 0;
    friend bool operator==(const ThreadScheduling&, const ThreadScheduling&) = default;
};
std::ostream& operator<<(std::ostream& out, const ThreadScheduling& scheduling);
/// The calling thread's, from /proc/self/task/TID/stat; a failed test where that cannot be read.
[[nodiscard]] ThreadScheduling schedulingOfThisThread();
/// True on the process's main thread.
[[nodiscard]] bool onTheMainThread();
}  // namespace tavren::testing
