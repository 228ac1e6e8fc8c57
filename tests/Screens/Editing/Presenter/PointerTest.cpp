/*
 * Tests pointerInside as a half-open test: the left and top edges belong to the rectangle, but the
 * right and bottom edges do not. A rectangle at (10, 20) sized 30 by 40 holds x from 10 to 39 and
 * y from 20 to 59. No position, a rectangle without width, or the zero rectangle used before the
 * first layout holds nothing.
 */
#include "Screens/Editing/Presenter/Pointer.hpp"

#include <gtest/gtest.h>

namespace tavren::screens::editing::presenter::pointerTest {
namespace {
using primitive::Coordinates;
using primitive::Rectangle;

TEST(PresenterPointer, LeftAndTopEdgesAreInsideRightAndBottomAreNot) {
    const Rectangle bounds{{10, 20}, {30, 40}};
    struct Case {
        const char* name;
        Rectangle bounds;
        std::optional<Coordinates> position;
        bool expected;
    };
    const Case cases[] = {
        {"top-left corner", bounds, Coordinates{10, 20}, true},
        {"last column and row", bounds, Coordinates{39, 59}, true},
        {"right edge", bounds, Coordinates{40, 30}, false},
        {"bottom edge", bounds, Coordinates{20, 60}, false},
        {"left of it", bounds, Coordinates{9, 30}, false},
        {"above it", bounds, Coordinates{20, 19}, false},
        {"no position", bounds, std::nullopt, false},
        {"a rectangle without width holds nothing", Rectangle{{10, 20}, {0, 40}}, Coordinates{10, 20}, false},
        {"before the first layout", primitive::zeroRect, Coordinates{0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pointerInside(c.bounds, c.position), c.expected);
    }
}
}  // namespace
}  // namespace tavren::screens::editing::presenter::pointerTest
