#include "Screens/Editing/Presenter/AutoscrollControl/BezierCurve.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

namespace tavren::screens::editing::presenter::autoscrollcontrol::bezierCurveTest {
namespace {
using Points = std::array<Coordinates, 4>;

const BezierConfig meetExample{BezierMode::ToMeet, 1000, 10, 2, 5000, 0, 0};
const BezierConfig matchExample{BezierMode::ToMatch, 1000, 10, 3, 5000, -200, 0};

TEST(BezierCurve, ControlPointsFromTheConfiguration) {
    struct Case {
        const char* name;
        BezierConfig config;
        Points expected;
    };
    const Case cases[] = {
        {"meeting: the curve arrives level", meetExample, {{{1000, 5000}, {1010, 5000}, {1010, 1020}, {1020, 1020}}}},
        {"matching: the curve arrives along slope 1",
         matchExample,
         {{{1000, 5000}, {1015, 5000}, {1015, 815}, {1030, 830}}}},
        {"an odd extent puts the middle on the lower side",
         {BezierMode::ToMeet, 0, 5, 1, 0, 0, 0},
         {{{0, 0}, {2, 0}, {2, 5}, {5, 5}}}},
        {"a negative odd extent rounds toward minus infinity",
         {BezierMode::ToMatch, 0, -5, 1, 0, 0, 0},
         {{{0, 0}, {-3, 0}, {-3, -3}, {-5, -5}}}},
        {"no samples per second: all points share one x",
         {BezierMode::ToMatch, 700, 0, 3, 900, -50, 0},
         {{{700, 900}, {700, 900}, {700, 650}, {700, 650}}}},
        {"no duration: all points share one x",
         {BezierMode::ToMeet, 700, 48000, 0, 900, 0, 0},
         {{{700, 900}, {700, 900}, {700, 700}, {700, 700}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(makeBezier(c.config).controlPointsOf(), c.expected);
    }
}

TEST(BezierCurve, SpanAtStartHasNoInfluence) {
    BezierConfig wide = matchExample;
    wide.spanAtStart = 123456;
    EXPECT_EQ(makeBezier(wide), makeBezier(matchExample));
}

// Every term is rounded on its own, ties to even: the worked examples meet ties (127.5 -> 128, 382.5 -> 382)
// and terms rounded away from the exact polynomial's value.
TEST(BezierCurve, PointsAreBitExact) {
    struct Case {
        const char* name;
        BezierConfig config;
        float t;
        Coordinates expected;
    };
    const Case cases[] = {
        {"meeting at one half", meetExample, 0.5f, {1011, 3010}},
        {"matching at one half", matchExample, 0.5f, {1016, 2910}},
        {"meeting at 0 is the start", meetExample, 0.0f, {1000, 5000}},
        {"meeting at 1 is the end", meetExample, 1.0f, {1020, 1020}},
        {"matching at 1 is the end", matchExample, 1.0f, {1030, 830}},
        {"beyond 1 the polynomial extrapolates", meetExample, 2.0f, {1100, 20920}},
        {"below 0 the polynomial extrapolates", meetExample, -1.0f, {920, -14900}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(makeBezier(c.config)(c.t), c.expected);
    }
}

TEST(BezierCurve, EndsAsSinglePrecisionHoldsThem) {
    struct Case {
        const char* name;
        std::int64_t value, held;
    };
    const Case cases[] = {
        {"exact up to 2^24", 16777216, 16777216},
        {"2^24 + 1 goes to the even neighbour", 16777217, 16777216},
        {"a multiple of 16 between 2^27 and 2^28", 134217737, 134217744},
        {"negative values alike", -134217737, -134217744},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Start and end at the value: x of the start, y of the end through the end offset.
        const BezierCurve curve = makeBezier({BezierMode::ToMeet, c.value, 0, 2, c.value, 0, 0});
        EXPECT_EQ(curve(0.0f), (Coordinates{c.held, c.held}));
        EXPECT_EQ(curve(1.0f), (Coordinates{c.held, c.held}));
    }
}

TEST(BezierCurve, TermsBeyondTheRangeSaturateAndNotANumberCountsAsZero) {
    // Only the first control point is not zero: far below 0 its weight (1 - t)^3 is infinite in single
    // precision, while 0 times an infinite weight is not a number.
    const BezierCurve curve(Points{{{1, -1}, {0, 0}, {0, 0}, {0, 0}}});
    constexpr auto high = std::numeric_limits<std::int64_t>::max();
    constexpr auto low = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(curve(-1e13f), (Coordinates{high, low}));
    EXPECT_EQ(curve(std::numeric_limits<float>::quiet_NaN()), (Coordinates{0, 0}));
    // Two saturated terms of one sign: the sum stays at the end of the range.
    const BezierCurve twice(Points{{{1, -1}, {0, 0}, {1, -1}, {0, 0}}});
    EXPECT_EQ(twice(-1e13f), (Coordinates{high, low}));
}
}  // namespace
}  // namespace tavren::screens::editing::presenter::autoscrollcontrol::bezierCurveTest
