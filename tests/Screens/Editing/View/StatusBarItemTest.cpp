/*
 * Checks the helpers the four status-bar items share. statusBarRow assembles label, separator and
 * value. renderStatusBarRow copies them left to right from the bounds' top-left corner. widestRow
 * and heightOf measure in window units. A graphics::Rendering holding any of the four items
 * reaches that item's drawing.
 */
#include "Screens/Editing/View/StatusBarItem.hpp"

#include <gtest/gtest.h>

#include "Graphics/Renderable.hpp"
#include "Screens/Editing/View/FileStatus.hpp"
#include "Screens/Editing/View/PlaybackStatus.hpp"
#include "Screens/Editing/View/SampleRate.hpp"
#include "Screens/Editing/View/SampleType.hpp"
#include "Screens/Editing/View/StatusBarFixtures.hpp"
#include "Screens/Editing/View/ViewFixtures.hpp"

namespace tavren::screens::editing::view::statusBarItemTest {
namespace {
using namespace tavren::testing;
using graphics::TextureKind;
using graphics::TextureName;

TEST(StatusBarItem, RowIsLabelSeparatorValueDrawnFromTheCorner) {
    // statusBarGlyphs turns each character of "1 %" into its glyph texture, in order.
    const graphics::TEXT row = statusBarRow(TextureKind::EditScreenStatusBarSampleRateLabel, statusBarGlyphs("1 %"));
    const graphics::TEXT expected = {
        TextureKind::EditScreenStatusBarSampleRateLabel, TextureKind::EditScreenStatusBarNameValueSeparator,
        TextureName::statusBarChar(U'1'), TextureName::statusBarChar(U' '), TextureName::statusBarChar(U'%')};
    EXPECT_EQ(row, expected);
    for (const bool highDensity : {false, true}) {
        RecordingCanvas canvas = statusBarCanvas(highDensity);
        // Taller and narrower bounds than the row: it hangs from the top edge, whole.
        renderStatusBarRow(canvas, row, {{30, 7}, {10, 500}});
        EXPECT_EQ(rowDrawn(canvas.calls(), {30, 7}), expected);
        // The row sets no colour and fills nothing, so there are exactly as many calls as
        // textures.
        EXPECT_EQ(canvas.calls().size(), expected.size()) << "no fill, no colour";
    }
}

TEST(StatusBarItem, SizesAreMeasuredInWindowUnitsWhateverTheDensity) {
    for (const bool highDensity : {false, true}) {
        const RecordingCanvas canvas = statusBarCanvas(highDensity);
        // The candidates measure 20 (the hertz word), 5 + 7 = 12 ("10" as glyphs) and 0 (the empty
        // row); the widest, 20, is returned.
        EXPECT_EQ(widestRow(canvas, {{TextureKind::EditScreenStatusBarHertz}, glyphs("10"), {}}), 20);
        EXPECT_EQ(heightOf(canvas, TextureKind::EditScreenStatusBarHertz), 18);
    }
}

TEST(StatusBarItem, TheFourItemsShareOneSequenceOfRenderings) {
    // The presenter hands the items over as renderings: each must find its own drawing, the variant of
    // the file status and the enumeration of the playback status included.
    const std::vector<graphics::Rendering> items = {FileStatus{Saved{}}, PlaybackStatus::Stopped, SampleRate{8000},
                                                    SampleType{audio::AudioSampleType::Int24}};
    RecordingCanvas canvas = statusBarCanvas();
    graphics::TEXT values;
    for (const graphics::Rendering& item : items) {
        // forget() drops the previous item's calls, so each reading sees one item's row alone.
        canvas.forget();
        render(graphics::RenderContext{canvas, distinctStyle()}, item, {{0, 0}, {100, 20}});
        // Index 2 is the first value texture after label and separator: the saved word, the
        // stopped word, the '8' of 8000 and the 24-bit type's name.
        values.push_back(rowDrawn(canvas.calls(), {0, 0}).at(2));
    }
    const graphics::TEXT expected = {TextureKind::EditScreenStatusBarSaved, TextureKind::EditScreenStatusBarStopped,
                                     TextureName::statusBarChar(U'8'),
                                     TextureName::sampleType(audio::AudioSampleType::Int24)};
    EXPECT_EQ(values, expected);
}

}  // namespace
}  // namespace tavren::screens::editing::view::statusBarItemTest
