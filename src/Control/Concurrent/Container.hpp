#pragma once
// The shared state cell: one value guarded by a lock, shared by the main thread (which reads and
// replaces it) and the audio thread (which takes it for one buffer and puts the next one back).
#include <concepts>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace tavren::control::concurrent {

/// A cell that is full (one value) or empty while a holder has taken the value out. Takers and
/// readers wait while it is empty. The values are immutable; a change replaces the whole value.
template <class T>
class SharedCell {
public:
    explicit SharedCell(T value) : value_(std::move(value)) {}
    SharedCell(const SharedCell&) = delete;
    SharedCell& operator=(const SharedCell&) = delete;

    /// Waits while the cell is empty, then returns a copy of its value, leaving it in place.
    [[nodiscard]] T read() const {
        std::unique_lock lock(mutex_);
        refilled_.wait(lock, [&] { return value_.has_value(); });
        return *value_;
    }
    /// Waits while the cell is empty, then takes the value out: the cell stays empty, and every
    /// other taker and reader waits, until `put`.
    [[nodiscard]] T take() {
        std::unique_lock lock(mutex_);
        refilled_.wait(lock, [&] { return value_.has_value(); });
        T taken = std::move(*value_);
        value_.reset();
        return taken;
    }
    /// Fills the cell taken before with `value`. Only the holder that took the value calls it.
    void put(T value) {
        {
            const std::lock_guard lock(mutex_);
            value_.emplace(std::move(value));
        }
        refilled_.notify_all();
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable refilled_;
    std::optional<T> value_;
};

/// A new cell, full, holding `value`.
template <class T>
[[nodiscard]] std::shared_ptr<SharedCell<T>> create(T value) {
    return std::make_shared<SharedCell<T>>(std::move(value));
}

/// The value that `cell` holds, left in the cell; waits while the cell is taken.
template <class T>
[[nodiscard]] T readValue(const SharedCell<T>& cell) {
    return cell.read();
}

/// Takes the value out of `cell` (waiting while it is taken), and puts back `change(value)`.
/// Nobody else can take or read the cell in between, so concurrent changes are never lost.
/// When `change` throws, the old value goes back and the exception continues: the cell is never
/// left taken (the audio thread would wait for it for ever).
template <class T, class F>
    requires std::convertible_to<std::invoke_result_t<F&, const T&>, T>
void modifyValue(SharedCell<T>& cell, F&& change) {
    T old = cell.take();
    std::optional<T> next;
    try {
        next.emplace(std::forward<F>(change)(std::as_const(old)));
    } catch (...) {
        cell.put(std::move(old));
        throw;
    }
    cell.put(std::move(*next));
}

}  // namespace tavren::control::concurrent
