#include "Screens/Editing/Presenter/ViewWindow.hpp"

#include <algorithm>

#include "Screens/Editing/Model/State.hpp"

namespace tavren::screens::editing::presenter {
std::optional<SampleCount> pointerSampleIn(const primitive::Rectangle& bounds,
                                           const std::optional<primitive::Coordinates>& position,
                                           const view::waveform::WaveformColumns& fullViewModel) {
    if (!position) return std::nullopt;
    const std::int64_t column = std::max<std::int64_t>(0, position->x - bounds.coordinates.x);
    return view::waveform::pixelOffsetToSample(column, fullViewModel);
}

SampleCount grabOffset(SampleCount sample, SampleCount boxStart, SampleCount boxLength) {
    if (boxStart <= sample && sample - boxStart < boxLength) return sample - boxStart;
    return boxLength >> 1;
}

model::Edit moveViewStartTo(SampleCount target) {
    return [target](const model::AppState& state) {
        const model::Model& current = state.model;
        const SampleCount start = model::positionOf(current.references.mainView.cursor, current.segments);
        return model::moveViewCursorBy(target - start, state);
    };
}
}  // namespace tavren::screens::editing::presenter
