#pragma once
// Background operations: long work (loading stages, saves) runs on a thread of its own, reports
// its progress as a fraction, and ends with a result or a failure. The main thread starts it,
// polls it once per frame without waiting, and may cancel it.
#include <atomic>
#include <concepts>
#include <condition_variable>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>

#include "ProgressReporter.hpp"

namespace tavren::control::concurrent {

/// The failure that ends a cancelled action. Code between the reporter and the operation's thread
/// must let it through (rethrow it), never turn it into another failure.
class OperationCancelled : public std::runtime_error {
public:
    OperationCancelled();
};

/// The action's result.
template <class T>
struct Completed {
    T result;
};
/// The failure that ended the action, whole: rethrow it to test its kind or read its text.
struct Errored {
    std::exception_ptr exception;
};
/// The latest progress value reported by a running action.
struct Progressing {
    float progress = 0.0F;
    friend bool operator==(const Progressing&, const Progressing&) = default;
};
/// What polling an operation returns.
template <class T>
using OperationStatus = std::variant<Completed<T>, Errored, Progressing>;

namespace detail {
/// The operation's thread and whether its body has returned; kept by the thread registry until
/// joined, so no operation thread is ever detached.
struct ThreadSlot {
    std::mutex mutex;
    std::thread thread;
    std::atomic<bool> cancelRequested{false};
    std::atomic<bool> finished{false};
};
/// Joins the threads of earlier operations that have finished, then enters the slot in the
/// process-wide registry and stores in it the thread that `launch` creates. The registry joins
/// it once it has finished (at a later start, or in `cancel`). When the process exits normally,
/// operations still running are cancelled and their threads joined, so none runs on while the
/// program's static objects are destroyed (saves are waited for before that: see AudioLoading).
void registerThread(const std::shared_ptr<ThreadSlot>& slot, const std::function<std::thread()>& launch);
/// Joins the slot's thread unless another caller already did or it is the calling thread.
void joinThread(ThreadSlot& slot);

/// What the operation's thread and every copy of its handle share.
template <class T>
struct TaskState {
    /// Latest progress; one 32-bit value written and read whole, no ordering needed.
    std::atomic<float> progress{0.0F};
    std::mutex mutex;
    std::condition_variable filled;
    /// Empty while the action runs; filled exactly once with its outcome.
    std::optional<std::variant<T, std::exception_ptr>> outcome;
    std::shared_ptr<ThreadSlot> thread;
};
}  // namespace detail

/// The handle of one started operation. Copies share the operation; dropping every copy neither
/// stops the operation nor waits for it (what the action reads, it owns).
template <class T>
class IORunState {
public:
    explicit IORunState(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}
    /// The shared task: the outcome slot and the thread.
    [[nodiscard]] const std::shared_ptr<detail::TaskState<T>>& stateOf() const { return state_; }

private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

/// The running task: the outcome slot and the operation's thread.
template <class T>
[[nodiscard]] const detail::TaskState<T>& runningTaskOf(const IORunState<T>& handle) {
    return *handle.stateOf();
}
/// The latest progress value; 0.0 until the action first reports.
template <class T>
[[nodiscard]] const std::atomic<float>& progressCellOf(const IORunState<T>& handle) {
    return handle.stateOf()->progress;
}

/// The result type of an action: what it returns, `std::monostate` for an action returning nothing.
template <class F>
using ActionResult = std::conditional_t<std::is_void_v<std::invoke_result_t<F&, const ProgressReporter&>>,
                                        std::monostate, std::invoke_result_t<F&, const ProgressReporter&>>;

/// The program's background operations: one operating-system thread per started action.
class IOOperation {
public:
    template <class T>
    using Handle = IORunState<T>;

    /// Runs `action(reporter)` on a new thread and returns as soon as that thread has started.
    /// The action owns everything it captures. Throws `std::system_error` when no thread can be made.
    template <class F>
    [[nodiscard]] IORunState<ActionResult<F>> start(F action) const;

    /// `Progressing` with the latest progress while the action runs, else its outcome. Never waits.
    template <class T>
    [[nodiscard]] OperationStatus<T> poll(const IORunState<T>& handle) const;

    /// Makes the action's next progress report throw `OperationCancelled`, then waits until its
    /// thread has ended. Harmless on an ended operation. Must not be called from the action itself.
    template <class T>
    void cancel(const IORunState<T>& handle) const;
};

/// What the program asks of a background operation runner: start, poll and cancel.
template <class Ops>
concept Operation = requires(const Ops& ops, const typename Ops::template Handle<int>& handle) {
    { ops.start([](const ProgressReporter&) { return 0; }) } -> std::same_as<typename Ops::template Handle<int>>;
    { ops.poll(handle) } -> std::same_as<OperationStatus<int>>;
    ops.cancel(handle);
};
static_assert(Operation<IOOperation>);

template <class F>
IORunState<ActionResult<F>> IOOperation::start(F action) const {
    using T = ActionResult<F>;
    auto state = std::make_shared<detail::TaskState<T>>();
    auto slot = std::make_shared<detail::ThreadSlot>();
    state->thread = slot;
    std::promise<void> started;
    auto startedFuture = started.get_future();
    detail::registerThread(slot, [&] {
        return std::thread([state, slot, action = std::move(action), started = std::move(started)]() mutable {
            started.set_value();
            // The state outlives every report: this thread holds it until the action is gone.
            detail::TaskState<T>* const reported = state.get();
            const ProgressReporter reporter = [reported](float value) {
                if (reported->thread->cancelRequested.load(std::memory_order_acquire)) throw OperationCancelled();
                reported->progress.store(value, std::memory_order_relaxed);
            };
            std::optional<std::variant<T, std::exception_ptr>> outcome;
            {
                // Moved out of the thread's closure so that what the action captured is released
                // at the end of this block, before anyone can see its outcome.
                F running(std::move(action));
                try {
                    if constexpr (std::is_void_v<std::invoke_result_t<F&, const ProgressReporter&>>) {
                        running(reporter);
                        outcome.emplace(std::in_place_index<0>, std::monostate{});
                    } else {
                        outcome.emplace(std::in_place_index<0>, running(reporter));
                    }
                } catch (...) {
                    outcome.emplace(std::in_place_index<1>, std::current_exception());
                }
            }
            {
                const std::lock_guard lock(state->mutex);
                state->outcome = std::move(outcome);
            }
            state->filled.notify_all();
            state.reset();
            slot->finished.store(true, std::memory_order_release);
        });
    });
    startedFuture.wait();
    return IORunState<T>(std::move(state));
}

template <class T>
OperationStatus<T> IOOperation::poll(const IORunState<T>& handle) const {
    auto& state = *handle.stateOf();
    {
        const std::lock_guard lock(state.mutex);
        if (state.outcome) {
            if (state.outcome->index() == 0) return Completed<T>{std::get<0>(*state.outcome)};
            return Errored{std::get<1>(*state.outcome)};
        }
    }
    return Progressing{state.progress.load(std::memory_order_relaxed)};
}

template <class T>
void IOOperation::cancel(const IORunState<T>& handle) const {
    auto& state = *handle.stateOf();
    state.thread->cancelRequested.store(true, std::memory_order_release);
    {
        std::unique_lock lock(state.mutex);
        state.filled.wait(lock, [&] { return state.outcome.has_value(); });
    }
    detail::joinThread(*state.thread);
}

}  // namespace tavren::control::concurrent
