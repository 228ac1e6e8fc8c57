/*
 * Checks that LoadStageLabel picks a loading stage from each Progress message and draws that
 * stage's status texture as one copy at the rectangle's origin. Its required size is the largest
 * texture width and height across all stages, whatever the current stage is. RecordingCanvas
 * supplies the texture sizes and records the draw calls.
 */
#include "Screens/Loading/Presenter/LoadStage.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "Support/RecordingCanvas.hpp"

namespace tavren::screens::loading::presenter::loadStageTest {
namespace {
using graphics::TextureKind;
using view::LoadStage;

TEST(LoadStageLabel, TakesTheStageFromEachMessageAlone) {
    // Fields are file, segmenting and visuals fractions. A file fraction below 1, even the float
    // just under it, or NaN, gives LoadingFile whatever the others hold. With file at 1, a
    // segmenting value just above 1 or NaN still gives Segmenting, so only exactly 1.0 reaches
    // CreatingVisuals.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float f, s, v;
        LoadStage expected;
    };
    const Case cases[] = {
        {0.5F, 0.0F, 0.0F, LoadStage::LoadingFile},      {1.0F, 0.25F, 0.0F, LoadStage::Segmenting},
        {1.0F, 1.0F, 0.0F, LoadStage::CreatingVisuals},  {0.5F, 1.0F, 1.0F, LoadStage::LoadingFile},
        {0.99999994F, 1.0F, 1.0F, LoadStage::LoadingFile}, {1.0F, 1.0000001F, 0.0F, LoadStage::Segmenting},
        {nan, 1.0F, 1.0F, LoadStage::LoadingFile},        {1.0F, nan, 1.0F, LoadStage::Segmenting},
    };
    // One label through all the messages: a stage may also go back.
    shared::presenter::Reactor<shared::presenter::ScreenTypes<Progress, PresenterToModel, int, int>> label(
        LoadStageLabel{});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.f << ", " << c.s << ", " << c.v);
        // The free function stageOf and the rendered texture must agree for the same message.
        EXPECT_EQ(stageOf(Progress{"/a.wav", c.f, c.s, c.v}), c.expected);
        label.reactWithModel(Progress{"/a.wav", c.f, c.s, c.v});
        // A new canvas per case keeps calls() to this one render.
        testing::RecordingCanvas canvas(false, {{TextureKind::LoadScreenFileStatusText, {190, 18}},
                                                {TextureKind::LoadScreenClipsStatusText, {172, 18}},
                                                {TextureKind::LoadScreenVisualsStatusText, {141, 20}}});
        const auto rendering = label.productForView();
        ASSERT_TRUE(rendering);
        (*rendering)({canvas, config::defaultStyle()}, {{7, 9}, {500, 50}});
        ASSERT_EQ(canvas.calls().size(), 1U);
        const auto& copy = std::get<testing::Copy>(canvas.calls().front());
        EXPECT_EQ(copy.texture, view::statusTextureOf(c.expected));
        // The copy starts at the rectangle's corner (7, 9), not centred in its 500×50 area.
        EXPECT_EQ(copy.destination.coordinates, (graphics::Coordinates{7, 9}));
    }
}

TEST(LoadStageLabel, AsksTheLayoutForTheLargestTextInEveryStage) {
    const testing::RecordingCanvas textures(false, {{TextureKind::LoadScreenFileStatusText, {190, 18}},
                                                    {TextureKind::LoadScreenClipsStatusText, {172, 18}},
                                                    {TextureKind::LoadScreenVisualsStatusText, {141, 20}}});
    const config::Style style = config::defaultStyle();
    shared::presenter::LayoutContext context{textures, style};
    for (LoadStage stage : {LoadStage::LoadingFile, LoadStage::Segmenting, LoadStage::CreatingVisuals}) {
        SCOPED_TRACE(stage);
        // 190 comes from the file text and 20 from the visuals text, two different textures, so
        // the required size does not change with the stage.
        EXPECT_EQ(tesk::requiredWidth(LoadStageLabel{{}, stage}, context), 190);
        EXPECT_EQ(tesk::requiredHeight(LoadStageLabel{{}, stage}, context), 20);
    }
}
}  // namespace
}  // namespace tavren::screens::loading::presenter::loadStageTest
