/*
 * Checks truncateGap on a fixed list of segments. A position is counted from the main view's start
 * and picks a sample. The segment holding that sample keeps only the samples before it, and the
 * list keeps its size. Each cut is one undo step that undo and redo move back and forth. Positions
 * outside the audio leave the state and its history alone, cursors in the cut part move on, and a
 * gap drag in progress is recorded before the cut.
 */
#include "Screens/Editing/Model/GapTruncation.hpp"

#include <gtest/gtest.h>

#include "Screens/Editing/Model/EditFixtures.hpp"
#include "Screens/Editing/Model/GapExpansion.hpp"
#include "Screens/Editing/Model/History.hpp"

namespace tavren::screens::editing::model::gapTruncationTest {
namespace {

using namespace fixtures;

// Samples 0-999 gap, 1000-1499 gap (reference 1000 500 500), 1500-1899 clip, then an empty final gap.
const Segments loaded{ReferenceGap{0, 1000, 1000}, Clip{2000, 0}, ReferenceGap{1000, 500, 500}, Clip{3000, 400},
                      InsertedGap{0}};

// The position is the view start advanced by n samples. For example, 1200 from at(0,0) passes the
// 1000-sample gap and the empty clip and lands at offset 200 of segment 2. That gap's length
// becomes 200, while its third field, 500, stays.
TEST(GapTruncation, CutsTheSegmentUnderThePositionBeforeIt) {
    struct Case {
        const char* name;
        Cursor view;
        SampleCount n;
        SampleCount index;
        audio::Segment truncated;
    };
    // From empty(1), n = 0 names the first sample after the empty clip, which is offset 0 of
    // segment 2. From at(2,100), adding 20 gives offset 120 of the same gap.
    const Case cases[] = {
        {"reference gap cut at offset 200 keeps its reference length", at(0, 0), 1200, 2,
         ReferenceGap{1000, 200, 500}},
        {"first sample of a gap: length 0, the gap stays", at(0, 0), 1000, 2, ReferenceGap{1000, 0, 500}},
        {"last sample of a gap", at(0, 0), 999, 0, ReferenceGap{0, 999, 1000}},
        {"a clip is cut the same way", at(0, 0), 1510, 3, Clip{3000, 10}},
        {"counted from the view start", at(2, 100), 20, 2, ReferenceGap{1000, 120, 500}},
        {"n = 0 cuts at the first visible sample", at(3, 7), 0, 3, Clip{3000, 7}},
        {"an empty view segment: the next sample is cut", empty(1), 0, 2, ReferenceGap{1000, 0, 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AppState state = editState(loaded, at(0, 0), c.view);
        const AppState cut = truncateGap(c.n, state);
        // A cut shortens a segment in place, down to length 0 if need be, so in these cases no
        // segment is removed and every index still matches loaded.
        ASSERT_EQ(cut.model.segments.size(), loaded.size());
        for (SampleCount i = 0; i < loaded.size(); ++i)
            EXPECT_EQ(cut.model.segments[i], i == c.index ? c.truncated : loaded[i]) << "segment " << i;
        // Every case is a single undo step and leaves the segments different from the loaded ones,
        // which are the saved ones.
        EXPECT_EQ(cut.undoStack.size(), 1u);
        EXPECT_FALSE(matchesSavedOf(cut.saveState));
        EXPECT_TRUE(invariantsHold(cut));
        // Undo restores the loaded list exactly, and with it the saved flag; redo then yields the
        // cut list again.
        const AppState undone = undo(cut);
        EXPECT_EQ(undone.model.segments, loaded);
        EXPECT_TRUE(matchesSavedOf(undone.saveState));
        EXPECT_EQ(redo(undone).model.segments, cut.model.segments);
    }
}

TEST(GapTruncation, PastTheEndOrNegativeChangesNothing) {
    AppState state = editState(loaded, at(0, 0), at(0, 0));
    // Cutting 10 samples and undoing it leaves one redo entry, which each no-op cut below must
    // keep.
    state = undo(truncateGap(10, state));  // a redo entry that must survive
    // 1900 is the total, so no sample lies there; 5000 is beyond it and −1 is before the view
    // start.
    for (const SampleCount n : {SampleCount{1900}, SampleCount{5000}, SampleCount{-1}}) {
        SCOPED_TRACE(n);
        const AppState after = truncateGap(n, state);
        EXPECT_EQ(after.model.segments, loaded);
        EXPECT_TRUE(after.undoStack.empty());
        EXPECT_EQ(after.redoStack.size(), 1u);
    }
}

TEST(GapTruncation, CursorsFollowTheCut) {
    // Marking beyond the cut moves to the next segment; the view start on the cut sample is re-formed
    // when its segment becomes empty, so a second cut at 0 cuts the next segment.
    const AppState state = editState(loaded, at(2, 300), at(2, 0), at(2, 100));
    // The cursors at offsets 300 and 100 lie beyond the cut at offset 0, so marking and playback
    // both end on segment 3's first sample. The cursor on the cut sample itself becomes the empty
    // cursor of segment 2.
    const AppState cut = truncateGap(0, state);
    EXPECT_EQ(cut.model.segments[2], (audio::Segment{ReferenceGap{1000, 0, 500}}));
    EXPECT_EQ(cut.model.references.markingCursor, at(3, 0));
    EXPECT_EQ(cut.model.references.playbackView.cursor, at(3, 0));
    EXPECT_EQ(cut.model.references.mainView.cursor, empty(2));
    EXPECT_TRUE(invariantsHold(cut));
    // From empty(2), n = 0 names segment 3's first sample, so this cut leaves the clip with length
    // 0.
    const AppState again = truncateGap(0, cut);
    EXPECT_EQ(again.model.segments[3], (audio::Segment{Clip{3000, 0}}));
    // Undo gives the segment back; the cursors are moved by resizing, not restored.
    const AppState undone = undo(again);
    EXPECT_EQ(undone.model.segments, cut.model.segments);
    EXPECT_TRUE(invariantsHold(undone));
}

TEST(GapTruncation, RecordsAnExpansionInProgressAndCanMatchTheSavedSegments) {
    AppState state = editState(loaded, at(0, 0), at(0, 0));
    // The completed drag widens the gap at 1200 by 100, so cutting at 1500 leaves it 500 long
    // again. That equals the loaded list, and the saved flag returns without any undo.
    state = completeGapExpansion(continueGapExpansion(100, startGapExpansion(1200, state)));
    EXPECT_FALSE(matchesSavedOf(state.saveState));
    const AppState back = truncateGap(1500, state);
    EXPECT_EQ(back.model.segments, loaded);
    EXPECT_TRUE(matchesSavedOf(back.saveState));

    // The drag is recorded first, so that its abort cannot put back what the cut took.
    const AppState dragging = continueGapExpansion(30, startGapExpansion(1200, state));
    // Cutting during a drag pushes two steps, the drag so far and then the cut, and ends the
    // drag's workspace; one undo then removes only the cut.
    const AppState cut = truncateGap(100, dragging);
    EXPECT_FALSE(cut.workspace);
    EXPECT_EQ(cut.undoStack.size(), state.undoStack.size() + 2);
    EXPECT_EQ(undo(cut).model.segments, dragging.model.segments);
}

}  // namespace
}  // namespace tavren::screens::editing::model::gapTruncationTest
