#pragma once
// What the zoom and the scroll control share: the test that lets a wheel step through to a request,
// and the three things they keep (their area, the latest input, the main view's span).
#include <iosfwd>
#include <optional>

#include "Primitive/Geometry.hpp"
#include "Screens/Editing/Messages.hpp"
#include "Screens/Shared/Presenter/InputContext.hpp"
#include "Screens/Shared/Presenter/Reactor.hpp"
#include "TESK/Layout.hpp"

namespace tavren::screens::editing::presenter {
/// A wheel step that passed the gate: its amounts and the pointer position it acts at.
struct WheelStep {
    primitive::Deltas deltas;
    primitive::Coordinates pointer;
    friend bool operator==(const WheelStep&, const WheelStep&) = default;
};
/// Readable form for test failures, e.g. "WheelStep{Deltas{0, 1} at (5, 6)}".
std::ostream& operator<<(std::ostream& out, const WheelStep& step);

/// The wheel step of the latest message when the pointer position recorded last (by motion or a button;
/// a wheel message carries none) lies inside the bounds. None without a step, without a position and
/// with the pointer outside. Modifier keys and buttons play no part.
[[nodiscard]] std::optional<WheelStep> wheelGate(const primitive::Rectangle& bounds,
                                                 const std::optional<primitive::Coordinates>& pointer,
                                                 const std::optional<primitive::Deltas>& step);

/// An invisible component over an area that turns wheel steps into one view request each. Its request
/// depends on its area, the latest input and the main view's span alone; of the input it keeps what the
/// gate reads: the pointer position and the latest message's wheel step.
class WheelControl : public shared::presenter::Reactable {
public:
    /// The main view's span from the model's latest status.
    void reactWithModel(const Status& status);
    void reactWithView(const shared::presenter::InputContext& input);
    void reactWithLayout(const tesk::Layout& layout, const tesk::Bounds& bounds);

    /// The area where the wheel acts, in window units (empty before the first layout).
    [[nodiscard]] const primitive::Rectangle& controlBoundsOf() const { return bounds_; }
    /// Samples in the main view, as of the model's latest status (0 before the first).
    [[nodiscard]] std::int64_t controlViewSpanOf() const { return viewSpan_; }

protected:
    /// The wheel step to answer in this frame, if any.
    [[nodiscard]] std::optional<WheelStep> passedStep() const { return wheelGate(bounds_, pointer_, step_); }

private:
    primitive::Rectangle bounds_ = primitive::zeroRect;
    std::optional<primitive::Coordinates> pointer_;
    std::optional<primitive::Deltas> step_;
    std::int64_t viewSpan_ = 0;
};
}  // namespace tavren::screens::editing::presenter
