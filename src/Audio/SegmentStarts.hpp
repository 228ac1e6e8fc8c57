#pragma once
// Where the segments of an edit list start in the audio it describes. A cursor is a segment index and an offset,
// so its position is the sum of the lengths of every segment before it: a walk over a long recording's hundred
// thousand segments, which the playback cursor, moving every frame, would ask for every frame. The sums are
// worked out once per list instead, and each position then takes a lookup.
#include <cstddef>
#include <memory>
#include <vector>

#include "Audio/Cursor.hpp"
#include "Audio/Segments.hpp"

namespace tavren::audio {

/// The start of every segment of one list (the sum of the lengths of the segments before it) and the total.
class SegmentStarts {
public:
    /// Walks the list once.
    explicit SegmentStarts(Segments segments);

    /// Whether these are the starts of this very list: the same segments of the same storage (constant time).
    [[nodiscard]] bool describes(const Segments& segments) const;
    /// Samples the list describes: the sum of its segments' lengths.
    [[nodiscard]] SampleCount total() const { return starts_.back(); }
    /// The sum of the lengths of the segments before index i. Throws IndexOutOfBounds outside 0 .. count-1.
    [[nodiscard]] SampleCount startOf(SampleCount i) const;
    /// Where the cursor's sample lies: its segment's start plus its offset (0 where it has none). Throws
    /// IndexOutOfBounds for an index outside the list.
    [[nodiscard]] SampleCount positionOf(const Cursor& cursor) const;

private:
    Segments segments_;                // held, so that no other list can be made in their storage meanwhile
    std::vector<SampleCount> starts_;  // one per segment, then the total
};

/// Lists at least this long have their starts worked out once (segmentStartsOf); shorter ones are walked, which
/// costs a few microseconds at most and spares the lists made anew every frame (the visible segments) an index.
inline constexpr SampleCount segmentStartsFrom = 4096;

/// The starts of the list: made at the first call with it on this thread, and kept for the calls with the same
/// list after it until a call with another.
[[nodiscard]] std::shared_ptr<const SegmentStarts> segmentStartsOf(const Segments& segments);

/// Where the cursor's sample lies in the audio the segments describe: from the starts of a list of at least
/// segmentStartsFrom segments, by a walk over those before it in a shorter one. Throws IndexOutOfBounds for an
/// index outside the list.
[[nodiscard]] SampleCount absolutePositionOf(const Cursor& cursor, const Segments& segments);

}  // namespace tavren::audio
