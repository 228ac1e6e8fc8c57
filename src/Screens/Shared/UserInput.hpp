#pragma once
// Keys, pointer buttons, pointer motion, the wheel and the pointer leaving the window, as the screens see
// them: eighteen named keys, two buttons, and everything else as UnspecifiedInput.
#include <cstdint>
#include <iosfwd>
#include <variant>

#include "Primitive/Geometry.hpp"

namespace tavren::screens::shared {
using primitive::Coordinates;
using primitive::Deltas;

/// Pressed or released; keys and pointer buttons share it.
enum class InputState : std::uint8_t { Down, Up };

/// The keys the screens tell apart. The left and right key of a modifier pair share one name.
enum class KeyName : std::uint8_t {
    KeyQ,
    KeyS,
    KeyY,
    KeyZ,
    KeyF4,
    KeyEnd,
    KeyHome,
    KeyPageDown,
    KeyPageUp,
    KeySpace,
    MediaAudioNext,
    MediaAudioPrev,
    MediaAudioPlay,
    MediaAudioStop,
    MetaAlt,
    MetaCmd,
    MetaCtrl,
    MetaShift,
};

/// A named key went down or came up (never an automatic repeat).
struct Key {
    InputState keyState = InputState::Down;
    KeyName keyName = KeyName::KeyQ;
    friend bool operator==(const Key&, const Key&) = default;
};
[[nodiscard]] constexpr InputState keyStateOf(const Key& k) { return k.keyState; }
[[nodiscard]] constexpr KeyName keyNameOf(const Key& k) { return k.keyName; }

/// The two pointer buttons the screens tell apart.
enum class MouseButton : std::uint8_t { LeftButton, RightButton };

/// A pointer button went down or came up at a point of the window (not the presenters' clickable button).
struct Button {
    InputState state = InputState::Down;
    MouseButton button = MouseButton::LeftButton;
    Coordinates position;
    friend bool operator==(const Button&, const Button&) = default;
};
/// Where the pointer is now, and how far it moved since the previous motion report (window units).
struct Movement {
    Coordinates movedTo;
    Deltas movedBy;
    friend bool operator==(const Movement&, const Movement&) = default;
};
[[nodiscard]] constexpr Coordinates movedToOf(const Movement& m) { return m.movedTo; }
[[nodiscard]] constexpr Deltas movedByOf(const Movement& m) { return m.movedBy; }
/// The pointer moved.
struct Position {
    Movement movement;
    friend bool operator==(const Position&, const Position&) = default;
};
/// The wheel turned, in whole steps, always in the normal (not the flipped) direction.
struct Scroll {
    Deltas deltas;
    friend bool operator==(const Scroll&, const Scroll&) = default;
};
/// The pointer left the window.
struct Lost {
    friend bool operator==(const Lost&, const Lost&) = default;
};
/// Something the pointer did.
using MouseInput = std::variant<Button, Position, Scroll, Lost>;

/// A named key.
struct Keyboard {
    Key key;
    friend bool operator==(const Keyboard&, const Keyboard&) = default;
};
/// Pointer input.
struct Mouse {
    MouseInput input;
    friend bool operator==(const Mouse&, const Mouse&) = default;
};
/// Input the screens do not tell apart: an unnamed key, another pointer button, the pointer entering.
struct UnspecifiedInput {
    friend bool operator==(const UnspecifiedInput&, const UnspecifiedInput&) = default;
};
/// One input of the user.
using UserInput = std::variant<Keyboard, Mouse, UnspecifiedInput>;

/// Readable forms for test failures, e.g. "Keyboard{Down KeyQ}", "Mouse{Button{Up RightButton (3, 4)}}".
std::ostream& operator<<(std::ostream& out, InputState state);
std::ostream& operator<<(std::ostream& out, KeyName name);
std::ostream& operator<<(std::ostream& out, MouseButton button);
std::ostream& operator<<(std::ostream& out, const MouseInput& input);
std::ostream& operator<<(std::ostream& out, const UserInput& input);
}  // namespace tavren::screens::shared
