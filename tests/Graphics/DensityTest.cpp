/*
 * Checks isHighDensity: a display counts as high density exactly when the viewport differs from
 * the window's size in width or height, by any amount or ratio, so a minimised window whose window
 * and viewport are both 0 by 0 stays normal.
 */
#include "Graphics/Density.hpp"

#include <gtest/gtest.h>

namespace tavren::graphics::densityTest {
namespace {
TEST(Density, HighWhenTheViewportIsNotTheWindowsSize) {
    struct Case { const char* name; primitive::Dimensions window, viewport; bool high; };
    const Case cases[] = {
        {"same size", {800, 600}, {800, 600}, false},
        {"twice the pixels", {800, 600}, {1600, 1200}, true},
        {"equal widths, other heights", {800, 600}, {800, 601}, true},
        {"other widths, equal heights", {800, 600}, {799, 600}, true},
        {"a ratio that is not 2", {800, 600}, {2400, 1800}, true},
        {"a minimised window", {0, 0}, {0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isHighDensity(c.window, c.viewport), c.high);
    }
}
}  // namespace
}  // namespace tavren::graphics::densityTest
