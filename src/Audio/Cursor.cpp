/*
 * Places and moves cursors over a sequence of segments, measures distances between them, and
 * builds edited sequences at cursor positions. Forward and backward moves walk one segment at a
 * time and step over empty segments. Distance, removal ranges, replacement and insertion all work
 * from segment indices. An exact span is found in two steps: exactCutOf finds the whole segments
 * the span touches, how much of the first lies before the cursor and how far the run overshoots or
 * falls short. cutSegmentAt then trims or pads each of those segments on demand, and
 * getExactSegments collects them into a new sequence.
 */
#include "Audio/Cursor.hpp"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tavren::audio {

namespace {
/// Offset of the last sample of a segment: absent when it is empty.
std::optional<SampleCount> offsetOfLastSampleIn(const Segment& segment) {
    // A segment of length 5 gives offset 4; a zero length has no last sample, so it gives no
    // offset.
    const SampleCount length = lengthOf(segment);
    if (length == 0) return std::nullopt;
    return length - 1;
}

/// The start of segment i: offset 0, or none when it is empty (bounds-checked).
Cursor startOfSegment(SampleCount i, const Segments& segments) {
    return Cursor{i, offsetOfFirstSampleIn(segmentAt(i, segments))};
}

// Every broken precondition in this file is reported here, as "operation: what".
[[noreturn]] void invariantFailure(const char* operation, const std::string& what) {
    throw InvariantFailure(std::string(operation) + ": " + what);
}
}  // namespace

// Prints "(3, 7)" for an offset, and "(3, none)" for a cursor in an empty segment.
std::ostream& operator<<(std::ostream& out, const Cursor& cursor) {
    out << '(' << cursor.segmentIndex << ", ";
    if (cursor.offset) {
        out << *cursor.offset;
    } else {
        out << "none";
    }
    return out << ')';
}

SampleCount segmentIndexOf(const Cursor& cursor) { return cursor.segmentIndex; }

std::optional<SampleCount> cursorOffsetOf(const Cursor& cursor) { return cursor.offset; }

bool cursorBefore(const Cursor& a, const Cursor& b) {
    // The segment index decides first, so (1, 9) comes before (2, 0).
    if (a.segmentIndex != b.segmentIndex) return a.segmentIndex < b.segmentIndex;
    return a.offset < b.offset;  // an absent optional orders before every present one
}

// ---- Forward movement ----

Cursor cursorAtLastSample(const Segments& segments) {
    // Throws as moveToEndOfSegment below when the index size - 1 is not a segment, which is the
    // case for an empty sequence.
    return moveToEndOfSegment(Cursor{segments.size() - 1, std::nullopt}, segments);
}

Cursor moveToEndOfSegment(const Cursor& cursor, const Segments& segments) {
    return Cursor{cursor.segmentIndex, offsetOfLastSampleIn(segmentAt(cursor.segmentIndex, segments))};
}

std::optional<Cursor> moveToBeginningOfNextSegment(const Cursor& cursor, const Segments& segments) {
    // The last index has no next segment, so moving on from it gives nothing.
    if (cursor.segmentIndex >= segments.size() - 1) return std::nullopt;
    return startOfSegment(cursor.segmentIndex + 1, segments);
}

// With lengths [3, 0, 4] and cursor (0, 1), n = 4 finds 1 sample left in segment 0. It steps to
// (1, none), so n becomes 2, then skips to (2, 0) and returns (2, 2).
std::optional<Cursor> advanceCursor(SampleCount n, const Cursor& cursor, const Segments& segments) {
    if (n < 0) {
        if (n == INT64_MIN) {  // -n does not fit; walk back in two steps
            const auto almost = retreatCursor(INT64_MAX, cursor, segments);
            return almost ? retreatCursor(1, *almost, segments) : std::nullopt;
        }
        return retreatCursor(-n, cursor, segments);
    }
    Cursor current = cursor;
    for (;;) {
        // An empty segment is left before n is looked at, so even n = 0 moves out of it.
        if (!current.offset) {
            const auto next = moveToBeginningOfNextSegment(current, segments);
            if (!next) return std::nullopt;
            current = *next;
            continue;
        }
        if (n == 0) return current;
        const SampleCount offset = *current.offset;
        // remaining counts the samples after the current one, so a full segment step uses
        // remaining + 1 of n.
        const SampleCount remaining = lengthOf(segmentAt(current.segmentIndex, segments)) - offset - 1;
        if (n <= remaining) return Cursor{current.segmentIndex, offset + n};
        const auto next = moveToBeginningOfNextSegment(current, segments);
        if (!next) return std::nullopt;
        n -= remaining + 1;
        current = *next;
    }
}

// A kept offset may lie beyond the new length: offset 9 in a segment of length 4 stays 9.
std::optional<SampleCount> reformSampleOffset(const Segment& segment, std::optional<SampleCount> offset) {
    if (lengthOf(segment) == 0) return std::nullopt;
    return offset.value_or(0);
}

// ---- Backward movement and distance ----

std::optional<Cursor> moveToEndOfPreviousSegment(const Cursor& cursor, const Segments& segments) {
    // Index 0 and any negative index have no previous segment.
    if (cursor.segmentIndex <= 0) return std::nullopt;
    const SampleCount previous = cursor.segmentIndex - 1;
    return Cursor{previous, offsetOfLastSampleIn(segmentAt(previous, segments))};
}

// With lengths [3, 0, 4], retreating n = 3 from (2, 1) uses 2 samples to reach (1, none), so n
// becomes 1. It then lands on (0, 2) and returns (0, 1).
std::optional<Cursor> retreatCursor(SampleCount n, const Cursor& cursor, const Segments& segments) {
    if (n < 0) invariantFailure("retreatCursor", "negative count " + std::to_string(n));
    Cursor current = cursor;
    for (;;) {
        // As going forward, an empty segment is left before n is looked at.
        if (!current.offset) {
            const auto previous = moveToEndOfPreviousSegment(current, segments);
            if (!previous) return std::nullopt;
            current = *previous;
            continue;
        }
        const SampleCount offset = *current.offset;
        if (n == 0) return current;
        if (offset >= n) return Cursor{current.segmentIndex, offset - n};
        const auto previous = moveToEndOfPreviousSegment(current, segments);
        if (!previous) return std::nullopt;
        n -= offset + 1;
        current = *previous;
    }
}

SampleCount numSamplesBetween(const Cursor& a, const Cursor& b, const Segments& segments) {
    // Only the segment index decides the order, so the offsets are compared apart in the
    // same-segment case below.
    const auto& [first, second] = a.segmentIndex > b.segmentIndex ? std::pair{b, a} : std::pair{a, b};
    // An absent offset counts as 0.
    const SampleCount firstOffset = first.offset.value_or(0);
    const SampleCount secondOffset = second.offset.value_or(0);
    if (first.segmentIndex == second.segmentIndex) {
        return firstOffset > secondOffset ? firstOffset - secondOffset : secondOffset - firstOffset;
    }
    // Reads the segment before the later cursor's, bounds-checked; the earlier cursor must lie inside.
    if (first.segmentIndex < 0 || !moveToEndOfPreviousSegment(second, segments))
        invariantFailure("numSamplesBetween", "no segments from index " + std::to_string(first.segmentIndex));
    const Segments between =
        sliceSegments(first.segmentIndex, second.segmentIndex - first.segmentIndex, segments);
    // Lengths [3, 0, 4], a = (0, 1), b = (2, 2): segments 0 and 1 total 3, so 3 - 1 + 2 = 4, the
    // same as advancing (0, 1) by 4.
    return totalLengthOf(between) - firstOffset + secondOffset;
}

// ---- Editing at cursors ----

Cursor makeCursorSpanning(SampleCount n, const Cursor& cursor, const Segments& segments) {
    // Example: n = 3 from index 2 gives the start of segment 4, which must exist.
    if (n < 1) invariantFailure("makeCursorSpanning", "count " + std::to_string(n) + " below 1");
    if (n == 1) return cursor;
    // Each step to the next segment moves one index on, so n - 1 steps land on index + n - 1.
    if (n - 1 > segments.size() - 1 - cursor.segmentIndex)
        invariantFailure("makeCursorSpanning", "no segment " + std::to_string(n - 1) + " after index " +
                                                   std::to_string(cursor.segmentIndex));
    return startOfSegment(cursor.segmentIndex + (n - 1), segments);
}

std::ostream& operator<<(std::ostream& out, const RemovalRange& range) {
    return out << "RemovalRange{start=" << range.start << ", end=" << range.end << '}';
}

RemovalRange arrangeForRemoval(const Cursor& a, const Cursor& b, const Segments& segments) {
    // The cursors are ordered by full position, so the earlier one may lie in the same segment as
    // the later one.
    const auto& [earlier, later] = cursorBefore(b, a) ? std::pair{b, a} : std::pair{a, b};
    const auto nextStart = [&segments](const Cursor& c) {
        const auto next = moveToBeginningOfNextSegment(c, segments);
        if (!next)
            invariantFailure("arrangeForRemoval", "no segment after index " + std::to_string(c.segmentIndex));
        return *next;
    };
    // Any alternative other than Clip counts as a gap here.
    const bool earlierInClip = std::holds_alternative<Clip>(segmentAt(earlier.segmentIndex, segments));
    const bool laterInClip = std::holds_alternative<Clip>(segmentAt(later.segmentIndex, segments));
    // A gap under the earlier cursor stays; a clip under the later cursor goes with what follows it.
    // In alternating gaps and clips the removed run thus begins with a clip and ends with a gap.
    return RemovalRange{earlierInClip ? earlier : nextStart(earlier), laterInClip ? nextStart(later) : later};
}

Segments replaceSegments(const Cursor& start, const Cursor& end, const Segments& replacement,
                         const Segments& segments) {
    // Only indices are used, and out-of-range ones are clamped rather than rejected.
    const SampleCount i = start.segmentIndex;
    const SampleCount j = end.segmentIndex;
    // An end more than one before the start would repeat segments in the result.
    if (j < i && i - 1 > j)
        invariantFailure("replaceSegments", "end index " + std::to_string(j) + " before start index " +
                                                std::to_string(i) + " - 1");
    const SampleCount count = segments.size();
    const SampleCount keptBefore = std::clamp<SampleCount>(i, 0, count);
    // In 5 segments, start 1 and end 3 keep [0] + replacement + [4]. Start 2 and end 1 give
    // firstAfter 2, which inserts in front of segment 2. An end at or past the last index keeps
    // nothing after.
    const SampleCount firstAfter = j >= count - 1 ? count : std::max<SampleCount>(j + 1, 0);
    return concatSegments({sliceSegments(0, keptBefore, segments), replacement,
                           sliceSegments(firstAfter, count - firstAfter, segments)});
}

Segments insertAfter(const Cursor& cursor, const Segments& inserted, const Segments& segments) {
    // Throws for an empty sequence before the index checks.
    const SampleCount last = cursorAtLastSample(segments).segmentIndex;
    if (cursor.segmentIndex == last) return concatSegments({segments, inserted});
    if (cursor.segmentIndex > last)
        invariantFailure("insertAfter", "index " + std::to_string(cursor.segmentIndex) + " beyond the last segment");
    // A start at index + 1 with an end at index is the insert-in-front case of replaceSegments.
    // startOfSegment bounds-checks index + 1.
    return replaceSegments(startOfSegment(cursor.segmentIndex + 1, segments), cursor, inserted, segments);
}

Segments getExactSegments(const SpanRequest& request, const Cursor& cursor, const Segments& segments) {
    std::vector<Segment> cut;
    forEachExactSegment(request, cursor, segments, [&cut](const Segment& segment) { cut.push_back(segment); });
    return Segments(std::move(cut));
}

// Lengths [3, 0, 4], cursor (0, 1), n = 4: the run is all three segments, skipped is 1 and excess
// is 7 - 1 - 4 = 2. With n = 10 there is no reached cursor, so the run ends at the last sample and
// excess is -4.
ExactCut exactCutOf(const SpanRequest& request, const Cursor& cursor, const Segments& segments) {
    const SampleCount n = request.length;
    // Reported under getExactSegments, the name callers use.
    if (n < 0) invariantFailure("getExactSegments", "negative span " + std::to_string(n));
    const auto reached = advanceCursor(n, cursor, segments);
    const Cursor end = reached ? *reached : cursorAtLastSample(segments);
    Segments run = sliceSegments(cursor.segmentIndex, end.segmentIndex - cursor.segmentIndex + 1, segments);
    // An empty run, for example from an end index before the cursor's, throws here.
    if (run.empty()) throw IndexOutOfBounds(0, 0);
    const SampleCount skipped = cursor.offset.value_or(0);
    const SampleCount excess = totalLengthOf(run) - skipped - n;
    return ExactCut{std::move(run), skipped, excess, request.mode};
}

// A single-segment run is first trimmed at its beginning and then fitted at its end. A short run
// in Exact mode keeps its last segment whole. In Padded mode that segment is widened by the
// shortfall, for example 4 samples when excess is -4.
Segment cutSegmentAt(SampleCount k, const ExactCut& cut) {
    Segment segment = segmentAt(k, cut.run);
    if (k == 0) segment = trimBeginning(cut.skipped, segment);
    if (k == cut.run.size() - 1) {
        if (cut.excess > 0) return trimEnd(cut.excess, segment);
        if (cut.mode == SpanMode::Padded) return expandGap(-cut.excess, segment);
    }
    return segment;
}

}  // namespace tavren::audio
