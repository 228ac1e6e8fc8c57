/*
 * Tests the loading progress-bar view: its requested size, how a fraction becomes image columns,
 * and the draw calls it records. A bar first fills its bounds with the background, then copies the
 * shown left part of its image inside the border and padding, then draws the border. The fraction
 * picks the state: 0 is inactive, 1 is complete, and anything else, NaN included, is active. Each
 * state has its own colours and padding, and a high-density canvas doubles the padding and the
 * border offsets.
 */
#include "Screens/Loading/View/ProgressBar.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Support/RecordingCanvas.hpp"

namespace tavren::screens::loading::view::progressBarTest {
namespace {
using graphics::Color;
using graphics::Coordinates;
using graphics::TextureKind;
using graphics::TextureName;
using testing::Copy;
using testing::DrawCall;
using testing::DrawLines;
using testing::FillRect;
using testing::RecordingCanvas;
using testing::SetDrawColor;

// Every colour is distinct, so each recorded SetDrawColor shows which state and which part it
// belongs to.
constexpr Color inactiveBackground{1, 1, 1, 255}, inactiveBorder{2, 2, 2, 255};
constexpr Color activeBackground{3, 3, 3, 255}, activeBorder{4, 4, 4, 255};
constexpr Color completeBackground{5, 5, 5, 255}, completeBorder{6, 6, 6, 255};

// Only the inactive padding varies between tests. The active padding is 2 and the complete padding
// is 3, so each state puts its image at a different origin.
config::Style barStyle(std::uint64_t inactivePadding, std::uint64_t activePadding = 2, std::uint64_t completePadding = 3) {
    config::Style style = config::defaultStyle();
    style.inactiveProgressBarBackgroundColor = inactiveBackground;
    style.inactiveProgressBarBorderColor = inactiveBorder;
    style.activeProgressBarBackgroundColor = activeBackground;
    style.activeProgressBarBorderColor = activeBorder;
    style.completeProgressBarBackgroundColor = completeBackground;
    style.completeProgressBarBorderColor = completeBorder;
    style.inactiveProgressBarPaddingSize = inactivePadding;
    style.activeProgressBarPaddingSize = activePadding;
    style.completeProgressBarPaddingSize = completePadding;
    return style;
}

// Every bar asks for the reading stage's image with the inactive padding and a one-pixel border, whatever the
// other images, the other paddings or the density.
TEST(ProgressBarView, SizeIsTheReadingImageWithInactivePaddingAndBorder) {
    struct Case {
        const char* name;
        std::uint64_t inactive, active;
        Dimensions clipsImage;
        bool highDensity;
        Dimensions expected;
    };
    // Padding 4: 300 + 8 + 2 = 310 and 24 + 8 + 2 = 34. Padding 0 gives 302 x 26. A large clips
    // image, a large active padding and high density leave the size unchanged.
    const Case cases[] = {
        {"padding 4", 4, 2, {300, 24}, false, {310, 34}},
        {"padding 0", 0, 2, {300, 24}, false, {302, 26}},
        {"other paddings and images do not count", 4, 40, {999, 99}, false, {310, 34}},
        {"high density measures the normal image", 4, 2, {300, 24}, true, {310, 34}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordingCanvas canvas(c.highDensity, {{TextureKind::LoadScreenFileBarGraphic, {300, 24}},
                                                     {TextureKind::LoadScreenClipsBarGraphic, c.clipsImage}});
        EXPECT_EQ(progressBarSize(canvas, barStyle(c.inactive, c.active)), c.expected);
    }
}

TEST(ProgressBarView, FillWidthRoundsUpTheFractionOfTheImage) {
    struct Case {
        std::int64_t width;
        float fraction;
        std::int64_t expected;
    };
    // The fill width is the product rounded up. 0.9999 x 300 = 299.97 gives 300, 0.3 gives 1, and
    // 301 x 0.5 = 150.5 gives 151. NaN gives 0. Negative values and values above 1 are not clamped
    // (-150 and 600). Infinity saturates to the largest int64_t.
    const Case cases[] = {
        {300, 0.0F, 0},     {300, 1.0F, 300},    {300, 0.9999F, 300}, {300, 0.001F, 1},
        {301, 0.5F, 151},   {300, NAN, 0},       {300, -0.5F, -150},  {300, 2.0F, 600},
        {300, INFINITY, std::numeric_limits<std::int64_t>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.fraction);
        EXPECT_EQ(fillWidthOf(c.width, c.fraction), c.expected);
    }
}

// Turns a brace list into the vector that DrawLines holds.
std::vector<Coordinates> points(std::initializer_list<Coordinates> list) { return list; }

// Background over the bounds, the shown part of the image inside border and padding, then the border: two
// brackets while inactive, a closed outline otherwise. Image 300 x 20, bounds 310 x 30 at (10, 20).
TEST(ProgressBarView, DrawsBackgroundImagePartAndBorderOfItsState) {
    // The bounds cover columns 10 to 319 and rows 20 to 49. The image starts 1 border pixel plus
    // the padding in. Inactive padding 4 puts it at (15, 25), active padding 2 at (13, 23), and
    // complete padding 3 at (14, 24).
    const TextureName image = TextureKind::LoadScreenFileBarGraphic;
    const Rectangle bounds{{10, 20}, {310, 30}};
    const auto outline = [](Color c) {
        // The closed outline repeats its first corner, so it draws five points for four edges.
        return std::vector<DrawCall>{SetDrawColor{c}, DrawLines{points({{10, 20}, {319, 20}, {319, 49}, {10, 49}, {10, 20}})}};
    };
    const auto filled = [&](Color background, Coordinates at, std::int64_t columns) {
        // The copy always starts at the image's left edge. Its destination has the same size as
        // its source, so the image is never scaled.
        return std::vector<DrawCall>{SetDrawColor{background}, FillRect{bounds},
                                     Copy{image, Rectangle{{0, 0}, {columns, 20}}, Rectangle{at, {columns, 20}}}};
    };
    const auto join = [](std::vector<DrawCall> a, const std::vector<DrawCall>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* name;
        float fraction;
        std::vector<DrawCall> expected;
    };
    // A zero-width copy is still recorded. 0.9999 already shows all 300 columns but stays active,
    // because the state follows the fraction, not the rounded column count.
    const Case cases[] = {
        {"nothing done: inactive, brackets reaching 10 in",
         0.0F,
         join(filled(inactiveBackground, {15, 25}, 0),
              {SetDrawColor{inactiveBorder}, DrawLines{points({{20, 20}, {10, 20}, {10, 49}, {20, 49}})},
               SetDrawColor{inactiveBorder}, DrawLines{points({{309, 20}, {319, 20}, {319, 49}, {309, 49}})}})},
        {"done: complete padding, the whole image", 1.0F,
         join(filled(completeBackground, {14, 24}, 300), outline(completeBorder))},
        {"almost done: every column but active", 0.9999F,
         join(filled(activeBackground, {13, 23}, 300), outline(activeBorder))},
        {"a little done shows a column", 0.001F, join(filled(activeBackground, {13, 23}, 1), outline(activeBorder))},
        {"not a number: active, nothing shown", NAN, join(filled(activeBackground, {13, 23}, 0), outline(activeBorder))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCanvas canvas(false, {{image, {300, 20}}});
        const config::Style style = barStyle(4);
        render(graphics::RenderContext{canvas, style}, ProgressBar{ProgressBarStage::FileLoadProgress, c.fraction},
               bounds);
        EXPECT_EQ(canvas.calls(), c.expected);
    }
}

// On a high-density display padding and border double (padding 4: inner origin 10 in, arms 20 in), the image
// comes from the high-density set, and the lines stay one pixel wide.
TEST(ProgressBarView, HighDensityDoublesPaddingAndBorderAndUsesTheLargeImage) {
    RecordingCanvas canvas(true, {{TextureKind::LoadScreenClipsBarGraphic, {300, 20}}});
    const config::Style style = barStyle(4);
    const Rectangle bounds{{100, 200}, {620, 60}};

    // At high density the padding of 4 becomes 8 and the border 2, so the image starts at (110,
    // 210). The high-density image is read at a height of 40. The bounds end at column 719 and row
    // 259.
    render(graphics::RenderContext{canvas, style}, ProgressBar{ProgressBarStage::SegmentationProgress, 0.0F}, bounds);

    const TextureName image = TextureKind::LoadScreenClipsBarGraphic;
    EXPECT_EQ(canvas.calls(),
              (std::vector<DrawCall>{
                  SetDrawColor{inactiveBackground}, FillRect{bounds},
                  Copy{image, Rectangle{{0, 0}, {0, 40}}, Rectangle{{110, 210}, {0, 40}}},
                  SetDrawColor{inactiveBorder}, DrawLines{points({{120, 200}, {100, 200}, {100, 259}, {120, 259}})},
                  SetDrawColor{inactiveBorder}, DrawLines{points({{699, 200}, {719, 200}, {719, 259}, {699, 259}})}}));
}

// Each stage draws its own image; arms longer than half the bar are not shortened (the brackets overlap); a
// padding beyond the integer range wraps instead of overflowing.
TEST(ProgressBarView, EdgesOfTheGeometry) {
    {
        // Visuals image, padding 4, bounds of 12 x 14: the image starts at (5, 5). Arms of 10 on a
        // 12-pixel bar put the left bracket's ends at column 10 and the right bracket's ends at
        // column 1.
        RecordingCanvas canvas(false, {{TextureKind::LoadScreenVisualsBarGraphic, {10, 4}}});
        const config::Style style = barStyle(4);
        render(graphics::RenderContext{canvas, style}, ProgressBar{ProgressBarStage::VisualsCreationProgress, 0.0F},
               Rectangle{{0, 0}, {12, 14}});
        // There are seven calls: colour, fill, copy, and then a colour before each of the two
        // brackets.
        ASSERT_EQ(canvas.calls().size(), 7U);
        EXPECT_EQ(canvas.calls()[2], DrawCall(Copy{TextureKind::LoadScreenVisualsBarGraphic, Rectangle{{0, 0}, {0, 4}},
                                                   Rectangle{{5, 5}, {0, 4}}}));
        EXPECT_EQ(canvas.calls()[4], DrawCall(DrawLines{points({{10, 0}, {0, 0}, {0, 13}, {10, 13}})}));
        EXPECT_EQ(canvas.calls()[6], DrawCall(DrawLines{points({{1, 0}, {11, 0}, {11, 13}, {1, 13}})}));
    }
    {
        RecordingCanvas canvas(false, {{TextureKind::LoadScreenFileBarGraphic, {10, 4}}});
        const config::Style style = barStyle(std::numeric_limits<std::uint64_t>::max());
        render(graphics::RenderContext{canvas, style}, ProgressBar{ProgressBarStage::FileLoadProgress, 0.0F},
               Rectangle{{0, 0}, {12, 14}});
        // Even with this padding the sequence keeps its seven calls.
        ASSERT_EQ(canvas.calls().size(), 7U);
        // A padding of 2^64 - 1 is -1 in the renderer's integers: the image at the corner, arms of length 0.
        EXPECT_EQ(canvas.calls()[2], DrawCall(Copy{TextureKind::LoadScreenFileBarGraphic, Rectangle{{0, 0}, {0, 4}},
                                                   Rectangle{{0, 0}, {0, 4}}}));
        EXPECT_EQ(canvas.calls()[4], DrawCall(DrawLines{points({{0, 0}, {0, 0}, {0, 13}, {0, 13}})}));
    }
}
}  // namespace
}  // namespace tavren::screens::loading::view::progressBarTest
