#pragma once
// A place in the edited audio, and the moves and edits made at places. Pure functions over
// immutable values: any thread may call them (the audio thread does, under the state's lock).
#include <iosfwd>
#include <optional>

#include "Audio/Segment.hpp"
#include "Audio/Segments.hpp"

namespace tavren::audio {

/// A segment index and the offset of one sample in it; the offset is absent exactly when the
/// segment is empty (such a cursor stands where the following segment begins). Meaningful only
/// with the sequence it was made for.
struct Cursor {
    SampleCount segmentIndex = 0;
    std::optional<SampleCount> offset;
    friend bool operator==(const Cursor&, const Cursor&) = default;
};
std::ostream& operator<<(std::ostream& out, const Cursor& cursor);

/// Index of the cursor's segment.
[[nodiscard]] SampleCount segmentIndexOf(const Cursor& cursor);
/// Offset inside the segment; absent in an empty segment.
[[nodiscard]] std::optional<SampleCount> cursorOffsetOf(const Cursor& cursor);
/// Order of cursors: segment index first, then offset, an absent offset before any present one.
[[nodiscard]] bool cursorBefore(const Cursor& a, const Cursor& b);

// ---- Forward movement ----

/// The last sample of the sequence (no offset when the last segment is empty). Throws IndexOutOfBounds
/// for an empty sequence.
[[nodiscard]] Cursor cursorAtLastSample(const Segments& segments);
/// The last sample of the cursor's own segment (no offset when it is empty); the given offset is ignored.
[[nodiscard]] Cursor moveToEndOfSegment(const Cursor& cursor, const Segments& segments);
/// The first sample of the next segment (no offset when that one is empty); absent in the last segment.
[[nodiscard]] std::optional<Cursor> moveToBeginningOfNextSegment(const Cursor& cursor, const Segments& segments);
/// The cursor n samples later, skipping empty segments; absent when that runs past the last sample.
/// A cursor without an offset first moves to the next non-empty segment, even for n = 0.
/// A negative n moves backward by -n (retreatCursor).
[[nodiscard]] std::optional<Cursor> advanceCursor(SampleCount n, const Cursor& cursor, const Segments& segments);
/// An offset fitted to a segment whose length may have changed: absent when it is empty, 0 when no
/// offset was given, else the offset unchanged (not clamped).
[[nodiscard]] std::optional<SampleCount> reformSampleOffset(const Segment& segment,
                                                            std::optional<SampleCount> offset);

// ---- Backward movement and distance ----

/// The last sample of the previous segment (no offset when it is empty); absent in segment 0.
[[nodiscard]] std::optional<Cursor> moveToEndOfPreviousSegment(const Cursor& cursor, const Segments& segments);
/// The cursor n samples earlier, skipping empty segments; absent when that needs a segment before 0.
/// A cursor without an offset first moves to the end of the previous non-empty segment, even for n = 0.
/// Throws InvariantFailure for a negative n.
[[nodiscard]] std::optional<Cursor> retreatCursor(SampleCount n, const Cursor& cursor, const Segments& segments);
/// Samples between the two cursors' positions, in either order (never negative).
[[nodiscard]] SampleCount numSamplesBetween(const Cursor& a, const Cursor& b, const Segments& segments);

// ---- Editing at cursors ----

/// c itself for n = 1, else the start of the segment n - 1 places after c's. Throws InvariantFailure
/// when n < 1 or that segment does not exist.
[[nodiscard]] Cursor makeCursorSpanning(SampleCount n, const Cursor& cursor, const Segments& segments);

/// The whole segments to remove between two cursors, as the cursors of the first and last of them.
struct RemovalRange {
    Cursor start;
    Cursor end;
    friend bool operator==(const RemovalRange&, const RemovalRange&) = default;
};
std::ostream& operator<<(std::ostream& out, const RemovalRange& range);
/// Widens two cursors (either order) to whole clips and gaps: a gap under the earlier cursor stays,
/// a clip under it goes; a clip under the later cursor goes with the segment after it, a gap under it
/// goes. Throws InvariantFailure when the needed next segment does not exist.
[[nodiscard]] RemovalRange arrangeForRemoval(const Cursor& a, const Cursor& b, const Segments& segments);

/// Segments start..end (by index, inclusive; offsets ignored) replaced by the replacement. With
/// end = start - 1 the replacement is inserted in front of start's segment.
[[nodiscard]] Segments replaceSegments(const Cursor& start, const Cursor& end, const Segments& replacement,
                                       const Segments& segments);
/// The inserted segments placed right after the cursor's segment. Throws IndexOutOfBounds for an
/// empty sequence and InvariantFailure for a cursor beyond the last segment.
[[nodiscard]] Segments insertAfter(const Cursor& cursor, const Segments& inserted, const Segments& segments);

/// How getExactSegments treats a span that runs past the end of the audio.
enum class SpanMode {
    Exact,   // cover only what there is
    Padded,  // widen a final gap with silence up to the span
};
/// A number of samples to cut out, and how.
struct SpanRequest {
    SampleCount length = 0;
    SpanMode mode = SpanMode::Exact;
};
/// The segments covering `length` samples from the cursor, the first trimmed to start at the cursor
/// and the last fitted to the span (see SpanMode).
[[nodiscard]] Segments getExactSegments(const SpanRequest& request, const Cursor& cursor, const Segments& segments);

/// What getExactSegments cuts out, before it is built into a sequence.
struct ExactCut {
    Segments run;                     // the whole segments the span touches, sharing the sequence's storage
    SampleCount skipped = 0;          // samples of the first before the cursor
    SampleCount excess = 0;           // samples of the run beyond the span; negative when it falls short
    SpanMode mode = SpanMode::Exact;
};
/// The cut of getExactSegments; throws as it does.
[[nodiscard]] ExactCut exactCutOf(const SpanRequest& request, const Cursor& cursor, const Segments& segments);
/// Segment k of the cut as getExactSegments gives it: the first trimmed, the last fitted to the span.
[[nodiscard]] Segment cutSegmentAt(SampleCount k, const ExactCut& cut);
/// Calls visit with each segment of getExactSegments in order, without building the sequence: it
/// allocates nothing, so the audio thread can use it.
template <class Visit>
void forEachExactSegment(const SpanRequest& request, const Cursor& cursor, const Segments& segments, Visit&& visit) {
    const ExactCut cut = exactCutOf(request, cursor, segments);
    for (SampleCount k = 0; k < cut.run.size(); ++k) visit(cutSegmentAt(k, cut));
}

}  // namespace tavren::audio
