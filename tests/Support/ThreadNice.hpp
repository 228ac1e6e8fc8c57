#pragma once
// A thread's nice value, as the kernel shows it, for tests of the priority the program's threads run at.
#include <sys/types.h>

namespace tavren::testing {
/// The nice value of the process's thread `thread` (a thread id, as gettid() gives), from
/// /proc/self/task/THREAD/stat; a failed test and 0 where that cannot be read.
[[nodiscard]] int niceOfThread(pid_t thread);
/// Sets the calling thread's nice value; a failed test where the system refuses.
void setNiceOfThisThread(int nice);
}  // namespace tavren::testing
