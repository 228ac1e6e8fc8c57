#pragma once
// The one callback type through which long work (reading, saving, segmentation, building the
// display data) tells how far it has come.
#include <functional>

namespace tavren {
/// Receives the fraction of the work done (0 to 1 by convention; never checked or clamped). A
/// background operation's reporter throws `OperationCancelled` once the operation was cancelled,
/// so work that reports as it goes stops there.
using ProgressReporter = std::function<void(float)>;
}  // namespace tavren
