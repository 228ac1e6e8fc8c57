#include "Machine/Scheduling.hpp"

#ifdef __linux__
#include <sched.h>
#endif

namespace tavren::machine {

void scheduleAsWorker() {
#ifdef __linux__
    // Linux schedules threads one by one: 0 names the calling thread, not the process.
    if (sched_getscheduler(0) != SCHED_OTHER) return;
    const sched_param parameters{};
    (void)sched_setscheduler(0, SCHED_BATCH, &parameters);
#endif
}

}  // namespace tavren::machine
