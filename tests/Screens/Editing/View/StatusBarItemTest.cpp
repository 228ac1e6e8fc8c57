#include "Screens/Editing/View/StatusBarItem.hpp"

#include <gtest/gtest.h>

#include "Screens/Editing/View/StatusBarFixtures.hpp"

namespace tavren::screens::editing::view {
namespace {
using namespace tavren::testing;
using graphics::TextureKind;
using graphics::TextureName;

TEST(StatusBarItem, RowIsLabelSeparatorValueDrawnFromTheCorner) {
    const graphics::TEXT row = statusBarRow(TextureKind::EditScreenStatusBarSampleRateLabel, statusBarGlyphs("1 %"));
    const graphics::TEXT expected = {TextureKind::EditScreenStatusBarSampleRateLabel,
                                     TextureKind::EditScreenStatusBarNameValueSeparator, TextureName::statusBarChar(U'1'),
                                     TextureName::statusBarChar(U' '), TextureName::statusBarChar(U'%')};
    EXPECT_EQ(row, expected);
    for (const bool highDensity : {false, true}) {
        RecordingCanvas canvas = statusBarCanvas(highDensity);
        // Taller and narrower bounds than the row: it hangs from the top edge, whole.
        renderStatusBarRow(canvas, row, {{30, 7}, {10, 500}});
        EXPECT_EQ(rowDrawn(canvas.calls(), {30, 7}), expected);
        EXPECT_EQ(canvas.calls().size(), expected.size()) << "no fill, no colour";
    }
}

TEST(StatusBarItem, SizesAreMeasuredInWindowUnitsWhateverTheDensity) {
    for (const bool highDensity : {false, true}) {
        const RecordingCanvas canvas = statusBarCanvas(highDensity);
        EXPECT_EQ(widestRow(canvas, {{TextureKind::EditScreenStatusBarHertz}, glyphs("10"), {}}), 20);
        EXPECT_EQ(heightOf(canvas, TextureKind::EditScreenStatusBarHertz), 18);
    }
}

}  // namespace
}  // namespace tavren::screens::editing::view
