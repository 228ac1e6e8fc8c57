#include "Screens/Editing/Model/GapTruncation.hpp"

#include <algorithm>
#include <utility>

#include "Screens/Editing/Model/GapExpansion.hpp"
#include "Screens/Editing/Model/History.hpp"
#include "Screens/Editing/Model/ReferenceResizing.hpp"

namespace tavren::screens::editing::model {

AppState truncateGap(SampleCount n, const AppState& state) {
    if (n < 0) return state;
    // Aborting a drag of the gap cut here would silently undo the cut.
    if (state.workspace) return truncateGap(n, completeGapExpansion(state));
    const audio::Segments& segments = state.model.segments;
    const auto position = audio::advanceCursor(n, state.model.references.mainView.cursor, segments);
    if (!position) return state;
    const SampleCount i = position->segmentIndex;
    const audio::Segment segment = audio::segmentAt(i, segments);
    const audio::Cursor first = firstSampleCursorOf(i, segments);
    const SampleCount kept = std::max<SampleCount>(0, audio::numSamplesBetween(*position, first, segments));
    const audio::Segment truncated = audio::trimEnd(audio::lengthOf(segment) - kept, segment);
    // The steps hold the index and the two single segments, never a model or a whole edit list.
    const auto step = [first](audio::Segment put) {
        return ModelStep([first, put](const Model& m) { return replaceGapSegment(first, put, m); });
    };
    return recordEdit(state, replaceGapSegment(first, truncated, state.model), Patch{step(segment), step(truncated)});
}

}  // namespace tavren::screens::editing::model
