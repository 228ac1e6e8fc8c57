#pragma once
// The component behind the detail waveform, where the user edits with the mouse: it follows the layout,
// the detail view model and the model's status, moves its interaction state with every view message, and
// offers the request, the drawing and the precision cursor's mode of that state.
//
// Each message is read once, when it arrives (a PointerReading: its class, the modifiers, the pointer's column
// and sample among the view model's columns of that moment); the interaction machine and the request both
// take that reading, and so see the columns the message met. The drawing comes after the model's reply and
// this frame's view-model updates: it highlights the sample under the same pointer among the columns it draws,
// which differ from the reading's after a zoom or a move of the view.
#include <cstdint>
#include <memory>
#include <optional>

#include "Audio/Segments.hpp"
#include "Graphics/Renderable.hpp"
#include "Primitive/Geometry.hpp"
#include "Screens/Editing/Messages.hpp"
#include "Screens/Editing/Presenter/DynamicWaveform/Interaction.hpp"
#include "Screens/Editing/Presenter/DynamicWaveform/Requests.hpp"
#include "Screens/Editing/Presenter/ViewModel.hpp"
#include "Screens/Editing/View/Waveform.hpp"
#include "Screens/Shared/Presenter/InputContext.hpp"
#include "Screens/Shared/Presenter/Reactor.hpp"
#include "TESK/Layout.hpp"

namespace tavren::screens::editing::presenter {
class DynamicWaveform : public shared::presenter::Reactable {
public:
    using State = shared::presenter::ReactorState<dynamicwaveform::DynamicState>;

    /// The initial component: no bounds, NormalIdle, no input, no segments, an empty view model, offsets 0.
    DynamicWaveform() = default;

    /// Takes the visible segments, the representation, the marking cursor's offset from the view start and the
    /// view start; the interaction state stays.
    void reactWithModel(const Status& status);
    /// Reads the message once, moves the interaction state by that reading (Static when the message left it
    /// equal, else Transitioning), and keeps the input context and the reading.
    void reactWithView(const shared::presenter::InputContext& input);
    /// Takes the detail waveform's columns; every other record leaves the component as it is.
    void reactWithViewModel(const ViewModelRecord& record);
    /// Takes its rectangle from the layout.
    void reactWithLayout(const tesk::Layout& layout, const tesk::Bounds& bounds);

    /// The model request of the latest message, if any.
    [[nodiscard]] std::optional<PresenterToModel> productForModel() const;
    /// Always the waveform with what the pointer does to it.
    [[nodiscard]] graphics::Rendering productForView() const { return waveformOf(); }
    /// Always the precision cursor's mode of the current state.
    [[nodiscard]] ViewModelRecord productForViewModel() const;

    /// The request productForModel sends, as a value: the one the kept reading asks for.
    [[nodiscard]] std::optional<dynamicwaveform::DynamicRequest> requestOf() const;
    /// The drawing productForView hands out, over the columns of this frame.
    [[nodiscard]] view::Waveform waveformOf() const;

    [[nodiscard]] const primitive::Rectangle& dynamicBoundsOf() const { return bounds_; }
    [[nodiscard]] const State& dynamicStateOf() const { return state_; }
    [[nodiscard]] const shared::presenter::InputContext& dynamicInputOf() const { return input_; }
    [[nodiscard]] const dynamicwaveform::PointerReading& dynamicPointerOf() const { return pointer_; }
    [[nodiscard]] const audio::Segments& dynamicSegmentsOf() const { return segments_; }
    [[nodiscard]] const Representation& dynamicClipsOf() const { return clips_; }
    [[nodiscard]] const view::waveform::WaveformColumns& dynamicViewModelOf() const { return viewModel_; }
    [[nodiscard]] audio::SampleCount dynamicMarkingOffsetOf() const { return markingOffset_; }
    [[nodiscard]] audio::SampleCount dynamicViewStartOf() const { return viewStart_; }

private:
    primitive::Rectangle bounds_ = primitive::zeroRect;
    State state_ = shared::presenter::Static<dynamicwaveform::DynamicState>{dynamicwaveform::NormalIdle{}};
    shared::presenter::InputContext input_ = shared::presenter::defaultInputContext;
    dynamicwaveform::PointerReading pointer_;
    audio::Segments segments_;
    Representation clips_ = std::make_shared<const view::waveform::WaveformRepresentation>();
    view::waveform::WaveformColumns viewModel_ = view::waveform::emptyWaveformViewModel;
    audio::SampleCount markingOffset_ = 0;
    audio::SampleCount viewStart_ = 0;
    // The pane's clip columns, kept from frame to frame while the view and the edit stay.
    std::shared_ptr<view::waveform::ClipColumnsCache> columns_ = std::make_shared<view::waveform::ClipColumnsCache>();
};
}  // namespace tavren::screens::editing::presenter
