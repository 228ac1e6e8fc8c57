/*
 * Holds the span one waveform shows and the rectangle it occupies, and turns them into that
 * waveform's columns each frame. Statuses set the start and span, and the layout sets the bounds.
 * productForViewModel tags the columns with the waveform's kind for the other components to pick
 * up.
 */
#include "Screens/Editing/Presenter/Waveform/ViewModel.hpp"

namespace tavren::screens::editing::presenter::waveform {
void WaveformViewModel::reactWithModel(const Status& status) {
    switch (kind_) {
        case WaveformKind::Full:
            span_ = status.totalSamples;
            start_ = 0;
            break;
        case WaveformKind::Dynamic:
            span_ = status.viewSpan;
            start_ = status.viewStart;
            break;
    }
}

void WaveformViewModel::reactWithLayout(const tesk::Layout& layout, const tesk::Bounds& bounds) {
    bounds_ = primitive::makeBoundsRect(layout, bounds);
}

ViewModelRecord WaveformViewModel::productForViewModel() const {
    // Rebuilt from the latest bounds, start and span on every call, so a resize or a status change
    // shows in the next record.
    auto columns = view::waveform::makeWaveformViewModel(bounds_.dimensions.width, start_, span_, columnBlockFactor);
    switch (kind_) {
        case WaveformKind::Full: return ViewModelRecord{ViewModelRecord::FullWaveform{std::move(columns)}};
        case WaveformKind::Dynamic: break;
    }
    return ViewModelRecord{ViewModelRecord::DynamicWaveform{std::move(columns)}};
}
}  // namespace tavren::screens::editing::presenter::waveform
