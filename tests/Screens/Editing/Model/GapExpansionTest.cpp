#include "Screens/Editing/Model/GapExpansion.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "Screens/Editing/Model/ClipSplit.hpp"
#include "Screens/Editing/Model/EditFixtures.hpp"
#include "Screens/Editing/Model/GapTruncation.hpp"
#include "Screens/Editing/Model/History.hpp"
#include "Screens/Editing/Model/Removal.hpp"
#include "Screens/Editing/Model/State.hpp"

namespace tavren::screens::editing::model::gapExpansionTest {
namespace {

using namespace fixtures;

// Samples 0-99 gap, 100-499 clip, 500-799 gap, 800-1199 clip, 1200-1299 gap.
const Segments loaded{ReferenceGap{0, 100, 100}, Clip{100, 400}, ReferenceGap{500, 300, 300}, Clip{800, 400},
                      ReferenceGap{1200, 100, 100}};
const Segments endsEmpty{InsertedGap{0}, Clip{0, 400}, ReferenceGap{400, 300, 300}, Clip{700, 400}, InsertedGap{0}};

TEST(GapExpansion, StartChoosesTheGapUnderOrBeforeThePosition) {
    struct Case {
        const char* name;
        Segments segments;
        Cursor view;
        SampleCount n;
        Cursor gap;
    };
    const Case cases[] = {
        {"inside a gap, offset kept", loaded, at(0, 0), 620, at(2, 120)},
        {"inside a clip: the last sample of the gap before it", loaded, at(0, 0), 900, at(2, 299)},
        {"counted from the view start", loaded, at(1, 350), 80, at(2, 30)},
        {"past the end: the last sample", loaded, at(0, 0), 1300, at(4, 99)},
        {"past the end with an empty final gap", endsEmpty, empty(0), 1100, empty(4)},
        {"in the first clip after an empty first gap", endsEmpty, empty(0), 5, empty(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AppState state = editState(c.segments, c.view, c.view);
        const AppState started = startGapExpansion(c.n, state);
        ASSERT_TRUE(started.workspace);
        EXPECT_EQ(started.workspace->gapCursor, c.gap);
        EXPECT_EQ(started.model.segments, c.segments);
        EXPECT_TRUE(started.undoStack.empty());
    }
    // After a split, a position in the second half picks the empty gap between the halves.
    const AppState split = splitClip(300, editState(loaded, at(0, 0), at(0, 0)));
    const AppState widened = completeGapExpansion(continueGapExpansion(25, startGapExpansion(350, split)));
    EXPECT_EQ(widened.model.segments[2], audio::Segment{InsertedGap{25}});
}

TEST(GapExpansion, StepsChangeTheLengthWithoutRecording) {
    AppState state = editState(loaded, at(2, 250), at(0, 0));
    state = startGapExpansion(600, state);
    state = continueGapExpansion(-1000, state);
    EXPECT_EQ(state.model.segments[2], (audio::Segment{ReferenceGap{500, 0, 300}})) << "clamped at 0, kind kept";
    EXPECT_EQ(state.model.references.markingCursor, at(3, 0)) << "a cursor beyond the new length moves on";
    state = continueGapExpansion(40, state);
    EXPECT_EQ(state.model.segments[2], (audio::Segment{ReferenceGap{500, 40, 300}})) << "grows from 0";
    EXPECT_TRUE(state.undoStack.empty());
    EXPECT_TRUE(matchesSavedOf(state.saveState)) << "the flag keeps its value during the drag";
    ASSERT_TRUE(state.workspace);
}

TEST(GapExpansion, CompletingRecordsOneUndoableEdit) {
    AppState state = editState(loaded, at(0, 0), at(0, 0));
    state.redoStack = undo(splitClip(50, state)).redoStack;  // something to be emptied
    const AppState done = completeGapExpansion(continueGapExpansion(20, continueGapExpansion(30, startGapExpansion(600, state))));
    EXPECT_FALSE(done.workspace);
    EXPECT_EQ(done.undoStack.size(), 1u);
    EXPECT_TRUE(done.redoStack.empty());
    EXPECT_FALSE(matchesSavedOf(done.saveState));
    EXPECT_EQ(done.model.segments[2], (audio::Segment{ReferenceGap{500, 350, 300}}));
    const AppState undone = undo(done);
    EXPECT_EQ(undone.model.segments, loaded);
    EXPECT_TRUE(matchesSavedOf(undone.saveState));
    EXPECT_EQ(redo(undone).model.segments, done.model.segments);

    // Completion with no step still records, and the segments keep their content.
    const AppState still = completeGapExpansion(startGapExpansion(600, state));
    EXPECT_EQ(still.undoStack.size(), 1u);
    EXPECT_EQ(still.model.segments, loaded);
    EXPECT_TRUE(matchesSavedOf(still.saveState));
    EXPECT_EQ(redo(undo(still)).model.segments, loaded);

    // Dragged back to the saved length: saved again.
    const AppState back = completeGapExpansion(continueGapExpansion(-50, continueGapExpansion(50, startGapExpansion(600, state))));
    EXPECT_TRUE(matchesSavedOf(back.saveState));
}

TEST(GapExpansion, AbortingPutsTheGapBackAndRecordsNothing) {
    AppState state = editState(loaded, at(2, 250), at(0, 0));
    state = truncateGap(1250, state);  // an earlier edit on the stack
    const AppState before = state;
    const AppState aborted = abortGapExpansion(continueGapExpansion(90, continueGapExpansion(-200, startGapExpansion(600, state))));
    EXPECT_FALSE(aborted.workspace);
    EXPECT_EQ(aborted.model.segments, before.model.segments);
    EXPECT_EQ(aborted.undoStack.size(), 1u);
    EXPECT_EQ(matchesSavedOf(aborted.saveState), matchesSavedOf(before.saveState));
    // The marking cursor that narrowing moved on is not taken back.
    EXPECT_EQ(aborted.model.references.markingCursor, at(3, 0));
}

TEST(GapExpansion, WithoutAnExpansionTheLaterStepsChangeNothing) {
    const AppState state = editState(loaded, at(0, 0), at(0, 0));
    for (const AppState& s : {continueGapExpansion(10, state), completeGapExpansion(state), abortGapExpansion(state)}) {
        EXPECT_FALSE(s.workspace);
        EXPECT_EQ(s.model.segments, loaded);
        EXPECT_TRUE(s.undoStack.empty());
    }
    EXPECT_FALSE(startGapExpansion(-1, state).workspace) << "a negative position starts nothing";
}

TEST(GapExpansion, StartingAgainRecordsTheEarlierExpansion) {
    AppState state = startGapExpansion(600, editState(loaded, at(0, 0), at(0, 0)));
    state = continueGapExpansion(100, state);
    state = startGapExpansion(50, state);
    EXPECT_EQ(state.undoStack.size(), 1u);
    ASSERT_TRUE(state.workspace);
    EXPECT_EQ(state.workspace->gapCursor, at(0, 50));
    state = completeGapExpansion(continueGapExpansion(10, state));
    EXPECT_EQ(undo(undo(state)).model.segments, loaded);
}

TEST(GapExpansion, WideningTheGapUnderThePlaybackCursorSkipsNoAudio) {
    // Playing from the start of a recording that begins with sound: the cursor sits in the empty first
    // gap. Widening that gap puts its silence before the clip, and every clip sample is still played.
    const Segments loud{InsertedGap{0}, Clip{0, 3000}, ReferenceGap{3000, 1000, 1000}};
    AppState state = setPlaybackCursorToMarkingCursor(editState(loud, empty(0), empty(0)));
    state = completeGapExpansion(continueGapExpansion(500, startGapExpansion(10, state)));
    ASSERT_EQ(state.model.segments[0], audio::Segment{InsertedGap{500}});
    EXPECT_EQ(getSegmentsToPlay(1024, state), (Segments{InsertedGap{500}, Clip{0, 524}}));
    state = recordSamplesPlayed(1024, state);
    EXPECT_EQ(getPlaybackCursorPosition(state), 1024);
    EXPECT_EQ(getSegmentsToPlay(1024, state), (Segments{Clip{524, 1024}}));
}

TEST(GapExpansion, EditsDuringADragRecordItFirst) {
    // Samples 0-99 gap, 100-299 clip, 300-349 gap (dragged), 350-449 clip, then an empty final gap.
    const Segments segments{ReferenceGap{0, 100, 100}, Clip{100, 200}, ReferenceGap{300, 50, 50}, Clip{350, 100},
                            InsertedGap{0}};
    const Segments dragged{ReferenceGap{0, 100, 100}, Clip{100, 200}, ReferenceGap{300, 60, 50}, Clip{350, 100},
                           InsertedGap{0}};
    struct Case {
        const char* name;
        std::function<AppState(const AppState&)> edit;
        Segments expected;  // after the edit, a further drag step and an abort
    };
    const Case cases[] = {
        // The split moves the dragged gap's index onto its own empty gap.
        {"split before the gap", [](const AppState& s) { return splitClip(150, s); },
         {ReferenceGap{0, 100, 100}, Clip{100, 50}, InsertedGap{0}, Clip{150, 150}, ReferenceGap{300, 60, 50},
          Clip{350, 100}, InsertedGap{0}}},
        // The removal leaves the final empty gap at the dragged gap's index.
        {"removal of the dragged gap", [](const AppState& s) { return removeInvolving(320, s); },
         {ReferenceGap{0, 100, 100}, Clip{350, 100}, InsertedGap{0}}},
        {"removal across it", [](const AppState& s) { return removeInvolvingSpan(150, 320, s); },
         {ReferenceGap{0, 100, 100}, Clip{350, 100}, InsertedGap{0}}},
        // The abort would put the gap back as it was before the cut.
        {"cut of the dragged gap", [](const AppState& s) { return truncateGap(320, s); },
         {ReferenceGap{0, 100, 100}, Clip{100, 200}, ReferenceGap{300, 20, 50}, Clip{350, 100}, InsertedGap{0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AppState dragging = continueGapExpansion(10, startGapExpansion(320, editState(segments, at(0, 0), at(0, 0))));
        ASSERT_EQ(dragging.model.segments, dragged);
        const AppState edited = c.edit(dragging);
        EXPECT_FALSE(edited.workspace);
        const AppState after = abortGapExpansion(continueGapExpansion(30, edited));
        EXPECT_EQ(after.model.segments, c.expected);
        EXPECT_TRUE(invariantsHold(after));
        EXPECT_EQ(after.undoStack.size(), 2u);
        EXPECT_EQ(undo(after).model.segments, dragged);
        EXPECT_EQ(undo(undo(after)).model.segments, segments);
    }
}

TEST(GapExpansion, AStaleGapIndexDropsTheExpansionAndLeavesTheModel) {
    // Every edit that moves segments records a drag first, so stale indices are made by hand here.
    const AppState base = editState(loaded, at(0, 0), at(0, 0));
    AppState shrunk = continueGapExpansion(10, startGapExpansion(1250, base));  // final gap, index 4
    shrunk.workspace->gapCursor = at(5, 0);  // beyond the segments
    // An expansion whose gap index now names a clip (as when gaps were split before it).
    AppState onClip = continueGapExpansion(10, startGapExpansion(600, base));
    onClip.workspace->gapCursor = at(1, 0);
    for (const AppState& s : {shrunk, onClip}) {
        for (const AppState& after : {continueGapExpansion(5, s), completeGapExpansion(s), abortGapExpansion(s)}) {
            EXPECT_FALSE(after.workspace);
            EXPECT_EQ(after.model.segments, s.model.segments);
            EXPECT_EQ(after.undoStack.size(), s.undoStack.size());
            EXPECT_TRUE(invariantsHold(after));
        }
    }
}

}  // namespace
}  // namespace tavren::screens::editing::model::gapExpansionTest
