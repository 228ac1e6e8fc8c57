#include "Machine/Priority.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <thread>

#include "Support/ThreadNice.hpp"

namespace tavren::machine::priorityTest {
namespace {
using testing::niceOfThread;

// The nice values a worker thread saw: its own after lowering itself, that of a thread it started then, and its
// own after lowering itself again.
struct Seen {
    int lowered = 0;
    int started = 0;
    int again = 0;
};

// A thread of its own that starts at `startingNice` (absent: the one it inherits) and lowers itself.
Seen workerStartingAt(std::optional<int> startingNice) {
    Seen seen;
    std::thread worker([&] {
        if (startingNice) testing::setNiceOfThisThread(*startingNice);
        lowerToWorkerPriority();
        seen.lowered = niceOfThread(gettid());
        std::thread([&] { seen.started = niceOfThread(gettid()); }).join();
        lowerToWorkerPriority();
        seen.again = niceOfThread(gettid());
    });
    worker.join();
    return seen;
}

// The window's thread is the process's main thread, which runs the test; it never gives way itself.
TEST(WorkerPriority, AWorkerRunsBelowTheMainThreadWhichKeepsItsOwn) {
    ASSERT_EQ(gettid(), getpid());
    const int window = niceOfThread(gettid());
    const int worker = std::min(window + workerNiceIncrement, 19);
    ASSERT_GT(worker, window) << "the tests run at the lowest priority already";
    struct Case {
        const char* name;
        std::optional<int> startingNice;
        int expected;
    };
    const Case cases[] = {
        {"a fresh thread", std::nullopt, worker},
        {"a thread part of the way down", window + 1, worker},
        // Lowered further already: a worker is never raised, which would also need a privilege.
        {"a thread lower already", 19, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Seen seen = workerStartingAt(c.startingNice);
        EXPECT_EQ(seen.lowered, c.expected);
        EXPECT_EQ(seen.started, c.expected) << "a thread a worker starts inherits its priority";
        EXPECT_EQ(seen.again, c.expected) << "lowering a worker again leaves it where it was";
        EXPECT_EQ(niceOfThread(gettid()), window) << "the calling thread keeps its priority";
    }
}

}  // namespace
}  // namespace tavren::machine::priorityTest
