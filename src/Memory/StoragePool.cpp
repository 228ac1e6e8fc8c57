/*
 * Lends out blocks from allocateBytes and takes them back for reuse, all held in held_ under
 * mutex_. take picks the smallest held block that is large enough, or allocates one of max(bytes,
 * room). handOut wraps the block in a shared_ptr whose deleter calls giveBack. giveBack returns
 * the block to held_ and, once past limit_, frees the smallest. ready fills held_ ahead of time
 * with blocks whose pages are already written.
 */
#include "Memory/StoragePool.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Memory/LargeArray.hpp"

namespace tavren::memory {

StoragePool::StoragePool(std::size_t limit) : limit_(limit) {
    // giveBack pushes before it evicts, so held_ reaches at most limit_ + 1 entries.
    held_.reserve(limit_ + 1);  // giving back never allocates
}

std::shared_ptr<std::byte[]> StoragePool::take(std::size_t bytes, std::size_t room) {
    Block block;
    {
        const std::lock_guard lock(mutex_);
        auto best = held_.end();
        for (auto it = held_.begin(); it != held_.end(); ++it) {
            // Best fit: with 1, 4 and 2 MiB held, a request for 1.5 MiB takes the 2 MiB block and
            // leaves the 4 MiB one for larger requests.
            if (it->bytes >= bytes && (best == held_.end() || it->bytes < best->bytes)) best = it;
        }
        if (best != held_.end()) {
            block = std::move(*best);
            held_.erase(best);
        }
    }
    if (!block.memory) {
        // A new block gets `room` bytes so that later, slightly larger requests still fit it:
        // take(100, 4096) allocates 4096.
        block.bytes = std::max(bytes, room);
        block.memory = allocateBytes(block.bytes);
    }
    return handOut(std::move(block));
}

void StoragePool::ready(std::size_t bytes, std::size_t count) {
    std::size_t large = 0;
    {
        const std::lock_guard lock(mutex_);
        // Counts every held block at least `bytes` large, not only those of exactly that size.
        large = static_cast<std::size_t>(
            std::count_if(held_.begin(), held_.end(), [&](const Block& block) { return block.bytes >= bytes; }));
    }
    for (; large < count; ++large) {
        Block made{allocateBytes(bytes), bytes};
        std::memset(made.memory.get(), 0, bytes);  // written once, so that its pages are obtained now
        giveBack(std::move(made));
    }
}

std::vector<std::size_t> StoragePool::heldSizes() const {
    const std::lock_guard lock(mutex_);
    std::vector<std::size_t> sizes;
    for (const Block& block : held_) sizes.push_back(block.bytes);
    return sizes;
}

void StoragePool::clear() {
    std::vector<Block> freed;   // destroyed after the lock is released
    freed.reserve(limit_ + 1);  // for held_, once swapped
    const std::lock_guard lock(mutex_);
    std::swap(freed, held_);
}

std::shared_ptr<std::byte[]> StoragePool::handOut(Block block) {
    std::byte* memory = block.memory.get();
    // The deleter ignores its pointer and gives back the whole Block. The memory is freed only
    // when giveBack later evicts that Block or the pool is cleared. Capturing `this` is why the
    // pool must outlive every handed-out pointer.
    return std::shared_ptr<std::byte[]>(memory, [this, block = std::move(block)](std::byte*) mutable {
        giveBack(std::move(block));
    });
}

void StoragePool::giveBack(Block block) noexcept {
    Block freed;  // destroyed after the lock is released
    const std::lock_guard lock(mutex_);
    held_.push_back(std::move(block));
    // If the block just returned is the smallest, it is the one freed.
    if (held_.size() > limit_) {
        const auto smallest = std::min_element(held_.begin(), held_.end(),
                                               [](const Block& a, const Block& b) { return a.bytes < b.bytes; });
        freed = std::move(*smallest);
        held_.erase(smallest);
    }
}

}  // namespace tavren::memory
