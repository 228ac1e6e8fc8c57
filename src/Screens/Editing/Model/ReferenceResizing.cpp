/*
 * Carries the marking, playback and view cursors across a change to one segment's length, and
 * places a cursor against a run of whole segments. A cursor's position is measured in samples from
 * the changed segment's first sample in the old list. That distance is then compared with the
 * segment's new length, or walked out again through the new list. Cursors in empty segments are
 * kept without an offset.
 */
#include "Screens/Editing/Model/ReferenceResizing.hpp"

#include <optional>
#include <ostream>
#include <string>

namespace tavren::screens::editing::model {

std::ostream& operator<<(std::ostream& out, const SpanPosition& position) {
    if (std::holds_alternative<BeforeSpan>(position)) return out << "BeforeSpan";
    if (std::holds_alternative<InSpan>(position)) return out << "InSpan";
    return out << "AfterSpan " << std::get<AfterSpan>(position).distance;
}

audio::Cursor firstSampleCursorOf(SampleCount i, const audio::Segments& segments) {
    return audio::Cursor{i, audio::offsetOfFirstSampleIn(audio::segmentAt(i, segments))};
}

audio::Cursor withoutOffsetInEmptySegment(const audio::Cursor& cursor, const audio::Segments& segments) {
    // Only an offset inside an empty segment is dropped; every other cursor comes back unchanged.
    if (!cursor.offset || audio::lengthOf(audio::segmentAt(cursor.segmentIndex, segments)) != 0) return cursor;
    return audio::Cursor{cursor.segmentIndex, std::nullopt};
}

SpanPosition spanPositionOf(const audio::Cursor& reference, SampleCount first, const audio::Cursor& lastSegmentCursor,
                            const audio::Segments& segments) {
    if (audio::cursorBefore(reference, firstSampleCursorOf(first, segments))) return BeforeSpan{};
    // A reference no later than the end of the last segment lies in the span; only a later one
    // needs a distance.
    if (!audio::cursorBefore(audio::moveToEndOfSegment(lastSegmentCursor, segments), reference)) return InSpan{};
    const auto next = audio::moveToBeginningOfNextSegment(lastSegmentCursor, segments);
    // A reference past a span with no following segment names no position in the audio.
    if (!next)
        throw InvariantFailure("spanPositionOf: reference at segment " +
                                      std::to_string(reference.segmentIndex) + " lies after the last segment " +
                                      std::to_string(lastSegmentCursor.segmentIndex));
    // Counted from the first cursor of the following segment, so a reference exactly there gives
    // 0.
    return AfterSpan{audio::numSamplesBetween(*next, reference, segments)};
}

References resizeReferencesUpdater(SampleCount i, const audio::Segments& before, const audio::Segments& after,
                                   const References& references) {
    const audio::Cursor start = firstSampleCursorOf(i, before);
    // The segment after i in the new list, or none when i is the last segment.
    const std::optional<audio::Cursor> next = audio::moveToBeginningOfNextSegment(audio::Cursor{i, std::nullopt}, after);
    // Samples from the first sample of segment i, as it was, to the reference.
    const auto distanceOf = [&](const audio::Cursor& c) { return audio::numSamplesBetween(c, start, before); };
    const auto newLength = [&] { return audio::lengthOf(audio::segmentAt(i, after)); };

    References result = references;

    const audio::Cursor& marking = references.markingCursor;
    // For example, a marking cursor 80 samples into a gap that shrinks to 50 moves to the next
    // segment's start, or to the last sample when none follows. If the gap grows to 100, the
    // cursor stays.
    if (marking.segmentIndex == i && distanceOf(marking) >= newLength()) {
        result.markingCursor = next ? *next : audio::cursorAtLastSample(after);
    } else {
        // Cursors in other segments keep their index and have their offset reformed against that
        // segment in the new list.
        result.markingCursor = audio::Cursor{
            marking.segmentIndex,
            audio::reformSampleOffset(audio::segmentAt(marking.segmentIndex, after), marking.offset)};
    }

    const std::optional<audio::Cursor>& playback = references.playbackView.cursor;
    if (playback && playback->segmentIndex == i) {
        // A cursor kept without an offset in a widened segment would be played from the segment's start
        // but advanced from the next segment's, skipping the widened stretch of the following audio.
        result.playbackView.cursor =
            distanceOf(*playback) >= newLength()
                ? next
                : audio::Cursor{i, audio::reformSampleOffset(audio::segmentAt(i, after), playback->offset)};
    }

    const audio::Cursor& view = references.mainView.cursor;
    // The view start keeps its distance from segment i's first sample, so its position on screen
    // stays put. For example, if a gap of 100 widens to 150, a view 20 samples into segment i + 1
    // lies 120 samples from that start and lands 120 samples into the widened gap.
    if (view.segmentIndex == i || (next && view.segmentIndex == i + 1)) {
        const auto walked = audio::advanceCursor(distanceOf(view), start, after);
        result.mainView.cursor =
            withoutOffsetInEmptySegment(walked ? *walked : audio::cursorAtLastSample(after), after);
    }
    return result;
}

}  // namespace tavren::screens::editing::model
