/*
 * Turns a wheel step that passed the gate into one model action. The view is zoomed about the
 * pointer's fraction across the control, and the view start is then moved by a shift taken from
 * the step's horizontal amount.
 */
#include "Screens/Editing/Presenter/ZoomControl.hpp"

#include "Screens/Editing/Model/Edits.hpp"
#include "Screens/Editing/View/Waveform/ViewModel.hpp"

namespace tavren::screens::editing::presenter {
float zoomFactor(std::int64_t dy) {
    // 10/9 is the inverse of 0.9, so one step out undoes one step in, up to float rounding.
    if (dy < 0) return 10.0f / 9.0f;
    if (dy > 0) return 0.9f;
    return 1.0f;
}

float zoomAnchor(std::int64_t offset, std::int64_t width) {
    if (width <= 0) return 0.0f;
    return static_cast<float>(offset) / static_cast<float>(width);
}

model::Edit zoomAndMoveView(float factor, float anchor, SampleCount shift) {
    return model::edits::zoomView(anchor, factor)
        .then(model::edits::moveViewCursorBy(shift));
}

std::optional<PresenterToModel> ZoomControl::productForModel() const {
    const auto step = passedStep();
    if (!step) return std::nullopt;
    const primitive::Rectangle& bounds = controlBoundsOf();
    // E.g. a pointer at x 150 over bounds at x 100 and 200 wide gives an anchor of 50 / 200 =
    // 0.25.
    const float anchor = zoomAnchor(step->pointer.x - bounds.coordinates.x, bounds.dimensions.width);
    const SampleCount shift = view::waveform::samplesToScroll(controlViewSpanOf(), step->deltas.dx);
    return PerformAction{zoomAndMoveView(zoomFactor(step->deltas.dy), anchor, shift)};
}
}  // namespace tavren::screens::editing::presenter
