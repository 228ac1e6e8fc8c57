#pragma once
// What the detail waveform highlights under the pointer: the segment hovered or pressed, the span a held
// right button would remove, and the gap a precision right press would truncate.
#include <optional>

#include "Audio/Segments.hpp"
#include "Screens/Editing/Presenter/DynamicWaveform/Interaction.hpp"
#include "Screens/Editing/View/Waveform.hpp"

namespace tavren::screens::editing::presenter::dynamicwaveform {
/// The interactivity of the current state, given the sample under the pointer (none outside the waveform or
/// past its columns), the visible segments and the marking cursor's offset from the first one. NormalIdle
/// hovers and NormalPrimed activates the pointer's sample; the operation states preview the removal from
/// the pressed sample (from the marking cursor when a right press without motion lies in a gap) to the
/// pointer's; PrecisionOperation marks the truncation of a gap under the pointer. Everything else, any state
/// without a pointer sample, and any state over no visible segments, highlights nothing.
[[nodiscard]] view::WaveformInteractivity interactivityOf(const DynamicState& current,
                                                          const std::optional<SampleCount>& pointer,
                                                          const audio::Segments& segments,
                                                          SampleCount markingOffset);
}  // namespace tavren::screens::editing::presenter::dynamicwaveform
