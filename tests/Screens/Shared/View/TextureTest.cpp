/*
 * Checks the texture view against a RecordingCanvas that logs draw calls and answers texture sizes
 * from a map. render() must issue exactly one Copy of the whole texture at the bounds' top-left
 * corner, at the texture's own size, doubled at high density. The required-size queries report the
 * normal-density size, read afresh on every call.
 */
#include "Screens/Shared/View/Texture.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "Support/RecordingCanvas.hpp"

namespace tavren::screens::shared::view::textureTest {
namespace {
using graphics::Rectangle;
using graphics::TextureKind;
using graphics::TextureName;
using testing::Copy;
using testing::DrawCall;
using testing::RecordingCanvas;

const TextureName picture(TextureKind::InstructionsScreen);

// The texture keeps its own size whatever the bounds; the frame's clip, not the view, keeps it inside.
TEST(TextureView, DrawsTheTextureInForceWholeAtTheTopLeftCorner) {
    struct Case {
        const char* name;
        bool highDensity;
        Rectangle bounds;
        Rectangle copied;
    };
    const Case cases[] = {
        {"larger than its bounds", false, {{10, 20}, {50, 30}}, {{10, 20}, {300, 200}}},
        {"smaller than its bounds", false, {{10, 20}, {900, 700}}, {{10, 20}, {300, 200}}},
        {"high density draws the double-size texture", true, {{20, 40}, {600, 400}}, {{20, 40}, {600, 400}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCanvas canvas(c.highDensity, {{picture, {300, 200}}});
        render(graphics::RenderContext{canvas, config::defaultStyle()}, picture, c.bounds);
        // A nullopt source means the whole texture.
        EXPECT_EQ(canvas.calls(), (std::vector<DrawCall>{Copy{picture, std::nullopt, c.copied}}));
    }
}

TEST(TextureView, AsksTheNormalDensitySizeOnEveryDisplay) {
    // The canvas is of high density, yet the sizes asked for stay 300 x 200.
    RecordingCanvas textures(true, {{picture, {300, 200}}});
    presenter::LayoutContext context{textures, config::defaultStyle()};
    EXPECT_EQ(tesk::requiredWidth(picture, context), 300);
    EXPECT_EQ(tesk::requiredHeight(picture, context), 200);
    textures.setTextureSize(picture, {310, 190});
    EXPECT_EQ(tesk::requiredWidth(picture, context), 310) << "read anew at every query";
    // A texture absent from the canvas's map throws MissingKey rather than giving a size.
    EXPECT_THROW((void)tesk::requiredHeight(TextureName(TextureKind::LoadScreenFilePath), context),
                 graphics::MissingKey);
}
}  // namespace
}  // namespace tavren::screens::shared::view::textureTest
