/*
 * Builds the toolbar's undo, redo and save buttons from shared button parts: an icon for each
 * button state, an initial state, a rule enabling the button from each Status, and two triggers
 * mapping a state change to a model request or a presenter action. A click is only a change from
 * Pressed to Hovered; every other transition triggers nothing.
 */
#include "Screens/Editing/Presenter/Buttons.hpp"

#include "Screens/Editing/Model/Edits.hpp"

namespace tavren::screens::editing::presenter {
using graphics::TextureKind;
using shared::presenter::ButtonIcon;
using shared::presenter::ButtonState;
using shared::presenter::enableOn;
using shared::presenter::noReaction;
using shared::presenter::Static;

namespace {
EditingButton::Icon iconOf(TextureKind kind) {
    // The texture is fixed per button; only the state varies between icons.
    return [kind](ButtonState state) { return ButtonIcon{kind, state}; };
}

bool clicked(ButtonState from, ButtonState to) { return from == ButtonState::Pressed && to == ButtonState::Hovered; }

EditingButton::ModelTrigger performOnClick(const model::Edit& edit) {
    // The edit is captured by value, so every click sends the same PerformAction.
    return [edit](ButtonState from, ButtonState to) -> std::optional<PresenterToModel> {
        if (clicked(from, to)) return PerformAction{edit};
        return std::nullopt;
    };
}
}  // namespace

EditingButton undoButton() {
    return EditingButton({}, iconOf(TextureKind::EditScreenUndoIcon), Static<ButtonState>{ButtonState::Disabled},
                         enableOn([](const Status& s) { return undoAvailableOf(s); }),
                         performOnClick(model::edits::undo()), noReaction);
}

EditingButton redoButton() {
    return EditingButton({}, iconOf(TextureKind::EditScreenRedoIcon), Static<ButtonState>{ButtonState::Disabled},
                         enableOn([](const Status& s) { return redoAvailableOf(s); }),
                         performOnClick(model::edits::redo()), noReaction);
}

EditingButton saveButton() {
    // Starts Enabled, unlike undo and redo; it sends nothing to the model, and its click goes to
    // the presenter as SaveAction.
    return EditingButton({}, iconOf(TextureKind::EditScreenSaveIcon), Static<ButtonState>{ButtonState::Enabled},
                         enableOn([](const Status& s) { return !std::holds_alternative<Saving>(saveStatusOf(s)); }),
                         noReaction, [](ButtonState from, ButtonState to) -> std::optional<PresenterAction> {
                             if (clicked(from, to)) return SaveAction{};
                             return std::nullopt;
                         });
}
}  // namespace tavren::screens::editing::presenter
