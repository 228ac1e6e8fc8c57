#include "Screens/Loading/View/LoadStage.hpp"

#include <gtest/gtest.h>

#include "Support/RecordingCanvas.hpp"

namespace tavren::screens::loading::view::loadStageTest {
namespace {
using graphics::TextureKind;
using testing::Copy;
using testing::DrawCall;
using testing::RecordingCanvas;

RecordingCanvas canvasWithStatusTexts(bool highDensity) {
    return RecordingCanvas(highDensity, {{TextureKind::LoadScreenFileStatusText, {190, 18}},
                                         {TextureKind::LoadScreenClipsStatusText, {172, 18}},
                                         {TextureKind::LoadScreenVisualsStatusText, {141, 20}}});
}

// The widest text gives the width and the tallest the height, measured on the normal-density texts also on a
// high-density display.
TEST(LoadStageView, TakesTheSizeOfTheLargestTextWhateverTheDensity) {
    for (const bool highDensity : {false, true}) {
        SCOPED_TRACE(highDensity ? "high density" : "normal density");
        EXPECT_EQ(loadStageSize(canvasWithStatusTexts(highDensity)), (Dimensions{190, 20}));
    }
}

// The stage's text in force, unscaled, at the bounds' corner; the rest of the bounds is left alone.
TEST(LoadStageView, DrawsTheStagesTextAtTheCorner) {
    struct Case {
        LoadStage stage;
        bool highDensity;
        DrawCall expected;
    };
    const Case cases[] = {
        {LoadStage::LoadingFile, false, Copy{TextureKind::LoadScreenFileStatusText, std::nullopt, {{30, 200}, {190, 18}}}},
        {LoadStage::Segmenting, false, Copy{TextureKind::LoadScreenClipsStatusText, std::nullopt, {{30, 200}, {172, 18}}}},
        {LoadStage::CreatingVisuals, false,
         Copy{TextureKind::LoadScreenVisualsStatusText, std::nullopt, {{30, 200}, {141, 20}}}},
        {LoadStage::Segmenting, true, Copy{TextureKind::LoadScreenClipsStatusText, std::nullopt, {{30, 200}, {344, 36}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.stage) + (c.highDensity ? " high density" : ""));
        RecordingCanvas canvas = canvasWithStatusTexts(c.highDensity);
        const config::Style style = config::defaultStyle();
        render(graphics::RenderContext{canvas, style}, c.stage, Rectangle{{30, 200}, {400, 60}});
        EXPECT_EQ(canvas.calls(), std::vector<DrawCall>{c.expected});
    }
}
}  // namespace
}  // namespace tavren::screens::loading::view::loadStageTest
