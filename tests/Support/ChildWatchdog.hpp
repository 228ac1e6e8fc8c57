#pragma once
// A bound on a test that waits for processes it started: past its deadline it ends them, so that a test whose
// child is stuck fails instead of hanging.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tavren::testing {
/// From construction on, waits on a thread of its own for the deadline or its destruction, whichever comes
/// first. At the deadline it kills (SIGKILL) every process whose parent is this one and says it fired.
class ChildWatchdog {
public:
    explicit ChildWatchdog(std::chrono::seconds deadline);
    ChildWatchdog(const ChildWatchdog&) = delete;
    ChildWatchdog& operator=(const ChildWatchdog&) = delete;
    ~ChildWatchdog();
    /// Whether the deadline has passed.
    [[nodiscard]] bool fired() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool fired_ = false;
    std::thread thread_;
};
}  // namespace tavren::testing
