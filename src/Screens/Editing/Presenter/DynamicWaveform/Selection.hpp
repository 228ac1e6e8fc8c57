#pragma once
// Which request the detail waveform sends for the message just applied to it: one for a change of state
// (a click, a release that ends a press, the start and end of a gap resize), one for every motion of a drag.
#include <optional>

#include "Audio/Segments.hpp"
#include "Screens/Editing/Presenter/DynamicWaveform/Interaction.hpp"
#include "Screens/Editing/Presenter/DynamicWaveform/Requests.hpp"
#include "Screens/Editing/View/Waveform/ViewModel.hpp"

namespace tavren::screens::editing::presenter::dynamicwaveform {
/// The request for a message that left the interaction state at `current`, having come from `previous` when
/// the message moved it (none, or a state equal to `current`, when it did not). A change into AdjustmentDragging starts a gap
/// resize over a sample; every change out of it completes the resize (left release inside, Alt down, or
/// Cmd/Ctrl released to none held) or aborts it; a right release over a sample ends an operation press with a
/// removal; a left release over a sample ends a normal press with a click (play a clip, or mark in a gap) and
/// a precision press with playback from that sample (within the visible samples); a right release ends a
/// precision press with a split (clip) or a truncation (gap). Without such a change, a motion continues the
/// gap resize (AdjustmentDragging) or moves the view with the pointer (NormalDragging, wherever the pointer
/// is). With no visible segments only the end of a gap resize is sent.
[[nodiscard]] std::optional<DynamicRequest> selectRequest(const std::optional<DynamicState>& previous,
                                                          const DynamicState& current, const PointerReading& input,
                                                          const audio::Segments& segments,
                                                          const view::waveform::WaveformColumns& viewModel);
}  // namespace tavren::screens::editing::presenter::dynamicwaveform
