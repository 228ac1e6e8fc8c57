/*
 * Tests the editing model's view and cursor arithmetic on a fixed 10000-sample list of gaps and
 * clips, with empty segments between some of them. It covers zoom planning and its float rounding,
 * moving, paging and seeking the main view, placing the marking cursor, and turning cursors into
 * positions. modelAt builds each model with the marking cursor on the first sample, no playback
 * cursor, and the main view at a given position and span. viewStartOf reads the view start back as
 * a position, so every case compares plain sample numbers.
 */
#include "Screens/Editing/Model/Model.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "Audio/Cursor.hpp"

namespace tavren::screens::editing::model::modelTest {
namespace {

using audio::Clip;
using audio::Cursor;
using audio::InsertedGap;
using audio::ReferenceGap;
using audio::Segments;

// 10000 samples: gap 0-999, clip 1000-1799, an empty gap, clip 1800-4299, gap 4300-4999, clip 5000-9999,
// then either an empty last gap or (with `lastHoldsSamples`) a last gap of 1000 samples after a shorter clip.
Segments tenThousand(bool lastHoldsSamples) {
    // Both lists total 10000 samples. The second form ends on an empty segment, so a view cursor
    // resting there has position 10000 rather than a last sample.
    if (lastHoldsSamples)
        return Segments{ReferenceGap{0, 1000, 1000}, Clip{1000, 800}, InsertedGap{0}, Clip{1800, 2500},
                        ReferenceGap{4300, 700, 700}, Clip{5000, 4000}, ReferenceGap{9000, 1000, 1000}};
    return Segments{ReferenceGap{0, 1000, 1000}, Clip{1000, 800}, InsertedGap{0}, Clip{1800, 2500},
                    ReferenceGap{4300, 700, 700}, Clip{5000, 5000}, InsertedGap{0}};
}

// The cursor of the sample at `position`; at the total, the last segment's cursor.
Cursor cursorAt(SampleCount position, const Segments& segments) {
    // The total names no sample, so it takes the last segment's cursor instead of an advance from
    // the first sample. For example, 10000 on the list with an empty end lands on that empty
    // segment.
    if (position == audio::totalLengthOf(segments)) return audio::cursorAtLastSample(segments);
    return *audio::advanceCursor(position, firstSampleCursor(segments), segments);
}

Model modelAt(SampleCount viewStart, SampleCount span, bool lastHoldsSamples = false) {
    Model model;
    model.segments = tenThousand(lastHoldsSamples);
    const Cursor first = firstSampleCursor(model.segments);
    // The playback view starts with no cursor and a length of 1024, and the marking cursor sits on
    // sample 0. The zoom test checks that both compare equal afterwards.
    model.references = References{first, PlaybackView{std::nullopt, 1024}, MainView{cursorAt(viewStart, model.segments), span}};
    return model;
}

SampleCount viewStartOf(const Model& model) { return positionOf(model.references.mainView.cursor, model.segments); }

TEST(Model, ZoomArithmeticOnWorkedNumbers) {
    struct Case {
        const char* name;
        float anchor, factor;
        SampleCount viewStart, span, total;
        std::optional<ZoomChange> expected;
    };
    // The new span is the span times the factor, rounded, and the shift is anchor × (old span −
    // new span). For example, 0.5 × (1000 − 1111.1) = −55.56, which rounds to −56. Spans below 101
    // are refused, so 110 × 0.9 = 99 gives no change. For 9500, the product 10555.56 is clamped to
    // 10000, yet the shift of −528 is half of 9500 − 10555.56, taken before clamping.
    const Case cases[] = {
        {"zoom in about the middle", 0.5f, 0.9f, 2000, 1000, 10000, ZoomChange{900, 50}},
        {"zoom out about the middle", 0.5f, 1.1111112f, 2000, 1000, 10000, ZoomChange{1111, -56}},
        {"zoom in about a quarter", 0.25f, 0.9f, 0, 1000, 10000, ZoomChange{900, 25}},
        {"anchor past the end, zoom in", 0.5f, 0.9f, 9990, 1000, 10000, ZoomChange{900, 0}},
        {"anchor past the end, zoom out", 0.5f, 1.1111112f, 9990, 1000, 10000, ZoomChange{1111, -111}},
        {"too narrow", 0.5f, 0.9f, 0, 110, 10000, std::nullopt},
        {"clamped to the total", 0.5f, 1.1111112f, 0, 9500, 10000, ZoomChange{10000, -528}},
        // A sideways wheel: the span stays as it is, also beyond the total or where single precision
        // would round it (16777217 and 30000001 have no float of their own).
        {"factor one leaves a span beyond the total", 0.5f, 1.0f, 0, 20000, 10000, std::nullopt},
        {"factor one leaves a span within the total", 0.3f, 1.0f, 500, 1000, 10000, std::nullopt},
        {"factor one leaves a span of 2^24 + 1", 0.5f, 1.0f, 0, 16777217, 100000000, std::nullopt},
        {"factor one leaves a span of 30000001", 0.7f, 1.0f, 5000, 30000001, 100000000, std::nullopt},
        {"exactly 101 is allowed", 0.0f, 0.5f, 0, 202, 10000, ZoomChange{101, 0}},
        {"exactly 100 is refused", 0.0f, 0.5f, 0, 200, 10000, std::nullopt},
        {"NaN factor changes nothing", 0.5f, std::numeric_limits<float>::quiet_NaN(), 0, 1000, 10000, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto change = planZoom(c.anchor, c.factor, c.viewStart, c.span, c.total);
        ASSERT_EQ(change.has_value(), c.expected.has_value());
        if (change) {
            EXPECT_EQ(change->span, c.expected->span);
            EXPECT_EQ(change->shift, c.expected->shift);
        }
    }
}

TEST(Model, RintToCountRoundsTiesToEvenAndSaturates) {
    EXPECT_EQ(rintToCount(2.5f), 2);
    EXPECT_EQ(rintToCount(3.5f), 4);
    // −2.5 goes to −2 because −2 is its even neighbour, not because of rounding toward zero.
    EXPECT_EQ(rintToCount(-2.5f), -2);
    EXPECT_EQ(rintToCount(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(rintToCount(std::numeric_limits<float>::infinity()), std::numeric_limits<SampleCount>::max());
    EXPECT_EQ(rintToCount(-std::numeric_limits<float>::infinity()), std::numeric_limits<SampleCount>::min());
    // 1e30 is finite but beyond SampleCount's range, so it saturates to the maximum just as
    // infinity does.
    EXPECT_EQ(rintToCount(1e30f), std::numeric_limits<SampleCount>::max());
}

TEST(Model, MovesOfTheViewStopAtTheEnds) {
    struct Case {
        const char* name;
        SampleCount start, move;
        bool lastHoldsSamples;
        SampleCount expected;
    };
    // A move adds to the view start's position and clamps at both ends. 300 − 500 stops at 0, and
    // 1700 + 200 crosses the empty segment at 1800 to reach 1900. 9500 + 800 stops at the last
    // sample, 9999, or at 10000 when the last segment is empty.
    const Case cases[] = {
        {"back past the first sample", 300, -500, false, 0},
        {"forward within", 300, 500, false, 800},
        {"across an empty segment", 1700, 200, false, 1900},
        {"past the end onto the last sample", 9500, 800, true, 9999},
        {"past the end onto an empty last segment", 9500, 800, false, 10000},
        {"the most negative move", 300, std::numeric_limits<SampleCount>::min(), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Even the most negative move clamps to 0 rather than wrapping, and the span of 1000 is
        // kept through every move.
        const Model moved = moveViewCursorBy(c.move, modelAt(c.start, 1000, c.lastHoldsSamples));
        EXPECT_EQ(viewStartOf(moved), c.expected);
        EXPECT_EQ(moved.references.mainView.length, 1000);
    }
    const Model model = modelAt(300, 1000);
    // A zero move yields references equal to the model's, the view cursor included.
    EXPECT_EQ(moveViewCursorBy(0, model).references, model.references);
}

TEST(Model, PagingAndSeeking) {
    struct Case {
        const char* name;
        Model (*operation)(const Model&);
        SampleCount start, span;
        bool lastHoldsSamples;
        SampleCount expected;
    };
    // Pages move by one span and stop at the last page, which starts at total − span = 9000.
    // Forward from 8500 gives 9000, and forward from 9999 or 10000 also gives 9000, which moves
    // the view back. When the span of 12000 exceeds the total, the end page starts at 0.
    const Case cases[] = {
        {"page back one span", pageBackwardView, 2500, 1000, false, 1500},
        {"page back to the first sample", pageBackwardView, 700, 1000, false, 0},
        {"seek the end, empty last segment", seekEndingView, 0, 1000, false, 9000},
        {"seek the end, last segment with samples", seekEndingView, 0, 1000, true, 9000},
        {"seek the end of audio shorter than the span", seekEndingView, 500, 12000, false, 0},
        {"page forward one span", pageForwardView, 2000, 1000, false, 3000},
        {"page forward stops at the last page", pageForwardView, 8500, 1000, false, 9000},
        {"page forward from beyond the last page", pageForwardView, 9999, 1000, true, 9000},
        {"page forward from the empty last segment", pageForwardView, 10000, 1000, false, 9000},
        {"seek the end with a span of 0", seekEndingView, 500, 0, true, 9999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With a span of 0 and a last segment holding samples, seeking the end gives 9999, the
        // last sample, rather than the total.
        const Model moved = c.operation(modelAt(c.start, c.span, c.lastHoldsSamples));
        EXPECT_EQ(viewStartOf(moved), c.expected);
        EXPECT_EQ(moved.references.mainView.length, c.span);
    }
}

TEST(Model, ZoomViewOnWorkedNumbers) {
    struct Case {
        const char* name;
        float anchor, factor;
        SampleCount start, span, expectedStart, expectedSpan;
    };
    // The new start is the old start plus the planned shift, clamped at 0. So 2000 + 50 = 2050,
    // 2000 − 56 = 1944, and 9990 − 111 = 9879. 0 − 528 stops at 0, with the span clamped to 10000.
    // Refused plans leave the start and the span as they were.
    const Case cases[] = {
        {"in about the middle", 0.5f, 0.9f, 2000, 1000, 2050, 900},
        {"out about the middle", 0.5f, 1.1111112f, 2000, 1000, 1944, 1111},
        {"in about a quarter", 0.25f, 0.9f, 0, 1000, 25, 900},
        {"in with the anchor past the end", 0.5f, 0.9f, 9990, 1000, 9990, 900},
        {"out with the anchor past the end", 0.5f, 1.1111112f, 9990, 1000, 9879, 1111},
        {"too narrow leaves the view", 0.5f, 0.9f, 2000, 110, 2000, 110},
        {"out past the total", 0.5f, 1.1111112f, 0, 9500, 0, 10000},
        {"factor one leaves a span beyond the total", 0.5f, 1.0f, 3000, 20000, 3000, 20000},
        {"factor one leaves a span of 2^24 + 1", 0.5f, 1.0f, 3000, 16777217, 3000, 16777217},
        {"factor one leaves a span of 30000001", 0.25f, 1.0f, 2000, 30000001, 2000, 30000001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Model before = modelAt(c.start, c.span);
        const Model zoomed = zoomView(c.anchor, c.factor, before);
        EXPECT_EQ(viewStartOf(zoomed), c.expectedStart);
        EXPECT_EQ(zoomed.references.mainView.length, c.expectedSpan);
        // Zooming changes only the main view; the marking cursor and the playback view compare
        // equal to the ones before.
        EXPECT_EQ(zoomed.references.markingCursor, before.references.markingCursor);
        EXPECT_EQ(zoomed.references.playbackView, before.references.playbackView);
    }
}

TEST(Model, MarkingCursorGoesToTheStartOfTheSegmentInView) {
    struct Case {
        const char* name;
        SampleCount n;
        SampleCount expectedPosition;
    };
    // View start at 2000, inside the clip that begins at 1800; the marking cursor starts in segment 4.
    const Case cases[] = {
        {"inside a clip", 100, 1800},
        {"inside a gap", 2500, 4300},
        {"past the end: the start of its own segment", 9000, 4300},
        {"exactly at the total", 8000, 4300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model model = modelAt(2000, 1000);
        // Sample 4600 lies in the gap 4300-4999, so in the past-the-end cases the start of the
        // marking cursor's own segment is 4300.
        model.references.markingCursor = cursorAt(4600, model.segments);
        const Model marked = setMarkingCursorToClipInViewAt(c.n, model);
        EXPECT_EQ(getMarkingCursorPosition(marked), c.expectedPosition);
        // Only the marking cursor moves; both views stay equal to the model's.
        EXPECT_EQ(marked.references.mainView, model.references.mainView);
        EXPECT_EQ(marked.references.playbackView, model.references.playbackView);
    }
}

TEST(Model, PositionsOfTheCursors) {
    Model model;
    // A position sums the lengths of the segments before the cursor's segment plus its offset.
    // Cursor{2,5} is 100 + 0 + 5 = 105, and the empty cursor on segment 3 takes the position of
    // the next sample, 150.
    model.segments = Segments{Clip{0, 100}, InsertedGap{0}, Clip{100, 50}, InsertedGap{0}, Clip{150, 10}};
    model.references.markingCursor = Cursor{2, 5};
    EXPECT_EQ(getMarkingCursorPosition(model), 105);
    EXPECT_EQ(getPlaybackCursorPosition(model), std::nullopt);
    model.references.playbackView.cursor = Cursor{3, std::nullopt};
    EXPECT_EQ(getPlaybackCursorPosition(model), 150);
    model.references.playbackView.cursor = Cursor{0, 0};
    EXPECT_EQ(getPlaybackCursorPosition(model), 0);
    // Index 5 is one past the last of the five segments, so positionOf throws instead of giving a
    // position.
    EXPECT_THROW((void)positionOf(Cursor{5, 0}, model.segments), audio::IndexOutOfBounds);
}

}  // namespace
}  // namespace tavren::screens::editing::model::modelTest
