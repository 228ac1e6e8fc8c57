#include "Control/Concurrent/Operation.hpp"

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
