/*
 * Sorts each view message into one flat InputClass and pulls single parts out of the nested
 * message variants. The helpers in the anonymous namespace each descend one level (message, then
 * user input, then mouse input or key). Each stops with null or none at the first level that does
 * not match, so every public reader answers none or false for any message of another kind. Nothing
 * here keeps state; each call reads only the message it is given.
 */
#include "Screens/Shared/Presenter/InputReading.hpp"

#include <ostream>

#include "Overloaded.hpp"

namespace tavren::screens::shared::presenter {
namespace {
using C = InputClass;

// Space, Shift and Command keep no down/up distinction; only Alt is split by state. The named
// cases and the return after the switch both give OtherKey, so a key name the switch does not list
// still gets a class.
InputClass keyClassOf(const Key& key) {
    switch (key.keyName) {
        case KeyName::KeySpace: return C::SpaceKey;
        case KeyName::MetaShift: return C::ShiftKey;
        case KeyName::MetaAlt: return key.keyState == InputState::Down ? C::AltDown : C::AltUp;
        case KeyName::MetaCmd:
        case KeyName::MetaCtrl: return C::CommandKey;
        case KeyName::KeyQ:
        case KeyName::KeyS:
        case KeyName::KeyY:
        case KeyName::KeyZ:
        case KeyName::KeyF4:
        case KeyName::KeyEnd:
        case KeyName::KeyHome:
        case KeyName::KeyPageDown:
        case KeyName::KeyPageUp:
        case KeyName::MediaAudioNext:
        case KeyName::MediaAudioPrev:
        case KeyName::MediaAudioPlay:
        case KeyName::MediaAudioStop: return C::OtherKey;
    }
    return C::OtherKey;
}

// Any button that is not the left one counts as right, matching how trackMouse sets its flags.
InputClass mouseClassOf(const MouseInput& input) {
    return std::visit(Overloaded{
                          [](const shared::Button& b) {
                              const bool left = b.button == MouseButton::LeftButton;
                              if (b.state == InputState::Down) return left ? C::LeftButtonDown : C::RightButtonDown;
                              return left ? C::LeftButtonUp : C::RightButtonUp;
                          },
                          [](const Position&) { return C::PointerMotion; },
                          [](const Scroll&) { return C::Wheel; },
                          [](const Lost&) { return C::PointerLost; },
                      },
                      input);
}

// The user input a message carries, if it is user input.
const UserInput* userInputOf(const ViewToPresenter& message) {
    // The pointer points into the message, so it is valid only while that message lives.
    const auto* interactivity = std::get_if<fromview::Interactivity>(&message);
    return interactivity ? &interactivity->input : nullptr;
}

const MouseInput* mouseInputOf(const ViewToPresenter& message) {
    const UserInput* input = userInputOf(message);
    const auto* mouse = input ? std::get_if<Mouse>(input) : nullptr;
    return mouse ? &mouse->input : nullptr;
}

// Returns a copy of the key, so the result outlives the message.
std::optional<Key> keyOf(const ViewToPresenter& message) {
    const UserInput* input = userInputOf(message);
    const auto* keyboard = input ? std::get_if<Keyboard>(input) : nullptr;
    if (!keyboard) return std::nullopt;
    return keyboard->key;
}
}  // namespace

// Every alternative of the message and of its user input has its own lambda. A new alternative
// without one makes std::visit fail to compile rather than fall into a wrong class.
InputClass inputClassOf(const ViewToPresenter& message) {
    namespace v = fromview;
    return std::visit(Overloaded{
                          [](const v::Render&) { return C::Render; },
                          [](const v::Interactivity& i) {
                              return std::visit(Overloaded{
                                                    [](const Keyboard& k) { return keyClassOf(k.key); },
                                                    [](const Mouse& m) { return mouseClassOf(m.input); },
                                                    [](const UnspecifiedInput&) { return C::UnspecifiedInput; },
                                                },
                                                i.input);
                          },
                          [](const v::CloseRequested&) { return C::OtherViewMessage; },
                          [](const v::ContentDisplaying&) { return C::OtherViewMessage; },
                          [](const v::FileDropped&) { return C::OtherViewMessage; },
                          [](const v::PromptResponse&) { return C::OtherViewMessage; },
                          [](const v::WindowResized&) { return C::OtherViewMessage; },
                      },
                      message);
}

// Reads through inputClassOf, so a right-button event gives none: a right button Up classes as
// RightButtonUp, which matches neither test.
std::optional<InputState> leftButtonEventOf(const ViewToPresenter& message) {
    const InputClass inputClass = inputClassOf(message);
    if (inputClass == C::LeftButtonDown) return InputState::Down;
    if (inputClass == C::LeftButtonUp) return InputState::Up;
    return std::nullopt;
}

// The deltas are returned as sent, including a step of zero.
std::optional<primitive::Deltas> wheelStepOf(const ViewToPresenter& message) {
    const MouseInput* input = mouseInputOf(message);
    const auto* scroll = input ? std::get_if<Scroll>(input) : nullptr;
    if (!scroll) return std::nullopt;
    return scroll->deltas;
}

// Answers only for pointer motion; button events also carry a position but give none here.
std::optional<Movement> motionOf(const ViewToPresenter& message) {
    const MouseInput* input = mouseInputOf(message);
    const auto* position = input ? std::get_if<Position>(input) : nullptr;
    if (!position) return std::nullopt;
    return position->movement;
}

// An empty optional never equals a Key, so messages other than key messages give false. Both state
// and name must match: KeyY going Up is not a press of KeyY.
bool isKeyPress(const ViewToPresenter& message, KeyName key) { return keyOf(message) == Key{InputState::Down, key}; }

bool isKeyRelease(const ViewToPresenter& message, KeyName key) { return keyOf(message) == Key{InputState::Up, key}; }

// A value with no case falls through to its number. For example, 16, one past UnspecifiedInput's
// 15, prints as "InputClass(16)".
std::ostream& operator<<(std::ostream& out, InputClass inputClass) {
    switch (inputClass) {
        case C::Render: return out << "Render";
        case C::OtherViewMessage: return out << "OtherViewMessage";
        case C::PointerMotion: return out << "PointerMotion";
        case C::Wheel: return out << "Wheel";
        case C::PointerLost: return out << "PointerLost";
        case C::LeftButtonDown: return out << "LeftButtonDown";
        case C::RightButtonDown: return out << "RightButtonDown";
        case C::LeftButtonUp: return out << "LeftButtonUp";
        case C::RightButtonUp: return out << "RightButtonUp";
        case C::SpaceKey: return out << "SpaceKey";
        case C::ShiftKey: return out << "ShiftKey";
        case C::AltDown: return out << "AltDown";
        case C::AltUp: return out << "AltUp";
        case C::CommandKey: return out << "CommandKey";
        case C::OtherKey: return out << "OtherKey";
        case C::UnspecifiedInput: return out << "UnspecifiedInput";
    }
    return out << "InputClass(" << static_cast<int>(inputClass) << ')';
}
}  // namespace tavren::screens::shared::presenter
