/*
 * Checks interactivityOf, which picks the highlight the waveform view shows from the dynamic
 * state, the sample under the pointer, the visible segments and the marking cursor. The first
 * table walks each state with and without a pointer sample, including how the removal span in the
 * operation states is bounded and clamped. The second test shows that with no visible segments
 * every state yields NoInteractivity.
 */
#include "Screens/Editing/Presenter/DynamicWaveform/Highlight.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace tavren::screens::editing::presenter::dynamicwaveform::highlightTest {
namespace {
using audio::Clip;
using audio::InsertedGap;
using audio::ReferenceGap;
using audio::Segments;
using I = view::WaveformInteractivity;
using Offset = std::optional<SampleCount>;
// Expected pointer value when no sample lies under the pointer.
constexpr Offset none = std::nullopt;

// Offsets 0 .. 99 (clip), 100 .. 149 (inserted gap), 150 .. 349 (clip).
const Segments visible{Clip{0, 100}, InsertedGap{50}, Clip{400, 200}};
// The inserted gap swapped for a reference gap, to check that truncation is offered over either
// kind of gap.
const Segments withReferenceGap{Clip{0, 100}, ReferenceGap{100, 50, 50}, Clip{400, 200}};

TEST(DynamicWaveformHighlight, InteractivityByStateAndPointer) {
    struct Case {
        const char* name;
        DynamicState state;
        Offset pointer;
        // Marking cursor as a view offset; it may lie before or past the visible range, as -500
        // and 5000 do below.
        SampleCount marking;
        Segments segments;
        I expected;
    };
    // With the pressed sample in a clip, the span runs between pointer and pressed sample, so 30
    // with 30 widens to the clip's end at 100. With it in a gap, the span runs from the marking
    // cursor, clamped to 0 .. 349: -500 gives 0 .. 130, and 5000 gives 349 while the gap's 130
    // moves on to 150. The pressed 600 clamps to 349, in a clip. While dragging, pointer and
    // pressed sample bound it whatever the marking cursor.
    const Case cases[] = {
        {"hovering", NormalIdle{}, 250, 0, visible, view::Hovering{250}},
        {"no pointer sample while hovering", NormalIdle{}, none, 0, visible, view::NoInteractivity{}},
        {"pressing", NormalPrimed{}, 250, 0, visible, view::Activating{250}},
        {"pressing outside", NormalPrimed{}, none, 0, visible, view::NoInteractivity{}},
        {"right press over a clip: to the clip's end", OperationPrimed{30}, 30, 0, visible,
         view::RemovingBetween{30, 100}},
        {"right press over a gap: from the marking cursor, clamped to the view", OperationPrimed{130}, 130, -500,
         visible, view::RemovingBetween{0, 130}},
        {"a marking cursor past the view is the last sample, the second end", OperationPrimed{130}, 130, 5000,
         visible, view::RemovingBetween{150, 349}},
        {"right press over a gap with the marking cursor in it", OperationPrimed{130}, 130, 120, visible,
         view::NoInteractivity{}},
        {"pressed past the end: the last sample, in a clip", OperationPrimed{600}, 20, 130, visible,
         view::RemovingBetween{20, 349}},
        {"right drag from the pressed sample", OperationDragging{130}, 20, 5000, visible,
         view::RemovingBetween{20, 130}},
        {"right drag with the pointer off the waveform", OperationDragging{130}, none, 0, visible,
         view::NoInteractivity{}},
        {"precision right press over an inserted gap", PrecisionOperation{}, 120, 0, visible, view::Truncating{120}},
        {"over a reference gap", PrecisionOperation{}, 120, 0, withReferenceGap, view::Truncating{120}},
        {"over a clip", PrecisionOperation{}, 30, 0, visible, view::NoInteractivity{}},
        {"past the last visible sample", PrecisionOperation{}, 350, 0, visible, view::NoInteractivity{}},
        {"dragging the view", NormalDragging{}, 30, 0, visible, view::NoInteractivity{}},
        {"adjustment idle", AdjustmentIdle{}, 30, 0, visible, view::NoInteractivity{}},
        {"resizing a gap", AdjustmentDragging{}, 30, 0, visible, view::NoInteractivity{}},
        {"precision idle", PrecisionIdle{}, 30, 0, visible, view::NoInteractivity{}},
        {"precision left press", PrecisionPlayback{}, 30, 0, visible, view::NoInteractivity{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(interactivityOf(c.state, c.pointer, c.segments, c.marking), c.expected);
    }
}

TEST(DynamicWaveformHighlight, NothingHighlightedWithoutVisibleSegments) {
    // All ten states, including those that highlight with a pointer sample such as NormalIdle and
    // NormalPrimed, must yield NoInteractivity once the segments are empty.
    const DynamicState states[] = {NormalIdle{},         NormalPrimed{},      NormalDragging{},  AdjustmentIdle{},
                                   AdjustmentDragging{}, OperationPrimed{3},  OperationDragging{3},
                                   PrecisionIdle{},      PrecisionPlayback{}, PrecisionOperation{}};
    for (const auto& state : states) {
        SCOPED_TRACE(::testing::Message() << state);
        EXPECT_EQ(interactivityOf(state, 3, Segments{}, 0), I{view::NoInteractivity{}});
    }
}
}  // namespace
}  // namespace tavren::screens::editing::presenter::dynamicwaveform::highlightTest
