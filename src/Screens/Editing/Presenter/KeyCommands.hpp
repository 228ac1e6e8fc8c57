#pragma once
// The editing screen's keyboard commands: Home, End, Page Up and Page Down move the view (with Cmd or Ctrl,
// Home and End also move the marking cursor), Cmd or Ctrl with Z undoes, with Shift and Z or with Y redoes,
// with S saves. Each acts on the key's press only; Cmd and Ctrl are interchangeable; Alt changes nothing.
// Also the handler that turns the window's close and drop events into leave actions.
#include <optional>

#include "Screens/Editing/Messages.hpp"
#include "Screens/Editing/Presenter/Action.hpp"
#include "Screens/Shared/Presenter/Control.hpp"
#include "Screens/Shared/Presenter/InputContext.hpp"
#include "Screens/Shared/Presenter/Window.hpp"

namespace tavren::screens::editing::presenter {
using EditingControl = shared::presenter::Control<PresenterToModel, PresenterAction>;

/// Home, End, Page Up, Page Down without Cmd or Ctrl move the view; Home and End with Cmd or Ctrl also move
/// the marking cursor; Page Up and Page Down with Cmd or Ctrl do nothing. Shift is ignored.
[[nodiscard]] std::optional<PresenterToModel> navigationCommand(const shared::presenter::InputContext& input);
/// Z with Cmd or Ctrl and without Shift.
[[nodiscard]] std::optional<PresenterToModel> undoCommand(const shared::presenter::InputContext& input);
/// Y with Cmd or Ctrl, or Z with Cmd or Ctrl and Shift.
[[nodiscard]] std::optional<PresenterToModel> redoCommand(const shared::presenter::InputContext& input);
/// S with Cmd or Ctrl (Shift ignored), also while a save runs: the save guard answers that.
[[nodiscard]] std::optional<PresenterAction> saveCommand(const shared::presenter::InputContext& input);

/// The four controls carrying those commands, with no products yet.
[[nodiscard]] EditingControl navigationControl();
[[nodiscard]] EditingControl undoControl();
[[nodiscard]] EditingControl redoControl();
[[nodiscard]] EditingControl saveControl();

/// A close request leaves with CloseRequested, a drop with FileDropped of its path, each through the leave
/// guard.
[[nodiscard]] std::optional<PresenterAction> editingWindowEventHandler(const shared::presenter::WindowEvent& event);
}  // namespace tavren::screens::editing::presenter
