/*
 * Tests the loading screen's three progress-bar presenter components, readingBar, segmentingBar
 * and visualsBar. Each component takes one Progress message through reactWithModel and keeps only
 * the fraction of its own stage for the view. In layout, every bar asks for the same size: the
 * reading stage's image, grown by the inactive padding and a border.
 */
#include "Screens/Loading/Presenter/ProgressBar.hpp"

#include <gtest/gtest.h>

#include "Support/RecordingCanvas.hpp"

namespace tavren::screens::loading::presenter::progressBarTest {
namespace {
using graphics::TextureKind;
using view::ProgressBarStage;

TEST(ProgressBarComponent, EachBarTakesItsOwnStagesFractionUnchanged) {
    struct Case {
        Progress message;
        float reading, segmenting, visuals;
    };
    // The out-of-range fractions 1.5 and -0.5 come through unclamped. The final all-zero case
    // shows that a bar follows each message and does not keep its highest value.
    const Case cases[] = {
        {{"/a.wav", 1.0F, 0.25F, 0.0F}, 1.0F, 0.25F, 0.0F},
        {{"/a.wav", 1.5F, -0.5F, 0.75F}, 1.5F, -0.5F, 0.75F},
        {{"/a.wav", 0.0F, 0.0F, 0.0F}, 0.0F, 0.0F, 0.0F},
    };
    // Before any message, each bar shows zero for its own stage.
    EXPECT_EQ(readingBar.viewValue(), (view::ProgressBar{ProgressBarStage::FileLoadProgress, 0.0F}));
    EXPECT_EQ(segmentingBar.viewValue(), (view::ProgressBar{ProgressBarStage::SegmentationProgress, 0.0F}));
    EXPECT_EQ(visualsBar.viewValue(), (view::ProgressBar{ProgressBarStage::VisualsCreationProgress, 0.0F}));
    // The bars are copied into locals, so reacting changes only the copies and never the shared
    // bars.
    ProgressBar reading = readingBar, segmenting = segmentingBar, visuals = visualsBar;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Every bar gets every message, and the expectations below show that each one reads only
        // its own field.
        for (ProgressBar* bar : {&reading, &segmenting, &visuals}) bar->reactWithModel(c.message);
        EXPECT_EQ(reading.viewValue(), (view::ProgressBar{ProgressBarStage::FileLoadProgress, c.reading}));
        EXPECT_EQ(segmenting.viewValue(), (view::ProgressBar{ProgressBarStage::SegmentationProgress, c.segmenting}));
        EXPECT_EQ(visuals.viewValue(), (view::ProgressBar{ProgressBarStage::VisualsCreationProgress, c.visuals}));
    }
}

TEST(ProgressBarComponent, EveryBarAsksForTheReadingImageWithTheInactivePadding) {
    // Each bar has its own image size, yet only the reading image of 300 x 24 decides the result.
    const testing::RecordingCanvas textures(false, {{TextureKind::LoadScreenFileBarGraphic, {300, 24}},
                                                    {TextureKind::LoadScreenClipsBarGraphic, {500, 50}},
                                                    {TextureKind::LoadScreenVisualsBarGraphic, {10, 10}}});
    struct Case {
        std::uint64_t inactive, active;
        std::int64_t width, height;
    };
    // With inactive padding 4: 300 + 2 x 4 + 2 x 1 border = 310 wide and 24 + 8 + 2 = 34 high.
    // With padding 0 the size is 302 x 26. The active padding (2 or 9) has no effect.
    for (const Case& c : {Case{4, 2, 310, 34}, Case{0, 9, 302, 26}}) {
        config::Style style = config::defaultStyle();
        style.inactiveProgressBarPaddingSize = c.inactive;
        style.activeProgressBarPaddingSize = c.active;
        shared::presenter::LayoutContext context{textures, style};
        for (const ProgressBar& bar : {readingBar, segmentingBar, visualsBar}) {
            EXPECT_EQ(tesk::requiredWidth(bar, context), c.width);
            EXPECT_EQ(tesk::requiredHeight(bar, context), c.height);
        }
    }
}
}  // namespace
}  // namespace tavren::screens::loading::presenter::progressBarTest
