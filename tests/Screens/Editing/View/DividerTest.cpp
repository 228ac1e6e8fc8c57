/*
 * Checks the resize bar. It fills its bounds with the style's background colour, then tiles the
 * pattern texture over them column by column from the top-left corner, cutting the last column and
 * row from the pattern's own top-left. On high density the tiles are the pattern at twice its
 * size. Only the part inside the target and the clip is covered, and bounds without area draw
 * nothing.
 */
#include "Screens/Editing/View/Divider.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "Screens/Editing/View/ViewFixtures.hpp"

namespace tavren::screens::editing::view::dividerTest {
namespace {
using namespace tavren::testing;
using graphics::TextureKind;
using primitive::Rectangle;

const config::Style& style = distinctStyle();
const graphics::TextureName pattern = TextureKind::EditScreenResizeBarPattern;

TEST(Divider, FillsThenTilesThePatternFromTheTopLeftCorner) {
    // The pattern is 10 by 4. Over 25 by 9 bounds that gives columns at x 3, 13 and 23 (10, 10 and
    // 5 wide) and rows at y 5, 9 and 13 (4, 4 and 1 high).
    RecordingCanvas canvas(false, {{pattern, {10, 4}}});
    const std::vector<DrawCall> expected = {
        SetDrawColor{style.resizeBarBackgroundColor},
        FillRect{{{3, 5}, {25, 9}}},
        // Column by column; the last column 5 pixels wide, the last row 1 pixel high, cut from the
        // pattern's top-left corner.
        Copy{pattern, Rectangle{{0, 0}, {10, 4}}, {{3, 5}, {10, 4}}},
        Copy{pattern, Rectangle{{0, 0}, {10, 4}}, {{3, 9}, {10, 4}}},
        Copy{pattern, Rectangle{{0, 0}, {10, 1}}, {{3, 13}, {10, 1}}},
        Copy{pattern, Rectangle{{0, 0}, {10, 4}}, {{13, 5}, {10, 4}}},
        Copy{pattern, Rectangle{{0, 0}, {10, 4}}, {{13, 9}, {10, 4}}},
        Copy{pattern, Rectangle{{0, 0}, {10, 1}}, {{13, 13}, {10, 1}}},
        Copy{pattern, Rectangle{{0, 0}, {5, 4}}, {{23, 5}, {5, 4}}},
        Copy{pattern, Rectangle{{0, 0}, {5, 4}}, {{23, 9}, {5, 4}}},
        Copy{pattern, Rectangle{{0, 0}, {5, 1}}, {{23, 13}, {5, 1}}},
    };
    EXPECT_EQ(drawn(canvas, Divider{}, {{3, 5}, {25, 9}}), expected);
}

TEST(Divider, HighDensityTilesTheDoubleSizePatternOverTheDoubledBounds) {
    // Doubled, a tile is 20 by 8. Over 30 by 6 bounds that is one full column and a 10-wide one,
    // each cut to the 6 rows there are.
    RecordingCanvas canvas(true, {{pattern, {10, 4}}});
    const std::vector<DrawCall> expected = {
        SetDrawColor{style.resizeBarBackgroundColor},
        FillRect{{{6, 10}, {30, 6}}},
        Copy{pattern, Rectangle{{0, 0}, {20, 6}}, {{6, 10}, {20, 6}}},
        Copy{pattern, Rectangle{{0, 0}, {10, 6}}, {{26, 10}, {10, 6}}},
    };
    EXPECT_EQ(drawn(canvas, Divider{}, {{6, 10}, {30, 6}}), expected);
}

// A resize bar 2^31 pixels high (a style size) in an 800 by 600 window: the fill and the tiles cover what
// the window shows, no more.
TEST(Divider, AHugeBarDrawsOnlyItsVisiblePart) {
    RecordingCanvas canvas(false, {{pattern, {10, 4}}});
    canvas.setTargetSize({800, 600});
    const Rectangle bar{{0, 550}, {800, std::int64_t{1} << 31}};
    const std::vector<DrawCall>& calls = drawn(canvas, Divider{}, bar);
    ASSERT_GE(calls.size(), 2U);
    EXPECT_EQ(calls[1], DrawCall(FillRect{{{0, 550}, {800, 50}}}));
    // 600 − 550 leaves 50 visible rows of pixels: 12 whole tiles of 4 and a 13th at 598, drawn
    // whole past the window's edge. There are 800 / 10 columns.
    EXPECT_EQ(calls.size(), 2U + 80U * 13U) << "80 columns of 13 rows, the last row at 598";
    EXPECT_EQ(calls.back(), DrawCall(Copy{pattern, Rectangle{{0, 0}, {10, 4}}, {{790, 598}, {10, 4}}}));
    // A clip ending at 500 leaves the bar at 550 wholly outside, so not even the colour is set.
    canvas.setClip(Rectangle{{0, 0}, {800, 500}});
    EXPECT_TRUE(drawn(canvas, Divider{}, bar).empty()) << "nothing of the bar is visible";
}

TEST(Divider, BoundsWithoutAreaDrawNothing) {
    // Zero height, zero width and a negative width each count as no area.
    for (const Rectangle& bounds :
         {Rectangle{{3, 5}, {25, 0}}, Rectangle{{3, 5}, {0, 9}}, Rectangle{{3, 5}, {-4, 9}}}) {
        SCOPED_TRACE(::testing::PrintToString(bounds));
        // Without a pattern texture: nothing is even looked up.
        RecordingCanvas canvas;
        EXPECT_TRUE(drawn(canvas, Divider{}, bounds).empty());
    }
}

}  // namespace
}  // namespace tavren::screens::editing::view::dividerTest
