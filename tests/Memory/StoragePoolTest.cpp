#include "Memory/StoragePool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace tavren::memory::storagePoolTest {
namespace {

using Sizes = std::vector<std::size_t>;

// The sizes of the blocks the pool holds, smallest first.
Sizes heldOf(const StoragePool& pool) {
    Sizes sizes = pool.heldSizes();
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

// A block is taken again only once no copy of its pointer is left, and a take gets the smallest block held that is
// large enough, else a new one of the room asked for.
TEST(StoragePool, ABlockIsReusedOnlyOnceNoCopyOfItIsLeft) {
    StoragePool pool(3);
    std::shared_ptr<std::byte[]> first = pool.take(1000, 1500);
    std::byte* const firstMemory = first.get();
    std::shared_ptr<std::byte[]> copy = first;
    first.reset();
    EXPECT_TRUE(pool.heldSizes().empty());  // the copy still sees it
    std::shared_ptr<std::byte[]> other = pool.take(1000, 1500);
    EXPECT_NE(other.get(), firstMemory);
    std::byte* const otherMemory = other.get();
    copy.reset();
    EXPECT_EQ(heldOf(pool), Sizes{1500});

    // Larger than what is held: a new block, of just what is asked when the room is smaller.
    std::shared_ptr<std::byte[]> larger = pool.take(4000, 10);
    EXPECT_NE(larger.get(), firstMemory);
    EXPECT_EQ(heldOf(pool), Sizes{1500});
    other.reset();
    larger.reset();
    EXPECT_EQ(heldOf(pool), (Sizes{1500, 1500, 4000}));

    // The smallest that is large enough: one of the two of 1500, usable whole.
    const std::shared_ptr<std::byte[]> again = pool.take(1200, 9000);
    EXPECT_TRUE(again.get() == firstMemory || again.get() == otherMemory);
    std::memset(again.get(), 0x5a, 1500);
    EXPECT_EQ(heldOf(pool), (Sizes{1500, 4000}));
    const std::shared_ptr<double[]> array = pool.takeArray<double>(400, 600);
    EXPECT_EQ(heldOf(pool), Sizes{1500});  // 3200 bytes: the block of 4000
    array[399] = 1.0;
}

// Readied blocks are made once; beyond the limit, the smallest blocks given back are freed.
TEST(StoragePool, ReadiedBlocksAreMadeOnceAndAtMostTheLimitIsHeld) {
    StoragePool pool(3);
    pool.ready(8000, 2);
    EXPECT_EQ(heldOf(pool), (Sizes{8000, 8000}));
    pool.ready(8000, 2);
    pool.ready(5000, 2);  // what is held is large enough
    EXPECT_EQ(heldOf(pool), (Sizes{8000, 8000}));
    pool.ready(8000, 3);
    EXPECT_EQ(heldOf(pool), (Sizes{8000, 8000, 8000}));
    pool.clear();
    EXPECT_TRUE(pool.heldSizes().empty());

    pool.ready(8000, 2);
    {
        std::vector<std::shared_ptr<std::byte[]>> taken;
        for (const std::size_t bytes : {1000, 20000, 500, 9000, 30000}) taken.push_back(pool.take(bytes, bytes));
        EXPECT_TRUE(pool.heldSizes().empty());  // 1000 and 500 took the readied blocks
    }
    EXPECT_EQ(heldOf(pool), (Sizes{9000, 20000, 30000}));
    pool.clear();
    EXPECT_TRUE(pool.heldSizes().empty());
}

// Blocks taken, written and given back on four threads at once (ThreadSanitizer watches them change hands): a
// block is never handed to a thread while another still holds it, so what each holder wrote stays.
TEST(StoragePool, BlocksAreTakenAndGivenBackOnFourThreadsAtOnce) {
    constexpr std::size_t kib = 1024;
    StoragePool pool(3);
    pool.ready(64 * kib, 2);
    std::atomic<int> overwritten{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            std::shared_ptr<std::byte[]> previous;
            std::size_t previousBytes = 0;
            auto previousMark = std::byte{0};
            for (int round = 0; round < 50; ++round) {
                const std::size_t bytes = (32 + static_cast<std::size_t>(t * 50 + round) % 40) * kib;
                const std::shared_ptr<std::byte[]> block = pool.take(bytes, 64 * kib);
                const auto mark = static_cast<std::byte>(t * 50 + round + 1);
                std::memset(block.get(), static_cast<int>(mark), bytes);
                for (std::size_t i = 0; i < previousBytes; i += 512) {
                    if (previous[i] != previousMark) {
                        ++overwritten;
                        break;
                    }
                }
                previous = block;  // the last block goes as the next one comes
                previousBytes = bytes;
                previousMark = mark;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(overwritten.load(), 0);
    EXPECT_LE(pool.heldSizes().size(), 3U);
}

}  // namespace
}  // namespace tavren::memory::storagePoolTest
