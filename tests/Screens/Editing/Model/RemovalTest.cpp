/*
 * Tests removal of segment runs in the editing model and how references are moved with them.
 * removalReferencesUpdater is checked directly against known layouts. removeBetweenCursors,
 * removeInvolving and removeInvolvingSpan are checked end to end: cursors or view offsets widen to
 * whole segments, the removal becomes one undo entry, and the redo stack is cleared. Undo must
 * restore the five-segment layout with every cursor on the same audio sample, and redo must follow
 * the references current at that time. splitClip followed by undo seeds a redo entry that a real
 * removal has to drop.
 */
#include "Screens/Editing/Model/Removal.hpp"

#include <gtest/gtest.h>

#include "Screens/Editing/Model/ClipSplit.hpp"
#include "Screens/Editing/Model/EditFixtures.hpp"
#include "Screens/Editing/Model/GapExpansion.hpp"
#include "Screens/Editing/Model/History.hpp"

namespace tavren::screens::editing::model::removalTest {
namespace {

using namespace fixtures;

// Lengths 10 (gap), 20 (clip), 5 (gap), 30 (clip), 10 (gap): samples 0-9, 10-29, 30-34, 35-64, 65-74.
const audio::Segment G0 = ReferenceGap{0, 10, 10};
const audio::Segment C1 = Clip{10, 20};
const audio::Segment G2 = ReferenceGap{30, 5, 5};
const audio::Segment C3 = Clip{35, 30};
const audio::Segment G4 = ReferenceGap{65, 10, 10};
// Every test removes part of this layout, and undo must bring it back exactly.
const Segments five{G0, C1, G2, C3, G4};

// Fixed view lengths let each case compare whole References values.
References refs(Cursor marking, std::optional<Cursor> playback, Cursor view) {
    return References{marking, PlaybackView{playback, 1024}, MainView{view, 5000}};
}

// Removing C1 and G2 drops 25 samples and two indices, so references after the run keep their
// offset two segments earlier, and those before it stay. A view start inside the run keeps its
// distance to the run's end, clamped at the first sample. at(2, 3) is 2 samples before sample 35
// and becomes at(0, 8), 2 before the new end at 10; at(1, 0), 25 before, clamps to at(0, 0).
TEST(Removal, ReferencesAfterARemoval) {
    const Segments withoutMiddle{G0, C3, G4};
    const Segments withoutEnd{G0, C1, G2};
    struct Case {
        const char* name;
        SampleCount i;
        Cursor end;
        const Segments& after;
        References in;
        References out;
    };
    // When the run reaches the end, the marking cursor takes the last sample left, at(2, 4), and
    // the playback cursor is dropped. The view start at sample 45 is 30 before the old end at 75,
    // so it lands 30 before the new end at 35, which is at(0, 5).
    const Case cases[] = {
        {"after the run: same audio", 1, at(2, 4), withoutMiddle, refs(at(3, 4), at(3, 0), at(4, 3)),
         refs(at(1, 4), at(1, 0), at(2, 3))},
        {"before the run: unchanged", 1, at(2, 4), withoutMiddle, refs(at(0, 9), at(0, 1), at(0, 2)),
         refs(at(0, 9), at(0, 1), at(0, 2))},
        {"inside the run: the join; the view start keeps the following audio's distance", 1, at(2, 4),
         withoutMiddle, refs(at(1, 7), at(2, 4), at(2, 3)), refs(at(1, 0), at(1, 0), at(0, 8))},
        {"view start at the run's first sample clamps to the first sample", 1, at(2, 0), withoutMiddle,
         refs(at(2, 4), std::nullopt, at(1, 0)), refs(at(1, 0), std::nullopt, at(0, 0))},
        {"run reaching the end", 3, at(4, 0), withoutEnd, refs(at(4, 2), at(3, 0), at(3, 10)),
         refs(at(2, 4), std::nullopt, at(0, 5))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(removalReferencesUpdater(c.i, c.end, five, c.after, c.in), c.out);
    }
    // The view start clamps to an empty first segment with no offset.
    const Segments loud{InsertedGap{0}, Clip{0, 20}, G2, C3, G4};
    EXPECT_EQ(removalReferencesUpdater(1, at(2, 0), loud, Segments{InsertedGap{0}, C3, G4},
                                       refs(at(0, 0), std::nullopt, at(1, 3)))
                  .mainView.cursor,
              empty(0));
    // A run that starts at index 0, taking G0 and C1, makes the updater throw.
    EXPECT_THROW((void)removalReferencesUpdater(0, at(1, 0), five, Segments{G2, C3, G4}, refs(at(3, 0), {}, at(3, 0))),
                 InvariantFailure);
}

// Both cursors widen to whole segments, and a clip goes out together with the gap after it. The
// two cursors may come in either order, and a missing cursor stands for the end.
TEST(Removal, RemoveBetweenCursorsWidensToWholeSegments) {
    struct Case {
        const char* name;
        std::optional<Cursor> first;
        std::optional<Cursor> second;
        Segments expected;
    };
    const Case cases[] = {
        {"within one clip", at(1, 3), at(1, 3), {G0, C3, G4}},
        {"gap to gap", at(0, 2), at(2, 1), {G0, C3, G4}},
        {"either order", at(2, 1), at(0, 2), {G0, C3, G4}},
        {"clip to clip", at(1, 0), at(3, 29), {G0}},
        {"gap to the end", at(2, 0), std::nullopt, {G0, C1, G2}},
        {"end to gap", std::nullopt, at(2, 4), {G0, C1, G2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppState state = editState(five, at(0, 0), at(0, 0));
        state = undo(splitClip(5, state));  // a redo entry the removal must drop
        const AppState removed = removeBetweenCursors(c.first, c.second, state);
        EXPECT_EQ(removed.model.segments, c.expected);
        EXPECT_EQ(removed.undoStack.size(), 1u);
        EXPECT_TRUE(removed.redoStack.empty());
        // The removal moves the model away from what was saved, and undoing it matches the saved
        // state again.
        EXPECT_FALSE(matchesSavedOf(removed.saveState));
        EXPECT_TRUE(invariantsHold(removed));
        const AppState undone = undo(removed);
        EXPECT_EQ(undone.model.segments, five);
        EXPECT_TRUE(matchesSavedOf(undone.saveState));
        EXPECT_TRUE(invariantsHold(undone));
        const AppState redone = redo(undone);
        EXPECT_EQ(redone.model.segments, c.expected);
        EXPECT_TRUE(invariantsHold(redone));
    }
}

// Nothing may change when the cursors cover no clip: both inside G2, both missing, or the final
// gap through the end. The same holds for negative offsets and for a click at 32, inside G2 where
// the marking cursor also sits. The untouched redo entry and empty undo stack prove the state came
// back as it was.
TEST(Removal, NothingToRemoveReturnsTheSameState) {
    AppState state = editState(five, at(2, 1), at(0, 0));
    state = undo(splitClip(5, state));
    for (const auto& [first, second] : {std::pair{std::optional{at(2, 0)}, std::optional{at(2, 4)}},
                                        std::pair{std::optional<Cursor>{}, std::optional<Cursor>{}},
                                        std::pair{std::optional{at(4, 9)}, std::optional<Cursor>{}}}) {
        const AppState after = removeBetweenCursors(first, second, state);
        EXPECT_EQ(after.model.segments, five);
        EXPECT_EQ(after.redoStack.size(), 1u);
        EXPECT_TRUE(after.undoStack.empty());
    }
    for (const AppState& after : {removeInvolving(-1, state), removeInvolvingSpan(-1, 3, state),
                                  removeInvolvingSpan(3, -1, state), removeInvolving(32, state)}) {
        EXPECT_EQ(after.model.segments, five);
        EXPECT_EQ(after.redoStack.size(), 1u);
    }
}

// A click on a clip removes it with the gap after it. A click on a gap picks its clip by the
// marking cursor: marking in or before C1 takes C1 and G2, marking in or after C3 takes C3 and G4.
// A click past the last sample removes from the marking cursor's clip, or the clip after a marking
// gap, through the end. A drag past it removes from the drag's starting clip through the end.
TEST(Removal, ClicksAndDrags) {
    // Offsets from a view start at the first sample; the marking cursor as given.
    struct Case {
        const char* name;
        Cursor marking;
        SampleCount a;
        std::optional<SampleCount> b;  // none: a click at a
        Segments expected;
    };
    const Case cases[] = {
        {"click on a clip's first sample", at(4, 0), 10, {}, {G0, C3, G4}},
        {"click on a clip's last sample", at(4, 0), 29, {}, {G0, C3, G4}},
        {"click on the last clip", at(0, 0), 40, {}, {G0, C1, G2}},
        {"click on a gap, marking in the clip before", at(1, 5), 31, {}, {G0, C3, G4}},
        {"click on a gap, marking in the first gap", at(0, 5), 31, {}, {G0, C3, G4}},
        {"click on a gap, marking in the clip after", at(3, 5), 31, {}, {G0, C1, G2}},
        {"click on a gap, marking in the final gap", at(4, 5), 31, {}, {G0, C1, G2}},
        {"click on the first gap, marking in the first clip", at(1, 5), 3, {}, {G0, C3, G4}},
        {"click past the end, marking in a clip", at(1, 5), 500, {}, {G0}},
        {"click past the end, marking in a gap", at(2, 0), 500, {}, {G0, C1, G2}},
        {"drag within a clip", at(4, 0), 12, 20, {G0, C3, G4}},
        {"drag from the first gap to a gap", at(4, 0), 2, 33, {G0, C3, G4}},
        {"drag backwards", at(4, 0), 33, 2, {G0, C3, G4}},
        {"drag from a clip past the end", at(4, 0), 15, 900, {G0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AppState state = editState(five, c.marking, at(0, 0));
        const AppState after = c.b ? removeInvolvingSpan(c.a, *c.b, state) : removeInvolving(c.a, state);
        EXPECT_EQ(after.model.segments, c.expected);
        EXPECT_EQ(after.undoStack.size(), 1u);
        EXPECT_TRUE(invariantsHold(after));
        EXPECT_EQ(undo(after).model.segments, five);
    }
    // After a split, a click on the first half removes it with the empty gap; the other half stays.
    const AppState split = splitClip(15, editState(five, at(0, 0), at(0, 0)));
    // Offset 12 falls in the first half, samples 10 to 14. The second half keeps its start of 15
    // and its 15 samples.
    EXPECT_EQ(removeInvolving(12, split).model.segments, (Segments{G0, Clip{15, 15}, G2, C3, G4}));
}

TEST(Removal, UndoLeavesMovedCursorsOnTheirSample) {
    // A marking cursor inside the run goes to the first sample after it and stays there through undo;
    // one after the run stays on its audio sample; the view start before the run stays.
    const AppState state = editState(five, at(1, 7), at(0, 3), at(3, 4));
    // The view start at(0, 3) turns offset 8 into sample 11, inside C1, so C1 and G2 go. The
    // marking cursor at(1, 7) lands on C3's first sample, now index 1, and the playback cursor
    // at(3, 4) becomes at(1, 4).
    const AppState removed = removeInvolving(8, state);  // C1 and G2
    EXPECT_EQ(removed.model.references.markingCursor, at(1, 0));
    EXPECT_EQ(removed.model.references.playbackView.cursor, at(1, 4));
    const AppState undone = undo(removed);
    // With C1 and G2 back, the same C3 sample is at(3, 0) again; the marking cursor does not
    // return to its old spot inside C1.
    EXPECT_EQ(undone.model.references.markingCursor, at(3, 0));
    EXPECT_EQ(undone.model.references.playbackView.cursor, at(3, 4));
    EXPECT_EQ(undone.model.references.mainView.cursor, at(0, 3));
    EXPECT_EQ(undone.model.references.mainView.length, state.model.references.mainView.length);
    // Redo follows the references current at redo time.
    AppState moved = undone;
    moved.model.references.markingCursor = at(4, 2);
    // at(4, 2) lies in G4, which is index 2 once C1 and G2 are gone again.
    EXPECT_EQ(redo(moved).model.references.markingCursor, at(2, 2));

    // A run that reached the end: the cursor moved to the last sample before it stays there.
    const AppState tail = removeInvolving(40, editState(five, at(3, 5), at(0, 0)));
    EXPECT_EQ(tail.model.references.markingCursor, at(2, 4));
    EXPECT_EQ(undo(tail).model.references.markingCursor, at(2, 4));
}

TEST(Removal, InsertionAfterAnEmptySegmentCountsTheInsertedSamples) {
    // A split gap leaves an empty gap right after a run that ends in its first half.
    const Segments parts{G0, C1, ReferenceGap{30, 2, 2}, InsertedGap{0}, ReferenceGap{32, 3, 3}, C3, G4};
    const AppState state = editState(parts, at(5, 2), at(0, 0), empty(3));
    // at(2, 1) is in the 2-sample first half of the split gap, so the run is C1 plus that half;
    // the empty gap and the second half stay.
    const AppState removed = removeBetweenCursors(at(1, 0), at(2, 1), state);  // C1 and the first half
    EXPECT_EQ(removed.model.segments, (Segments{G0, InsertedGap{0}, ReferenceGap{32, 3, 3}, C3, G4}));
    // The marking cursor in C3 drops two indices, from 5 to 3, at the same offset.
    EXPECT_EQ(removed.model.references.markingCursor, at(3, 2));
    const AppState undone = undo(removed);
    EXPECT_EQ(undone.model.segments, parts);
    // Undo must count the empty gap that follows the run to put the cursor back at index 5 rather
    // than one short.
    EXPECT_EQ(undone.model.references.markingCursor, at(5, 2)) << "still on the same sample of C3";
    EXPECT_TRUE(invariantsHold(undone));
    // Nothing after the insertion point: references unchanged.
    const References r = refs(at(1, 3), std::nullopt, at(0, 1));
    // Every reference in r lies in segment 0 or 1, ahead of index 2, so the updater returns r as
    // given.
    EXPECT_EQ(insertionReferencesUpdater(2, Segments{C3, G4}, Segments{G0, C1, G2}, five, r), r);
}

}  // namespace
}  // namespace tavren::screens::editing::model::removalTest
