#include "Audio/Segments.hpp"

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>

namespace tavren::audio {

namespace {
std::string indexText(SampleCount index, SampleCount count) {
    std::ostringstream text;
    text << "index out of bounds (" << index << ',' << count << ')';
    return text.str();
}

std::string sliceText(SampleCount start, SampleCount count, SampleCount length) {
    std::ostringstream text;
    text << "invalid slice (" << start << ',' << count << ',' << length << ')';
    return text.str();
}

const std::shared_ptr<const std::vector<Segment>>& emptyStorage() {
    static const auto storage = std::make_shared<const std::vector<Segment>>();
    return storage;
}
}  // namespace

IndexOutOfBounds::IndexOutOfBounds(SampleCount index, SampleCount count)
    : InvariantFailure(indexText(index, count)) {}

InvalidSlice::InvalidSlice(SampleCount start, SampleCount count, SampleCount length)
    : InvariantFailure(sliceText(start, count, length)) {}

Segments::Segments() : storage_(emptyStorage()), data_(storage_->data()), count_(0) {}

Segments::Segments(std::initializer_list<Segment> segments) : Segments(std::vector<Segment>(segments)) {}

Segments::Segments(std::vector<Segment> segments) {
    if (segments.empty()) {
        storage_ = emptyStorage();
    } else {
        storage_ = std::make_shared<const std::vector<Segment>>(std::move(segments));
    }
    data_ = storage_->data();
    count_ = static_cast<SampleCount>(storage_->size());
}

Segments::Segments(std::shared_ptr<const std::vector<Segment>> storage, const Segment* data, SampleCount count)
    : storage_(std::move(storage)), data_(data), count_(count) {}

bool operator==(const Segments& a, const Segments& b) {
    // Views of the same stretch of one array (the common case: a frame drawn from an unchanged edit).
    if (a.data_ == b.data_ && a.count_ == b.count_) return true;
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

Segments emptySegments() { return Segments(); }

Segments singletonSegments(const Segment& segment) { return Segments(std::vector<Segment>{segment}); }

SampleCount segmentCountOf(const Segments& segments) { return segments.size(); }

const Segment& segmentAt(SampleCount i, const Segments& segments) {
    // As unsigned, every negative index is out of range too.
    if (static_cast<std::uint64_t>(i) >= static_cast<std::uint64_t>(segments.size()))
        throw IndexOutOfBounds(i, segments.size());
    return segments[i];
}

Segments sliceSegments(SampleCount start, SampleCount count, const Segments& segments) {
    // count > size - start, never start + count, so no sum can wrap.
    if (start < 0 || count < 0 || count > segments.size() - start)
        throw InvalidSlice(start, count, segments.size());
    return Segments(segments.storage_, segments.data_ + start, count);
}

Segments concatSegments(std::span<const Segments> parts) {
    SampleCount total = 0;
    for (const Segments& part : parts) total += part.size();
    std::vector<Segment> joined;
    joined.reserve(static_cast<std::size_t>(total));
    for (const Segments& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    return Segments(std::move(joined));
}

Segments concatSegments(std::initializer_list<Segments> parts) {
    return concatSegments(std::span<const Segments>(parts.begin(), parts.size()));
}

SampleCount totalLengthOf(const Segments& segments) {
    SampleCount total = 0;
    for (const Segment& segment : segments) total += lengthOf(segment);
    return total;
}

bool numSamplesExceedsMaxAllowed(SampleCount maximum, const Segments& segments) {
    SampleCount sum = 0;
    for (const Segment& segment : segments) {
        const SampleCount length = lengthOf(segment);
        // maximum - length < sum means sum + length > maximum, without forming a total beyond it.
        if (maximum - length < sum) return true;
        sum += length;
    }
    return false;
}

std::ostream& operator<<(std::ostream& out, const SliceIndex& index) {
    return out << '(' << index.start << ", " << index.length << ')';
}

SliceIndices sliceIndicesFor(const Segments& segments) { return SliceIndices(segments); }

std::ostream& operator<<(std::ostream& out, const Segments& segments) {
    out << '[';
    bool first = true;
    for (const Segment& segment : segments) {
        if (!first) out << ", ";
        first = false;
        out << segment;
    }
    return out << ']';
}

}  // namespace tavren::audio
