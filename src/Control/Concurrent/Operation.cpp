#include "Control/Concurrent/Operation.hpp"

#include <future>
#include <thread>
#include <vector>

namespace tavren::control::concurrent {

OperationCancelled::OperationCancelled() : std::runtime_error("OperationCancelled") {}

namespace detail {
namespace {
struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<ThreadSlot>> slots;

    // At exit: actions stop at their next progress report (they report as they work), so exit
    // waits briefly instead of abandoning threads that would run on among destroyed objects.
    // Saves never get here running: the application joins them before it returns.
    ~Registry() {
        std::vector<std::shared_ptr<ThreadSlot>> remaining;
        {
            const std::lock_guard lock(mutex);
            remaining.swap(slots);
        }
        for (const auto& slot : remaining) slot->cancelRequested.store(true, std::memory_order_release);
        for (const auto& slot : remaining) joinThread(*slot);
    }
};
Registry& registry() {
    static Registry instance;
    return instance;
}
}  // namespace

void joinThread(ThreadSlot& slot) {
    const std::lock_guard lock(slot.mutex);
    if (slot.thread.joinable() && slot.thread.get_id() != std::this_thread::get_id()) slot.thread.join();
}

void startTask(const std::shared_ptr<ThreadSlot>& slot, std::atomic<float>& progress, std::unique_ptr<Task> task) {
    std::promise<void> started;
    auto startedFuture = started.get_future();
    registerThread(slot, [&] {
        return std::thread(
            [slot, progress = &progress, task = std::move(task), started = std::move(started)]() mutable {
                started.set_value();
                ThreadSlot* const reported = slot.get();
                const ProgressReporter reporter = [reported, progress](float value) {
                    if (reported->cancelRequested.load(std::memory_order_acquire)) throw OperationCancelled();
                    progress->store(value, std::memory_order_relaxed);
                };
                task->run(reporter);
                task->publish();
                // The task holds the operation's state: let go of it before the thread counts as finished.
                task.reset();
                slot->finished.store(true, std::memory_order_release);
            });
    });
    startedFuture.wait();
}

void registerThread(const std::shared_ptr<ThreadSlot>& slot, const std::function<std::thread()>& launch) {
    auto& reg = registry();
    const std::lock_guard lock(reg.mutex);
    std::erase_if(reg.slots, [](const std::shared_ptr<ThreadSlot>& earlier) {
        if (!earlier->finished.load(std::memory_order_acquire)) return false;
        joinThread(*earlier);
        return true;
    });
    reg.slots.push_back(slot);
    try {
        const std::lock_guard slotLock(slot->mutex);
        slot->thread = launch();
    } catch (...) {
        reg.slots.pop_back();
        throw;
    }
}
}  // namespace detail

}  // namespace tavren::control::concurrent
