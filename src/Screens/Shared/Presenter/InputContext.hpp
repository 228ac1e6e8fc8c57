#pragma once
// The presenter's running record of the user's input: the latest message from the view, the modifier keys
// held, and where the pointer is and which of its buttons are down.
#include <iosfwd>
#include <optional>

#include "Screens/Shared/Messages.hpp"
#include "Screens/Shared/Presenter/InputReading.hpp"

namespace tavren::screens::shared::presenter {
/// Which modifier keys are held (either key of a pair).
struct MetaKeyStates {
    bool altHeld = false;
    bool cmdHeld = false;
    bool ctrlHeld = false;
    bool shiftHeld = false;
    friend bool operator==(const MetaKeyStates&, const MetaKeyStates&) = default;
};
[[nodiscard]] constexpr bool altHeldOf(const MetaKeyStates& m) { return m.altHeld; }
[[nodiscard]] constexpr bool cmdHeldOf(const MetaKeyStates& m) { return m.cmdHeld; }
[[nodiscard]] constexpr bool ctrlHeldOf(const MetaKeyStates& m) { return m.ctrlHeld; }
[[nodiscard]] constexpr bool shiftHeldOf(const MetaKeyStates& m) { return m.shiftHeld; }

/// The pointer: its last known position in window units (none before the first pointer event and after it
/// left the window) and which buttons are held.
struct MouseState {
    std::optional<Coordinates> mousePosition;
    bool leftButtonDown = false;
    bool rightButtonDown = false;
    friend bool operator==(const MouseState&, const MouseState&) = default;
};
[[nodiscard]] constexpr const std::optional<Coordinates>& mousePositionOf(const MouseState& m) {
    return m.mousePosition;
}
[[nodiscard]] constexpr bool leftButtonDownOf(const MouseState& m) { return m.leftButtonDown; }
[[nodiscard]] constexpr bool rightButtonDownOf(const MouseState& m) { return m.rightButtonDown; }

/// What every component sees of the input after the latest message.
struct InputContext {
    ViewToPresenter lastInput = fromview::Render{};
    MetaKeyStates metaKeyStates;
    MouseState mouseState;
    friend bool operator==(const InputContext&, const InputContext&) = default;
};
[[nodiscard]] inline const ViewToPresenter& lastInputOf(const InputContext& c) { return c.lastInput; }
[[nodiscard]] inline const MetaKeyStates& metaKeyStatesOf(const InputContext& c) { return c.metaKeyStates; }
[[nodiscard]] inline const MouseState& mouseStateOf(const InputContext& c) { return c.mouseState; }

/// No modifier held.
inline constexpr MetaKeyStates defaultMetaKeyStates{};
/// No pointer position, no button held.
inline const MouseState defaultMouseState{};
/// Before any message: Render, no modifier, no pointer.
inline const InputContext defaultInputContext{};

/// The context after the message: the message becomes the latest input; a modifier key's press or release
/// sets or clears its flag; pointer buttons, motion and leaving move the pointer state. Nothing else
/// changes anything.
[[nodiscard]] InputContext trackInput(const ViewToPresenter& message, const InputContext& context);

/// True while a Cmd or a Ctrl key is held: the two are interchangeable in every key command.
[[nodiscard]] bool commandHeld(const MetaKeyStates& keys);

/// Redo: Y pressed with Cmd or Ctrl held, or Z pressed with Cmd or Ctrl and Shift held.
[[nodiscard]] bool isRedoCommand(const InputContext& context);

/// Readable forms for test failures.
std::ostream& operator<<(std::ostream& out, const MetaKeyStates& keys);
std::ostream& operator<<(std::ostream& out, const MouseState& mouse);
std::ostream& operator<<(std::ostream& out, const InputContext& context);
}  // namespace tavren::screens::shared::presenter
