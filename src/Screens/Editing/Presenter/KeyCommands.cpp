/*
 * Turns the last keyboard input of an input context into editing commands: navigation, undo and
 * redo become model requests built from named edit operations, and save becomes a presenter
 * action. Each command function is wrapped in an EditingControl, with noControlReaction in the
 * slot it leaves unused. Close and drop window events map to output actions.
 */
#include "Screens/Editing/Presenter/KeyCommands.hpp"

#include "Overloaded.hpp"
#include "Screens/Editing/Model/Edits.hpp"

namespace tavren::screens::editing::presenter {
using shared::KeyName;
using shared::presenter::commandHeld;
using shared::presenter::InputContext;
using shared::presenter::isKeyPress;

namespace {
namespace edits = model::edits;

// Calls the named operation to build its edit and wraps the result in the single PerformAction the
// model receives.
PresenterToModel perform(const model::NamedOperation<>& operation) { return PerformAction{operation()}; }

bool pressed(const InputContext& input, KeyName key) { return isKeyPress(input.lastInput, key); }
}  // namespace

std::optional<PresenterToModel> navigationCommand(const InputContext& input) {
    const bool command = commandHeld(input.metaKeyStates);
    // Home and End are tested before the modifier check below, so Cmd or Ctrl changes their target
    // rather than blocking them.
    if (pressed(input, KeyName::KeyHome)) {
        if (command) return perform(edits::seekBeginningWithMarkingCursor);
        return perform(edits::seekBeginningView);
    }
    if (pressed(input, KeyName::KeyEnd)) {
        if (command) return perform(edits::seekEndingWithMarkingCursor);
        return perform(edits::seekEndingView);
    }
    // From here a held modifier ends the search, so Page Up and Page Down give no request.
    if (command) return std::nullopt;
    if (pressed(input, KeyName::KeyPageUp)) return perform(edits::pageBackwardView);
    if (pressed(input, KeyName::KeyPageDown)) return perform(edits::pageForwardView);
    return std::nullopt;
}

std::optional<PresenterToModel> undoCommand(const InputContext& input) {
    // Excluding Shift leaves Cmd or Ctrl with Shift and Z to isRedoCommand, so one press never
    // gives both undo and redo.
    if (commandHeld(input.metaKeyStates) && !input.metaKeyStates.shiftHeld && pressed(input, KeyName::KeyZ))
        return perform(edits::undo);
    return std::nullopt;
}

std::optional<PresenterToModel> redoCommand(const InputContext& input) {
    if (shared::presenter::isRedoCommand(input)) return perform(edits::redo);
    return std::nullopt;
}

std::optional<PresenterAction> saveCommand(const InputContext& input) {
    if (commandHeld(input.metaKeyStates) && pressed(input, KeyName::KeyS)) return SaveAction{};
    return std::nullopt;
}

// The first slot takes commands for the model and the second takes presenter actions; only save
// uses the second.
EditingControl navigationControl() { return EditingControl(navigationCommand, shared::presenter::noControlReaction); }
EditingControl undoControl() { return EditingControl(undoCommand, shared::presenter::noControlReaction); }
EditingControl redoControl() { return EditingControl(redoCommand, shared::presenter::noControlReaction); }
EditingControl saveControl() { return EditingControl(shared::presenter::noControlReaction, saveCommand); }

std::optional<PresenterAction> editingWindowEventHandler(const shared::presenter::WindowEvent& event) {
    // Each event kind maps to an action, so the result is never empty.
    return std::visit(Overloaded{
                          [](const shared::presenter::CloseRequestEvent&) -> PresenterAction {
                              return OutputAction{shared::CloseRequested{}};
                          },
                          [](const shared::presenter::FileDropEvent& e) -> PresenterAction {
                              return OutputAction{shared::FileDropped{e.path}};
                          },
                      },
                      event);
}
}  // namespace tavren::screens::editing::presenter
