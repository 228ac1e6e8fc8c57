/*
 * Checks that displayTEXT copies a row of textures onto a recording canvas left to right, each
 * starting where the previous one ends, all sharing one top edge. It also checks the width and
 * height helpers against those sizes, in both densities.
 */
#include "Graphics/TextureRows.hpp"

#include <gtest/gtest.h>

#include "Support/RecordingCanvas.hpp"

namespace tavren::graphics::textureRowsTest {
namespace {
using namespace tavren::testing;

TEST(TextureRows, PlacesEachTextureWhereThePreviousEndsAlignedAtTheTop) {
    const TextureName seven = TextureName::statusBarChar(U'7'), word = TextureKind::EditScreenStatusBarHertz;
    RecordingCanvas canvas(false, {{seven, {7, 12}}, {word, {9, 15}}});
    displayTEXT(canvas, {100, 5}, {seven, word, seven});
    // The x positions add up the widths: 100, then 100+7=107, then 107+9=116.
    const std::vector<DrawCall> expected = {Copy{seven, std::nullopt, {{100, 5}, {7, 12}}},
                                            Copy{word, std::nullopt, {{107, 5}, {9, 15}}},
                                            Copy{seven, std::nullopt, {{116, 5}, {7, 12}}}};
    EXPECT_EQ(canvas.calls(), expected);
    // 7+9+7=23, while an empty row measures 0.
    EXPECT_EQ(widthOfTEXT(canvas, {seven, word, seven}), 23);
    EXPECT_EQ(widthOfTEXT(canvas, {}), 0);
    // The height is the tallest texture's: max(12, 15)=15.
    EXPECT_EQ(lowDPIHeightOfTEXT(canvas, {seven, word}), 15);

    canvas.setHighDensity(true);
    // At high density the width is doubled, (7+9)*2=32, while lowDPIWidthOfTEXT stays at 16.
    EXPECT_EQ(widthOfTEXT(canvas, {seven, word}), 32);
    EXPECT_EQ(lowDPIWidthOfTEXT(canvas, {seven, word}), 16) << "window units whatever the density";
}

TEST(TextureRows, ARowWithAMissingNameDrawsNothing) {
    const TextureName seven = TextureName::statusBarChar(U'7');
    RecordingCanvas canvas(false, {{seven, {7, 12}}});
    EXPECT_THROW(displayTEXT(canvas, {0, 0}, {seven, TextureName::statusBarChar(U'x')}), MissingKey);
    // A missing name throws before anything is drawn.
    EXPECT_TRUE(canvas.calls().empty());
    // An empty row has no height and throws.
    EXPECT_THROW((void)lowDPIHeightOfTEXT(canvas, {}), InvariantFailure);
}
}  // namespace
}  // namespace tavren::graphics::textureRowsTest
