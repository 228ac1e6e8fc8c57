/*
 * Implements the wheel gate and the three reactions through which a wheel control keeps its area,
 * its latest pointer position and wheel step, and the view span. Each reaction overwrites only its
 * own part of that state, and passedStep combines the parts whenever a subclass asks for its
 * product.
 */
#include "Screens/Editing/Presenter/WheelGate.hpp"

#include <ostream>


namespace tavren::screens::editing::presenter {
std::optional<WheelStep> wheelGate(const primitive::Rectangle& bounds,
                                   const std::optional<primitive::Coordinates>& pointer,
                                   const std::optional<primitive::Deltas>& step) {
    // The step is tested first, so `*step` below is read only when present, and a step is built
    // only when the containment test also passes.
    if (!step || !primitive::contains(bounds, pointer)) return std::nullopt;
    return WheelStep{*step, *pointer};
}

std::ostream& operator<<(std::ostream& out, const WheelStep& step) {
    return out << "WheelStep{" << step.deltas << " at " << step.pointer << '}';
}

void WheelControl::reactWithModel(const Status& status) { viewSpan_ = status.viewSpan; }

void WheelControl::reactWithView(const shared::presenter::InputContext& input) {
    pointer_ = input.mouseState.mousePosition;
    // This is overwritten on every view reaction, so the step held is always the one of the latest
    // input and never a stale one.
    step_ = shared::presenter::wheelStepOf(input.lastInput);
}

void WheelControl::reactWithLayout(const tesk::Layout& layout, const tesk::Bounds& bounds) {
    bounds_ = primitive::makeBoundsRect(layout, bounds);
}
}  // namespace tavren::screens::editing::presenter
