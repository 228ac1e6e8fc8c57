/*
 * Keeps undo and redo as two stacks of Patches on AppState, and the saved flag as a SaveState.
 * recordEdit pushes a patch and empties the redo stack, while undo and redo move the front patch
 * between the stacks and apply its matching step to the model. Each path that changes the model
 * recomputes the flag against the new segments. The saved segments themselves change only through
 * recordSavedSegments and forgetSavedSegments.
 */
#include "Screens/Editing/Model/History.hpp"

#include <utility>
#include <variant>

#include "Screens/Editing/Model/GapExpansion.hpp"

namespace tavren::screens::editing::model {

SaveState recomputedSaveState(const SaveState& saveState, const audio::Segments& segments) {
    const auto* saved = std::get_if<SavedSegments>(&saveState);
    // Only SavedSegments holds anything to compare against; every other alternative passes through
    // unchanged.
    if (!saved) return saveState;
    // Segments equality compares the counts first, so an edit that changed the count costs one test.
    return SavedSegments{saved->segments, saved->segments == segments};
}

AppState updateSaveState(const AppState& state) {
    AppState next = state;
    next.saveState = recomputedSaveState(state.saveState, state.model.segments);
    return next;
}

AppState recordSavedSegments(audio::Segments written, const AppState& state) {
    AppState next = state;
    // The comparison is made before `written` is moved into the new state.
    const bool matches = written == state.model.segments;
    next.saveState = SavedSegments{std::move(written), matches};
    return next;
}

AppState forgetSavedSegments(NoSavedSegments known, const AppState& state) {
    AppState next = state;
    // The visit turns whichever NoSavedSegments alternative is held into the same alternative of
    // SaveState.
    next.saveState = std::visit([](auto alternative) -> SaveState { return alternative; }, known);
    return next;
}

AppState recordEdit(const AppState& state, Model model, Patch patch) {
    AppState next = state;
    next.undoStack = state.undoStack.pushed(std::move(patch));
    // After a new edit, redo can only follow a later undo.
    next.redoStack = PatchStack();
    // The flag is computed from the new model's segments before that model is moved into the
    // state.
    next.saveState = recomputedSaveState(state.saveState, model.segments);
    next.model = std::move(model);
    return next;
}

AppState undo(const AppState& state) {
    // An undo step would otherwise act under a drag whose gap index it may shift, leaving the drag's
    // later steps to resize (and record) some other segment.
    if (state.workspace) return undo(completeGapExpansion(state));
    // An empty stack still refreshes the flag, so the call always leaves it current.
    if (state.undoStack.empty()) return updateSaveState(state);
    const Patch& patch = state.undoStack.front();
    AppState next = state;
    next.model = undoStepOf(patch)(state.model);
    next.redoStack = state.redoStack.pushed(patch);
    next.undoStack = state.undoStack.rest();
    next.saveState = recomputedSaveState(state.saveState, next.model.segments);
    return next;
}

AppState redo(const AppState& state) {
    // For the same reason as in undo, a drag in progress is recorded before redoing.
    if (state.workspace) return redo(completeGapExpansion(state));
    if (state.redoStack.empty()) return updateSaveState(state);
    const Patch& patch = state.redoStack.front();
    AppState next = state;
    next.model = redoStepOf(patch)(state.model);
    next.undoStack = state.undoStack.pushed(patch);
    next.redoStack = state.redoStack.rest();
    next.saveState = recomputedSaveState(state.saveState, next.model.segments);
    return next;
}

}  // namespace tavren::screens::editing::model
