#include "Screens/Editing/Model/History.hpp"

#include <gtest/gtest.h>

#include "Screens/Editing/Model/ClipSplit.hpp"
#include "Screens/Editing/Model/EditFixtures.hpp"
#include "Screens/Editing/Model/GapExpansion.hpp"
#include "Screens/Editing/Model/GapTruncation.hpp"

namespace tavren::screens::editing::model::historyTest {
namespace {

using namespace fixtures;

// Samples 0-99 gap, 100-499 clip, 500-799 gap, 800-1199 clip, 1200-1299 gap.
const Segments loaded{ReferenceGap{0, 100, 100}, Clip{100, 400}, ReferenceGap{500, 300, 300}, Clip{800, 400},
                      ReferenceGap{1200, 100, 100}};

AppState fresh() { return editState(loaded, at(0, 0), at(0, 0)); }

TEST(History, UndoAndRedoWithNothingToDoOnlyRecomputeTheSavedFlag) {
    AppState state = fresh();
    state.saveState = SavedSegments{loaded, false};  // stale on purpose: both must recompute it
    for (const auto& step : {undo, redo}) {
        const AppState after = step(state);
        EXPECT_TRUE(matchesSavedOf(after.saveState));
        EXPECT_TRUE(after.undoStack.empty());
        EXPECT_TRUE(after.redoStack.empty());
        EXPECT_EQ(after.model.segments, loaded);
        EXPECT_EQ(after.model.references, state.model.references);
    }
}

TEST(History, UndoRedoMoveTheSamePatchAndRestoreTheSameStates) {
    const AppState start = fresh();
    const AppState one = splitClip(150, start);
    const AppState two = truncateGap(600, one);
    ASSERT_EQ(two.undoStack.size(), 2u);
    EXPECT_FALSE(matchesSavedOf(two.saveState));

    const AppState back1 = undo(two);
    EXPECT_EQ(back1.model.segments, one.model.segments);
    EXPECT_EQ(back1.model.references, one.model.references);
    EXPECT_EQ(back1.undoStack.size(), 1u);
    EXPECT_EQ(back1.redoStack.size(), 1u);
    const AppState back2 = undo(back1);
    EXPECT_EQ(back2.model.segments, loaded);
    EXPECT_EQ(back2.model.references, start.model.references);
    EXPECT_TRUE(matchesSavedOf(back2.saveState)) << "undoing back to the saved segments makes the state saved";
    EXPECT_EQ(back2.redoStack.size(), 2u);

    const AppState again = redo(redo(back2));
    EXPECT_EQ(again.model.segments, two.model.segments);
    EXPECT_EQ(again.model.references, two.model.references);
    EXPECT_EQ(again.undoStack.size(), 2u);
    EXPECT_TRUE(again.redoStack.empty());
    EXPECT_FALSE(matchesSavedOf(again.saveState));
    // The most recent edit is first on the undo stack again.
    EXPECT_EQ(undo(again).model.segments, one.model.segments);
}

TEST(History, AnEditAfterAnUndoDropsTheUndoneEdits) {
    const AppState undone = undo(splitClip(150, fresh()));
    ASSERT_EQ(undone.redoStack.size(), 1u);
    const AppState edited = truncateGap(50, undone);
    EXPECT_TRUE(edited.redoStack.empty());
    EXPECT_EQ(edited.undoStack.size(), 1u);
    EXPECT_EQ(redo(edited).model.segments, edited.model.segments);
}

TEST(History, SavedFlagFollowsTheSegmentsNotTheHistory) {
    // A view start in an empty first segment: offset 0 is the clip's first sample, which the cut empties.
    const Segments loud{InsertedGap{0}, Clip{0, 400}, ReferenceGap{400, 100, 100}};
    const AppState cut = truncateGap(0, editState(loud, empty(0), empty(0)));
    EXPECT_EQ(cut.model.segments, (Segments{InsertedGap{0}, Clip{0, 0}, ReferenceGap{400, 100, 100}}));
    EXPECT_FALSE(matchesSavedOf(cut.saveState));

    // A gap widened and cut back to its saved length: the segments equal the saved ones again.
    AppState widened = fresh();
    widened = completeGapExpansion(continueGapExpansion(50, startGapExpansion(600, widened)));
    EXPECT_FALSE(matchesSavedOf(widened.saveState));
    const AppState backToSaved = truncateGap(800, widened);  // cuts the widened gap to its saved length
    EXPECT_EQ(backToSaved.model.segments, loaded);
    EXPECT_TRUE(matchesSavedOf(backToSaved.saveState));
    EXPECT_EQ(backToSaved.undoStack.size(), 2u);

    // With no saved segments (a damaging save failure) the flag stays false whatever happens.
    AppState damaged = fresh();
    damaged.saveState = PossiblyDamagedFile{};
    for (const AppState& s : {undo(splitClip(150, damaged)), redo(undo(splitClip(150, damaged))), undo(damaged)}) {
        EXPECT_EQ(s.saveState, SaveState{PossiblyDamagedFile{}});
    }
}

// The end of a save records what is on disk: the written segments and whether the current ones equal them (an edit
// made while it ran does not), or nothing at all after a failure that may have damaged the file or during which the
// file left its path: no undo then brings back a state that counts as saved. None touches the edit or its history.
TEST(History, TheEndOfASaveRecordsWhatIsOnDisk) {
    const AppState edited = splitClip(150, fresh());
    const AppState savedEdit = recordSavedSegments(edited.model.segments, edited);
    EXPECT_EQ(savedEdit.saveState, SaveState(SavedSegments{edited.model.segments, true}));
    const AppState editedWhileSaving = recordSavedSegments(loaded, edited);
    EXPECT_EQ(editedWhileSaving.saveState, SaveState(SavedSegments{loaded, false}));
    EXPECT_TRUE(matchesSavedOf(undo(editedWhileSaving).saveState));
    const AppState damaged = forgetSavedSegments(PossiblyDamagedFile{}, savedEdit);
    EXPECT_EQ(damaged.saveState, SaveState{PossiblyDamagedFile{}});
    EXPECT_EQ(undo(damaged).saveState, SaveState{PossiblyDamagedFile{}});
    const AppState leftItsPath = forgetSavedSegments(NoRecordingAtThePath{}, savedEdit);
    EXPECT_EQ(leftItsPath.saveState, SaveState{NoRecordingAtThePath{}});
    for (const AppState& later : {undo(leftItsPath), redo(undo(leftItsPath)), splitClip(300, undo(leftItsPath))})
        EXPECT_EQ(later.saveState, SaveState{NoRecordingAtThePath{}});
    const AppState savedAgain = recordSavedSegments(loaded, undo(leftItsPath));
    EXPECT_EQ(savedAgain.saveState, SaveState(SavedSegments{loaded, true}));
    for (const AppState* after : {&savedEdit, &editedWhileSaving, &damaged, &leftItsPath}) {
        EXPECT_EQ(after->model.segments, edited.model.segments);
        EXPECT_EQ(after->model.references, edited.model.references);
        EXPECT_EQ(after->undoStack.size(), 1u);
        EXPECT_TRUE(after->redoStack.empty());
    }
}

TEST(History, UndoDuringADragUndoesTheDragSoFar) {
    const AppState split = splitClip(150, fresh());
    const AppState dragging = continueGapExpansion(70, startGapExpansion(700, split));
    ASSERT_TRUE(dragging.workspace);
    const AppState undone = undo(dragging);
    EXPECT_FALSE(undone.workspace);
    EXPECT_EQ(undone.model.segments, split.model.segments) << "the widening is undone, the split stays";
    EXPECT_EQ(undone.undoStack.size(), 1u);
    EXPECT_EQ(undone.redoStack.size(), 1u);
    // The drag's later steps find no expansion and change nothing.
    const AppState later = completeGapExpansion(continueGapExpansion(30, undone));
    EXPECT_EQ(later.model.segments, split.model.segments);
    EXPECT_EQ(redo(later).model.segments, dragging.model.segments);

    const AppState redone = redo(dragging);  // records the drag; nothing is left to redo after it
    EXPECT_FALSE(redone.workspace);
    EXPECT_EQ(redone.model.segments, dragging.model.segments);
    EXPECT_EQ(redone.undoStack.size(), 2u);
}

}  // namespace
}  // namespace tavren::screens::editing::model::historyTest
