// src/Screens/Editing/Presenter/ScrollControl.hpp
#pragma once
#include "Primitive/Geometry.hpp"
#include "Screens/Editing/Model/AppState.hpp"

/// The wheel over the full waveform: each step moves the main view by a twenty-fifth of its span,
/// never changing the span.
namespace tavren::screens::editing::presenter {
using model::SampleCount;

/// Samples one wheel step moves a view of `span` samples: 4 % of it rounded down, to later samples when
/// the horizontal amount exceeds the vertical one (right, or towards the user), to earlier ones when it
/// falls short, not at all when they are equal.
[[nodiscard]] SampleCount scrollShift(SampleCount span, primitive::Deltas deltas);
/// The edit that moves the main view's start by `shift` samples, stopping at the first and the last
/// sample. Only the main view changes: nothing enters the undo history.
[[nodiscard]] model::Edit moveView(SampleCount shift);
}  // namespace tavren::screens::editing::presenter
