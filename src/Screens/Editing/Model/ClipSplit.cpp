#include "Screens/Editing/Model/ClipSplit.hpp"

#include <optional>
#include <utility>

#include "Screens/Editing/Model/GapExpansion.hpp"
#include "Screens/Editing/Model/History.hpp"

namespace tavren::screens::editing::model {

namespace {

/// A cursor carried across a change of segments from index i on, anchored at the first sample of
/// segment i (present in both): it keeps its distance from the anchor.
audio::Cursor rebaseReference(const audio::Cursor& anchor, const audio::Segments& before,
                              const audio::Segments& after, const audio::Cursor& cursor) {
    if (cursor.segmentIndex < anchor.segmentIndex) return cursor;
    if (cursor.segmentIndex == anchor.segmentIndex && !cursor.offset) return cursor;
    const auto moved = audio::advanceCursor(audio::numSamplesBetween(anchor, cursor, before), anchor, after);
    return moved ? *moved : audio::cursorAtLastSample(after);
}

References rebaseReferences(const audio::Cursor& anchor, const audio::Segments& before, const audio::Segments& after,
                            const References& references) {
    References result = references;
    result.markingCursor = rebaseReference(anchor, before, after, references.markingCursor);
    if (references.playbackView.cursor)
        result.playbackView.cursor = rebaseReference(anchor, before, after, *references.playbackView.cursor);
    result.mainView.cursor = rebaseReference(anchor, before, after, references.mainView.cursor);
    return result;
}

/// Segments anchor .. anchor + count - 1 replaced by `replacement`, the references rebased.
Model replaceRun(const audio::Cursor& anchor, SampleCount count, const audio::Segments& replacement,
                 const Model& model) {
    const audio::Cursor end = audio::makeCursorSpanning(count, anchor, model.segments);
    audio::Segments after = audio::replaceSegments(anchor, end, replacement, model.segments);
    References references = rebaseReferences(anchor, model.segments, after, model.references);
    return Model{model.audioFile, std::move(references), std::move(after)};
}

}  // namespace

AppState splitClip(SampleCount n, const AppState& state) {
    if (n < 0) return state;
    // A drag's later steps and its abort find the gap by index, which the split would move.
    if (state.workspace) return splitClip(n, completeGapExpansion(state));
    const audio::Segments& segments = state.model.segments;
    const auto at = audio::advanceCursor(n, state.model.references.mainView.cursor, segments);
    if (!at || !at->offset) return state;
    const SampleCount i = at->segmentIndex;
    const audio::Segment whole = audio::segmentAt(i, segments);
    const auto pieces = audio::splitSegment(*at->offset, whole);
    if (!pieces) return state;
    const audio::Cursor anchor{i, SampleCount{0}};
    const audio::Segments three{pieces->first, audio::InsertedGap{0}, pieces->second};
    const audio::Segments one = audio::singletonSegments(whole);
    Patch patch{ModelStep([anchor, one](const Model& m) { return replaceRun(anchor, 3, one, m); }),
                ModelStep([anchor, three](const Model& m) { return replaceRun(anchor, 1, three, m); })};
    return recordEdit(state, replaceRun(anchor, 1, three, state.model), std::move(patch));
}

}  // namespace tavren::screens::editing::model
