#pragma once
// The wheel over the detail waveform and its time axis: a vertical step zooms the main view about the
// pointer, a horizontal step then moves it sideways by a twenty-fifth of its span.
#include <cstdint>
#include <optional>

#include "Primitive/Geometry.hpp"
#include "Screens/Editing/Messages.hpp"
#include "Screens/Editing/Model/Edit.hpp"
#include "Screens/Editing/Presenter/WheelGate.hpp"

namespace tavren::screens::editing::presenter {
using model::SampleCount;

/// The factor for a wheel step's vertical amount; only its sign counts. Away from the user (positive)
/// zooms in to the float nearest 0.9 of the span, towards the user (negative) out to the float nearest
/// 10/9, none keeps the span (exactly 1).
[[nodiscard]] float zoomFactor(std::int64_t dy);
/// The pointer's place in the view as a fraction, 0 at the left edge: the offset from the left edge
/// over the width, each converted to single precision and divided in single precision. A width of 0
/// or less (no view to point into) gives 0.
[[nodiscard]] float zoomAnchor(std::int64_t offset, std::int64_t width);
/// The edit of one zoom step: the main view zoomed by the factor about the anchor, then its start moved
/// by the shift ("zoomView 0.5 0.9; moveViewCursorBy 0"). Only the main view changes: nothing enters the
/// undo history.
[[nodiscard]] model::Edit zoomAndMoveView(float factor, float anchor, SampleCount shift);

/// Laid over the whole detail area (waveform and time axis): a wheel step with the pointer inside
/// zooms by the step's vertical amount about the pointer, then moves the view by `samplesToScroll` of
/// the span before the zoom and the horizontal amount. A step of no amount still asks (factor 1, no
/// move). Draws nothing and needs no room.
class ZoomControl : public WheelControl {
public:
    [[nodiscard]] std::optional<PresenterToModel> productForModel() const;
};
}  // namespace tavren::screens::editing::presenter
