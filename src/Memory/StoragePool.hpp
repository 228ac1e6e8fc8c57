#pragma once
// Storage for arrays that are made anew again and again at about one size, as an edit list is by every edit: the
// storage of an array nobody sees any more is kept, and a later array is made in it, so that making one costs a copy
// and not fresh pages (on a virtual machine a fresh page costs far more than the copy into it).
#include <cstddef>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace tavren::memory {

/// Blocks of storage (from allocateBytes) held for reuse. A block goes back to the pool when the last copy of the
/// pointer that take gave is dropped, on the thread that drops it, under the pool's lock; beyond the blocks the pool
/// holds, the smallest is freed there and then. A thread that may neither wait on a lock nor free memory (the audio
/// device's) must therefore never drop the last copy. Any other thread takes and drops blocks freely. The pool
/// outlives every block it hands out.
class StoragePool {
public:
    /// A pool that holds at most `limit` blocks.
    explicit StoragePool(std::size_t limit);
    StoragePool(const StoragePool&) = delete;
    StoragePool& operator=(const StoragePool&) = delete;

    /// A block of at least `bytes` bytes, its content unspecified: the smallest block held that is that large, else a
    /// new one of `room` bytes (`bytes` when `room` is smaller). Throws std::bad_alloc.
    [[nodiscard]] std::shared_ptr<std::byte[]> take(std::size_t bytes, std::size_t room);
    /// An array of `count` elements in a block from take (room for `room` elements when new), none of them
    /// constructed: their values are unspecified until they are written.
    template <typename T>
    [[nodiscard]] std::shared_ptr<T[]> takeArray(std::size_t count, std::size_t room) {
        static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        std::shared_ptr<std::byte[]> bytes = take(count * sizeof(T), room * sizeof(T));
        return std::shared_ptr<T[]>(bytes, reinterpret_cast<T*>(bytes.get()));
    }
    /// Makes blocks of `bytes` bytes, and obtains their pages now (by writing them), until `count` of the blocks held
    /// are that large. Nothing where that many are held already.
    void ready(std::size_t bytes, std::size_t count);
    /// The size of each block held, in bytes.
    [[nodiscard]] std::vector<std::size_t> heldSizes() const;
    /// Frees every block held.
    void clear();

private:
    struct Block {
        std::shared_ptr<std::byte[]> memory;
        std::size_t bytes = 0;
    };
    // The block shared with a deleter that gives it back.
    std::shared_ptr<std::byte[]> handOut(Block block);
    // Holds the block; beyond the limit, frees the smallest held (after the lock is released).
    void giveBack(Block block) noexcept;

    std::size_t limit_;
    mutable std::mutex mutex_;
    std::vector<Block> held_;
};

}  // namespace tavren::memory
