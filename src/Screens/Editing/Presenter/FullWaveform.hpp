#pragma once
// The overview waveform: the whole edited audio from its first sample, without pointer feedback.
#include <memory>

#include "Audio/Segments.hpp"
#include "Graphics/Renderable.hpp"
#include "Screens/Editing/Messages.hpp"
#include "Screens/Editing/Presenter/ViewModel.hpp"
#include "Screens/Editing/View/Waveform.hpp"
#include "Screens/Editing/View/Waveform/ViewModel.hpp"
#include "Screens/Shared/Presenter/Reactor.hpp"

namespace tavren::screens::editing::presenter {
/// Holds what the latest status and the full waveform's columns say, shared as they came; draws it every
/// frame. Its area's size comes from the containers around it.
class FullWaveform : public shared::presenter::Reactable {
public:
    /// No segments, no levels, the empty view model.
    FullWaveform();

    /// All current segments and the loaded file's levels.
    void reactWithModel(const Status& status);
    /// Takes the full waveform's columns; other records change nothing.
    void reactWithViewModel(const ViewModelRecord& record);
    [[nodiscard]] graphics::Rendering productForView() const { return waveformOf(); }

    /// The pane as the view draws it: every segment from sample 0, no interactivity.
    [[nodiscard]] view::Waveform waveformOf() const;

    [[nodiscard]] const audio::Segments& fullWaveformSegmentsOf() const { return segments_; }
    [[nodiscard]] const Representation& fullWaveformClipsOf() const { return clips_; }
    [[nodiscard]] const view::waveform::WaveformColumns& fullWaveformViewModelOf() const { return viewModel_; }

private:
    audio::Segments segments_;
    Representation clips_;
    view::waveform::WaveformColumns viewModel_ = view::waveform::emptyWaveformViewModel;
    // The pane's clip columns, kept from frame to frame while the segments, levels, columns and density stay.
    std::shared_ptr<view::waveform::ClipColumnsCache> columns_ = std::make_shared<view::waveform::ClipColumnsCache>();
};
}  // namespace tavren::screens::editing::presenter
