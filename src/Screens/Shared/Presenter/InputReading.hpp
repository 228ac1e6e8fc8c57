#pragma once
// The view's message read flat, once, the same way for every component: which kind of input it is, and the
// few parts a component takes from it (a button's event, a wheel step, a pointer motion, a key's press or
// release), without unpacking the nested message by hand.
#include <iosfwd>
#include <optional>

#include "Primitive/Geometry.hpp"
#include "Screens/Shared/Messages.hpp"

namespace tavren::screens::shared::presenter {
/// What kind of message the view sent.
enum class InputClass {
    Render,
    OtherViewMessage,  ///< close request, content shown or hidden, file dropped, prompt response, resize
    PointerMotion,     ///< whatever its distance, zero included
    Wheel,
    PointerLost,
    LeftButtonDown,
    RightButtonDown,
    LeftButtonUp,
    RightButtonUp,
    SpaceKey,    ///< down or up
    ShiftKey,    ///< down or up
    AltDown,
    AltUp,
    CommandKey,  ///< Cmd or Ctrl, down or up: told apart only by what is held after it
    OtherKey,    ///< any other named key, down or up
    UnspecifiedInput,
};

/// The class of a view message.
[[nodiscard]] InputClass inputClassOf(const ViewToPresenter& message);
/// The left button's event (Down or Up); none for every other message.
[[nodiscard]] std::optional<InputState> leftButtonEventOf(const ViewToPresenter& message);
/// The amounts of a wheel step; none for every other message.
[[nodiscard]] std::optional<primitive::Deltas> wheelStepOf(const ViewToPresenter& message);
/// Where a pointer motion went and how far; none for every other message.
[[nodiscard]] std::optional<Movement> motionOf(const ViewToPresenter& message);
/// True when the message is the press (not the release) of the key.
[[nodiscard]] bool isKeyPress(const ViewToPresenter& message, KeyName key);
/// True when the message is the release of the key.
[[nodiscard]] bool isKeyRelease(const ViewToPresenter& message, KeyName key);

/// Readable form for test failures and logs, e.g. "RightButtonUp".
std::ostream& operator<<(std::ostream& out, InputClass inputClass);
}  // namespace tavren::screens::shared::presenter
