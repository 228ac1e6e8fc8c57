#include "Machine/Scheduling.hpp"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <optional>
#include <thread>

#include "Support/ThreadScheduling.hpp"

namespace tavren::machine::schedulingTest {
namespace {
using testing::schedulingOfThisThread;
using testing::ThreadScheduling;

// How a worker thread was scheduled: after it took the workers' class, a thread it started then, and after it
// took the class again.
struct Seen {
    ThreadScheduling worker;
    ThreadScheduling started;
    ThreadScheduling again;
};

// A thread of its own that starts in the given scheduling (absent: the one it inherits) and takes the workers'.
Seen workerStartingIn(std::optional<ThreadScheduling> starting) {
    Seen seen;
    std::thread worker([&] {
        if (starting) {
            const sched_param parameters{};
            EXPECT_EQ(sched_setscheduler(0, starting->policy, &parameters), 0);
            EXPECT_EQ(setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), starting->nice), 0);
        }
        scheduleAsWorker();
        seen.worker = schedulingOfThisThread();
        std::thread([&] { seen.started = schedulingOfThisThread(); }).join();
        scheduleAsWorker();
        seen.again = schedulingOfThisThread();
    });
    worker.join();
    return seen;
}

// The window's thread is the process's main thread, which runs the test: it stays in the ordinary class.
TEST(WorkerScheduling, AWorkerGivesWayAndItsCallerDoesNot) {
    ASSERT_TRUE(testing::onTheMainThread());
    const ThreadScheduling caller = schedulingOfThisThread();
    ASSERT_EQ(caller.policy, SCHED_OTHER);
    struct Case {
        const char* name;
        std::optional<ThreadScheduling> starting;
        ThreadScheduling expected;
    };
    const Case cases[] = {
        {"a fresh thread", std::nullopt, {SCHED_BATCH, caller.nice}},
        // The class alone changes, not the share of the processors.
        {"a thread with a nice value of its own", ThreadScheduling{SCHED_OTHER, caller.nice + 3},
         {SCHED_BATCH, caller.nice + 3}},
        // Put lower still by whoever started it: it stays there.
        {"an idle thread", ThreadScheduling{SCHED_IDLE, caller.nice}, {SCHED_IDLE, caller.nice}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Seen seen = workerStartingIn(c.starting);
        EXPECT_EQ(seen.worker, c.expected);
        EXPECT_EQ(seen.started, c.expected) << "a thread a worker starts inherits its class";
        EXPECT_EQ(seen.again, c.expected);
        EXPECT_EQ(schedulingOfThisThread(), caller) << "the calling thread keeps its own";
    }
}

}  // namespace
}  // namespace tavren::machine::schedulingTest
