/*
 * Checks that narrowCoordinate keeps the low 32 bits of a 64-bit coordinate as a two's-complement
 * int32, so values outside the range wrap.
 */
#include "Graphics/Canvas.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace tavren::graphics::canvasTest {
namespace {
TEST(Canvas, CoordinatesKeepTheirLow32BitsOnTheWayToTheRenderer) {
    struct Case { const char* name; std::int64_t value; std::int32_t narrowed; };
    // 2^31 has low bits 0x80000000, which read as INT32_MIN, while INT32_MIN - 1 has low bits
    // 0x7FFFFFFF.
    const Case cases[] = {
        {"in range", -123, -123},
        {"2^32 + 5", (std::int64_t{1} << 32) + 5, 5},
        {"2^31 wraps to the lowest", std::int64_t{1} << 31, INT32_MIN},
        {"below the lowest wraps to the highest", std::int64_t{INT32_MIN} - 1, INT32_MAX},
        {"-2^32 is 0", -(std::int64_t{1} << 32), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(narrowCoordinate(c.value), c.narrowed);
    }
}
}  // namespace
}  // namespace tavren::graphics::canvasTest
