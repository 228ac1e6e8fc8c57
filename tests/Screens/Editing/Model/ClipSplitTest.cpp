/*
 * Checks splitClip, which cuts the segment holding a given sample into two pieces with an empty
 * inserted gap between them. The tests cover clips and reference gaps, the cases where nothing is
 * split, cursors that move with the audio and come back on undo, the save state, and a gap drag
 * still in progress. Each split is checked against the undo and redo history, so a split adds one
 * undo entry, clears redo, and leaves the total length unchanged.
 */
#include "Screens/Editing/Model/ClipSplit.hpp"

#include <gtest/gtest.h>

#include "Screens/Editing/Model/EditFixtures.hpp"
#include "Screens/Editing/Model/GapExpansion.hpp"
#include "Screens/Editing/Model/History.hpp"

namespace tavren::screens::editing::model::clipSplitTest {
namespace {

using namespace fixtures;

// Samples: 0-99 clip, 100-149 reference gap, 150-229 clip; empty gaps at both ends.
const Segments loaded{InsertedGap{0}, Clip{0, 100}, ReferenceGap{100, 50, 50}, Clip{150, 80}, InsertedGap{0}};

TEST(ClipSplit, SplitsTheSegmentUnderThePosition) {
    struct Case {
        const char* name;
        Segments segments;
        Cursor view;
        SampleCount n;
        Segments expected;
    };
    // Splitting loaded at 40 turns Clip{0, 100} into Clip{0, 40} and Clip{40, 60} with
    // InsertedGap{0} between them. At 120, which lies 20 samples into the reference gap starting
    // at 100, that gap becomes {100, 20, 50} and {120, 30, 30}. Splitting ReferenceGap{100, 80,
    // 50} at 60, past its third field of 50, leaves the remaining 20 samples as InsertedGap{20}.
    const Case cases[] = {
        {"a clip", loaded, at(1, 0), 40,
         {InsertedGap{0}, Clip{0, 40}, InsertedGap{0}, Clip{40, 60}, ReferenceGap{100, 50, 50}, Clip{150, 80},
          InsertedGap{0}}},
        {"counting starts after an empty view segment", loaded, empty(0), 40,
         {InsertedGap{0}, Clip{0, 40}, InsertedGap{0}, Clip{40, 60}, ReferenceGap{100, 50, 50}, Clip{150, 80},
          InsertedGap{0}}},
        {"a reference gap", loaded, at(1, 0), 120,
         {InsertedGap{0}, Clip{0, 100}, ReferenceGap{100, 20, 50}, InsertedGap{0}, ReferenceGap{120, 30, 30},
          Clip{150, 80}, InsertedGap{0}}},
        {"a reference gap past its reference", Segments{ReferenceGap{100, 80, 50}, Clip{0, 10}, InsertedGap{0}},
         at(0, 0), 60,
         {ReferenceGap{100, 60, 50}, InsertedGap{0}, InsertedGap{20}, Clip{0, 10}, InsertedGap{0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppState state = editState(c.segments, c.view, c.view);
        const AppState split = splitClip(c.n, state);
        EXPECT_EQ(split.model.segments, c.expected);
        EXPECT_EQ(split.undoStack.size(), 1u);
        EXPECT_TRUE(split.redoStack.empty());
        EXPECT_EQ(split.model.references.mainView.cursor, c.view) << "the view start lies before the split sample";
        EXPECT_FALSE(matchesSavedOf(split.saveState)) << "a split is unsaved although the audio is the same";
        // Only an empty gap is inserted, so the total length stays the same.
        EXPECT_EQ(audio::totalLengthOf(split.model.segments), audio::totalLengthOf(c.segments));
        const AppState undone = undo(split);
        EXPECT_EQ(undone.model.segments, c.segments);
        // Undo restores the saved status as well as the segments.
        EXPECT_TRUE(matchesSavedOf(undone.saveState));
        const AppState redone = redo(undone);
        EXPECT_EQ(redone.model.segments, split.model.segments);
        // Redo reproduces the split's references as well as its segments.
        EXPECT_EQ(redone.model.references, split.model.references);
    }
}

TEST(ClipSplit, NothingToSplitReturnsTheSameState) {
    AppState state = editState(loaded, at(1, 0), at(1, 0));
    state = undo(splitClip(10, state));  // a redo entry that must survive
    const AppState once = redo(state);   // split at 10: the same request now lands on a first sample
    struct Case {
        const char* name;
        // Held by reference, so the cases read state and once as declared above and must not
        // outlive them.
        const AppState& state;
        SampleCount n;
    };
    // No split happens where the sample already starts a segment, lies at or past the total of
    // 230, or is negative. In these cases the state comes back with both stacks unchanged, so the
    // redo entry also survives.
    const Case cases[] = {
        {"first sample of the view's clip", state, 0},
        {"first sample of the reference gap", state, 100},
        {"past the last sample", state, 230},
        {"negative", state, -5},
        {"the second piece's first sample", once, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AppState after = splitClip(c.n, c.state);
        EXPECT_EQ(after.model.segments, c.state.model.segments);
        EXPECT_EQ(after.undoStack.size(), c.state.undoStack.size());
        EXPECT_EQ(after.redoStack.size(), c.state.redoStack.size());
    }
}

TEST(ClipSplit, ReferencesMoveWithTheAudioAndUndoPutsThemBack) {
    struct Case {
        const char* name;
        Cursor before;
        Cursor after;
    };
    // Splitting at 40 puts the new gap at index 2 and the second piece at 3, so a cursor on sample
    // 40 goes to at(3, 0). Later indices shift by two, so 3 becomes 5 and the trailing empty gap
    // at 4 becomes 6, while segments before the split keep their indices.
    const Case cases[] = {
        {"before the split sample", at(1, 39), at(1, 39)},
        {"on the split sample: the second piece, never the new gap", at(1, 40), at(3, 0)},
        {"later segment renumbered", at(3, 10), at(5, 10)},
        {"trailing empty gap", empty(4), empty(6)},
        {"leading empty gap", empty(0), empty(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The marking and playback cursors both start at c.before, which the undo checks below
        // compare against.
        const AppState state = editState(loaded, c.before, at(1, 0), c.before);
        const AppState split = splitClip(40, state);
        EXPECT_EQ(split.model.references.markingCursor, c.after);
        EXPECT_EQ(split.model.references.playbackView.cursor, c.after);
        EXPECT_EQ(split.model.references.playbackView.length, 1024);
        const AppState undone = undo(split);
        EXPECT_EQ(undone.model.references.markingCursor, c.before);
        EXPECT_EQ(undone.model.references.playbackView.cursor, c.before);
        // The undone state must also pass invariantsHold.
        EXPECT_TRUE(invariantsHold(undone));
    }
    // The new empty gap goes back to the split sample on undo.
    AppState onGap = splitClip(40, editState(loaded, at(1, 0), at(1, 0)));
    // The marking cursor is put on the new empty gap at index 2, a place that did not exist before
    // the split, so undo has to map it back.
    onGap.model.references.markingCursor = empty(2);
    EXPECT_EQ(undo(onGap).model.references.markingCursor, at(1, 40));
    // No playback cursor stays none.
    EXPECT_FALSE(splitClip(40, editState(loaded, at(1, 0), at(1, 0))).model.references.playbackView.cursor);
}

TEST(ClipSplit, SaveStateAndWorkspace) {
    AppState state = editState(loaded, at(1, 0), at(1, 0));
    state.saveState = PossiblyDamagedFile{};
    const AppState split = splitClip(40, state);
    // A possibly damaged status survives the split and does not become plain unsaved.
    EXPECT_EQ(split.saveState, SaveState{PossiblyDamagedFile{}});

    // A drag in progress is recorded before the split moves the segments under its gap index.
    const AppState dragging = continueGapExpansion(5, startGapExpansion(110, editState(loaded, at(1, 0), at(1, 0))));
    const AppState whileDragging = splitClip(40, dragging);
    // The split ends the drag, so no workspace is left.
    EXPECT_FALSE(whileDragging.workspace);
    // The drag is recorded first and the split second; one undo removes only the split and returns
    // the dragged segments.
    EXPECT_EQ(whileDragging.undoStack.size(), 2u);
    EXPECT_EQ(undo(whileDragging).model.segments, dragging.model.segments);
}

}  // namespace
}  // namespace tavren::screens::editing::model::clipSplitTest
