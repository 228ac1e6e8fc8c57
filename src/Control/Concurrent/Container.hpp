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

namespace detail {
/// `change(taken)`; when it throws, `taken` goes back into `cell` and the exception continues: the cell is never
/// left taken (the audio thread would wait for it for ever).
template <class Cell, class T, class F>
[[nodiscard]] T changedOrPutBack(Cell& cell, T& taken, F&& change) {
    try {
        return std::forward<F>(change)(std::as_const(taken));
    } catch (...) {
        cell.put(std::move(taken));
        throw;
    }
}
}  // namespace detail

/// Takes the value out of `cell` (waiting while it is taken), and puts back `change(value)`.
/// Nobody else can take or read the cell in between, so concurrent changes are never lost.
/// When `change` throws, the old value goes back and the exception continues. The old value is dropped
/// once the new one is back, so that whatever dropping it frees is freed while nobody waits for the cell.
template <class T, class F>
    requires std::convertible_to<std::invoke_result_t<F&, const T&>, T>
void modifyValue(SharedCell<T>& cell, F&& change) {
    T old = cell.take();
    T next = detail::changedOrPutBack(cell, old, std::forward<F>(change));
    cell.put(std::move(next));
}

/// As modifyValue, for a holder that must never free what a value holds (the audio thread, where freeing
/// memory or waiting on its allocator's lock is a gap in the sound): `change(value)` shares everything the
/// value holds (a copy with plain fields changed). The value taken is dropped while its successor, which
/// still holds all of it, is not yet back; once it is back this holder holds nothing, so whoever replaces it
/// later (the main thread's next edit) is the one who frees. Works on any cell with take and put.
template <class Cell, class F, class T = std::remove_cvref_t<decltype(std::declval<Cell&>().take())>>
    requires std::convertible_to<std::invoke_result_t<F&, const T&>, T>
void advanceValue(Cell& cell, F&& change) {
    std::optional<T> taken(cell.take());
    T next = detail::changedOrPutBack(cell, *taken, std::forward<F>(change));
    taken.reset();
    cell.put(std::move(next));
}

}  // namespace tavren::control::concurrent
