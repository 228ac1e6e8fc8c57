#pragma once
// Splitting the segment under a sample into two pieces with an empty inserted gap between them.
#include "Screens/Editing/Model/AppState.hpp"

namespace tavren::screens::editing::model {

/// Splits the segment under the sample n samples after the view start at that sample, as one undoable
/// edit: [first piece, InsertedGap 0, second piece]. Unchanged state when n is negative, runs past the
/// last sample, or lands on the first sample of its segment. A gap expansion in progress is completed
/// (recorded) first.
[[nodiscard]] AppState splitClip(SampleCount n, const AppState& state);

}  // namespace tavren::screens::editing::model
