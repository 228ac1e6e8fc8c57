#pragma once
// Background operations: long work (loading stages, saves) runs on a thread of its own, reports
// its progress as a fraction, and ends with a result or a failure. The main thread starts it,
// polls it once per frame without waiting, and may cancel it.
#include <atomic>
#include <concepts>
#include <condition_variable>
#include <exception>
#include <functional>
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
/// program's static objects are destroyed (saves are waited for before that: see Control/Saves).
void registerThread(const std::shared_ptr<ThreadSlot>& slot, const std::function<std::thread()>& launch);
/// Joins the slot's thread unless another caller already did or it is the calling thread.
void joinThread(ThreadSlot& slot);

/// The part of a started operation that knows its action's type.
class Task {
public:
    virtual ~Task() = default;
    /// Runs the action with the reporter on the operation's thread and keeps its outcome, or the
    /// failure it ended with; what the action captured is released before this returns.
    virtual void run(const ProgressReporter& reporter) = 0;
    /// Makes the kept outcome visible to polls and waits; called once, after run.
    virtual void publish() = 0;
};
/// Starts the operation's thread in `slot` and returns once it runs. The thread runs the task with a
/// reporter that stores into `progress` (which the task keeps alive), or throws `OperationCancelled`
/// once the slot's cancellation was requested; then it publishes the outcome, releases the task and
/// marks the slot finished. Throws `std::system_error` when no thread can be made.
void startTask(const std::shared_ptr<ThreadSlot>& slot, std::atomic<float>& progress, std::unique_ptr<Task> task);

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

    /// Waits until the action has ended, without cancelling it, and returns its outcome: `Completed` or `Errored`,
    /// never `Progressing`. Must not be called from the action itself.
    template <class T>
    [[nodiscard]] OperationStatus<T> waitFor(const IORunState<T>& handle) const;
};

/// What the program asks of a background operation runner: start, poll and cancel.
template <class Ops>
concept Operation = requires(const Ops& ops, const typename Ops::template Handle<int>& handle) {
    { ops.start([](const ProgressReporter&) { return 0; }) } -> std::same_as<typename Ops::template Handle<int>>;
    { ops.poll(handle) } -> std::same_as<OperationStatus<int>>;
    ops.cancel(handle);
};
static_assert(Operation<IOOperation>);

// ---- Details: the typed halves of the templates above; the thread itself starts in Operation.cpp. ----

namespace detail {
/// An action of type F whose result lands in the shared task state.
template <class F>
class ActionTask final : public Task {
public:
    using T = ActionResult<F>;
    ActionTask(std::shared_ptr<TaskState<T>> state, F action)
        : state_(std::move(state)), action_(std::move(action)) {}
    void run(const ProgressReporter& reporter) override {
        // Moved out so that what the action captured is released at the end of this function,
        // before anyone can see its outcome.
        F running(std::move(*action_));
        action_.reset();
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<F&, const ProgressReporter&>>) {
                running(reporter);
                outcome_.emplace(std::in_place_index<0>, std::monostate{});
            } else {
                outcome_.emplace(std::in_place_index<0>, running(reporter));
            }
        } catch (...) {
            outcome_.emplace(std::in_place_index<1>, std::current_exception());
        }
    }
    void publish() override {
        {
            const std::lock_guard lock(state_->mutex);
            state_->outcome = std::move(outcome_);
        }
        state_->filled.notify_all();
    }

private:
    std::shared_ptr<TaskState<T>> state_;
    std::optional<F> action_;
    std::optional<std::variant<T, std::exception_ptr>> outcome_;
};
}  // namespace detail

template <class F>
IORunState<ActionResult<F>> IOOperation::start(F action) const {
    using T = ActionResult<F>;
    auto state = std::make_shared<detail::TaskState<T>>();
    state->thread = std::make_shared<detail::ThreadSlot>();
    detail::startTask(state->thread, state->progress,
                      std::make_unique<detail::ActionTask<F>>(state, std::move(action)));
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
OperationStatus<T> IOOperation::waitFor(const IORunState<T>& handle) const {
    auto& state = *handle.stateOf();
    {
        std::unique_lock lock(state.mutex);
        state.filled.wait(lock, [&] { return state.outcome.has_value(); });
    }
    return poll(handle);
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
