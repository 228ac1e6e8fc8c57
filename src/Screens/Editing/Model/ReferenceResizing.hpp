#pragma once
// How the three references follow an edit: across a change of one segment's length, and where a
// reference lies against a run of whole segments.
#include <iosfwd>
#include <variant>

#include "Audio/Cursor.hpp"
#include "Audio/Segments.hpp"
#include "Screens/Editing/Model/References.hpp"

namespace tavren::screens::editing::model {

/// The reference comes before the first sample of the span.
struct BeforeSpan {
    friend bool operator==(const BeforeSpan&, const BeforeSpan&) = default;
};
/// The reference lies between the span's first and last sample, both included.
struct InSpan {
    friend bool operator==(const InSpan&, const InSpan&) = default;
};
/// The reference lies after the span, `distance` samples after the first sample that follows it.
struct AfterSpan {
    SampleCount distance = 0;
    friend bool operator==(const AfterSpan&, const AfterSpan&) = default;
};
/// Where a reference lies against a run of whole segments.
using SpanPosition = std::variant<BeforeSpan, InSpan, AfterSpan>;
std::ostream& operator<<(std::ostream& out, const SpanPosition& position);

/// Places `reference` against the span of whole segments from index `first` to the segment of
/// `lastSegmentCursor` (only its index is read), in `segments`. Throws InvariantFailure for a
/// reference after a span that ends with the last segment (no valid cursor lies there) and
/// audio::IndexOutOfBounds for an index outside the segments.
[[nodiscard]] SpanPosition spanPositionOf(const audio::Cursor& reference, SampleCount first,
                                          const audio::Cursor& lastSegmentCursor, const audio::Segments& segments);

/// The cursor at the first sample of segment i (no offset when it is empty); bounds-checked.
[[nodiscard]] audio::Cursor firstSampleCursorOf(SampleCount i, const audio::Segments& segments);

/// The cursor with an offset dropped when its segment is empty, so that it keeps the rule that empty
/// segments hold no offset (an offset 0 there and no offset denote the same position).
[[nodiscard]] audio::Cursor withoutOffsetInEmptySegment(const audio::Cursor& cursor, const audio::Segments& segments);

/// The references carried over an edit that replaced segment i alone by one segment (of any length):
/// `before` and `after` hold the same number of segments and differ at most at index i. Marking and
/// playback cursors inside segment i stay while their offset fits its new length (offset 0 when the
/// segment had no samples) and otherwise go to the first sample of segment i + 1; the view start in segment i or i + 1 keeps its distance from
/// segment i's first sample. Both view lengths are kept.
[[nodiscard]] References resizeReferencesUpdater(SampleCount i, const audio::Segments& before,
                                                 const audio::Segments& after, const References& references);

}  // namespace tavren::screens::editing::model
