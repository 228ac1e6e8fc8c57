#pragma once
// Editing states for the view edits of the presenter's components, and what those edits must leave alone.
#include <gtest/gtest.h>

#include <iosfwd>
#include <ostream>

#include "Audio/Cursor.hpp"
#include "Audio/Segments.hpp"
#include "Screens/Editing/Model/AppState.hpp"
#include "Screens/Editing/Model/EditFixtures.hpp"
#include "Screens/Editing/Model/Model.hpp"

namespace tavren::screens::editing::presenter::fixtures {
using model::AppState;
using model::SampleCount;

/// Where the main view stands: its first sample and its span.
struct MainView {
    SampleCount start = 0;
    SampleCount span = 0;
    friend bool operator==(const MainView&, const MainView&) = default;
    friend std::ostream& operator<<(std::ostream& out, const MainView& v) {
        return out << "MainView{start " << v.start << ", span " << v.span << '}';
    }
};

/// A recording of `total` samples as a gap, a clip and a gap (a tenth, eight tenths, a tenth), with a
/// step to undo and one to redo, the marking cursor on its first sample and the main view at `view`.
inline AppState stateWithView(SampleCount total, MainView view) {
    const SampleCount tenth = total / 10;
    const audio::Segments segments{audio::InsertedGap{tenth}, audio::Clip{0, total - 2 * tenth},
                                   audio::InsertedGap{tenth}};
    const audio::Cursor first = model::firstSampleCursor(segments);
    AppState state = model::fixtures::editState(segments, first, first, std::nullopt, total);
    state.model.references.mainView.cursor = *audio::advanceCursor(view.start, first, segments);
    state.model.references.mainView.length = view.span;
    state.undoStack = state.undoStack.pushed(model::Patch{});
    state.redoStack = state.redoStack.pushed(model::Patch{});
    return state;
}

/// The main view of a state.
inline MainView mainViewOf(const AppState& state) {
    const auto& view = state.model.references.mainView;
    return {model::positionOf(view.cursor, state.model.segments), view.length};
}

/// A view edit changes the main view and nothing else: not the history, the saved state, the segments
/// or the other cursors.
inline ::testing::AssertionResult onlyTheMainViewChanged(const AppState& before, const AppState& after) {
    if (after.undoStack.size() != before.undoStack.size() || after.redoStack.size() != before.redoStack.size())
        return ::testing::AssertionFailure() << "the history changed";
    if (after.saveState.matchesSaved != before.saveState.matchesSaved ||
        after.saveState.savedSegments != before.saveState.savedSegments)
        return ::testing::AssertionFailure() << "the saved state changed";
    if (!(after.model.segments == before.model.segments)) return ::testing::AssertionFailure() << "segments changed";
    if (after.model.references.markingCursor != before.model.references.markingCursor ||
        after.model.references.playbackView != before.model.references.playbackView)
        return ::testing::AssertionFailure() << "another cursor moved";
    if (after.workspace.has_value() != before.workspace.has_value())
        return ::testing::AssertionFailure() << "the workspace changed";
    return ::testing::AssertionSuccess();
}
}  // namespace tavren::screens::editing::presenter::fixtures
