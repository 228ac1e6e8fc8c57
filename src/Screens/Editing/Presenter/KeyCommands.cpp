#include "Screens/Editing/Presenter/KeyCommands.hpp"

#include <string_view>

#include "Audio/Cursor.hpp"
#include "Overloaded.hpp"
#include "Screens/Editing/Model/History.hpp"
#include "Screens/Editing/Model/State.hpp"

namespace tavren::screens::editing::presenter {
using shared::KeyName;
using shared::presenter::commandHeld;
using shared::presenter::InputContext;
using shared::presenter::isKeyPress;

namespace {
PresenterToModel perform(std::string_view name, model::AppState (*operation)(const model::AppState&)) {
    return PerformAction{model::Edit(name, operation)};
}

bool pressed(const InputContext& input, KeyName key) { return isKeyPress(input.lastInput, key); }
}  // namespace

model::AppState seekBeginningWithMarkingCursor(const model::AppState& state) {
    model::AppState next = state;
    const audio::Cursor first = model::firstSampleCursor(state.model.segments);
    next.model.references.markingCursor = first;
    next.model.references.mainView.cursor = first;
    return next;
}

model::AppState seekEndingWithMarkingCursor(const model::AppState& state) {
    model::AppState next = model::seekEndingView(state);
    next.model.references.markingCursor = audio::cursorAtLastSample(state.model.segments);
    return next;
}

std::optional<PresenterToModel> navigationCommand(const InputContext& input) {
    const bool command = commandHeld(input.metaKeyStates);
    if (pressed(input, KeyName::KeyHome)) {
        if (command) return perform("seekBeginningWithMarkingCursor", seekBeginningWithMarkingCursor);
        return perform("seekBeginningView", model::seekBeginningView);
    }
    if (pressed(input, KeyName::KeyEnd)) {
        if (command) return perform("seekEndingWithMarkingCursor", seekEndingWithMarkingCursor);
        return perform("seekEndingView", model::seekEndingView);
    }
    if (command) return std::nullopt;
    if (pressed(input, KeyName::KeyPageUp)) return perform("pageBackwardView", model::pageBackwardView);
    if (pressed(input, KeyName::KeyPageDown)) return perform("pageForwardView", model::pageForwardView);
    return std::nullopt;
}

std::optional<PresenterToModel> undoCommand(const InputContext& input) {
    if (commandHeld(input.metaKeyStates) && !input.metaKeyStates.shiftHeld && pressed(input, KeyName::KeyZ))
        return perform("undo", model::undo);
    return std::nullopt;
}

std::optional<PresenterToModel> redoCommand(const InputContext& input) {
    if (shared::presenter::isRedoCommand(input)) return perform("redo", model::redo);
    return std::nullopt;
}

std::optional<PresenterAction> saveCommand(const InputContext& input) {
    if (commandHeld(input.metaKeyStates) && pressed(input, KeyName::KeyS)) return SaveAction{};
    return std::nullopt;
}

EditingControl navigationControl() { return EditingControl(navigationCommand, shared::presenter::noControlReaction); }
EditingControl undoControl() { return EditingControl(undoCommand, shared::presenter::noControlReaction); }
EditingControl redoControl() { return EditingControl(redoCommand, shared::presenter::noControlReaction); }
EditingControl saveControl() { return EditingControl(shared::presenter::noControlReaction, saveCommand); }

std::optional<PresenterAction> editingWindowEventHandler(const shared::presenter::WindowEvent& event) {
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
