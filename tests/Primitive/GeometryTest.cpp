/*
 * Tests rectangle helpers over 64-bit coordinates and the building of rectangles from a tesk
 * layout. Rectangles are half-open, covering x up to x + width - 1, so intersection and
 * totalIntersection give nothing when the overlap has no area, and contains excludes the right and
 * bottom edges. rectToPoly traces the covered corner pixels as a closed outline. makeBoundsRect
 * reads the guides of one bounds, and makeBoundsRects gives the rectangle of each bounds along its
 * clip chain, which totalIntersection can then fold.
 */
#include "Primitive/Geometry.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace tavren::primitive::geometryTest {
namespace {

Rectangle rect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) { return {{x, y}, {w, h}}; }

// Sharing only an edge gives nothing, and so do zero or negative sizes. At the 64-bit end,
// rect(max - 1, 0, max, 1) reaches past the type's range, yet its overlap with the span from max -
// 3 to max + 6 is found as rect(max - 1, 0, 8, 1).
TEST(Geometry, Intersection) {
    struct Case {
        const char* name;
        Rectangle a, b;
        std::optional<Rectangle> expected;
    };
    const Case cases[] = {
        {"overlapping corners", rect(0, 0, 10, 10), rect(5, 5, 10, 10), rect(5, 5, 5, 5)},
        {"one inside the other", rect(0, 0, 10, 10), rect(2, 2, 3, 3), rect(2, 2, 3, 3)},
        {"shared vertical edge", rect(0, 0, 10, 10), rect(10, 0, 10, 10), std::nullopt},
        {"shared horizontal edge", rect(0, 0, 10, 10), rect(0, 10, 10, 10), std::nullopt},
        {"apart", rect(0, 0, 10, 10), rect(50, 50, 1, 1), std::nullopt},
        {"negative coordinates", rect(-10, -10, 15, 15), rect(-20, -3, 12, 100), rect(-10, -3, 2, 8)},
        {"zero width", rect(0, 0, 0, 10), rect(0, 0, 0, 10), std::nullopt},
        {"negative height", rect(0, 0, 10, -5), rect(0, 0, 10, -5), std::nullopt},
        {"zeroRect with itself", zeroRect, zeroRect, std::nullopt},
        {"zeroRect inside", zeroRect, rect(-5, -5, 10, 10), std::nullopt},
        {"spans at the 64-bit ends",
         rect(std::numeric_limits<std::int64_t>::max() - 1, 0, std::numeric_limits<std::int64_t>::max(), 1),
         rect(std::numeric_limits<std::int64_t>::max() - 3, 0, 10, 1),
         rect(std::numeric_limits<std::int64_t>::max() - 1, 0, 8, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(intersection(c.a, c.b), c.expected);
        EXPECT_EQ(intersection(c.b, c.a), c.expected);
    }
}

// An empty list gives nothing, and a single rectangle comes back as it is, even with no area or a
// negative size. Longer lists fold left: 0 to 10, 5 to 15 and 8 to 18 narrow to columns 8 and 9,
// width 2, and once two rectangles are apart a later one that covers both cannot bring the result
// back.
TEST(Geometry, TotalIntersection) {
    struct Case {
        const char* name;
        std::vector<Rectangle> list;
        std::optional<Rectangle> expected;
    };
    const Case cases[] = {
        {"empty", {}, std::nullopt},
        {"only zeroRect", {zeroRect}, zeroRect},
        {"one with a negative size", {rect(1, 2, -3, -4)}, rect(1, 2, -3, -4)},
        {"two", {rect(0, 0, 10, 10), rect(5, 5, 10, 10)}, rect(5, 5, 5, 5)},
        {"first two apart", {rect(0, 0, 10, 10), rect(20, 0, 10, 10), rect(0, 0, 30, 10)}, std::nullopt},
        {"narrowing", {rect(0, 0, 10, 10), rect(5, 0, 10, 10), rect(8, 0, 10, 10)}, rect(8, 0, 2, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(totalIntersection(c.list), c.expected);
    }
}

// A point is inside when x <= px < x + width and y <= py < y + height; an absent point is never
// inside, and a rectangle starting at max - 1 with width max still holds max.
TEST(Geometry, ContainsTheLeftAndTopEdgesButNotTheRightAndBottom) {
    const Rectangle bounds = rect(10, 20, 30, 40);
    const auto max = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* name;
        Rectangle rectangle;
        std::optional<Coordinates> point;
        bool expected;
    };
    const Case cases[] = {
        {"top-left corner", bounds, Coordinates{10, 20}, true},
        {"last column and row", bounds, Coordinates{39, 59}, true},
        {"right edge", bounds, Coordinates{40, 30}, false},
        {"bottom edge", bounds, Coordinates{20, 60}, false},
        {"left of it", bounds, Coordinates{9, 30}, false},
        {"above it", bounds, Coordinates{20, 19}, false},
        {"no point", bounds, std::nullopt, false},
        {"a rectangle without width holds nothing", rect(10, 20, 0, 40), Coordinates{10, 20}, false},
        {"a negative height holds nothing", rect(10, 20, 30, -40), Coordinates{10, 20}, false},
        {"before the first layout", zeroRect, Coordinates{0, 0}, false},
        {"a rectangle reaching past the 64-bit end", rect(max - 1, 0, max, 1), Coordinates{max, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(contains(c.rectangle, c.point), c.expected);
    }
}

// The corners are the last covered pixels, x + width - 1 and y + height - 1, and the first corner
// is repeated to close the outline. A 1x1 rectangle collapses to one point, and zero width puts
// the right corner at x - 1; from the lowest value that wraps round to the highest.
TEST(Geometry, RectToPolyRunsClockwiseAlongTheCoveredEdges) {
    using P = std::array<Coordinates, 5>;
    EXPECT_EQ(rectToPoly(rect(10, 20, 5, 3)), (P{{{10, 20}, {14, 20}, {14, 22}, {10, 22}, {10, 20}}}));
    EXPECT_EQ(rectToPoly(rect(10, 20, 1, 1)), (P{{{10, 20}, {10, 20}, {10, 20}, {10, 20}, {10, 20}}}));
    EXPECT_EQ(rectToPoly(rect(10, 20, 0, 2)), (P{{{10, 20}, {9, 20}, {9, 21}, {10, 21}, {10, 20}}}));
    const auto min = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(rectToPoly(rect(min, 0, 0, 1))[1].x, std::numeric_limits<std::int64_t>::max());
}

// A layout whose guides stand where asked; Between guides give positions between whole pixels.
struct Guides {
    // addGuide takes the design by value and returns it along with the new id, so each call moves
    // the design in and stores what comes back.
    tesk::LayoutDesign design = tesk::emptyLayoutDesign();
    tesk::GuideId at(std::int64_t x) {
        auto [id, next] = tesk::addGuide(tesk::Absolute{x}, std::move(design));
        design = std::move(next);
        return id;
    }
    // Weights of 0.5 on each guide put the new guide halfway between the two positions.
    tesk::GuideId midway(tesk::GuideId a, tesk::GuideId b) {
        auto [id, next] = tesk::addGuide(tesk::Between{{a, 0.5}, {b, 0.5}}, std::move(design));
        design = std::move(next);
        return id;
    }
};

// Bounds take top, left, right, bottom: x comes from left, y from top, width is right - left and
// height bottom - top, so swapping left and right gives width -100. Half positions round down,
// -0.5 to -1 and 10.5 to 10, giving rect(-1, -1, 11, 11). Id 999, never added to the layout, reads
// as 0.
TEST(Geometry, MakeBoundsRectTakesTheGuidesAsTheyStand) {
    Guides g;
    const auto top = g.at(10), left = g.at(5), right = g.at(105), bottom = g.at(60);
    const auto half = g.midway(g.at(0), g.at(21));       // 10.5
    const auto belowZero = g.midway(g.at(-1), g.at(0));  // -0.5
    const tesk::Layout layout = tesk::build(g.design);

    EXPECT_EQ(makeBoundsRect(layout, tesk::Bounds(top, left, right, bottom)), rect(5, 10, 100, 50));
    EXPECT_EQ(makeBoundsRect(layout, tesk::Bounds(top, right, left, bottom)), rect(105, 10, -100, 50));
    EXPECT_EQ(makeBoundsRect(layout, tesk::Bounds(belowZero, belowZero, half, half)), rect(-1, -1, 11, 11));
    EXPECT_EQ(makeBoundsRect(layout, tesk::Bounds(999, 999, right, bottom)), rect(0, 0, 105, 60));
}

// Bounds without a clip give one rectangle, while a chained bounds gives its own rectangle and
// then each clip outward. middle has top a, left b, right d and bottom c, so it reads as rect(10,
// 0, 20, 20), and folding all three leaves rect(10, 10, 20, 10).
TEST(Geometry, MakeBoundsRectsFollowsTheClipChain) {
    Guides g;
    const auto a = g.at(0), b = g.at(10), c = g.at(20), d = g.at(30);
    const tesk::Layout layout = tesk::build(g.design);

    const tesk::Bounds alone(b, b, c, c);
    EXPECT_EQ(makeBoundsRects(layout, alone), (std::vector<Rectangle>{rect(10, 10, 10, 10)}));

    const tesk::Bounds outer(a, a, d, d);
    const tesk::Bounds middle(a, b, d, c, outer);
    const tesk::Bounds inner(b, b, d, d, middle);
    EXPECT_EQ(makeBoundsRects(layout, inner),
              (std::vector<Rectangle>{rect(10, 10, 20, 20), rect(10, 0, 20, 20), rect(0, 0, 30, 30)}));
    EXPECT_EQ(totalIntersection(makeBoundsRects(layout, inner)), rect(10, 10, 20, 10));
}

}  // namespace
}  // namespace tavren::primitive::geometryTest
