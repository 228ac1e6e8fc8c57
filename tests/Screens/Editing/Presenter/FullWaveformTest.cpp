/*
 * Checks the full waveform component of the editing presenter: that it starts with no segments and
 * an empty view model, that a model status decides what it draws, that it keeps only the full
 * waveform columns among view-model records, and that the frame after an edit draws the new
 * segments. Each test feeds the component in the presenter's order (status, then view input or
 * records) and then reads waveformOf.
 */
#include "Screens/Editing/Presenter/FullWaveform.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "Screens/Editing/Presenter/Fixtures.hpp"
#include "Screens/Editing/Presenter/Waveform/ViewModel.hpp"

namespace tavren::screens::editing::presenter::fullWaveformTest {
namespace {
using namespace fixtures;
using audio::Clip;
using audio::InsertedGap;
using audio::Segments;
using view::waveform::Samples;
using view::waveform::WaveformColumns;

// A status after an edit whose view start, span and visible segments differ from the whole
// recording, so a drawing that starts at 0 over the current segments is told apart from one of the
// main view.
Status editedStatus(const Segments& segments) {
    Status status;
    status.currentSegments = segments;
    // The total follows the segments: a gap of 100 and a clip of 900 give 1000.
    status.totalSamples = audio::totalLengthOf(segments);
    status.visibleSegments = Segments{InsertedGap{7}};
    status.viewStart = 123;
    status.viewSpan = 7;
    // Tests compare this pointer with the drawn clips to see that the levels are shared.
    status.representation = std::make_shared<const view::waveform::WaveformRepresentation>();
    return status;
}

TEST(PresenterFullWaveform, StartsEmpty) {
    const view::Waveform drawn = FullWaveform{}.waveformOf();
    EXPECT_TRUE(drawn.segments.empty());
    ASSERT_TRUE(drawn.clips);
    EXPECT_TRUE(drawn.clips->empty());
    EXPECT_EQ(drawn.viewModel, view::waveform::emptyWaveformViewModel);
}

TEST(PresenterFullWaveform, DrawsEverySegmentFromSampleZeroWithoutFeedback) {
    const Status status = editedStatus(Segments{InsertedGap{100}, Clip{0, 900}});
    FullWaveform component;
    component.reactWithModel(status);
    // Pointer input never shows on the full waveform.
    feed(component, {leftDown(5, 5), wheel(0, 1), keyDown(KeyName::MetaAlt)});
    const view::Waveform drawn = component.waveformOf();
    EXPECT_EQ(drawn.interactivity, view::WaveformInteractivity{view::NoInteractivity{}});
    EXPECT_EQ(drawn.segments, status.currentSegments);
    // The start stays 0 although the status's view starts at 123.
    EXPECT_EQ(drawn.start, 0);
    // The levels are shared as they came, not copied.
    EXPECT_EQ(drawn.clips, status.representation);
}

TEST(PresenterFullWaveform, TakesTheFullWaveformColumnsOnly) {
    FullWaveform component;
    const WaveformColumns full = Samples{0, 1000, 100};
    component.reactWithViewModel(ViewModelRecord{ViewModelRecord::FullWaveform{full}});
    // Records of other kinds come after the full columns and must not replace them.
    component.reactWithViewModel(ViewModelRecord{ViewModelRecord::DynamicWaveform{Samples{5, 6, 7}}});
    component.reactWithViewModel(ViewModelRecord{ViewModelRecord::PrecisionCursorState{}});
    EXPECT_EQ(component.fullWaveformViewModelOf(), full);
}

TEST(PresenterFullWaveform, AfterAnEditTheNextFrameDrawsTheNewSegmentsOverTheNewTotal) {
    // The full waveform's view-model component and the waveform, as the frame runs them: status, layout,
    // then the exchange of records.
    waveform::WaveformViewModel columns(WaveformKind::Full);
    FullWaveform component;
    layOut(columns, Rectangle{{0, 400}, {100, 60}});
    // The second pass drops the leading gap, so the total falls from 1000 to 900 and the expected
    // columns follow it.
    for (const Segments& segments : {Segments{InsertedGap{100}, Clip{0, 900}}, Segments{Clip{0, 900}}}) {
        const Status status = editedStatus(segments);
        columns.reactWithModel(status);
        component.reactWithModel(status);
        // The columns' product is handed on after the status, as in a frame.
        component.reactWithViewModel(columns.productForViewModel());
        const view::Waveform drawn = component.waveformOf();
        EXPECT_EQ(drawn.segments, segments);
        EXPECT_EQ(drawn.viewModel, (WaveformColumns{Samples{0, audio::totalLengthOf(segments), 100}}));
    }
}
}  // namespace
}  // namespace tavren::screens::editing::presenter::fullWaveformTest
