#include "Screens/Editing/Model/Removal.hpp"

#include <utility>
#include <variant>
#include <vector>

#include "Screens/Editing/Model/GapExpansion.hpp"
#include "Screens/Editing/Model/History.hpp"
#include "Screens/Editing/Model/ReferenceResizing.hpp"

namespace tavren::screens::editing::model {

namespace {

audio::Cursor advancedOrLast(SampleCount n, const audio::Cursor& from, const audio::Segments& segments) {
    const auto moved = audio::advanceCursor(n, from, segments);
    return moved ? *moved : audio::cursorAtLastSample(segments);
}

/// The removal of `count` segments from index i, the references moved.
Model removeRun(SampleCount i, SampleCount count, const audio::Cursor& end, const Model& model) {
    const audio::Cursor start = firstSampleCursorOf(i, model.segments);
    const audio::Cursor last = audio::makeCursorSpanning(count, start, model.segments);
    audio::Segments after = audio::replaceSegments(start, last, audio::emptySegments(), model.segments);
    References references = removalReferencesUpdater(i, end, model.segments, after, model.references);
    return Model{model.audioFile, std::move(references), std::move(after)};
}

/// The run put back after segment i - 1, the references moved.
Model reinsertRun(SampleCount i, const audio::Segments& run, const Model& model) {
    if (i < 1) throw InvariantFailure("removal undo: a run at index 0 has no segment before it");
    const audio::Cursor before{i - 1, std::nullopt};
    audio::Segments after = audio::insertAfter(before, run, model.segments);
    References references = insertionReferencesUpdater(i - 1, run, model.segments, after, model.references);
    return Model{model.audioFile, std::move(references), std::move(after)};
}

}  // namespace

References removalReferencesUpdater(SampleCount i, const audio::Cursor& end, const audio::Segments& before,
                                    const audio::Segments& after, const References& references) {
    if (i < 1) throw InvariantFailure("removalReferencesUpdater: a run at index 0 has no segment before it");
    // The first sample of what now follows the last segment kept before the run; none when the run
    // reached the end.
    const std::optional<audio::Cursor> join =
        i < after.size() ? std::optional{firstSampleCursorOf(i, after)} : std::nullopt;
    const auto lastOfAfter = [&] { return audio::cursorAtLastSample(after); };

    const auto carried = [&](const audio::Cursor& c, const auto& inSpan) -> std::optional<audio::Cursor> {
        const SpanPosition where = spanPositionOf(c, i, end, before);
        if (std::holds_alternative<BeforeSpan>(where)) return c;
        if (std::holds_alternative<InSpan>(where)) return inSpan(c);
        // After the span the join exists: the segment after the run is kept.
        return advancedOrLast(std::get<AfterSpan>(where).distance, *join, after);
    };

    References result = references;
    result.markingCursor = *carried(references.markingCursor, [&](const audio::Cursor&) {
        return std::optional{join ? *join : lastOfAfter()};
    });
    if (references.playbackView.cursor)
        result.playbackView.cursor = carried(*references.playbackView.cursor, [&](const audio::Cursor&) { return join; });
    result.mainView.cursor = *carried(references.mainView.cursor, [&](const audio::Cursor& v) {
        // The audio that followed the run stays as far from the view start as it was.
        const auto following = audio::moveToBeginningOfNextSegment(end, before);
        const audio::Cursor target = following ? *following : audio::cursorAtLastSample(before);
        const SampleCount d = audio::numSamplesBetween(v, target, before);
        const audio::Cursor origin = join ? *join : lastOfAfter();
        const auto back = audio::retreatCursor(d, origin, after);
        return std::optional{back ? *back : firstSampleCursorOf(0, after)};
    });
    return result;
}

References insertionReferencesUpdater(SampleCount i, const audio::Segments& inserted, const audio::Segments& before,
                                      const audio::Segments& after, const References& references) {
    const auto insertionPoint = audio::moveToBeginningOfNextSegment(audio::Cursor{i, std::nullopt}, before);
    if (!insertionPoint) return references;
    const SampleCount insertedLength = audio::totalLengthOf(inserted);
    // Counted from the same position in `after`, as a cursor that fits the segment now at i + 1: the
    // cursor from `before` would have no offset when the segment that followed was empty, and
    // advancing from it would skip the first inserted segment's samples.
    const audio::Cursor origin = firstSampleCursorOf(i + 1, after);
    const auto mapped = [&](const audio::Cursor& x) {
        if (audio::cursorBefore(x, *insertionPoint)) return x;
        return advancedOrLast(insertedLength + audio::numSamplesBetween(*insertionPoint, x, before), origin, after);
    };
    References result = references;
    result.markingCursor = mapped(references.markingCursor);
    if (references.playbackView.cursor) result.playbackView.cursor = mapped(*references.playbackView.cursor);
    result.mainView.cursor = mapped(references.mainView.cursor);
    return result;
}

AppState removeBetweenCursors(const std::optional<audio::Cursor>& first, const std::optional<audio::Cursor>& second,
                              const AppState& state) {
    // A drag's later steps and its abort find the gap by index, which the removal would move.
    if (state.workspace) return removeBetweenCursors(first, second, completeGapExpansion(state));
    const audio::Segments& segments = state.model.segments;
    std::optional<audio::Cursor> last;
    const auto resolve = [&](const std::optional<audio::Cursor>& c) {
        if (c) return *c;
        if (!last) last = audio::cursorAtLastSample(segments);
        return *last;
    };
    const audio::Cursor a = resolve(first);
    const audio::Cursor b = resolve(second);
    if (a.segmentIndex == b.segmentIndex &&
        !std::holds_alternative<audio::Clip>(audio::segmentAt(a.segmentIndex, segments)))
        return state;
    const audio::RemovalRange range = audio::arrangeForRemoval(a, b, segments);
    const SampleCount i = range.start.segmentIndex;
    const SampleCount count = range.end.segmentIndex - i + 1;
    // A copy of the run, so the undo history does not keep the whole earlier edit list alive.
    const audio::Segments slice = audio::sliceSegments(i, count, segments);
    const audio::Segments run(std::vector<audio::Segment>(slice.begin(), slice.end()));
    const audio::Cursor end = range.end;
    Patch patch{ModelStep([i, run](const Model& m) { return reinsertRun(i, run, m); }),
                ModelStep([i, count, end](const Model& m) { return removeRun(i, count, end, m); })};
    return recordEdit(state, removeRun(i, count, end, state.model), std::move(patch));
}

AppState removeInvolving(SampleCount n, const AppState& state) {
    if (n < 0) return state;
    // Completing first may move the marking cursor out of an emptied gap; the positions are read after.
    if (state.workspace) return removeInvolving(n, completeGapExpansion(state));
    const audio::Segments& segments = state.model.segments;
    const References& references = state.model.references;
    const auto p = audio::advanceCursor(n, references.mainView.cursor, segments);
    if (!p) return removeBetweenCursors(references.markingCursor, std::nullopt, state);
    if (std::holds_alternative<audio::Clip>(audio::segmentAt(p->segmentIndex, segments)))
        return removeBetweenCursors(p, audio::moveToBeginningOfNextSegment(*p, segments), state);
    return removeBetweenCursors(references.markingCursor, p, state);
}

AppState removeInvolvingSpan(SampleCount a, SampleCount b, const AppState& state) {
    if (a < 0 || b < 0) return state;
    if (state.workspace) return removeInvolvingSpan(a, b, completeGapExpansion(state));
    const audio::Segments& segments = state.model.segments;
    const audio::Cursor& view = state.model.references.mainView.cursor;
    return removeBetweenCursors(audio::advanceCursor(a, view, segments), audio::advanceCursor(b, view, segments),
                                state);
}

}  // namespace tavren::screens::editing::model
