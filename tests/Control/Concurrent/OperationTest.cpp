/*
 * Tests IOOperation, which runs each started action on its own thread behind an IORunState handle.
 * poll gives Progressing with the last reported value, or Completed with the result, or Errored
 * with the exception. cancel makes the next progress report end the action with OperationCancelled
 * and waits for it, while waitFor blocks until the outcome. Latches and a shared promise hold each
 * action at a known point, so the tests can check progress values, kept outcomes, cancellation
 * timing, ownership of captures, and that a process exiting with an action still running ends
 * without hanging.
 */
#include "Control/Concurrent/Operation.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <latch>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tavren::control::concurrent::operationTest {
namespace {

using namespace std::chrono_literals;
constexpr auto bound = 20s;

const IOOperation ops;

// Polls until the operation has an outcome; fails the test after a bounded time.
template <class T>
OperationStatus<T> waitForOutcome(const IORunState<T>& handle) {
    // Spins on poll until the status leaves Progressing. After 20 s it adds a test failure and
    // returns the status that is still Progressing.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (true) {
        auto status = ops.poll(handle);
        if (!std::holds_alternative<Progressing>(status)) return status;
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "operation did not end in time";
            return status;
        }
        std::this_thread::yield();
    }
}

// The text of the failure held by an Errored status ("" when it is no std::exception).
std::string erroredText(const Errored& errored) {
    // Rethrows only to read the message; catch (...) covers non-standard throws such as the int in
    // FailureThatIsNoStandardExceptionIsStillRecorded.
    try {
        std::rethrow_exception(errored.exception);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "";
    }
}

// A distinct type, so tests can check that the exact exception type, not only its text, survives
// being stored as Errored.
class DiskFull : public std::runtime_error {
public:
    DiskFull() : std::runtime_error("disk full") {}
};

TEST(Operation, ReportsProgressUnchangedWhileRunning) {
    std::promise<void> release;
    auto released = release.get_future().share();
    std::latch reported(1);
    // The action reports 1.5 and then blocks, so the poll sees that value while the action still
    // runs; 1.5 also shows progress is not limited to 0 through 1.
    auto handle = ops.start([released, &reported](const ProgressReporter& progress) {
        progress(1.5F);
        reported.count_down();
        released.wait();
        return 7;
    });
    reported.wait();
    EXPECT_EQ(std::get<Progressing>(ops.poll(handle)), Progressing{1.5F});
    // progressCellOf exposes the value poll reports, holding the raw number last passed to
    // progress.
    EXPECT_EQ(progressCellOf(handle).load(), 1.5F);
    release.set_value();
    EXPECT_EQ(std::get<Completed<int>>(waitForOutcome(handle)).result, 7);
}

TEST(Operation, PollBeforeAnyReportIsProgressingZero) {
    std::promise<void> release;
    auto released = release.get_future().share();
    auto handle = ops.start([released](const ProgressReporter&) {
        released.wait();
        return std::string("done");
    });
    // With no report yet, poll gives Progressing at 0 rather than any other state.
    EXPECT_EQ(std::get<Progressing>(ops.poll(handle)), Progressing{0.0F});
    release.set_value();
    waitForOutcome(handle);
}

TEST(Operation, ProgressValuesAreNeitherCheckedNorClamped) {
    // Each value is reported after 0.5, so poll must show the latest report unchanged,
    // out-of-range 1.5 and -0.2 included.
    for (const float value : {1.5F, -0.2F, 0.0F, 1.0F}) {
        SCOPED_TRACE(value);
        std::promise<void> release;
        auto released = release.get_future().share();
        std::latch reported(1);
        auto handle = ops.start([=, &reported](const ProgressReporter& progress) {
            progress(0.5F);
            progress(value);
            reported.count_down();
            released.wait();
            return 0;
        });
        reported.wait();
        EXPECT_EQ(std::get<Progressing>(ops.poll(handle)).progress, value);
        release.set_value();
        waitForOutcome(handle);
    }
}

TEST(Operation, EndedOperationKeepsItsOutcome) {
    auto completed = ops.start([](const ProgressReporter& progress) {
        progress(0.25F);
        return std::vector<int>{1, 2, 3};
    });
    waitForOutcome(completed);
    // Repeated polls of an ended operation give the same outcome, so the first poll does not move
    // the result out.
    for (int i = 0; i < 3; ++i) {
        const auto status = ops.poll(completed);
        ASSERT_TRUE(std::holds_alternative<Completed<std::vector<int>>>(status));
        EXPECT_EQ(std::get<Completed<std::vector<int>>>(status).result, (std::vector<int>{1, 2, 3}));
    }

    // The int return type is written out because a lambda that only throws would otherwise deduce
    // void.
    auto failed = ops.start([](const ProgressReporter&) -> int { throw DiskFull(); });
    waitForOutcome(failed);
    for (int i = 0; i < 3; ++i) {
        const auto status = ops.poll(failed);
        ASSERT_TRUE(std::holds_alternative<Errored>(status));
        // The failure is kept whole: its kind can be tested and its text read.
        EXPECT_THROW(std::rethrow_exception(std::get<Errored>(status).exception), DiskFull);
        EXPECT_EQ(erroredText(std::get<Errored>(status)), "disk full");
    }
}

TEST(Operation, FailureThatIsNoStandardExceptionIsStillRecorded) {
    // 42 is no std::exception, yet Errored still holds it as an exception_ptr that rethrows as
    // int.
    auto handle = ops.start([](const ProgressReporter&) -> int { throw 42; });
    const auto status = waitForOutcome(handle);
    ASSERT_TRUE(std::holds_alternative<Errored>(status));
    EXPECT_THROW(std::rethrow_exception(std::get<Errored>(status).exception), int);
}

TEST(Operation, ActionReturningNothingCompletesWithMonostate) {
    bool ran = false;
    auto handle = ops.start([&ran](const ProgressReporter&) { ran = true; });
    // A void action yields IORunState<std::monostate>, so its outcome still carries a value type.
    static_assert(std::is_same_v<decltype(handle), IORunState<std::monostate>>);
    EXPECT_TRUE(std::holds_alternative<Completed<std::monostate>>(waitForOutcome(handle)));
    EXPECT_TRUE(ran);
}

TEST(Operation, CancelStopsRunningActionAndWaitsForItsThread) {
    std::latch running(1);
    auto threadEnded = std::make_shared<std::atomic<bool>>(false);
    auto handle = ops.start([&running, threadEnded](const ProgressReporter& progress) {
        // Its destructor sets the flag while the cancellation exception unwinds the action, so the
        // flag shows whether the action had ended before cancel returned.
        struct MarkEnded {
            std::shared_ptr<std::atomic<bool>> flag;
            ~MarkEnded() { flag->store(true); }
        } mark{threadEnded};
        running.count_down();
        for (float f = 0;; f += 1) progress(f);  // ends only by cancellation
        // Never reached; it only gives the lambda an int return type.
        return 0;
    });
    running.wait();
    ops.cancel(handle);
    // Checked right after cancel returns, with no waiting, so cancel itself must have waited for
    // the action to unwind.
    EXPECT_TRUE(threadEnded->load());
    const auto status = ops.poll(handle);
    ASSERT_TRUE(std::holds_alternative<Errored>(status));
    EXPECT_THROW(std::rethrow_exception(std::get<Errored>(status).exception), OperationCancelled);
    // OperationCancelled's what() is exactly "OperationCancelled".
    EXPECT_EQ(erroredText(std::get<Errored>(status)), "OperationCancelled");
    // Cancelling again changes nothing.
    ops.cancel(handle);
    EXPECT_THROW(std::rethrow_exception(std::get<Errored>(ops.poll(handle)).exception), OperationCancelled);
}

TEST(Operation, CancelAfterEndKeepsTheOutcome) {
    auto completed = ops.start([](const ProgressReporter& progress) {
        progress(1.0F);
        return 5;
    });
    waitForOutcome(completed);
    // Cancelling a completed or failed operation, even twice, leaves its outcome as it was.
    ops.cancel(completed);
    ops.cancel(completed);
    EXPECT_EQ(std::get<Completed<int>>(ops.poll(completed)).result, 5);

    auto failed = ops.start([](const ProgressReporter&) -> int { throw DiskFull(); });
    waitForOutcome(failed);
    ops.cancel(failed);
    EXPECT_THROW(std::rethrow_exception(std::get<Errored>(ops.poll(failed)).exception), DiskFull);
}

TEST(Operation, ActionThatNeverReportsAgainFinishesBeforeCancelReturns) {
    // Cancellation is cooperative: an action past its last report runs to its end, and cancel
    // waits for it and keeps its result.
    std::latch running(1);
    std::promise<void> release;
    auto released = release.get_future().share();
    auto handle = ops.start([&running, released](const ProgressReporter&) {
        running.count_down();
        released.wait();
        return 9;
    });
    running.wait();
    // cancel runs on another thread because it blocks until the action ends. The action never
    // calls progress again, so it returns 9 once released and keeps Completed rather than Errored.
    auto canceller = std::async(std::launch::async, [&] { ops.cancel(handle); });
    release.set_value();
    ASSERT_EQ(canceller.wait_for(bound), std::future_status::ready);
    EXPECT_EQ(std::get<Completed<int>>(ops.poll(handle)).result, 9);
}

TEST(Operation, CancelFromAnotherThreadWhileOwnerPolls) {
    std::latch running(1);
    auto handle = ops.start([&running](const ProgressReporter& progress) {
        running.count_down();
        // Steps of 0.001 keep the action reporting without end while the main thread polls and
        // another thread cancels.
        for (float f = 0;; f += 0.001F) progress(f);
        return 0;
    });
    running.wait();
    auto canceller = std::async(std::launch::async, [&] { ops.cancel(handle); });
    // The poll loop must see the Errored outcome of the concurrent cancel, with poll and cancel
    // both returning.
    const auto status = waitForOutcome(handle);
    ASSERT_EQ(canceller.wait_for(bound), std::future_status::ready);
    ASSERT_TRUE(std::holds_alternative<Errored>(status));
    EXPECT_THROW(std::rethrow_exception(std::get<Errored>(status).exception), OperationCancelled);
}

// Waiting for an operation lets it run to its end, whatever its progress reports, and gives its outcome; an ended
// operation's at once.
TEST(Operation, WaitingForAnOperationNeitherCancelsItNorPollsForIt) {
    std::latch running(1);
    std::promise<void> release;
    auto released = release.get_future().share();
    auto completing = ops.start([&running, released](const ProgressReporter& progress) {
        running.count_down();
        released.wait();
        // Each action reports progress only after the release, and waitFor must not turn that
        // report into a cancellation.
        progress(0.5F);
        return 7;
    });
    auto failing = ops.start([released](const ProgressReporter& progress) -> int {
        released.wait();
        progress(0.5F);
        throw DiskFull();
    });
    running.wait();
    auto waiter = std::async(std::launch::async, [&] { return ops.waitFor(completing); });
    // After 50 ms the waiter must still be blocked, because the action is held.
    EXPECT_EQ(waiter.wait_for(50ms), std::future_status::timeout);
    release.set_value();
    ASSERT_EQ(waiter.wait_for(bound), std::future_status::ready);
    EXPECT_EQ(std::get<Completed<int>>(waiter.get()).result, 7);
    const auto failed = ops.waitFor(failing);
    ASSERT_TRUE(std::holds_alternative<Errored>(failed));
    EXPECT_EQ(erroredText(std::get<Errored>(failed)), "disk full");
    // waitFor on an operation that has already ended returns its kept outcome at once.
    EXPECT_EQ(std::get<Completed<int>>(ops.waitFor(completing)).result, 7);
}

TEST(Operation, DroppedHandleLeavesActionRunningToItsEnd) {
    std::promise<void> release;
    auto released = release.get_future().share();
    auto finished = std::make_shared<std::promise<int>>();
    auto finishedFuture = finished->get_future();
    auto input = std::make_shared<const std::vector<int>>(std::vector<int>{4, 5, 6});
    std::weak_ptr<const std::vector<int>> inputWatch = input;
    {
        // The action holds its own copy of input, so once the test drops its pointer and the
        // handle, the vector stays alive and the action still sums 4 + 5 + 6 = 15.
        auto handle = ops.start([released, input, finished](const ProgressReporter& progress) {
            released.wait();
            progress(0.5F);
            finished->set_value((*input)[0] + (*input)[1] + (*input)[2]);
            return 0;
        });
        input.reset();
    }  // every handle dropped while the action still waits
    EXPECT_FALSE(inputWatch.expired());  // the action owns what it reads
    release.set_value();
    ASSERT_EQ(finishedFuture.wait_for(bound), std::future_status::ready);
    EXPECT_EQ(finishedFuture.get(), 15);
}

TEST(Operation, CapturesAreReleasedOnceTheOutcomeIsVisible) {
    auto input = std::make_shared<const int>(3);
    std::weak_ptr<const int> watch = input;
    // The capture is moved in, so the lambda is its only owner. Once poll shows Completed, the
    // lambda has been destroyed and watch has expired.
    auto handle = ops.start([input = std::move(input)](const ProgressReporter&) { return *input * 2; });
    EXPECT_EQ(std::get<Completed<int>>(waitForOutcome(handle)).result, 6);
    EXPECT_TRUE(watch.expired());
}

TEST(Operation, ManyOperationsRunSideBySide) {
    constexpr int count = 16;
    std::latch allStarted(count);
    std::promise<void> release;
    auto released = release.get_future().share();
    std::vector<IORunState<int>> handles;
    for (int i = 0; i < count; ++i) {
        // Each action reports its own index as progress, so each handle's poll can be matched to
        // its action.
        handles.push_back(ops.start([i, &allStarted, released](const ProgressReporter& progress) {
            progress(static_cast<float>(i));
            allStarted.count_down();
            released.wait();
            return i * i;
        }));
    }
    allStarted.wait();  // all run at once: there is no pool and no limit
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(std::get<Progressing>(ops.poll(handles[i])).progress, static_cast<float>(i));
    }
    release.set_value();
    for (int i = 0; i < count; ++i) EXPECT_EQ(std::get<Completed<int>>(waitForOutcome(handles[i])).result, i * i);
}

// A fresh process (this test program again, running only the test below) starts an operation that
// never ends by itself and exits: static destruction must cancel and join it, neither hang nor crash.
// Outside the threaded suites: under ThreadSanitizer it would only test the sanitizer's fork support.
constexpr const char* exitChildVariable = "TAVREN_OPERATION_EXIT_CHILD_FD";

TEST(ProcessExit, ChildExitsWithARunningOperation) {
    const char* fdText = std::getenv(exitChildVariable);
    // Runs only when the environment variable names a pipe descriptor, as set by the parent test
    // below.
    if (fdText == nullptr) GTEST_SKIP() << "runs only as the child of RunningOperationsDoNotHoldUpExit";
    const int fd = std::atoi(fdText);
    std::latch running(1);
    auto handle = ops.start([&running, fd](const ProgressReporter& progress) {
        running.count_down();
        // Keeps the pipe's write end open until the action ends.
        struct CloseOnEnd {
            int fd;
            // Closing the write end when the action unwinds means end of file reaches the parent
            // only after the action is gone.
            ~CloseOnEnd() { ::close(fd); }
        } closer{fd};
        for (float f = 0;; f += 1) progress(f);
        return 0;
    });
    // std::exit runs static destructors, ops's among them, while the action still loops. Exit code
    // 3 lets the parent tell a normal exit from a crash or from the 127 of a failed exec.
    running.wait();
    std::exit(3);
}

TEST(ProcessExit, RunningOperationsDoNotHoldUpExit) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // fork then exec runs this test binary again through /proc/self/exe, with a filter selecting
    // only the child test.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        // The child closes its read end and passes the write end's number in the environment.
        // _exit(127) is reached only if execl fails, and it skips the copied process's static
        // destructors.
        const std::string fd = std::to_string(fds[1]);
        ::setenv(exitChildVariable, fd.c_str(), 1);
        ::execl("/proc/self/exe", "tavren_tests", "--gtest_filter=ProcessExit.ChildExitsWithARunningOperation",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    // With the parent's write end closed just above, the child's descriptors are the only writers
    // left, so POLLIN with end of file means the child has closed them all.
    pollfd closed{fds[0], POLLIN, 0};
    // End of file arrives once the child and its operation thread are both gone.
    ASSERT_EQ(::poll(&closed, 1, 20'000), 1) << "the child did not exit";
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A signal here, such as a crash during static destruction, fails the test; otherwise the
    // status must be the 3 passed to std::exit.
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 3);
}

}  // namespace
}  // namespace tavren::control::concurrent::operationTest
