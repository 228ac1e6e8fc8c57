/*
 * Tests three coverage helpers on integer pixel rectangles. joinedFill merges two fills into one
 * rectangle when together they paint exactly that rectangle, fillOf turns a horizontal or vertical
 * line into the rectangle of pixels it covers, and thinnedColumns shortens long runs of points
 * that share a column. Each helper declines, or leaves its input as it is, once any coordinate or
 * size is not strictly between -far and far.
 */
#include "Primitive/Coverage.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

namespace tavren::primitive::coverageTest {
namespace {

// Takes x, y, width and height in that order.
Rectangle rect(Pixels x, Pixels y, Pixels w, Pixels h) { return {{x, y}, {w, h}}; }

// far is 2^23: values from -far + 1 to far - 1 are inside the exact range and far or -far are
// outside; largest probes the end of the 64-bit type.
constexpr Pixels far = Pixels{1} << 23, largest = std::numeric_limits<Pixels>::max();

// Either order gives the same fill: what the two paint together does not depend on which came first.
TEST(Coverage, JoinsTwoFillsIntoOneThatPaintsTheSamePixels) {
    struct Case {
        const char* name;
        Rectangle a, b;
        std::optional<Rectangle> opaque, translucent;
    };
    // Opaque fills join when they touch or overlap along a shared span, but translucent fills join
    // only when they touch edge to edge, so an overlap is never counted twice. For example,
    // rect(1, 2, 4, 10) and rect(3, 2, 6, 10) cover columns 1 to 8 and join opaquely as width 8.
    // Rectangles with no area or a negative size never join.
    const Case cases[] = {
        {"same rows, touching", rect(1, 2, 3, 10), rect(4, 2, 2, 10), rect(1, 2, 5, 10), rect(1, 2, 5, 10)},
        {"same rows, overlapping", rect(1, 2, 4, 10), rect(3, 2, 6, 10), rect(1, 2, 8, 10), std::nullopt},
        {"same rows, one column apart", rect(1, 2, 3, 10), rect(5, 2, 1, 10), std::nullopt, std::nullopt},
        {"same columns, touching", rect(3, 1, 2, 4), rect(3, 5, 2, 3), rect(3, 1, 2, 7), rect(3, 1, 2, 7)},
        {"same columns, overlapping", rect(3, 1, 2, 4), rect(3, 0, 2, 2), rect(3, 0, 2, 5), std::nullopt},
        {"same columns, apart", rect(3, 1, 2, 4), rect(3, 20, 2, 2), std::nullopt, std::nullopt},
        {"the same fill twice", rect(5, 5, 3, 3), rect(5, 5, 3, 3), rect(5, 5, 3, 3), std::nullopt},
        {"one inside the other", rect(5, 5, 10, 10), rect(7, 7, 2, 2), rect(5, 5, 10, 10), std::nullopt},
        {"one inside, sharing three edges", rect(5, 5, 10, 10), rect(5, 5, 10, 4), rect(5, 5, 10, 10), std::nullopt},
        {"overlapping corners", rect(0, 0, 4, 4), rect(2, 2, 4, 4), std::nullopt, std::nullopt},
        {"touching at a corner", rect(0, 0, 4, 4), rect(4, 4, 4, 4), std::nullopt, std::nullopt},
        {"same rows but one taller", rect(0, 0, 4, 4), rect(4, 0, 4, 5), std::nullopt, std::nullopt},
        {"no width", rect(3, 1, 0, 5), rect(1, 1, 2, 5), std::nullopt, std::nullopt},
        {"no width, inside the other", rect(3, 1, 0, 5), rect(0, 0, 10, 10), std::nullopt, std::nullopt},
        {"negative height", rect(8, 8, 4, -2), rect(8, 8, 4, 2), std::nullopt, std::nullopt},
        {"negative width beside", rect(8, 8, -3, 4), rect(5, 8, 3, 4), std::nullopt, std::nullopt},
        {"just within the exact range", rect(far - 1, -far + 1, 1, 2), rect(far - 3, -far + 1, 2, 2),
         rect(far - 3, -far + 1, 3, 2), rect(far - 3, -far + 1, 3, 2)},
        {"a corner past the exact range", rect(far, 1, 3, 4), rect(far - 2, 1, 2, 4), std::nullopt, std::nullopt},
        {"a corner below the exact range", rect(0, -far, 3, 4), rect(3, -far, 2, 4), std::nullopt, std::nullopt},
        {"a size past the exact range", rect(-far + 1, 6, far, 2), rect(1, 6, 2, 2), std::nullopt, std::nullopt},
        {"at the 64-bit end", rect(largest - 3, 0, 3, 1), rect(largest, 0, 3, 1), std::nullopt, std::nullopt},
    };
    // Each case is checked in both argument orders for both opacities.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(joinedFill(c.a, c.b, Opacity::opaque), c.opaque);
        EXPECT_EQ(joinedFill(c.b, c.a, Opacity::opaque), c.opaque);
        EXPECT_EQ(joinedFill(c.a, c.b, Opacity::translucent), c.translucent);
        EXPECT_EQ(joinedFill(c.b, c.a, Opacity::translucent), c.translucent);
    }
}

// A line covers both of its end pixels, so {2, 5} to {6, 5} covers five pixels, rect(2, 5, 5, 1),
// in either direction. A single point and a slanted line give nothing, and ends at -far + 1 and
// far - 1 give width 2 * far - 1.
TEST(Coverage, AStraightLineCoversTheFillBetweenItsEnds) {
    struct Case {
        const char* name;
        Line line;
        std::optional<Rectangle> expected;
    };
    const Case cases[] = {
        {"left to right", {{2, 5}, {6, 5}}, rect(2, 5, 5, 1)},
        {"right to left", {{6, 5}, {2, 5}}, rect(2, 5, 5, 1)},
        {"downward", {{3, -4}, {3, 2}}, rect(3, -4, 1, 7)},
        {"upward", {{3, 2}, {3, -4}}, rect(3, -4, 1, 7)},
        {"two pixels", {{0, 0}, {1, 0}}, rect(0, 0, 2, 1)},
        {"a single point", {{3, 5}, {3, 5}}, std::nullopt},
        {"slanted", {{0, 0}, {1, 1}}, std::nullopt},
        {"ends at the edges of the exact range", {{-far + 1, 0}, {far - 1, 0}}, rect(-far + 1, 0, 2 * far - 1, 1)},
        {"an end past the exact range", {{0, 3}, {far, 3}}, std::nullopt},
        {"an end below the exact range", {{7, -far}, {7, 0}}, std::nullopt},
        {"at the 64-bit ends", {{0, std::numeric_limits<Pixels>::min()}, {0, largest}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fillOf(c.line), c.expected);
    }
}

// A run is consecutive points with the same x. Every run of five or more points, except the last
// run, becomes four points: first, lowest y, highest y, last. So 5, 9, 2, 7, 6 gives 5, 2, 9, 6,
// and 3, 8, 5, 6, 20 gives 3, 3, 20, 20, with duplicates kept. Runs of four or fewer stay, a
// column met again after another starts a new run, and any value outside the exact range leaves
// the whole list unchanged.
TEST(Coverage, ThinsEachRunOfManyPointsInAColumnButTheLast) {
    using Points = std::vector<Coordinates>;
    struct Case {
        const char* name;
        Points points, expected;
    };
    const Case cases[] = {
        {"no points", {}, {}},
        {"one point", {{4, 4}}, {{4, 4}}},
        {"a run of four stays",
         {{1, 5}, {1, 9}, {1, 2}, {1, 7}, {2, 3}},
         {{1, 5}, {1, 9}, {1, 2}, {1, 7}, {2, 3}}},
        {"a run of five: first, lowest, highest, last",
         {{1, 5}, {1, 9}, {1, 2}, {1, 7}, {1, 6}, {2, 3}},
         {{1, 5}, {1, 2}, {1, 9}, {1, 6}, {2, 3}}},
        {"extremes first and last keep four points",
         {{10, 3}, {10, 8}, {10, 5}, {10, 6}, {10, 20}, {11, 0}},
         {{10, 3}, {10, 3}, {10, 20}, {10, 20}, {11, 0}}},
        {"a run at one height",
         {{12, 12}, {12, 12}, {12, 12}, {12, 12}, {12, 12}, {13, 2}},
         {{12, 12}, {12, 12}, {12, 12}, {12, 12}, {13, 2}}},
        {"runs in turn, a column skipped, one back to the left",
         {{1, 0}, {1, 4}, {1, 1}, {1, 3}, {1, 2}, {3, 9}, {3, 8}, {3, 7}, {3, 6}, {3, 5}, {3, 4},
          {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {5, 5}},
         {{1, 0}, {1, 0}, {1, 4}, {1, 2}, {3, 9}, {3, 4}, {3, 9}, {3, 4}, {0, 1}, {0, 1}, {0, 5}, {0, 5}, {5, 5}}},
        {"the last run keeps its points",
         {{1, 0}, {2, 5}, {2, 1}, {2, 9}, {2, 3}, {2, 7}, {2, 4}},
         {{1, 0}, {2, 5}, {2, 1}, {2, 9}, {2, 3}, {2, 7}, {2, 4}}},
        {"every point in one column",
         {{6, 1}, {6, 8}, {6, 2}, {6, 7}, {6, 3}, {6, 6}},
         {{6, 1}, {6, 8}, {6, 2}, {6, 7}, {6, 3}, {6, 6}}},
        {"a column met again after another is a run of its own",
         {{1, 1}, {1, 2}, {1, 3}, {2, 0}, {1, 4}, {1, 5}, {1, 6}, {3, 0}},
         {{1, 1}, {1, 2}, {1, 3}, {2, 0}, {1, 4}, {1, 5}, {1, 6}, {3, 0}}},
        {"negative coordinates within the exact range",
         {{-far + 1, 0}, {-far + 1, -far + 1}, {-far + 1, far - 1}, {-far + 1, 3}, {-far + 1, 2}, {0, 0}},
         {{-far + 1, 0}, {-far + 1, -far + 1}, {-far + 1, far - 1}, {-far + 1, 2}, {0, 0}}},
        {"a point past the exact range leaves every run as it is",
         {{1, 5}, {1, 9}, {1, 2}, {1, 7}, {1, 6}, {2, 3}, {far, 0}},
         {{1, 5}, {1, 9}, {1, 2}, {1, 7}, {1, 6}, {2, 3}, {far, 0}}},
        {"a height below the exact range too",
         {{1, 5}, {1, -far}, {1, 2}, {1, 7}, {1, 6}, {2, 3}},
         {{1, 5}, {1, -far}, {1, 2}, {1, 7}, {1, 6}, {2, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(thinnedColumns(c.points), c.expected);
    }
}
}  // namespace
}  // namespace tavren::primitive::coverageTest
