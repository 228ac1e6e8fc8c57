#pragma once
// The detail waveform's interaction states and the one machine that moves them: three families of gestures
// (normal, adjustment with Cmd or Ctrl held, precision with Alt held), each with its idle, pressed and
// dragging stages, driven by the class of each view message and the modifiers and pointer after it.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <variant>

#include "Audio/Segments.hpp"
#include "Screens/Editing/Presenter/ViewModel.hpp"
#include "Screens/Shared/Presenter/InputReading.hpp"

namespace tavren::screens::editing::presenter::dynamicwaveform {
/// Samples, the one type of the program's sample counts and positions. Here a position counts from the first
/// sample the waveform shows (an offset), unless its name says otherwise.
using audio::SampleCount;

/// Cmd or Ctrl held, no button pressed: ready to change a gap's length by dragging.
struct AdjustmentIdle {
    friend bool operator==(const AdjustmentIdle&, const AdjustmentIdle&) = default;
};
/// Dragging with the left button in adjustment mode: a gap expansion is in progress.
struct AdjustmentDragging {
    friend bool operator==(const AdjustmentDragging&, const AdjustmentDragging&) = default;
};
/// No modifier and no button: the pointer hovers.
struct NormalIdle {
    friend bool operator==(const NormalIdle&, const NormalIdle&) = default;
};
/// The left button went down inside, no motion since: the release places the marking cursor.
struct NormalPrimed {
    friend bool operator==(const NormalPrimed&, const NormalPrimed&) = default;
};
/// The left button is held and the pointer has moved: the view follows the pointer.
struct NormalDragging {
    friend bool operator==(const NormalDragging&, const NormalDragging&) = default;
};
/// The right button went down inside over the sample `pressedAt`, no motion since: the release removes what
/// involves the sample under the pointer.
struct OperationPrimed {
    SampleCount pressedAt = 0;
    friend bool operator==(const OperationPrimed&, const OperationPrimed&) = default;
};
/// The right button is held and the pointer has moved since it went down over `pressedAt`: the release
/// removes the span from there to the pointer.
struct OperationDragging {
    SampleCount pressedAt = 0;
    friend bool operator==(const OperationDragging&, const OperationDragging&) = default;
};
/// Alt held, no precision press.
struct PrecisionIdle {
    friend bool operator==(const PrecisionIdle&, const PrecisionIdle&) = default;
};
/// Alt and the left button held: the release plays from the exact sample.
struct PrecisionPlayback {
    friend bool operator==(const PrecisionPlayback&, const PrecisionPlayback&) = default;
};
/// Alt and the right button held: the release splits a clip or truncates a gap at the exact sample.
struct PrecisionOperation {
    friend bool operator==(const PrecisionOperation&, const PrecisionOperation&) = default;
};

/// The interaction state. Equal states are the same alternative and, for the two operation states, the same
/// pressed sample.
using DynamicState = std::variant<AdjustmentIdle, AdjustmentDragging, NormalIdle, NormalPrimed, NormalDragging,
                                  OperationPrimed, OperationDragging, PrecisionIdle, PrecisionPlayback,
                                  PrecisionOperation>;

/// The machine tells messages apart by their flat reading.
using shared::presenter::InputClass;

/// One reading of a view message over the detail waveform, made when the message arrives and kept for the
/// frame: its class, the modifiers held after it, and the pointer against the waveform's rectangle and the
/// view model's columns the message met. The interaction machine and the request both read it.
struct PointerReading {
    InputClass inputClass = InputClass::Render;
    bool altHeld = false;
    /// Cmd or Ctrl held.
    bool commandHeld = false;
    bool pointerInside = false;
    /// The sample under the pointer, from the first sample shown; none outside the waveform or past its columns.
    std::optional<SampleCount> sampleUnderPointer;
    /// The pointer's column from the waveform's left edge, when its position is known (inside or not).
    std::optional<std::int64_t> pointerColumn;
    /// For a pointer motion, how far it moved along x in pixels (positive to the right); 0 for any other message.
    std::int64_t motionDx = 0;
    friend bool operator==(const PointerReading&, const PointerReading&) = default;
};

/// The state after a message. In NormalIdle the modifiers come first (Cmd or Ctrl held: AdjustmentIdle; else
/// Alt held: PrecisionIdle); then a left press inside primes a normal press and a right press inside over a
/// sample primes an operation on that sample (without a sample it stays). Every other state follows its row of
/// the interaction table: idle states wait for a press inside or a modifier change, pressed and dragging
/// states end on any button event, pointer loss, unrelated key, unspecified input or window message, and the
/// modifiers move a gesture between the families at the stage it has reached.
[[nodiscard]] DynamicState nextDynamicState(const DynamicState& current, const PointerReading& input);

/// How the precision cursor is drawn in a state.
[[nodiscard]] PrecisionCursorMode precisionCursorModeOf(const DynamicState& state);

/// Readable forms for test failures and logs, e.g. "OperationPrimed 37" and "RightButtonUp inside, Alt, column 30,
/// sample 60".
std::ostream& operator<<(std::ostream& out, const DynamicState& state);
std::ostream& operator<<(std::ostream& out, const PointerReading& reading);
}  // namespace tavren::screens::editing::presenter::dynamicwaveform
