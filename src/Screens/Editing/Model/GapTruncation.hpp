#pragma once
// Cutting the segment under a sample short so that it ends just before that sample.
#include "Screens/Editing/Model/AppState.hpp"

namespace tavren::screens::editing::model {

/// The segment under the sample n samples after the view start keeps only its samples before that
/// sample (start and reference length kept), as one undoable edit. Unchanged state when n runs past
/// the last sample or is negative. A gap expansion in progress is completed (recorded) first.
[[nodiscard]] AppState truncateGap(SampleCount n, const AppState& state);

}  // namespace tavren::screens::editing::model
