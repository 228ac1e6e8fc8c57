/*
 * Tests selectRequest, which takes the previous state, the current state, one pointer reading, the
 * visible segments and the waveform columns, and returns at most one request. Each test builds a
 * table of Case rows, and check runs every row under its name and compares the returned request
 * with the expected one. The helpers build readings for a pointer over a sample, outside the
 * waveform, with no position, or in motion. The tables cover clicks and releases, the start and
 * end of gap resizes, motion during drags, and the case with no visible segments.
 */
#include "Screens/Editing/Presenter/DynamicWaveform/Selection.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace tavren::screens::editing::presenter::dynamicwaveform::selectionTest {
namespace {
using audio::Clip;
using audio::InsertedGap;
using audio::ReferenceGap;
using audio::Segments;
using C = InputClass;
using S = DynamicState;
using Request = std::optional<DynamicRequest>;
using Previous = std::optional<DynamicState>;
// The expected value for rows where no request is sent.
constexpr Request none = std::nullopt;
// An empty previous state stands for a message that left the state as it was, so those rows test
// the unchanged case.
constexpr Previous unchanged = std::nullopt;

// Offsets 0 .. 99 (clip), 100 .. 149 (reference gap), 150 .. 249 (clip), 250 .. 279 (inserted gap).
const Segments visible{Clip{0, 100}, ReferenceGap{100, 50, 50}, Clip{150, 100}, InsertedGap{30}};
// Two samples per column.
const view::waveform::WaveformColumns columns = view::waveform::Samples{5000, 1000, 500};

// The column is s / 2 because the shared columns hold two samples per column, so sample 30 sits at
// column 15. The last field is 0, which means no horizontal motion.
PointerReading overSample(C c, SampleCount s, bool commandHeld = false) {
    return PointerReading{c, false, commandHeld, true, s, s / 2, 0};
}
// There is no sample, and the column is -20, left of the first column.
PointerReading outside(C c, bool commandHeld = false) {
    return PointerReading{c, false, commandHeld, false, std::nullopt, -20, 0};
}
// There is neither a sample nor a column, as after the pointer is lost or after a release with no
// position.
PointerReading noPointer(C c) { return PointerReading{c, false, false, false, std::nullopt, std::nullopt, 0}; }
// The inside flag follows whether a sample is given, so passing std::nullopt gives a motion that
// has a column and a dx but no sample.
PointerReading motion(std::int64_t column, std::int64_t dx, std::optional<SampleCount> s) {
    return PointerReading{C::PointerMotion, false, false, s.has_value(), s, column, dx};
}

// A row gives the previous state (empty when unchanged), the state after the message, the reading
// and the expected request.
struct Case {
    const char* name;
    Previous previous;
    S current;
    PointerReading input;
    Request expected;
};

// Every row uses the shared columns. The segments default to visible, and an empty Segments stands
// for the time before the first status.
template <std::size_t N>
void check(const Case (&cases)[N], const Segments& segments = visible) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(selectRequest(c.previous, c.current, c.input, segments, columns), c.expected);
    }
}

TEST(DynamicWaveformSelection, ClicksAndReleasesOverTheSampleUnderThePointer) {
    // A request comes only from the release that ends a primed or dragging state with its own
    // button. A right drag removes the span from the pressed sample (40) to the released one (10).
    // The visible length is 100 + 50 + 100 + 30 = 280, so sample 280 lies past the segments, gives
    // none, while 279 still plays.
    const Case cases[] = {
        {"a click over a clip plays it from its start", NormalPrimed{}, NormalIdle{}, overSample(C::LeftButtonUp, 30),
         PlayClipInViewAt{30}},
        {"a click over a reference gap marks the sample", NormalPrimed{}, NormalIdle{},
         overSample(C::LeftButtonUp, 120), SetMarkingCursorInViewTo{120}},
        {"a click over an inserted gap marks the sample", NormalPrimed{}, NormalIdle{},
         overSample(C::LeftButtonUp, 260), SetMarkingCursorInViewTo{260}},
        {"a click released outside", NormalPrimed{}, NormalIdle{}, outside(C::LeftButtonUp), none},
        {"a click past the visible segments", NormalPrimed{}, NormalIdle{}, overSample(C::LeftButtonUp, 280), none},
        {"a normal press ended by the right button", NormalPrimed{}, NormalIdle{}, overSample(C::RightButtonDown, 30),
         none},
        {"a right click removes what involves the released sample", OperationPrimed{7}, NormalIdle{},
         overSample(C::RightButtonUp, 30), RemoveInvolving{30}},
        {"a right drag removes from the pressed to the released sample", OperationDragging{40}, NormalIdle{},
         overSample(C::RightButtonUp, 10), RemoveInvolvingSpan{40, 10}},
        {"a right drag ended by the left button", OperationDragging{40}, NormalIdle{},
         overSample(C::LeftButtonUp, 10), none},
        {"a right drag released outside", OperationDragging{40}, NormalIdle{}, outside(C::RightButtonUp), none},
        {"an operation press of another sample", OperationPrimed{7}, OperationPrimed{8},
         overSample(C::RightButtonUp, 30), RemoveInvolving{30}},
        {"an operation state left unchanged", OperationPrimed{7}, OperationPrimed{7},
         overSample(C::RightButtonUp, 30), none},
        {"precision playback from the last visible sample", PrecisionPlayback{}, PrecisionIdle{},
         overSample(C::LeftButtonUp, 279), PlayFromSampleInViewAt{279}},
        {"precision playback at the visible length", PrecisionPlayback{}, PrecisionIdle{},
         overSample(C::LeftButtonUp, 280), none},
        {"a precision press turned into a drag", PrecisionPlayback{}, NormalDragging{}, overSample(C::AltUp, 30),
         none},
        {"a precision right click over a clip splits it", PrecisionOperation{}, PrecisionIdle{},
         overSample(C::RightButtonUp, 30), SplitClip{30}},
        {"over an inserted gap it truncates", PrecisionOperation{}, PrecisionIdle{},
         overSample(C::RightButtonUp, 260), TruncateGap{260}},
        {"over a reference gap it truncates", PrecisionOperation{}, PrecisionIdle{},
         overSample(C::RightButtonUp, 120), TruncateGap{120}},
        {"a precision right press ended by the left button", PrecisionOperation{}, PrecisionIdle{},
         overSample(C::LeftButtonUp, 30), none},
        {"a precision right click past the visible segments", PrecisionOperation{}, PrecisionIdle{},
         overSample(C::RightButtonUp, 280), none},
        {"no change of state: a release in NormalIdle", unchanged, NormalIdle{}, overSample(C::LeftButtonUp, 30),
         none},
    };
    check(cases);
}

TEST(DynamicWaveformSelection, EveryGapResizeThatStartsIsCompletedOrAborted) {
    // A start needs a press, or a command key, over a sample with the command flag set. An open
    // resize is completed when the release is inside, or when the next state is NormalDragging or
    // PrecisionPlayback. In every other row it is aborted, which includes a lost pointer, a right
    // press and a window message.
    const Case cases[] = {
        {"a press with Cmd held starts it", AdjustmentIdle{}, AdjustmentDragging{},
         overSample(C::LeftButtonDown, 250, true), StartGapExpansion{250}},
        {"Ctrl pressed during a normal press starts it", NormalPrimed{}, AdjustmentDragging{},
         overSample(C::CommandKey, 30, true), StartGapExpansion{30}},
        {"nothing to start past the view model's columns", AdjustmentIdle{}, AdjustmentDragging{},
         outside(C::LeftButtonDown, true), none},
        {"released inside: completed", AdjustmentDragging{}, AdjustmentIdle{}, overSample(C::LeftButtonUp, 30, true),
         CompleteGapExpansion{}},
        {"released outside: aborted", AdjustmentDragging{}, AdjustmentIdle{}, outside(C::LeftButtonUp, true),
         AbortGapExpansion{}},
        {"released with no pointer position: aborted", AdjustmentDragging{}, AdjustmentIdle{},
         noPointer(C::LeftButtonUp), AbortGapExpansion{}},
        {"the right button pressed: aborted", AdjustmentDragging{}, AdjustmentIdle{},
         overSample(C::RightButtonDown, 30, true), AbortGapExpansion{}},
        {"the pointer lost: aborted", AdjustmentDragging{}, AdjustmentIdle{}, noPointer(C::PointerLost),
         AbortGapExpansion{}},
        {"a window message: aborted", AdjustmentDragging{}, AdjustmentIdle{}, overSample(C::OtherViewMessage, 30),
         AbortGapExpansion{}},
        {"Cmd released with Ctrl not held: completed", AdjustmentDragging{}, NormalDragging{},
         overSample(C::CommandKey, 30), CompleteGapExpansion{}},
        {"Ctrl released while Cmd is still held: aborted", AdjustmentDragging{}, AdjustmentIdle{},
         overSample(C::CommandKey, 30, true), AbortGapExpansion{}},
        {"Alt pressed: completed", AdjustmentDragging{}, PrecisionPlayback{}, overSample(C::AltDown, 30, true),
         CompleteGapExpansion{}},
    };
    check(cases);
    // Before the first status (no visible segments) nothing starts, but whatever is open is ended.
    const Case empty[] = {
        {"no start", AdjustmentIdle{}, AdjustmentDragging{}, overSample(C::LeftButtonDown, 0, true), none},
        {"an end", AdjustmentDragging{}, AdjustmentIdle{}, noPointer(C::PointerLost), AbortGapExpansion{}},
        {"no click", NormalPrimed{}, NormalIdle{}, overSample(C::LeftButtonUp, 0), none},
        {"no view move", unchanged, NormalDragging{}, motion(10, 10, 0), none},
    };
    check(empty, Segments{});
}

TEST(DynamicWaveformSelection, DragsSendARequestForEveryMotion) {
    // The view moves opposite to the pointer by two samples per column of dx: dx 10 gives -20, and
    // dx -10 gives 20. It moves even outside the waveform or with no position. A gap resize
    // instead follows dx × 2 samples (3 columns give 6), and sends nothing when the motion began
    // at column 505 (10 minus -495), right of the last column, or when the pointer is outside.
    const Case cases[] = {
        {"the view follows the pointer to the right", unchanged, NormalDragging{}, motion(110, 10, 220),
         MoveViewCursorBy{-20}},
        {"and to the left", unchanged, NormalDragging{}, motion(90, -10, 180), MoveViewCursorBy{20}},
        {"a vertical motion moves it by 0", unchanged, NormalDragging{}, motion(90, 0, 180), MoveViewCursorBy{0}},
        {"outside the waveform", unchanged, NormalDragging{},
         PointerReading{C::PointerMotion, false, false, false, std::nullopt, -30, 10}, MoveViewCursorBy{-20}},
        {"with no pointer position", unchanged, NormalDragging{},
         PointerReading{C::PointerMotion, false, false, false, std::nullopt, std::nullopt, 10}, MoveViewCursorBy{-20}},
        {"the first motion of a drag", NormalPrimed{}, NormalDragging{}, motion(110, 10, 220), MoveViewCursorBy{-20}},
        {"a wheel step in a drag", unchanged, NormalDragging{}, overSample(C::Wheel, 30), none},
        {"a drag turned from a gap resize moves from its next motion", AdjustmentDragging{}, NormalDragging{},
         overSample(C::CommandKey, 30), CompleteGapExpansion{}},
        {"a gap resize follows the samples between the columns", unchanged, AdjustmentDragging{},
         motion(103, 3, 206), ContinueGapExpansion{6}},
        {"a vertical motion changes the gap by 0", unchanged, AdjustmentDragging{}, motion(103, 0, 206),
         ContinueGapExpansion{0}},
        {"a motion from right of the last column", unchanged, AdjustmentDragging{}, motion(10, -495, 20), none},
        {"a motion outside the waveform", unchanged, AdjustmentDragging{},
         PointerReading{C::PointerMotion, false, true, false, std::nullopt, 600, 10}, none},
        {"motion in an idle state", unchanged, NormalIdle{}, motion(103, 3, 206), none},
        {"motion in an operation drag", unchanged, OperationDragging{40}, motion(103, 3, 206), none},
    };
    check(cases);
}
}  // namespace
}  // namespace tavren::screens::editing::presenter::dynamicwaveform::selectionTest
