#pragma once
// Undo, redo and the saved flag. Every undoable edit ends with recordEdit: its Patch goes on the undo
// stack, the redo stack is emptied and the saved flag is recomputed against the new segments. The end of a save
// records what is known to be on disk.
#include "Screens/Editing/Model/AppState.hpp"

namespace tavren::screens::editing::model {

/// The save state recomputed against `segments`: the saved segments kept, the flag true exactly when
/// they are present and equal to `segments`.
[[nodiscard]] SaveState recomputedSaveState(const SaveState& saveState, const audio::Segments& segments);
/// The state with its saved flag recomputed against its current segments; nothing else changes.
[[nodiscard]] AppState updateSaveState(const AppState& state);
/// The state after a save that wrote `written`: those are the saved segments, and the flag says whether the current
/// segments equal them. Nothing else changes.
[[nodiscard]] AppState recordSavedSegments(audio::Segments written, const AppState& state);
/// The state after a save that may have left the file damaged: no segments are known to be saved, and the flag is
/// false. Nothing else changes.
[[nodiscard]] AppState forgetSavedSegments(const AppState& state);
/// The state after a save during which the file left its path: no segments are known to be saved until a save
/// completes, the flag is false, and the work counts as unsaved, not as errored. Nothing else changes.
[[nodiscard]] AppState forgetFileThatLeftItsPath(const AppState& state);
/// The state after an undoable edit that produced `model` and can be undone and redone by `patch`.
[[nodiscard]] AppState recordEdit(const AppState& state, Model model, Patch patch);
/// Applies the most recent undo step and moves its Patch to the redo stack; only recomputes the saved
/// flag when there is nothing to undo. A gap expansion in progress is completed (recorded) first, so
/// the drag so far is what gets undone.
[[nodiscard]] AppState undo(const AppState& state);
/// Applies the most recently undone redo step and moves its Patch back; only recomputes the saved flag
/// when there is nothing to redo. A gap expansion in progress is completed (recorded) first.
[[nodiscard]] AppState redo(const AppState& state);

}  // namespace tavren::screens::editing::model
