/*
 * Tests the button icon, an image that holds one frame per button look side by side. Rendering
 * copies the frame for the look into the bounds, and the icon's size is one frame's size.
 */
#include "Screens/Shared/View/ButtonIcon.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "Support/RecordingCanvas.hpp"

namespace tavren::screens::shared::view::buttonIconTest {
namespace {
using graphics::TextureKind;
using testing::Copy;
using testing::DrawCall;
using testing::RecordingCanvas;

const TextureName saveIcon(TextureKind::EditScreenSaveIcon);

TEST(ButtonIconView, CopiesTheFrameOfTheLookAtTheBoundsSize) {
    struct Case {
        ButtonState look;
        bool highDensity;
        Rectangle bounds;
        Rectangle source;
    };
    // Frames run left to right as disabled, enabled, hovered and pressed, so at 24 wide the
    // hovered frame starts at 48. On a high-density canvas the source is twice as large, so
    // hovered starts at 96 and is 48 wide, matching the doubled bounds.
    const Case cases[] = {
        {ButtonState::Disabled, false, {{10, 5}, {24, 24}}, {{0, 0}, {24, 24}}},
        {ButtonState::Enabled, false, {{10, 5}, {24, 24}}, {{24, 0}, {24, 24}}},
        {ButtonState::Hovered, false, {{10, 5}, {24, 24}}, {{48, 0}, {24, 24}}},
        {ButtonState::Pressed, false, {{10, 5}, {24, 24}}, {{72, 0}, {24, 24}}},
        {ButtonState::Hovered, true, {{20, 10}, {48, 48}}, {{96, 0}, {48, 48}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.look << (c.highDensity ? " high density" : ""));
        RecordingCanvas canvas(c.highDensity, {{saveIcon, {96, 24}}});
        render(graphics::RenderContext{canvas, config::defaultStyle()}, ButtonIcon{saveIcon, c.look}, c.bounds);
        EXPECT_EQ(canvas.calls(), (std::vector<DrawCall>{Copy{saveIcon, c.source, c.bounds}}));
    }
}

TEST(ButtonIconView, IsAQuarterOfTheImageWideRoundedDown) {
    struct Case {
        Dimensions image;
        Dimensions frame;
    };
    // The frame width is the image width divided by four and rounded down, and the height is kept.
    // So 97 and 98 both give 24, and a 3-wide image gives a 0-wide frame.
    const Case cases[] = {{{96, 24}, {24, 24}}, {{97, 24}, {24, 24}}, {{98, 30}, {24, 30}}, {{3, 3}, {0, 3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        RecordingCanvas textures(true, {{saveIcon, c.image}});
        EXPECT_EQ(buttonIconSize(textures, saveIcon), c.frame);
    }
}
}  // namespace
}  // namespace tavren::screens::shared::view::buttonIconTest
