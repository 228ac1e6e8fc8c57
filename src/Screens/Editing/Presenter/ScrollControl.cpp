#include "Screens/Editing/Presenter/ScrollControl.hpp"

#include "Screens/Editing/Model/Edits.hpp"
#include "Screens/Editing/View/Waveform/ViewModel.hpp"

namespace tavren::screens::editing::presenter {
SampleCount scrollShift(SampleCount span, primitive::Deltas deltas) {
    // The sign of dx - dy, compared rather than subtracted so that no amount can overflow.
    const std::int64_t direction = (deltas.dx > deltas.dy) - (deltas.dx < deltas.dy);
    return view::waveform::samplesToScroll(span, direction);
}

model::Edit moveView(SampleCount shift) {
    return model::edits::moveViewCursorBy(shift);
}

std::optional<PresenterToModel> ScrollControl::productForModel() const {
    const auto step = passedStep();
    if (!step) return std::nullopt;
    return PerformAction{moveView(scrollShift(controlViewSpanOf(), step->deltas))};
}
}  // namespace tavren::screens::editing::presenter
