#include "Screens/Editing/Model/Model.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace tavren::screens::editing::model {
namespace {

TEST(Model, ZoomArithmeticOnWorkedNumbers) {
    struct Case {
        const char* name;
        float anchor, factor;
        SampleCount viewStart, span, total;
        std::optional<ZoomChange> expected;
    };
    const Case cases[] = {
        {"zoom in about the middle", 0.5f, 0.9f, 2000, 1000, 10000, ZoomChange{900, 50}},
        {"zoom out about the middle", 0.5f, 1.1111112f, 2000, 1000, 10000, ZoomChange{1111, -56}},
        {"zoom in about a quarter", 0.25f, 0.9f, 0, 1000, 10000, ZoomChange{900, 25}},
        {"anchor past the end, zoom in", 0.5f, 0.9f, 9990, 1000, 10000, ZoomChange{900, 0}},
        {"anchor past the end, zoom out", 0.5f, 1.1111112f, 9990, 1000, 10000, ZoomChange{1111, -111}},
        {"too narrow", 0.5f, 0.9f, 0, 110, 10000, std::nullopt},
        {"clamped to the total", 0.5f, 1.1111112f, 0, 9500, 10000, ZoomChange{10000, -528}},
        {"factor one clamps a span beyond the total", 0.5f, 1.0f, 0, 20000, 10000, ZoomChange{10000, 0}},
        {"factor one keeps a span within the total", 0.3f, 1.0f, 500, 1000, 10000, ZoomChange{1000, 0}},
        {"exactly 101 is allowed", 0.0f, 1.0f, 0, 101, 10000, ZoomChange{101, 0}},
        {"exactly 100 is refused", 0.0f, 1.0f, 0, 100, 10000, std::nullopt},
        {"NaN factor changes nothing", 0.5f, std::numeric_limits<float>::quiet_NaN(), 0, 1000, 10000, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto change = planZoom(c.anchor, c.factor, c.viewStart, c.span, c.total);
        ASSERT_EQ(change.has_value(), c.expected.has_value());
        if (change) {
            EXPECT_EQ(change->span, c.expected->span);
            EXPECT_EQ(change->shift, c.expected->shift);
        }
    }
}

TEST(Model, RintToCountRoundsTiesToEvenAndSaturates) {
    EXPECT_EQ(rintToCount(2.5f), 2);
    EXPECT_EQ(rintToCount(3.5f), 4);
    EXPECT_EQ(rintToCount(-2.5f), -2);
    EXPECT_EQ(rintToCount(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(rintToCount(std::numeric_limits<float>::infinity()), std::numeric_limits<SampleCount>::max());
    EXPECT_EQ(rintToCount(-std::numeric_limits<float>::infinity()), std::numeric_limits<SampleCount>::min());
    EXPECT_EQ(rintToCount(1e30f), std::numeric_limits<SampleCount>::max());
}

}  // namespace
}  // namespace tavren::screens::editing::model
