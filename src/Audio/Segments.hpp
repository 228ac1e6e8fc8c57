#pragma once
// The edit list: the edited audio is its segments back to back. An immutable view (array, offset,
// count) onto a shared array that is never written once built, so copies and slices are O(1) and
// the current edit, the saved one, the undo history and the audio thread share storage freely.
// Every edit makes a new array; a long recording's arrays are made in storage that earlier arrays
// released (a memory::StoragePool), so an edit costs a copy, not fresh memory.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "Audio/Segment.hpp"

namespace tavren::audio {

/// An index outside a sequence: "index out of bounds (index,count)".
class IndexOutOfBounds : public InvariantFailure {
public:
    IndexOutOfBounds(SampleCount index, SampleCount count);
};

/// A slice outside a sequence: "invalid slice (start,count,length)".
class InvalidSlice : public InvariantFailure {
public:
    InvalidSlice(SampleCount start, SampleCount count, SampleCount length);
};

/// An immutable ordered sequence of segments. Copying shares the storage (constant time).
class Segments {
public:
    using const_iterator = const Segment*;

    /// The empty sequence (shares one storage with every other empty sequence).
    Segments();
    /// The segments of the list, in list order.
    Segments(std::initializer_list<Segment> segments);
    /// Takes over the built segments, in order.
    explicit Segments(std::vector<Segment> segments);

    /// Number of segments.
    [[nodiscard]] SampleCount size() const { return count_; }
    [[nodiscard]] bool empty() const { return count_ == 0; }
    /// Unchecked element access for loops that already know the index is valid; see segmentAt.
    [[nodiscard]] const Segment& operator[](SampleCount i) const { return data_[i]; }
    [[nodiscard]] const_iterator begin() const { return data_; }
    [[nodiscard]] const_iterator end() const { return data_ + count_; }
    /// The segments as a contiguous read-only span.
    [[nodiscard]] std::span<const Segment> span() const { return {data_, static_cast<std::size_t>(count_)}; }

    /// Element-wise equality (the editing model compares the current edit with the saved one).
    friend bool operator==(const Segments& a, const Segments& b);

private:
    Segments(std::shared_ptr<const void> storage, const Segment* data, SampleCount count);
    friend Segments sliceSegments(SampleCount start, SampleCount count, const Segments& segments);
    friend Segments concatSegments(std::span<const Segments> parts);

    std::shared_ptr<const void> storage_;  // keeps the shared array alive
    const Segment* data_ = nullptr;        // first segment of this view
    SampleCount count_ = 0;
};

/// The empty sequence.
[[nodiscard]] Segments emptySegments();
/// A sequence holding just this segment.
[[nodiscard]] Segments singletonSegments(const Segment& segment);
/// Number of segments in the sequence.
[[nodiscard]] SampleCount segmentCountOf(const Segments& segments);
/// The segment at index i; throws IndexOutOfBounds outside 0 .. count-1.
[[nodiscard]] const Segment& segmentAt(SampleCount i, const Segments& segments);
/// The count segments from index start, sharing storage; throws InvalidSlice when outside.
[[nodiscard]] Segments sliceSegments(SampleCount start, SampleCount count, const Segments& segments);
/// All segments of the sequences, in order, in one new array: from `reusedStorageFrom` segments on, in
/// storage that an earlier such array released, or that readyStorageForEdits made, where some is held.
[[nodiscard]] Segments concatSegments(std::span<const Segments> parts);
[[nodiscard]] Segments concatSegments(std::initializer_list<Segments> parts);

/// Arrays of at least this many segments are made in reused storage, and their storage is held for reuse once
/// the last view of them is gone (a few arrays' worth at most). Every edit copies the whole edit list: a
/// long recording's is megabytes, and in fresh memory the copy would take a page fault every 128 segments,
/// which on a virtual machine costs far more than the copy itself. The thread that drops an array's last view
/// gives its storage back under a lock, and may free some: never the audio device's (see PlaybackCallback).
inline constexpr SampleCount reusedStorageFrom = 4096;
/// Makes storage for the next edits of a list of `segments`' size (two arrays, with room for the list to
/// grow) and obtains its memory now, where an edit would have to: called where a recording's list is made,
/// off the main thread, so that the first edits after loading find storage as the later ones do. Nothing
/// for a list shorter than reusedStorageFrom, or where such storage is already held.
void readyStorageForEdits(const Segments& segments);
/// How many segments each array of storage held for reuse can hold: for the tests.
[[nodiscard]] std::vector<std::size_t> heldStorage();
/// Frees the storage held for reuse: for the tests.
void freeHeldStorage();
/// Samples the sequence describes: the sum of its segments' lengths.
[[nodiscard]] SampleCount totalLengthOf(const Segments& segments);
/// True when the sequence describes more than maximum samples; stops at the first prefix beyond it.
[[nodiscard]] bool numSamplesExceedsMaxAllowed(SampleCount maximum, const Segments& segments);

/// Where one segment's samples lie in the edited audio that a sequence describes.
struct SliceIndex {
    SampleCount start = 0;   // sum of the lengths of the segments before it
    SampleCount length = 0;  // the segment's length
    friend bool operator==(const SliceIndex&, const SliceIndex&) = default;
};
std::ostream& operator<<(std::ostream& out, const SliceIndex& index);

/// The sample spans of a sequence's segments, produced one by one as the walk goes (no allocation,
/// so the audio thread can use it).
class SliceIndices {
public:
    class iterator {
    public:
        using value_type = SliceIndex;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        iterator(const Segment* at, SampleCount start) : at_(at), start_(start) {}
        [[nodiscard]] SliceIndex operator*() const { return {start_, lengthOf(*at_)}; }
        iterator& operator++() {
            start_ += lengthOf(*at_);
            ++at_;
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const iterator& a, const iterator& b) { return a.at_ == b.at_; }

    private:
        const Segment* at_ = nullptr;
        SampleCount start_ = 0;
    };
    explicit SliceIndices(Segments segments) : segments_(std::move(segments)) {}
    [[nodiscard]] iterator begin() const { return {segments_.begin(), 0}; }
    [[nodiscard]] iterator end() const { return {segments_.end(), 0}; }

private:
    Segments segments_;
};
/// For each segment, in order: (sum of the lengths before it, its length).
[[nodiscard]] SliceIndices sliceIndicesFor(const Segments& segments);

/// A new sequence with the first segment replaced by first(it) and then the last by last(it); with
/// one segment x the result is last(first(x)). Throws IndexOutOfBounds (index 0) when empty.
template <class First, class Last>
[[nodiscard]] Segments modifyFirstAndLast(First&& first, Last&& last, const Segments& segments) {
    if (segments.empty()) throw IndexOutOfBounds(0, 0);
    std::vector<Segment> copy(segments.begin(), segments.end());
    copy.front() = first(copy.front());
    copy.back() = last(copy.back());
    return Segments(std::move(copy));
}

/// Runs accumulator = step(accumulator, segment) for each segment in order; the last result is dropped.
template <class Accumulator, class Step>
void forEachWithAccum(Accumulator initial, const Segments& segments, Step&& step) {
    for (const Segment& segment : segments) initial = step(std::move(initial), segment);
}

/// Readable form for test failures: "[Clip{...}, InsertedGap{...}]".
std::ostream& operator<<(std::ostream& out, const Segments& segments);

}  // namespace tavren::audio
