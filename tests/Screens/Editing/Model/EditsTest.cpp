/*
 * Checks that every edit made by the edits namespace prints as its operation's name and arguments,
 * and that it gives the same outcome as calling that operation directly on the same state.
 * editedState puts the view start, the marking cursor and the playback cursor at different places,
 * so operations that change different references leave different outcomes. outcome prints the
 * model, the save state, both stack sizes and whether a drag workspace exists. The undo and redo
 * stacks are each given one patch, so undo and redo have work to do. Names must be unique across
 * operations, because edits compare by name.
 */
#include "Screens/Editing/Model/Edits.hpp"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "Screens/Editing/Model/Fixtures.hpp"

namespace tavren::screens::editing::model::editsTest {
namespace {
using audio::Clip;
using audio::ReferenceGap;
using audio::Segments;

// 3000 samples: a gap of 1000, a clip of 1500, a final gap of 500; the view from sample 1200 over 1000 samples, the
// marking cursor on sample 1300 and the playback cursor on sample 2600, so that operations change the state apart.
AppState editedState() {
    // The three lengths add up to 1000 + 1500 + 500 = 3000, the length of the file below.
    const Segments segments{ReferenceGap{0, 1000, 1000}, Clip{1000, 1500}, ReferenceGap{2500, 500, 500}};
    AppState state = initialAppState(fixtures::int16File(3000), segments, 1024, std::nullopt);
    // Segment 1 starts at sample 1000, so offset 200 puts the view start on sample 1200.
    state.model.references.mainView = {audio::Cursor{1, 200}, 1000};
    // Sample 1000 + 300 = 1300.
    state.model.references.markingCursor = audio::Cursor{1, 300};
    // Segment 2 starts at sample 2500, so offset 100 is sample 2600.
    state.model.references.playbackView.cursor = audio::Cursor{2, 100};
    return state;
}

// What an operation may change, as it prints.
std::string outcome(const AppState& state) {
    std::ostringstream out;
    // The stacks are compared only by size, so two operations that differ only in what they push
    // look the same here.
    out << state.model << " saved=" << state.saveState << " undo=" << state.undoStack.size()
        << " redo=" << state.redoStack.size() << " workspace=" << state.workspace.has_value();
    return out.str();
}

std::string printed(const Edit& edit) {
    std::ostringstream out;
    out << edit;
    return out.str();
}

// Each named edit prints as the operation it runs, and runs exactly that operation; no two share a name (edits
// compare by name, so two would pass for one another). Rows of one operation with other arguments stand together.
TEST(Edits, EachEditRunsTheOperationItIsNamedFor) {
    struct Case {
        Edit edit;
        std::string printed;
        // A plain function pointer: capture-free lambdas and the free operations both convert to
        // it.
        AppState (*operation)(const AppState&);
    };
    const Case cases[] = {
        {edits::removeInvolving(1300), "removeInvolving 1300",
         [](const AppState& s) { return removeInvolving(1300, s); }},
        {edits::removeInvolvingSpan(100, 600), "removeInvolvingSpan 100 600",
         [](const AppState& s) { return removeInvolvingSpan(100, 600, s); }},
        {edits::splitClip(100), "splitClip 100", [](const AppState& s) { return splitClip(100, s); }},
        {edits::truncateGap(900), "truncateGap 900", [](const AppState& s) { return truncateGap(900, s); }},
        {edits::startGapExpansion(900), "startGapExpansion 900",
         [](const AppState& s) { return startGapExpansion(900, s); }},
        {edits::continueGapExpansion(40), "continueGapExpansion 40",
         [](const AppState& s) { return continueGapExpansion(40, s); }},
        {edits::completeGapExpansion(), "completeGapExpansion", completeGapExpansion},
        {edits::abortGapExpansion(), "abortGapExpansion", abortGapExpansion},
        {edits::undo(), "undo", undo},
        {edits::redo(), "redo", redo},
        {edits::setMarkingCursorToClipInViewAt(500), "setMarkingCursorToClipInViewAt 500",
         [](const AppState& s) { return setMarkingCursorToClipInViewAt(500, s); }},
        {edits::setMarkingCursorInViewTo(700), "setMarkingCursorInViewTo 700",
         [](const AppState& s) { return setMarkingCursorInViewTo(700, s); }},
        {edits::setPlaybackCursorToMarkingCursor(), "setPlaybackCursorToMarkingCursor",
         setPlaybackCursorToMarkingCursor},
        {edits::maybeInitPlaybackCursor(), "maybeInitPlaybackCursor", maybeInitPlaybackCursor},
        {edits::moveViewCursorBy(-300), "moveViewCursorBy -300",
         [](const AppState& s) { return moveViewCursorBy(-300, s); }},
        {edits::moveViewStartTo(400), "moveViewStartTo 400",
         [](const AppState& s) { return moveViewStartTo(400, s); }},
        {edits::zoomView(0.25f, 0.5f), "zoomView 0.25 0.5",
         [](const AppState& s) { return zoomView(0.25f, 0.5f, s); }},
        {edits::pageBackwardView(), "pageBackwardView", pageBackwardView},
        {edits::pageForwardView(), "pageForwardView", pageForwardView},
        {edits::seekBeginningView(), "seekBeginningView", seekBeginningView},
        {edits::seekEndingView(), "seekEndingView", seekEndingView},
        {edits::seekBeginningWithMarkingCursor(), "seekBeginningWithMarkingCursor", seekBeginningWithMarkingCursor},
        {edits::seekEndingWithMarkingCursor(), "seekEndingWithMarkingCursor", seekEndingWithMarkingCursor},
        {edits::recordSavedSegments(Segments{Clip{0, 3000}}), "recordSavedSegments 1 segments",
         [](const AppState& s) { return recordSavedSegments(Segments{Clip{0, 3000}}, s); }},
        {edits::forgetSavedSegments(PossiblyDamagedFile{}), "forgetSavedSegments PossiblyDamagedFile",
         [](const AppState& s) { return forgetSavedSegments(PossiblyDamagedFile{}, s); }},
        {edits::forgetSavedSegments(NoRecordingAtThePath{}), "forgetSavedSegments NoRecordingAtThePath",
         [](const AppState& s) { return forgetSavedSegments(NoRecordingAtThePath{}, s); }},
    };
    // Undo and redo need a step to take: the state has one of each, moving the marking cursor apart.
    const auto markAt = [](SampleCount offset) {
        // Each step puts the marking cursor at the given offset in the clip. The four offsets used
        // below differ from each other and from the starting offset 300, so whichever step undo or
        // redo applies leaves its own mark.
        return ModelStep([offset](const Model& m) {
            Model next = m;
            next.references.markingCursor = audio::Cursor{1, offset};
            return next;
        });
    };
    AppState state = editedState();
    // Both steps are built with markAt, so whichever of the two a patch runs for undo, the marking
    // cursor ends up somewhere new.
    state.undoStack = state.undoStack.pushed(Patch{markAt(5), markAt(6)});
    state.redoStack = state.redoStack.pushed(Patch{markAt(8), markAt(7)});
    std::set<std::string> names;
    std::string previousName;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        EXPECT_EQ(printed(c.edit), c.printed);
        // Both runs start from the same state, so any difference comes from the operation alone.
        EXPECT_EQ(outcome(c.edit(state)), outcome(c.operation(state)));
        // The name is the text before the first space. With no argument, find returns npos and
        // substr keeps the whole string.
        const std::string name = c.printed.substr(0, c.printed.find(' '));
        // Rows of the same operation stand together, as the two forgetSavedSegments rows do, so
        // only the first row of each run is inserted. A failed insert means a name came back after
        // a different operation.
        if (name != previousName) {
            EXPECT_TRUE(names.insert(name).second);
        }
        previousName = name;
    }
}

}  // namespace
}  // namespace tavren::screens::editing::model::editsTest
