/*
 * Encodes the detail waveform's interaction table with one function per row, chosen by
 * nextDynamicState from the current alternative. Each row's switch names every InputClass
 * explicitly; the return after each switch only covers values outside the enumeration. The pressed
 * and dragging stages of a family share a row and receive the current state, so they can answer
 * "stay". The two precision press states share one row, which takes as arguments the states that
 * releasing Alt or holding Cmd/Ctrl leads to. precisionCursorModeOf and the stream operators read
 * a state without moving it.
 */
#include "Screens/Editing/Presenter/DynamicWaveform/Interaction.hpp"

#include <ostream>

#include "Overloaded.hpp"

namespace tavren::screens::editing::presenter::dynamicwaveform {
namespace {
using C = InputClass;

// Each function below is one row of the interaction table: the next state for every class of message.
// "self" is the state itself (the message leaves it where it is).

DynamicState fromNormalIdle(const PointerReading& in) {
    // Modifiers are tested before the pointer, so Cmd/Ctrl enters adjustment even outside the
    // waveform, and Cmd/Ctrl wins over Alt when both are held.
    if (in.commandHeld) return AdjustmentIdle{};
    if (in.altHeld) return PrecisionIdle{};
    // Outside the waveform no press can prime a gesture.
    if (!in.pointerInside) return NormalIdle{};
    if (in.inputClass == C::LeftButtonDown) return NormalPrimed{};
    // Without a sample under the pointer (a view model narrower than the waveform) there is nothing to press.
    if (in.inputClass == C::RightButtonDown && in.sampleUnderPointer) return OperationPrimed{*in.sampleUnderPointer};
    return NormalIdle{};
}

// NormalPrimed and NormalDragging.
DynamicState fromNormalPress(const DynamicState& self, const PointerReading& in) {
    switch (in.inputClass) {
        case C::Render:
        case C::Wheel:
        case C::SpaceKey:
        case C::ShiftKey:
        case C::AltUp: return self;
        // Any motion while primed or dragging gives NormalDragging; from NormalDragging that is an
        // equal state, so the step reads as Static.
        case C::PointerMotion: return NormalDragging{};
        case C::AltDown: return PrecisionPlayback{};
        // A CommandKey message with Cmd/Ctrl now held turns the left press into an adjustment
        // drag; a release of Cmd/Ctrl keeps the normal press.
        case C::CommandKey: return in.commandHeld ? DynamicState{AdjustmentDragging{}} : self;
        case C::OtherViewMessage:
        case C::PointerLost:
        case C::LeftButtonDown:
        case C::RightButtonDown:
        case C::LeftButtonUp:
        case C::RightButtonUp:
        case C::OtherKey:
        // Any button event, including the release that ends the gesture, returns to NormalIdle.
        // The state before the release stays visible to requestOf through the Transitioning state.
        case C::UnspecifiedInput: return NormalIdle{};
    }
    return self;
}

// OperationPrimed and OperationDragging, pressed over `pressedAt`.
DynamicState fromOperationPress(const DynamicState& self, SampleCount pressedAt, const PointerReading& in) {
    switch (in.inputClass) {
        case C::Render:
        case C::Wheel:
        case C::SpaceKey:
        case C::ShiftKey:
        case C::AltUp: return self;
        // The first motion keeps the pressed sample, so the removal still starts where the right
        // button went down; e.g. OperationPrimed 37 followed by a motion becomes OperationDragging
        // 37.
        case C::PointerMotion: return OperationDragging{pressedAt};
        // Alt during a right press becomes a precision operation, and pressedAt is dropped.
        case C::AltDown: return PrecisionOperation{};
        // Holding Cmd/Ctrl abandons the right press: it becomes AdjustmentIdle, not a drag.
        case C::CommandKey: return in.commandHeld ? DynamicState{AdjustmentIdle{}} : self;
        case C::OtherViewMessage:
        case C::PointerLost:
        case C::LeftButtonDown:
        case C::RightButtonDown:
        case C::LeftButtonUp:
        case C::RightButtonUp:
        case C::OtherKey:
        case C::UnspecifiedInput: return NormalIdle{};
    }
    return self;
}

DynamicState fromAdjustmentIdle(const PointerReading& in) {
    switch (in.inputClass) {
        case C::LeftButtonDown: return in.pointerInside ? DynamicState{AdjustmentDragging{}} : AdjustmentIdle{};
        case C::AltDown: return PrecisionIdle{};
        case C::CommandKey:
            if (in.commandHeld) return AdjustmentIdle{};
            // Cmd/Ctrl released: with Alt still held this falls to PrecisionIdle, otherwise to
            // NormalIdle.
            return in.altHeld ? DynamicState{PrecisionIdle{}} : NormalIdle{};
        case C::Render:
        case C::OtherViewMessage:
        case C::PointerMotion:
        case C::Wheel:
        case C::PointerLost:
        case C::RightButtonDown:
        case C::LeftButtonUp:
        case C::RightButtonUp:
        case C::SpaceKey:
        case C::ShiftKey:
        case C::AltUp:
        case C::OtherKey:
        case C::UnspecifiedInput: return AdjustmentIdle{};
    }
    return AdjustmentIdle{};
}

DynamicState fromAdjustmentDragging(const PointerReading& in) {
    switch (in.inputClass) {
        case C::Render:
        case C::PointerMotion:
        case C::Wheel:
        case C::SpaceKey:
        case C::ShiftKey:
        case C::AltUp: return AdjustmentDragging{};
        case C::AltDown: return PrecisionPlayback{};
        case C::CommandKey:
            // A CommandKey message with Cmd/Ctrl still held ends the drag in AdjustmentIdle. When
            // Cmd/Ctrl is released, the left press carries on as a precision or normal drag,
            // depending on Alt.
            if (in.commandHeld) return AdjustmentIdle{};
            return in.altHeld ? DynamicState{PrecisionPlayback{}} : NormalDragging{};
        case C::OtherViewMessage:
        case C::PointerLost:
        case C::LeftButtonDown:
        case C::RightButtonDown:
        case C::LeftButtonUp:
        case C::RightButtonUp:
        case C::OtherKey:
        // Ending messages fall back to AdjustmentIdle, not NormalIdle; adjustment mode is left
        // only through AltDown or a CommandKey message.
        case C::UnspecifiedInput: return AdjustmentIdle{};
    }
    return AdjustmentDragging{};
}

DynamicState fromPrecisionIdle(const PointerReading& in) {
    switch (in.inputClass) {
        case C::LeftButtonDown: return in.pointerInside ? DynamicState{PrecisionPlayback{}} : PrecisionIdle{};
        case C::RightButtonDown: return in.pointerInside ? DynamicState{PrecisionOperation{}} : PrecisionIdle{};
        // Releasing Alt leaves precision for adjustment if Cmd/Ctrl is held, and for normal
        // otherwise.
        case C::AltUp: return in.commandHeld ? DynamicState{AdjustmentIdle{}} : NormalIdle{};
        case C::CommandKey: return in.commandHeld ? DynamicState{AdjustmentIdle{}} : PrecisionIdle{};
        case C::Render:
        case C::OtherViewMessage:
        case C::PointerMotion:
        case C::Wheel:
        case C::PointerLost:
        case C::LeftButtonUp:
        case C::RightButtonUp:
        case C::SpaceKey:
        case C::ShiftKey:
        // A repeated AltDown changes nothing here.
        case C::AltDown:
        case C::OtherKey:
        case C::UnspecifiedInput: return PrecisionIdle{};
    }
    return PrecisionIdle{};
}

// PrecisionPlayback and PrecisionOperation. Releasing Alt, or holding Cmd or Ctrl, carries the press over into
// `adjustment` or (Alt released without Cmd or Ctrl) `normal`: the dragging states for the left button's
// press, the idle states for the right button's, which is abandoned.
DynamicState fromPrecisionPress(const DynamicState& self, const DynamicState& adjustment, const DynamicState& normal,
                                const PointerReading& in) {
    switch (in.inputClass) {
        case C::Render:
        case C::PointerMotion:
        case C::Wheel:
        case C::SpaceKey:
        case C::ShiftKey: return self;
        // E.g. PrecisionPlayback with Alt released and Cmd/Ctrl held becomes AdjustmentDragging;
        // PrecisionOperation in the same case becomes AdjustmentIdle.
        case C::AltUp: return in.commandHeld ? adjustment : normal;
        case C::CommandKey: return in.commandHeld ? adjustment : self;
        case C::OtherViewMessage:
        case C::PointerLost:
        case C::LeftButtonDown:
        case C::RightButtonDown:
        case C::LeftButtonUp:
        case C::RightButtonUp:
        // A repeated AltDown, like any button event, ends the precision press but stays in
        // precision mode.
        case C::AltDown:
        case C::OtherKey:
        case C::UnspecifiedInput: return PrecisionIdle{};
    }
    return self;
}
}  // namespace

DynamicState nextDynamicState(const DynamicState& current, const PointerReading& input) {
    // Each alternative goes to its row. Rows that serve two states are passed current, so that
    // "self" means the exact state, including its pressedAt.
    return std::visit(Overloaded{
                          [&](const NormalIdle&) { return fromNormalIdle(input); },
                          [&](const NormalPrimed&) { return fromNormalPress(current, input); },
                          [&](const NormalDragging&) { return fromNormalPress(current, input); },
                          [&](const OperationPrimed& s) { return fromOperationPress(current, s.pressedAt, input); },
                          [&](const OperationDragging& s) { return fromOperationPress(current, s.pressedAt, input); },
                          [&](const AdjustmentIdle&) { return fromAdjustmentIdle(input); },
                          [&](const AdjustmentDragging&) { return fromAdjustmentDragging(input); },
                          [&](const PrecisionIdle&) { return fromPrecisionIdle(input); },
                          [&](const PrecisionPlayback&) {
                              return fromPrecisionPress(current, AdjustmentDragging{}, NormalDragging{}, input);
                          },
                          [&](const PrecisionOperation&) {
                              return fromPrecisionPress(current, AdjustmentIdle{}, NormalIdle{}, input);
                          },
                      },
                      current);
}

PrecisionCursorMode precisionCursorModeOf(const DynamicState& state) {
    if (std::holds_alternative<PrecisionIdle>(state)) return PrecisionCursorMode::PrecisionCursorIdle;
    if (std::holds_alternative<PrecisionPlayback>(state)) return PrecisionCursorMode::PrecisionCursorActivating;
    if (std::holds_alternative<PrecisionOperation>(state)) return PrecisionCursorMode::PrecisionCursorModifying;
    // Every state outside the precision family draws no precision cursor.
    return PrecisionCursorMode::PrecisionCursorNone;
}

std::ostream& operator<<(std::ostream& out, const DynamicState& state) {
    std::visit(Overloaded{
                   [&](const AdjustmentIdle&) { out << "AdjustmentIdle"; },
                   [&](const AdjustmentDragging&) { out << "AdjustmentDragging"; },
                   [&](const NormalIdle&) { out << "NormalIdle"; },
                   [&](const NormalPrimed&) { out << "NormalPrimed"; },
                   [&](const NormalDragging&) { out << "NormalDragging"; },
                   [&](const OperationPrimed& s) { out << "OperationPrimed " << s.pressedAt; },
                   [&](const OperationDragging& s) { out << "OperationDragging " << s.pressedAt; },
                   [&](const PrecisionIdle&) { out << "PrecisionIdle"; },
                   [&](const PrecisionPlayback&) { out << "PrecisionPlayback"; },
                   [&](const PrecisionOperation&) { out << "PrecisionOperation"; },
               },
               state);
    return out;
}

std::ostream& operator<<(std::ostream& out, const PointerReading& reading) {
    // Parts are appended only when they are set, in a fixed order: class, inside or outside,
    // modifiers, column, sample, motion.
    out << reading.inputClass << (reading.pointerInside ? " inside" : " outside");
    if (reading.altHeld) out << ", Alt";
    if (reading.commandHeld) out << ", Cmd/Ctrl";
    if (reading.pointerColumn) out << ", column " << *reading.pointerColumn;
    if (reading.sampleUnderPointer) out << ", sample " << *reading.sampleUnderPointer;
    if (reading.motionDx != 0) out << ", moved " << reading.motionDx;
    return out;
}
}  // namespace tavren::screens::editing::presenter::dynamicwaveform
