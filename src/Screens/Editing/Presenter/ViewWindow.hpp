// src/Screens/Editing/Presenter/ViewWindow.hpp
#pragma once
#include <optional>

#include "Primitive/Geometry.hpp"
#include "Screens/Editing/Model/AppState.hpp"
#include "Screens/Editing/View/Waveform/ViewModel.hpp"

/// The box on the full waveform around the span the detail waveform shows: highlighted under the pointer
/// and while dragged; dragging it, or pressing beside it, moves the detail view.
namespace tavren::screens::editing::presenter {
using model::SampleCount;

/// The sample of the edited audio under the pointer in the full waveform's columns. The column is the
/// pointer's offset from the left edge, raised to 0 left of it; none without a position and right of
/// the last column.
[[nodiscard]] std::optional<SampleCount> pointerSampleIn(const primitive::Rectangle& bounds,
                                                         const std::optional<primitive::Coordinates>& position,
                                                         const view::waveform::WaveformColumns& fullViewModel);
/// Samples from the box start to the grabbed sample: the sample's offset when it lies in the box,
/// else half the box length rounded down, so that a press beside the box centres it on the pointer.
[[nodiscard]] SampleCount grabOffset(SampleCount sample, SampleCount boxStart, SampleCount boxLength);
/// The edit that makes the main view start at `target`, or at the first or the last sample when the
/// target lies beyond them. It reads the view start of the state it is applied to, so it sets an
/// absolute start and applying it twice changes nothing more. Only the main view changes.
[[nodiscard]] model::Edit moveViewStartTo(SampleCount target);
}  // namespace tavren::screens::editing::presenter
