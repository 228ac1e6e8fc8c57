/*
 * Implements the cursor and view operations as pure functions that copy the Model and change only
 * its references. Moves go through audio::advanceCursor and retreatCursor, which return no cursor
 * when the move would run off the audio. Each caller then falls back to firstSampleCursor or
 * cursorAtLastSample. Zoom is split into planZoom, which does plain arithmetic on positions, and
 * zoomView, which sets the span and shifts the view start through moveViewCursorBy so the shift
 * stops at the ends the same way.
 */
#include "Screens/Editing/Model/Model.hpp"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "Audio/SegmentStarts.hpp"
#include "Primitive/Saturating.hpp"

namespace tavren::screens::editing::model {

namespace {

using audio::Cursor;
using audio::Segments;

Model withViewCursor(const Model& model, const Cursor& cursor) {
    Model next = model;
    next.references.mainView.cursor = cursor;
    return next;
}

// A span below one sample would ask for a backward move of a negative count.
SampleCount retreatForSpan(SampleCount span) { return span > 1 ? span - 1 : 0; }

}  // namespace

std::ostream& operator<<(std::ostream& out, const Model& model) {
    return out << "Model{references=" << model.references << ", segments=" << model.segments << '}';
}

Cursor firstSampleCursor(const Segments& segments) {
    return Cursor{0, audio::offsetOfFirstSampleIn(audio::segmentAt(0, segments))};
}

SampleCount positionOf(const Cursor& cursor, const Segments& segments) {
    return audio::absolutePositionOf(cursor, segments);
}

SampleCount getMarkingCursorPosition(const Model& model) {
    return positionOf(model.references.markingCursor, model.segments);
}

std::optional<SampleCount> getPlaybackCursorPosition(const Model& model) {
    const auto& cursor = model.references.playbackView.cursor;
    if (!cursor) return std::nullopt;
    return positionOf(*cursor, model.segments);
}

Model setMarkingCursorToClipInViewAt(SampleCount n, const Model& model) {
    const auto target = audio::advanceCursor(n, model.references.mainView.cursor, model.segments);
    // When the target lies past the end, the marking cursor stays in its own segment but still
    // goes to that segment's first sample.
    const SampleCount index = target ? segmentIndexOf(*target) : segmentIndexOf(model.references.markingCursor);
    Model next = model;
    next.references.markingCursor = Cursor{index, audio::offsetOfFirstSampleIn(audio::segmentAt(index, model.segments))};
    return next;
}

Model moveViewCursorBy(SampleCount n, const Model& model) {
    if (n == 0) return model;
    const Cursor& start = model.references.mainView.cursor;
    if (n < 0) {
        // Saturating negation keeps the most negative count from overflowing.
        const auto moved = audio::retreatCursor(primitive::saturatingNegate(n), start, model.segments);
        return withViewCursor(model, moved ? *moved : firstSampleCursor(model.segments));
    }
    const auto moved = audio::advanceCursor(n, start, model.segments);
    return withViewCursor(model, moved ? *moved : audio::cursorAtLastSample(model.segments));
}

Model pageBackwardView(const Model& model) {
    // A negative span is treated as 0, so paging back never moves forward.
    const auto moved =
        audio::retreatCursor(std::max<SampleCount>(model.references.mainView.length, 0), model.references.mainView.cursor,
                             model.segments);
    return withViewCursor(model, moved ? *moved : firstSampleCursor(model.segments));
}

Model seekEndingView(const Model& model) {
    const Cursor last = audio::cursorAtLastSample(model.segments);
    // Retreating span - 1 from the last sample puts the view's last shown sample on the audio's
    // last sample. For example, span 1000 retreats 999 samples; a span of 0 or 1 starts the view
    // at the last sample.
    const auto moved = audio::retreatCursor(retreatForSpan(model.references.mainView.length), last, model.segments);
    return withViewCursor(model, moved ? *moved : firstSampleCursor(model.segments));
}

Model pageForwardView(const Model& model) {
    const auto advanced = audio::advanceCursor(std::max<SampleCount>(model.references.mainView.length, 0),
                                               model.references.mainView.cursor, model.segments);
    const Cursor forward = advanced ? *advanced : audio::cursorAtLastSample(model.segments);
    const Cursor ending = seekEndingView(model).references.mainView.cursor;
    // Takes the earlier of one page forward and the ending view start. For example, a forward
    // start of 9500 against an ending start of 9000 gives 9000.
    return withViewCursor(model, audio::cursorBefore(forward, ending) ? forward : ending);
}

Model zoomView(float anchor, float factor, const Model& model) {
    const auto change = planZoom(anchor, factor, positionOf(model.references.mainView.cursor, model.segments),
                                 model.references.mainView.length, audio::totalLengthOf(model.segments));
    if (!change) return model;
    Model resized = model;
    resized.references.mainView.length = change->span;
    // The span is set first, then the shift moves the view start and stops at either end.
    return moveViewCursorBy(change->shift, resized);
}


SampleCount rintToCount(float value) { return primitive::saturatingToInt64(std::rint(value)); }

std::optional<ZoomChange> planZoom(float anchor, float factor, SampleCount viewStart, SampleCount span,
                                   SampleCount total) {
    // A purely sideways wheel asks for factor 1: single precision would still move a span above 2^24
    // samples to its nearest float, so nothing is worked out at all.
    if (factor == 1.0f) return std::nullopt;
    const float spanF = static_cast<float>(span);
    if (factor < 1.0f || factor > 1.0f) {
        // The sample under the anchor: viewStart 1000, span 400 and anchor 0.5 give 1200.
        const SampleCount anchorSample = viewStart + rintToCount(anchor * spanF);
        // An anchor beyond the audio is pinned to the view start when zooming in and to the view
        // end when zooming out.
        if (anchorSample > total) anchor = factor < 1.0f ? 0.0f : 1.0f;
    }
    const float before = anchor * factor;
    const float after = (1.0f - anchor) * factor;
    // Before plus after equals the factor up to float rounding, so span 1000 with factor 2 gives a
    // candidate of 2000.
    const SampleCount candidate = rintToCount(spanF * (before + after));
    SampleCount newSpan = 0;
    // The candidate is capped at the total length, and a candidate of 100 or fewer that is still
    // within the total gives no change.
    if (candidate > total)
        newSpan = total;
    else if (candidate > 100)
        newSpan = candidate;
    else
        return std::nullopt;
    // The shift is span times anchor times (1 - factor), computed from the unclamped factor. For
    // example, span 1000, anchor 0.5 and factor 2 shift the start by -500, which keeps the
    // anchored sample at half of the new 2000-sample span.
    return ZoomChange{newSpan, rintToCount(spanF * (anchor - before))};
}

}  // namespace tavren::screens::editing::model
