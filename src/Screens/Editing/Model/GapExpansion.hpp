#pragma once
// Widening or narrowing one gap while the pointer is dragged: started, continued once per pointer
// motion, then completed (one undoable edit) or aborted (the gap put back).
#include "Audio/Cursor.hpp"
#include "Audio/Segment.hpp"
#include "Screens/Editing/Model/AppState.hpp"

namespace tavren::screens::editing::model {

/// The model with the segment at the cursor's index replaced by `segment` and the references moved by
/// reference resizing. Throws audio::IndexOutOfBounds when the index lies outside the segments.
[[nodiscard]] Model replaceGapSegment(const audio::Cursor& gapCursor, const audio::Segment& segment,
                                      const Model& model);

/// Starts resizing the gap under the sample n samples after the view start (the gap before it when it
/// is a clip, the last segment when n runs past the end). An expansion already in progress is completed
/// first. A negative n changes nothing.
[[nodiscard]] AppState startGapExpansion(SampleCount n, const AppState& state);
/// Changes the gap's length by d (never below 0), recording nothing.
[[nodiscard]] AppState continueGapExpansion(SampleCount d, const AppState& state);
/// Records the expansion as one undoable edit and ends it.
[[nodiscard]] AppState completeGapExpansion(const AppState& state);
/// Puts the gap back as it was at the start and ends the expansion; recomputes the saved flag.
[[nodiscard]] AppState abortGapExpansion(const AppState& state);

}  // namespace tavren::screens::editing::model
