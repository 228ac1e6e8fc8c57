#pragma once
// The toolbar's undo, redo and save buttons: each enables itself from every Status and asks, when clicked
// (a left press released over it), for an undo or a redo from the model, or for a save from the presenter.
#include "Screens/Editing/Messages.hpp"
#include "Screens/Editing/Presenter/Action.hpp"
#include "Screens/Shared/Presenter/Button.hpp"

namespace tavren::screens::editing::presenter {
using EditingButton = shared::presenter::Button<Status, PresenterToModel, PresenterAction>;

/// Disabled at first; enabled exactly while there is something to undo; a click undoes.
[[nodiscard]] EditingButton undoButton();
/// Disabled at first; enabled exactly while there is something to redo; a click redoes.
[[nodiscard]] EditingButton redoButton();
/// Enabled at first; enabled exactly while no save runs (saved, unsaved or failed); a click asks for a save,
/// also when the file is saved.
[[nodiscard]] EditingButton saveButton();
}  // namespace tavren::screens::editing::presenter
