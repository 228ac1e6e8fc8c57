/*
 * Checks two helpers that keep references valid when segments change. spanPositionOf places a
 * cursor before, inside or after a span, where the span is a first segment index plus a cursor in
 * its last segment. resizeReferencesUpdater rewrites the marking, playback and main-view cursors
 * after one segment's length changes. Cursors are written with the fixture helpers at(index,
 * offset) and empty(index), and each case compares whole values.
 */
#include "Screens/Editing/Model/ReferenceResizing.hpp"

#include <gtest/gtest.h>

#include "Screens/Editing/Model/EditFixtures.hpp"

namespace tavren::screens::editing::model::referenceResizingTest {
namespace {

using namespace fixtures;

TEST(ReferenceResizing, SpanPositionAgainstARunOfSegments) {
    // Lengths 10 (gap), 20 (clip), 5 (gap), 30 (clip), 10 (gap): samples 0-9, 10-29, 30-34, 35-64, 65-74.
    const Segments segments{ReferenceGap{0, 10, 10}, Clip{10, 20}, ReferenceGap{30, 5, 5}, Clip{35, 30},
                            ReferenceGap{65, 10, 10}};
    struct Case {
        Cursor reference;
        SpanPosition expected;
    };
    // AfterSpan counts from the first sample after segment 2. at(3, 4) is 4 samples on, and at(4,
    // 0) is past all 30 samples of segment 3, so it gives 30.
    const Case cases[] = {
        {at(0, 9), BeforeSpan{}},   {at(1, 0), InSpan{}},       {at(2, 4), InSpan{}},
        {at(3, 0), AfterSpan{0}},   {at(3, 4), AfterSpan{4}},   {at(4, 0), AfterSpan{30}},
        {empty(1), BeforeSpan{}},  // no offset in a segment with samples comes before its first sample
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.reference);
        EXPECT_EQ(spanPositionOf(c.reference, 1, at(2, 3), segments), c.expected);
    }
    // Only the index of the last-segment cursor is read.
    EXPECT_EQ(spanPositionOf(at(3, 4), 1, empty(2), segments), SpanPosition{AfterSpan{4}});
}

// Empty first and last segments can belong to a span, so a cursor with no offset on one of them is
// inside it; an empty segment beyond the span's end is after it.
TEST(ReferenceResizing, SpanPositionWithEmptyEndsAndBrokenInvariants) {
    const Segments segments{InsertedGap{0}, Clip{0, 20}, ReferenceGap{20, 5, 5}, Clip{25, 10}, InsertedGap{0}};
    // empty(0) is inside, not before, because the span opens with that empty segment itself.
    EXPECT_EQ(spanPositionOf(empty(0), 0, at(1, 0), segments), SpanPosition{InSpan{}});
    EXPECT_EQ(spanPositionOf(empty(4), 3, empty(4), segments), SpanPosition{InSpan{}});
    // With the empty final segment as the span's last cursor, every sample of segment 3 is inside,
    // offset 9 included.
    EXPECT_EQ(spanPositionOf(at(3, 9), 3, empty(4), segments), SpanPosition{InSpan{}});
    // The span covers segments 1 and 2, and the empty last segment lies past all 10 samples of
    // segment 3, so AfterSpan holds 10.
    EXPECT_EQ(spanPositionOf(empty(4), 1, at(2, 0), segments), SpanPosition{AfterSpan{10}});
    // Nothing can follow a span that ends with the last segment; a first index outside is a bounds fault.
    EXPECT_THROW((void)spanPositionOf(empty(4), 1, at(3, 0), Segments{InsertedGap{0}, Clip{0, 20}, Clip{20, 1}}),
                 InvariantFailure);
    EXPECT_THROW((void)spanPositionOf(at(1, 0), 7, at(7, 0), segments), audio::IndexOutOfBounds);
}

// Fixed view lengths, 1024 for playback and 5000 for the main view, let each case check that
// resizing leaves both lengths alone.
References refs(Cursor marking, std::optional<Cursor> playback, Cursor view) {
    return References{marking, PlaybackView{playback, 1024}, MainView{view, 5000}};
}

// An inserted gap of the given length sits at index 2, after a 100-sample gap and a 400-sample
// clip, so it always starts at sample 500. Unless last is set, a 400-sample clip and a 100-sample
// gap follow it.
Segments withGap(SampleCount length, bool last = false) {
    if (last) return Segments{ReferenceGap{0, 100, 100}, Clip{100, 400}, InsertedGap{length}};
    return Segments{ReferenceGap{0, 100, 100}, Clip{100, 400}, InsertedGap{length}, Clip{500, 400},
                    ReferenceGap{900, 100, 100}};
}

// Marking and playback cursors keep an offset that still fits. Otherwise they move to the next
// segment's first sample, or, with no next segment, to the new last sample, with playback dropped.
// A main-view start in the resized segment or the one after keeps its absolute sample: at(3, 40)
// is sample 840 before the gap grows from 300 to 500, and at(2, 340) is sample 840 after.
TEST(ReferenceResizing, CursorsFollowOneSegmentsNewLength) {
    struct Case {
        const char* name;
        Segments before;
        Segments after;
        References in;
        References out;
    };
    // When the empty gap grows, the view start moves to at(3, 0) and stays on sample 500, the
    // clip's first. Marking and playback take the new gap's first sample instead.
    const Case cases[] = {
        {"growing keeps every reference", withGap(300), withGap(500), refs(at(2, 120), at(2, 299), at(2, 120)),
         refs(at(2, 120), at(2, 299), at(2, 120))},
        {"shrinking keeps what fits", withGap(300), withGap(100), refs(at(2, 99), at(2, 99), at(0, 5)),
         refs(at(2, 99), at(2, 99), at(0, 5))},
        {"shrinking moves what does not fit to the next segment", withGap(300), withGap(100),
         refs(at(2, 100), at(2, 150), at(1, 3)), refs(at(3, 0), at(3, 0), at(1, 3))},
        {"view start inside the segment walks its old distance", withGap(300), withGap(100),
         refs(at(2, 250), std::nullopt, at(2, 250)), refs(at(3, 0), std::nullopt, at(3, 150))},
        {"view start in the next segment keeps its distance (growing)", withGap(300), withGap(500),
         refs(at(3, 40), at(3, 40), at(3, 40)), refs(at(3, 40), at(3, 40), at(2, 340))},
        {"view start in the next segment keeps its distance (shrinking)", withGap(300), withGap(100),
         refs(at(3, 40), std::nullopt, at(3, 40)), refs(at(3, 40), std::nullopt, at(3, 240))},
        {"view start two segments on stays", withGap(300), withGap(100), refs(at(4, 1), std::nullopt, at(4, 1)),
         refs(at(4, 1), std::nullopt, at(4, 1))},
        {"last segment shrinking", withGap(300, true), withGap(100, true), refs(at(2, 200), at(2, 200), at(2, 200)),
         refs(at(2, 99), std::nullopt, at(2, 99))},
        {"last segment shrinking to nothing", withGap(300, true), withGap(0, true),
         refs(at(2, 0), at(2, 0), at(2, 0)), refs(empty(2), std::nullopt, empty(2))},
        {"an empty segment growing", withGap(0), withGap(50), refs(empty(2), empty(2), empty(2)),
         refs(at(2, 0), at(2, 0), at(3, 0))},
        {"equal before and after with an empty segment", withGap(0), withGap(0),
         refs(empty(2), empty(2), empty(2)), refs(at(3, 0), at(3, 0), at(3, 0))},
        {"a view start left on a segment that became empty loses its offset", withGap(300), withGap(0),
         refs(at(0, 0), std::nullopt, at(2, 0)), refs(at(0, 0), std::nullopt, empty(2))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Index 2 is the resized segment. In the "view start inside the segment" case, the old
        // 250-sample distance into segment 2 is walked in the new layout as 100 samples through
        // the shrunk gap plus 150 into segment 3.
        const References out = resizeReferencesUpdater(2, c.before, c.after, c.in);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(out.mainView.length, 5000);
        EXPECT_EQ(out.playbackView.length, 1024);
    }
}

}  // namespace
}  // namespace tavren::screens::editing::model::referenceResizingTest
