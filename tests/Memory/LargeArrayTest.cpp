#include "Memory/LargeArray.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tavren::memory::largeArrayTest {
namespace {
// Whether every page under bytes `from` to `to` - 1 of `memory` is in memory.
bool resident(const std::byte* memory, std::size_t from, std::size_t to) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto first = (reinterpret_cast<std::uintptr_t>(memory) + from) / page * page;
    const auto end = reinterpret_cast<std::uintptr_t>(memory) + to;
    std::vector<unsigned char> pages((end - first + page - 1) / page);
    if (::mincore(reinterpret_cast<void*>(first), end - first, pages.data()) != 0) return false;
    for (const unsigned char p : pages) {
        if ((p & 1) == 0) return false;
    }
    return true;
}

// A reader obtains the pages of its own piece before it copies into them, so that no page fault is taken inside the
// read; the rest of the array stays untouched until its own reader comes.
TEST(LargeArray, PagesOfAPieceAreObtainedBeforeItIsWritten) {
#ifndef MADV_POPULATE_WRITE
    GTEST_SKIP() << "no way to map a range's pages in one call here";
#endif
    constexpr std::size_t mib = std::size_t{1} << 20;
    const auto array = allocateArray<std::byte>(32 * mib);
    const std::span<std::byte> whole(array.get(), 32 * mib);
    obtainPagesOf(whole, 3 * mib + 100, 9 * mib + 7);
    EXPECT_TRUE(resident(array.get(), 3 * mib + 100, 9 * mib + 7));
    EXPECT_FALSE(resident(array.get(), 16 * mib, 32 * mib));
    whole[32 * mib - 1] = std::byte{1};  // the whole length is usable
}
}  // namespace
}  // namespace tavren::memory::largeArrayTest
