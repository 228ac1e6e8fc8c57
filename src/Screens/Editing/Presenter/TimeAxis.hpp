#pragma once
// The presenter side of the time ruler under each waveform: what the ruler marks, from every status and
// from its own waveform's columns. It reads no input and sends no request.
#include <cstdint>

#include "Audio/Segments.hpp"
#include "Graphics/Renderable.hpp"
#include "Screens/Editing/Messages.hpp"
#include "Screens/Editing/Presenter/ViewModel.hpp"
#include "Screens/Editing/View/TimeAxis.hpp"
#include "Screens/Editing/View/Waveform/ViewModel.hpp"
#include "Screens/Shared/Presenter/LayoutContext.hpp"
#include "Screens/Shared/Presenter/Reactor.hpp"
#include "TESK/Component.hpp"

namespace tavren::screens::editing::presenter {
/// The full axis marks the whole edited audio; the dynamic one the main view, from its start to the end
/// of the segments it shows.
class TimeAxis : public shared::presenter::Reactable {
public:
    /// An axis before any status: end sample 0, sample rate 0, the empty view model.
    explicit TimeAxis(WaveformKind kind) : kind_(kind) {}

    /// The sample rate, and the end: the total length of the current segments (full), or the view start
    /// plus the total length of the visible segments (dynamic), whatever the view's span.
    void reactWithModel(const Status& status);
    /// Takes the columns of its own waveform's record only.
    void reactWithViewModel(const ViewModelRecord& record);
    [[nodiscard]] graphics::Rendering productForView() const { return axisOf(); }

    /// The ruler as the view draws it.
    [[nodiscard]] view::TimeAxis axisOf() const { return view::TimeAxis{endSample_, sampleRate_, viewModel_}; }

    [[nodiscard]] WaveformKind timeAxisKindOf() const { return kind_; }
    [[nodiscard]] const view::waveform::WaveformColumns& timeAxisViewModelOf() const { return viewModel_; }
    [[nodiscard]] std::int64_t timeAxisEndSampleOf() const { return endSample_; }
    [[nodiscard]] std::int64_t timeAxisSampleRateOf() const { return sampleRate_; }

private:
    WaveformKind kind_;
    view::waveform::WaveformColumns viewModel_ = view::waveform::emptyWaveformViewModel;
    std::int64_t endSample_ = 0;
    std::int64_t sampleRate_ = 0;
    /// The current segments the full axis's end was worked out from: the total walks every segment of the
    /// recording, and every frame's status brings the same segments while nobody edits.
    audio::Segments measured_;
};
}  // namespace tavren::screens::editing::presenter

namespace tesk {
/// An axis takes the width its split gives it and the ruler's height, whatever it shows.
template <>
struct Component<tavren::screens::editing::presenter::TimeAxis, tavren::screens::shared::presenter::LayoutContext> {
    using TimeAxis = tavren::screens::editing::presenter::TimeAxis;
    using LayoutContext = tavren::screens::shared::presenter::LayoutContext;
    static OptionalSize requiredWidth(const TimeAxis& axis, LayoutContext& context);
    static OptionalSize requiredHeight(const TimeAxis& axis, LayoutContext& context);
};
}  // namespace tesk
