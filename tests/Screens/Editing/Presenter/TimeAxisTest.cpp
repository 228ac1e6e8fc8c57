/*
 * Tests the time axis presenter, built for either the dynamic or the full waveform. It reads an
 * end sample and a sample rate from each status and takes the waveform columns of its own kind.
 * The full axis ends at the total length of the current segments. The dynamic axis ends at the
 * view start plus the length of the visible segments, whatever the status span or total says.
 * sampleStatus gives deliberately conflicting fields so each test shows which one the axis uses.
 * The tests also cover drawing before any status, ignoring input and layout, and the ruler's size.
 */
#include "Screens/Editing/Presenter/TimeAxis.hpp"

#include <gtest/gtest.h>

#include "Screens/Editing/Presenter/Fixtures.hpp"

namespace tavren::screens::editing::presenter::timeAxisTest {
namespace {
using namespace fixtures;
using audio::Clip;
using audio::InsertedGap;
using audio::ReferenceGap;
using audio::Segments;
using view::waveform::Samples;
using view::waveform::WaveformColumns;

// A status whose current segments are 100, 0 and 250 samples long, whose view starts at 1000 and covers
// visible segments of 500 samples, although its span says 9999.
Status sampleStatus() {
    Status status;
    // The lengths 100, 0 and 250 add to 350, the full axis end.
    status.currentSegments = Segments{Clip{0, 100}, InsertedGap{0}, ReferenceGap{100, 250, 200}};
    // 300 plus 200 visible samples after a start of 1000 gives 1500, the dynamic axis end.
    status.visibleSegments = Segments{Clip{1000, 300}, InsertedGap{200}};
    // totalSamples and viewSpan disagree with the segments so that a test fails if the axis uses
    // them.
    status.totalSamples = 77;
    status.viewStart = 1000;
    status.viewSpan = 9999;
    status.audioSampleRate = 44100;
    return status;
}

TEST(PresenterTimeAxis, NewAxisMarksNothingYetButDraws) {
    // Both kinds start the same: end 0, rate 0 and no columns.
    for (const auto kind : {WaveformKind::Dynamic, WaveformKind::Full}) {
        const TimeAxis axis(kind);
        const view::TimeAxis drawn = axis.axisOf();
        EXPECT_EQ(drawn.endSample, 0);
        EXPECT_EQ(drawn.sampleRate, 0);
        EXPECT_EQ(drawn.viewModel, view::waveform::emptyWaveformViewModel);
        // Drawn before any status: the ruler shows only its background and border then.
        testing::RecordingCanvas canvas;
        axis.productForView()(graphics::RenderContext{canvas, config::defaultStyle()}, Rectangle{{0, 0}, {800, 25}});
        // Some drawing calls must be made even with nothing marked.
        EXPECT_FALSE(canvas.calls().empty());
    }
}

TEST(PresenterTimeAxis, EndSampleByKind) {
    struct Case {
        const char* name;
        WaveformKind kind;
        Status status;
        std::int64_t end;
    };
    Status empty = sampleStatus();
    // With no segments, the full end is 0, and the dynamic end is just the view start, 1000.
    empty.currentSegments = Segments{};
    empty.visibleSegments = Segments{};
    const Case cases[] = {
        {"full: all current segments, of every kind", WaveformKind::Full, sampleStatus(), 350},
        {"dynamic: view start plus the visible segments, whatever the span", WaveformKind::Dynamic, sampleStatus(),
         1500},
        {"full without segments", WaveformKind::Full, empty, 0},
        {"dynamic without visible segments", WaveformKind::Dynamic, empty, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TimeAxis axis(c.kind);
        axis.reactWithModel(c.status);
        EXPECT_EQ(axis.axisOf().endSample, c.end);
        EXPECT_EQ(axis.axisOf().sampleRate, 44100);
        EXPECT_EQ(axis.timeAxisKindOf(), c.kind);
    }
    TimeAxis axis(WaveformKind::Full);
    Status highest = sampleStatus();
    highest.audioSampleRate = 4294967295u;
    axis.reactWithModel(highest);
    // The largest 32-bit rate must survive unchanged into the axis.
    EXPECT_EQ(axis.timeAxisSampleRateOf(), 4294967295);
}

// One full axis through the statuses of a session: its end follows every change of the current segments,
// back to none, though it works the total out only for segments it has not measured already.
TEST(PresenterTimeAxis, TheFullAxisEndFollowsTheSegmentsFromStatusToStatus) {
    struct Step {
        const char* name;
        Segments segments;
        std::int64_t end;
    };
    const Segments first = sampleStatus().currentSegments;
    const Step steps[] = {
        {"the first status", first, 350},
        {"the same segments again", first, 350},
        {"a clip removed", Segments{Clip{0, 100}, InsertedGap{0}}, 100},
        {"equal segments in another array", Segments{Clip{0, 100}, InsertedGap{0}}, 100},
        {"a gap widened", Segments{Clip{0, 100}, InsertedGap{7}}, 107},
        {"no segments", Segments{}, 0},
        {"the first segments back", first, 350},
    };
    TimeAxis axis(WaveformKind::Full);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        Status status = sampleStatus();
        status.currentSegments = step.segments;
        axis.reactWithModel(status);
        EXPECT_EQ(axis.timeAxisEndSampleOf(), step.end);
    }
}

TEST(PresenterTimeAxis, TakesTheColumnsOfItsOwnWaveformOnly) {
    const WaveformColumns detail = Samples{1000, 500, 800};
    const WaveformColumns full = Samples{0, 90000, 800};
    const ViewModelRecord records[] = {ViewModelRecord{ViewModelRecord::DynamicWaveform{detail}},
                                       ViewModelRecord{ViewModelRecord::FullWaveform{full}},
                                       ViewModelRecord{ViewModelRecord::PrecisionCursorState{}}};
    TimeAxis dynamicAxis(WaveformKind::Dynamic);
    TimeAxis fullAxis(WaveformKind::Full);
    // Each axis gets every record, in the same order, including one with no columns at all.
    for (const auto& record : records) {
        dynamicAxis.reactWithViewModel(record);
        fullAxis.reactWithViewModel(record);
    }
    // Each axis must keep its own kind's columns, whichever record came last.
    EXPECT_EQ(dynamicAxis.timeAxisViewModelOf(), detail);
    EXPECT_EQ(fullAxis.timeAxisViewModelOf(), full);
}

TEST(PresenterTimeAxis, InputAndLayoutChangeNothing) {
    TimeAxis axis(WaveformKind::Dynamic);
    axis.reactWithModel(sampleStatus());
    feed(axis, {leftDown(5, 5), wheel(0, 1), keyDown(KeyName::KeySpace)});
    layOut(axis, Rectangle{{0, 100}, {800, 30}});
    EXPECT_EQ(axis.axisOf().endSample, 1500);
    EXPECT_EQ(axis.axisOf().sampleRate, 44100);
    // With no records fed, the columns stay empty, even after input and layout.
    EXPECT_EQ(axis.axisOf().viewModel, view::waveform::emptyWaveformViewModel);
}

TEST(PresenterTimeAxis, BothKindsAskTheRulersHeightAndNoWidth) {
    AnyTextureSizes textures;
    // The ruler's height is that of the low-density '8' glyph plus 8, with no width asked.
    const auto eight = textures.lowDensitySizeOf(graphics::TextureName::axisText(U'8'));
    const auto rulerSizes = std::make_pair(tesk::OptionalSize{}, tesk::OptionalSize{eight.height + 8});
    for (const auto kind : {WaveformKind::Dynamic, WaveformKind::Full}) {
        TimeAxis axis(kind);
        EXPECT_EQ(requiredSizes(axis, textures), rulerSizes);
        // A status does not change the size asked.
        axis.reactWithModel(sampleStatus());
        EXPECT_EQ(requiredSizes(axis, textures), rulerSizes);
    }
}
}  // namespace
}  // namespace tavren::screens::editing::presenter::timeAxisTest
