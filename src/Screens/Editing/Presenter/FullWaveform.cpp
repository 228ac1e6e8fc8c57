/*
 * Keeps the latest status's segments and levels and the full waveform's view-model columns,
 * replacing each as new messages arrive. It builds a non-interactive Waveform from them that
 * starts at sample 0.
 */
#include "Screens/Editing/Presenter/FullWaveform.hpp"

#include <memory>

namespace tavren::screens::editing::presenter {
FullWaveform::FullWaveform()
    : segments_(audio::emptySegments()), clips_(std::make_shared<const view::waveform::WaveformRepresentation>()) {}

void FullWaveform::reactWithModel(const Status& status) {
    segments_ = status.currentSegments;
    clips_ = status.representation;
}

void FullWaveform::reactWithViewModel(const ViewModelRecord& record) {
    // Records of any other kind leave the stored view model as it was.
    if (const auto* full = std::get_if<ViewModelRecord::FullWaveform>(&record.value)) viewModel_ = full->columns;
}

view::Waveform FullWaveform::waveformOf() const {
    return view::Waveform{view::NoInteractivity{}, segments_, 0, clips_, viewModel_, {columns_}};
}
}  // namespace tavren::screens::editing::presenter
