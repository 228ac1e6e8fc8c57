/*
 * Folds each view message into the running input context, reads a key command from it, and prints
 * its parts for test failures. trackInput carries the previous modifier and pointer state forward
 * and hands only user input to trackKey or trackMouse, each of which changes a copy and returns
 * it. The result is the context that Context::integrateInput gives every component.
 */
#include "Screens/Shared/Presenter/InputContext.hpp"

#include <ostream>

#include "Overloaded.hpp"

namespace tavren::screens::shared::presenter {
namespace {
// A release clears the modifier's flag just as a press sets it. Any non-modifier key returns the
// states unchanged.
MetaKeyStates trackKey(const Key& key, MetaKeyStates keys) {
    const bool down = key.keyState == InputState::Down;
    switch (key.keyName) {
        case KeyName::MetaAlt: keys.altHeld = down; break;
        case KeyName::MetaCmd: keys.cmdHeld = down; break;
        case KeyName::MetaCtrl: keys.ctrlHeld = down; break;
        case KeyName::MetaShift: keys.shiftHeld = down; break;
        default: break;
    }
    return keys;
}

// A button event also records where it happened. Any button other than the left one sets the right
// flag. A scroll changes nothing, and Lost forgets the position but leaves held buttons as they
// were.
MouseState trackMouse(const MouseInput& input, MouseState mouse) {
    std::visit(Overloaded{
                   [&](const shared::Button& b) {
                       mouse.mousePosition = b.position;
                       const bool down = b.state == InputState::Down;
                       if (b.button == MouseButton::LeftButton)
                           mouse.leftButtonDown = down;
                       else
                           mouse.rightButtonDown = down;
                   },
                   [&](const Position& p) { mouse.mousePosition = p.movement.movedTo; },
                   [&](const Scroll&) {},
                   [&](const Lost&) { mouse.mousePosition.reset(); },
               },
               input);
    return mouse;
}
}  // namespace

InputContext trackInput(const ViewToPresenter& message, const InputContext& context) {
    // The message always becomes lastInput, even when it is Render or a resize; such messages
    // leave the key and pointer state untouched.
    InputContext next{message, context.metaKeyStates, context.mouseState};
    if (const auto* interactivity = std::get_if<fromview::Interactivity>(&message)) {
        std::visit(Overloaded{
                       [&](const Keyboard& k) { next.metaKeyStates = trackKey(k.key, next.metaKeyStates); },
                       [&](const Mouse& m) { next.mouseState = trackMouse(m.input, next.mouseState); },
                       [&](const UnspecifiedInput&) {},
                   },
                   interactivity->input);
    }
    return next;
}

bool commandHeld(const MetaKeyStates& keys) { return keys.cmdHeld || keys.ctrlHeld; }

// Only a press counts, not a release. For example, Ctrl+Shift+Z down gives true, Cmd+Z down
// without Shift gives false, and Y down with no Cmd or Ctrl held gives false.
bool isRedoCommand(const InputContext& context) {
    const MetaKeyStates& keys = context.metaKeyStates;
    if (!commandHeld(keys)) return false;
    return isKeyPress(context.lastInput, KeyName::KeyY) ||
           (keys.shiftHeld && isKeyPress(context.lastInput, KeyName::KeyZ));
}

std::ostream& operator<<(std::ostream& out, const MetaKeyStates& keys) {
    return out << "MetaKeyStates{alt=" << keys.altHeld << ", cmd=" << keys.cmdHeld << ", ctrl=" << keys.ctrlHeld
               << ", shift=" << keys.shiftHeld << '}';
}

std::ostream& operator<<(std::ostream& out, const MouseState& mouse) {
    out << "MouseState{";
    // A pointer with no known position prints as "nowhere".
    if (mouse.mousePosition)
        out << *mouse.mousePosition;
    else
        out << "nowhere";
    return out << ", left=" << mouse.leftButtonDown << ", right=" << mouse.rightButtonDown << '}';
}

std::ostream& operator<<(std::ostream& out, const InputContext& context) {
    return out << "InputContext{" << context.lastInput << ", " << context.metaKeyStates << ", " << context.mouseState
               << '}';
}
}  // namespace tavren::screens::shared::presenter
