/*
 * Checks the size helpers: getMaxSize and getTotalSize over lists of optional sizes, the
 * largestSize and totalSize folds from a starting value, and floorDiv on 64-bit and 128-bit
 * integers. Each table case runs under SCOPED_TRACE, so a failure names the case.
 */
#include "TESK/Internal/Util.hpp"

#include <gtest/gtest.h>

namespace tesk::internal::utilTest {
namespace {
TEST(Util, GetMaxAndTotalSize) {
    struct Case {
        const char* name;
        std::vector<OptionalSize> sizes;
        OptionalSize max, total;
    };
    const auto none = std::nullopt;
    // Absent entries are skipped by both max and total, and a result is absent only when no entry
    // is present, so {none, 0} gives 0. In "mixed", 5 + 7 + 2 = 14 and the maximum is 7.
    const Case cases[] = {
        {"empty", {}, none, none},
        {"all absent", {none, none}, none, none},
        {"absent then present", {none, 3}, 3, 3},
        {"mixed", {5, none, 7, 2}, 7, 14},
        {"negatives have no floor", {-4, -9}, -4, -13},
        {"present zero", {0, none}, 0, 0},
        {"absent then zero", {none, 0}, 0, 0},
        {"sum skips absent", {3, none, 4}, 4, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(getMaxSize(c.sizes), c.max);
        EXPECT_EQ(getTotalSize(c.sizes), c.total);
    }
}

TEST(Util, Folds) {
    EXPECT_EQ(largestSize(4, {}), 4);
    EXPECT_EQ(largestSize(1, {3, 2}), 3);
    EXPECT_EQ(largestSize(-1, {-5}), -1);
    EXPECT_EQ(totalSize(0, {}), 0);
    EXPECT_EQ(totalSize(0, {3, 4, 5}), 12);
}

TEST(Util, FloorDivRoundsTowardMinusInfinity) {
    struct Case {
        std::int64_t a, b, expected;
    };
    // {-7, 2, -4}: truncating division would give -3, but rounding toward minus infinity gives -4;
    // likewise {-1, 2} gives -1, not 0.
    const Case cases[] = {{7, 2, 3}, {-7, 2, -4}, {7, -2, -4}, {-7, -2, 3}, {6, 2, 3}, {-6, 2, -3}, {0, 2, 0}, {-1, 2, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " div " + std::to_string(c.b));
        EXPECT_EQ(floorDiv(c.a, c.b), c.expected);
    }
}

TEST(Util, FloorDivOfWideIntegersBeyondSixtyFourBits) {
    const __int128 big = __int128{1} << 100;
    // -2^100 - 1 halved toward minus infinity is -2^99 - 1, so floorDiv must work on values no
    // int64 can hold.
    EXPECT_TRUE(floorDiv<__int128>(-big - 1, 2) == -(big / 2) - 1);
    EXPECT_TRUE(floorDiv<__int128>(big + 1, -2) == -(big / 2) - 1);
    EXPECT_TRUE(floorDiv<__int128>(-big, 4) == -(big / 4));
}
}  // namespace
}  // namespace tesk::internal::utilTest
