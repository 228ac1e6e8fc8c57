/*
 * Tests that rendering a colour sets it as the draw colour and then fills the given bounds.
 */
#include "Screens/Shared/View/ColorFill.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "Support/RecordingCanvas.hpp"

namespace tavren::screens::shared::view::colorFillTest {
namespace {
using testing::DrawCall;
using testing::FillRect;
using testing::RecordingCanvas;
using testing::SetDrawColor;

TEST(ColorFillView, FillsItsWholeBoundsInItsColour) {
    const graphics::Color halfRed{255, 0, 0, 128};
    RecordingCanvas canvas;
    // The colour's half alpha reaches the draw colour unchanged.
    render(graphics::RenderContext{canvas, config::defaultStyle()}, halfRed, graphics::Rectangle{{3, 4}, {50, 60}});
    EXPECT_EQ(canvas.calls(), (std::vector<DrawCall>{SetDrawColor{halfRed}, FillRect{{{3, 4}, {50, 60}}}}));
}
}  // namespace
}  // namespace tavren::screens::shared::view::colorFillTest
