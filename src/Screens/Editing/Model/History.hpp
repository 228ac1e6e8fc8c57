#pragma once
// Undo, redo and the saved flag. Every undoable edit ends with recordEdit: its Patch goes on the undo
// stack, the redo stack is emptied and the saved flag is recomputed against the new segments. The end of a save
// records what is known to be on disk.
#include "Screens/Editing/Model/AppState.hpp"

namespace tavren::screens::editing::model {

/// The save state recomputed against `segments`: saved segments are kept and marked matching exactly when they equal
/// `segments`; a state without saved segments stays as it is.
[[nodiscard]] SaveState recomputedSaveState(const SaveState& saveState, const audio::Segments& segments);
/// The state with its saved flag recomputed against its current segments; nothing else changes.
[[nodiscard]] AppState updateSaveState(const AppState& state);
/// The state after a save that wrote `written`: those are the saved segments, and the flag says whether the current
/// segments equal them. Nothing else changes.
[[nodiscard]] AppState recordSavedSegments(audio::Segments written, const AppState& state);
/// The state after a failed save that left no segments known at the path: `known` says why, a file that may be
/// damaged (the save errored) or none the program knows (the file left its path during the save: the work counts as
/// unsaved, not as errored). Either stays until a save completes. Nothing else changes.
[[nodiscard]] AppState forgetSavedSegments(NoSavedSegments known, const AppState& state);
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
