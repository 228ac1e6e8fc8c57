#pragma once
// The wheel over the full waveform: each step moves the main view by a twenty-fifth of its span,
// never changing the span.
#include <optional>

#include "Primitive/Geometry.hpp"
#include "Screens/Editing/Messages.hpp"
#include "Screens/Editing/Model/Edit.hpp"
#include "Screens/Editing/Presenter/WheelGate.hpp"

namespace tavren::screens::editing::presenter {
using model::SampleCount;

/// Samples one wheel step moves a view of `span` samples: 4 % of it rounded down, to later samples when
/// the horizontal amount exceeds the vertical one (right, or towards the user), to earlier ones when it
/// falls short, not at all when they are equal.
[[nodiscard]] SampleCount scrollShift(SampleCount span, primitive::Deltas deltas);
/// The edit that moves the main view's start by `shift` samples, stopping at the first and the last
/// sample ("moveViewCursorBy -40"). Only the main view changes: nothing enters the undo history.
[[nodiscard]] model::Edit moveView(SampleCount shift);

/// Laid over the full waveform (not its time axis): a wheel step with the pointer inside moves the main
/// view by `scrollShift` of its span. Draws nothing and needs no room.
class ScrollControl : public WheelControl {
public:
    [[nodiscard]] std::optional<PresenterToModel> productForModel() const;
};
}  // namespace tavren::screens::editing::presenter
