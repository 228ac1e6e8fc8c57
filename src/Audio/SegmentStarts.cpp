#include "Audio/SegmentStarts.hpp"

#include <utility>

namespace tavren::audio {

SegmentStarts::SegmentStarts(Segments segments) : segments_(std::move(segments)) {
    starts_.reserve(static_cast<std::size_t>(segments_.size()) + 1);
    SampleCount before = 0;
    for (const Segment& segment : segments_) {
        starts_.push_back(before);
        before += lengthOf(segment);
    }
    starts_.push_back(before);
}

bool SegmentStarts::describes(const Segments& segments) const {
    return segments.span().data() == segments_.span().data() && segments.size() == segments_.size();
}

SampleCount SegmentStarts::startOf(SampleCount i) const {
    if (i < 0 || i >= segments_.size()) throw IndexOutOfBounds(i, segments_.size());
    return starts_[static_cast<std::size_t>(i)];
}

SampleCount SegmentStarts::positionOf(const Cursor& cursor) const {
    return startOf(cursor.segmentIndex) + cursor.offset.value_or(0);
}

std::shared_ptr<const SegmentStarts> segmentStartsOf(const Segments& segments) {
    // One list per thread: the main thread asks about the current edit list frame after frame.
    thread_local std::shared_ptr<const SegmentStarts> last;
    if (!last || !last->describes(segments)) {
        last.reset();  // the list it holds is let go before the new one is walked
        last = std::make_shared<const SegmentStarts>(segments);
    }
    return last;
}

SampleCount absolutePositionOf(const Cursor& cursor, const Segments& segments) {
    if (segments.size() >= segmentStartsFrom) return segmentStartsOf(segments)->positionOf(cursor);
    const SampleCount index = cursor.segmentIndex;
    (void)segmentAt(index, segments);  // an index outside the segments is a broken invariant
    SampleCount position = 0;
    for (SampleCount i = 0; i < index; ++i) position += lengthOf(segments[i]);
    return position + cursor.offset.value_or(0);
}

}  // namespace tavren::audio
