#include "Audio/Segments.hpp"

#include <algorithm>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "Memory/StoragePool.hpp"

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

// Arrays held at most, and made ready for a recording's edits: an edit makes its array while the one it
// replaces is still held (the state being changed has it), which is released a frame later at most, so
// with two ready every edit finds one, also an undo right after the first edit.
constexpr std::size_t storageHeld = 3;
constexpr std::size_t storageReadied = 2;

// Room for a list of `count` segments and for the segments the edits after it add (a split adds two).
std::size_t roomFor(std::size_t count) { return count + count / 8 + 1024; }

// The storage of long lists, taken and given back from any thread but the audio device's: the main thread
// mostly, also a save's thread and the loader's. Never destroyed: an array released while the program exits
// still finds it.
memory::StoragePool& listStorage() {
    static auto* const pool = new memory::StoragePool(storageHeld);
    return *pool;
}
}  // namespace

IndexOutOfBounds::IndexOutOfBounds(SampleCount index, SampleCount count)
    : InvariantFailure(indexText(index, count)) {}

InvalidSlice::InvalidSlice(SampleCount start, SampleCount count, SampleCount length)
    : InvariantFailure(sliceText(start, count, length)) {}

Segments::Segments() : storage_(emptyStorage()), data_(emptyStorage()->data()), count_(0) {}

Segments::Segments(std::initializer_list<Segment> segments) : Segments(std::vector<Segment>(segments)) {}

Segments::Segments(std::vector<Segment> segments) {
    std::shared_ptr<const std::vector<Segment>> storage =
        segments.empty() ? emptyStorage() : std::make_shared<const std::vector<Segment>>(std::move(segments));
    data_ = storage->data();
    count_ = static_cast<SampleCount>(storage->size());
    storage_ = std::move(storage);
}

Segments::Segments(std::shared_ptr<const void> storage, const Segment* data, SampleCount count)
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
    if (total < reusedStorageFrom) {
        std::vector<Segment> joined;
        joined.reserve(static_cast<std::size_t>(total));
        for (const Segments& part : parts) joined.insert(joined.end(), part.begin(), part.end());
        return Segments(std::move(joined));
    }
    const auto count = static_cast<std::size_t>(total);
    std::shared_ptr<Segment[]> joined = listStorage().takeArray<Segment>(count, roomFor(count));
    Segment* end = joined.get();
    for (const Segments& part : parts) end = std::uninitialized_copy(part.begin(), part.end(), end);
    const Segment* data = joined.get();
    return Segments(std::move(joined), data, total);
}

Segments concatSegments(std::initializer_list<Segments> parts) {
    return concatSegments(std::span<const Segments>(parts.begin(), parts.size()));
}

void readyStorageForEdits(const Segments& segments) {
    if (segments.size() < reusedStorageFrom) return;
    listStorage().ready(roomFor(static_cast<std::size_t>(segments.size())) * sizeof(Segment), storageReadied);
}

std::vector<std::size_t> heldStorage() {
    std::vector<std::size_t> segments = listStorage().heldSizes();
    for (std::size_t& held : segments) held /= sizeof(Segment);
    return segments;
}

void freeHeldStorage() { listStorage().clear(); }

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
