/*
 * Checks that the saturating int64 helpers for addition, multiplication, negation and float
 * conversion clamp to the type's ends instead of wrapping. Each test walks a table of cases and
 * labels failures with SCOPED_TRACE.
 */
#include "Primitive/Saturating.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace tavren::primitive::saturatingTest {
namespace {
constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();

TEST(Saturating, SumsAndProductsStopAtTheEndTheyPass) {
    struct Case {
        const char* name;
        std::int64_t a, b, sum, product;
    };
    // Worked cases: highest/2 + 1 is 2^62, and 2^62 * -3 lies below -2^63, so the product clamps
    // to lowest while the sum 2^62 - 3 is exact. In the same way, lowest * -1 is 2^63, one past
    // highest, so it clamps there.
    const Case cases[] = {
        {"small", 6, -7, -1, -42},
        {"one past the top", highest, 1, highest, highest},
        {"one past the bottom", lowest, -1, lowest, highest},
        {"opposite ends meet", highest, lowest, -1, lowest},
        {"zero times anything", 0, lowest, lowest, 0},
        {"large positive and negative", highest / 2 + 1, -3, highest / 2 - 2, lowest},
        {"two negatives", -(highest / 2), -3, -(highest / 2) - 3, highest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(saturatingAdd(c.a, c.b), c.sum);
        EXPECT_EQ(saturatingMul(c.a, c.b), c.product);
    }
}

// lowest has no positive counterpart, so negating it stops at highest, while highest negates
// exactly to lowest + 1.
TEST(Saturating, NegationOfTheLowestValueIsTheHighest) {
    EXPECT_EQ(saturatingNegate(lowest), highest);
    EXPECT_EQ(saturatingNegate(highest), lowest + 1);
    EXPECT_EQ(saturatingNegate(-5), 5);
}

TEST(Saturating, FloatsOutsideTheRangeGiveItsEnds) {
    struct Case {
        const char* name;
        float value;
        std::int64_t expected;
    };
    // Conversion truncates toward zero and maps NaN to 0. The float 2^63 is one past highest and
    // clamps, -2^63 fits exactly, and the float just below 2^63, 2^39 lower, converts without
    // loss.
    const Case cases[] = {
        {"fraction dropped", -2.75f, -2},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), 0},
        {"2^63", 9223372036854775808.0f, highest},
        {"-2^63 fits", -9223372036854775808.0f, lowest},
        {"beyond -2^63", -1e19f, lowest},
        {"infinity", std::numeric_limits<float>::infinity(), highest},
        {"minus infinity", -std::numeric_limits<float>::infinity(), lowest},
        {"largest below 2^63", 9223371487098961920.0f, 9223371487098961920},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(saturatingToInt64(c.value), c.expected);
    }
}
}  // namespace
}  // namespace tavren::primitive::saturatingTest
