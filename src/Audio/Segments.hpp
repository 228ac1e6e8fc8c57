#pragma once
// The edit list: the edited audio is its segments back to back. An immutable view (array, offset,
// count) onto a shared array that is never written once built, so copies and slices are O(1) and
// the current edit, the saved one, the undo history and the audio thread share storage freely.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "Audio/AudioSample.hpp"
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
    Segments(std::shared_ptr<const std::vector<Segment>> storage, const Segment* data, SampleCount count);
    friend Segments sliceSegments(SampleCount start, SampleCount count, const Segments& segments);

    std::shared_ptr<const std::vector<Segment>> storage_;  // keeps the shared array alive
    const Segment* data_ = nullptr;                        // first segment of this view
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
/// All segments of the sequences, in order, in one new array.
[[nodiscard]] Segments concatSegments(std::span<const Segments> parts);
[[nodiscard]] Segments concatSegments(std::initializer_list<Segments> parts);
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

// ---- Segmentation of a loaded recording into clips and gaps ----

/// Everything one segmentation scan needs; it holds no samples (the silence test reads them where they
/// are kept). IsSilentAt: callable, sample index -> bool, true when that sample counts as silence.
template <class IsSilentAt>
struct SegmentsReadingContext {
    IsSilentAt isSilentAt;
    std::uint32_t readingRate = 0;   // samples per second
    std::int64_t maxSilenceMs = 0;   // longest silence allowed inside a clip, in milliseconds
    SampleCount sampleTotal = 0;     // samples to scan: indices 0 .. sampleTotal - 1
};
template <class IsSilentAt>
SegmentsReadingContext(IsSilentAt, std::uint32_t, std::int64_t, SampleCount) -> SegmentsReadingContext<IsSilentAt>;

/// The longest silence inside a clip in samples: floor(rate * ms / 1000). A product beyond 64 bits
/// saturates (a huge setting means "never split") instead of wrapping.
[[nodiscard]] SampleCount longestSilenceInSamples(std::uint32_t rate, std::int64_t ms);

/// i / n for a scan's progress, as i and n each rounded to float and divided in single precision,
/// without a division per sample: the double product of float(i) and the double reciprocal of
/// float(n) lies within 2^-52 (relative) of the exact quotient, while a quotient of two 24-bit floats
/// never lies within 2^-49 of a point halfway between floats, so rounding the product gives the same
/// float as the single-precision division.
class ProgressFraction {
public:
    explicit ProgressFraction(SampleCount total)
        : reciprocal_(1.0 / static_cast<double>(static_cast<float>(total))) {}
    [[nodiscard]] float operator()(SampleCount i) const {
        return static_cast<float>(static_cast<double>(static_cast<float>(i)) * reciprocal_);
    }

private:
    double reciprocal_;
};

/// Cuts a recording into gaps of silence (ReferenceGap) and clips of sound (Clip), alternating in file
/// order and covering every sample once, with an empty InsertedGap first when sample 0 is loud and
/// last when the final sample is loud. A clip ends where a silent run longer than
/// max(longest silence, 1) begins; silent runs at either end are always gaps.
///
/// Tests every sample once, in order; after each sample but the first it calls progress(i / n) as a
/// float, and progress(1.0f) at the end (never for an empty recording, which gives [InsertedGap 0]).
/// Both callables are template parameters so the per-sample loop is inlined. Whatever they throw ends
/// the scan at once and reaches the caller: a progress reporter that throws when its operation is
/// cancelled stops the scan within one sample.
template <class IsSilentAt, class Progress>
[[nodiscard]] Segments constructSegments(const SegmentsReadingContext<IsSilentAt>& context, Progress&& progress) {
    const SampleCount n = context.sampleTotal;
    if (n <= 0) return singletonSegments(InsertedGap{0});
    const SampleCount longest = longestSilenceInSamples(context.readingRate, context.maxSilenceMs);
    const ProgressFraction fraction(n);
    const auto& isSilentAt = context.isSilentAt;
    std::vector<Segment> emitted;

    SampleCount start = 0;  // of the current gap or clip
    bool inGap = isSilentAt(SampleCount{0});
    if (!inGap) emitted.push_back(InsertedGap{0});
    SampleCount i = 1;
    for (;;) {
        if (inGap) {
            // Any loud sample ends a gap.
            for (; i < n; ++i) {
                const bool silent = isSilentAt(i);
                progress(fraction(i));
                if (!silent) break;
            }
            if (i == n) {
                progress(1.0f);
                emitted.push_back(ReferenceGap{start, n - start, n - start});
                break;
            }
            emitted.push_back(ReferenceGap{start, i - start, i - start});
            start = i++;
            inGap = false;
            continue;
        }
        for (; i < n; ++i) {
            const bool silent = isSilentAt(i);
            progress(fraction(i));
            if (silent) break;
        }
        if (i == n) {
            progress(1.0f);
            emitted.push_back(Clip{start, n - start});
            emitted.push_back(InsertedGap{0});
            break;
        }
        // A silent run from runStart: it stays inside the clip until it is longer than the longest
        // silence allowed (first compared at the run's second sample).
        const SampleCount runStart = i++;
        bool splits = false;
        for (; i < n; ++i) {
            const bool silent = isSilentAt(i);
            progress(fraction(i));
            if (!silent) break;
            if (i - runStart >= longest) {
                splits = true;
                break;
            }
        }
        if (i == n) {  // a run that reaches the end is always the final gap
            progress(1.0f);
            emitted.push_back(Clip{start, runStart - start});
            emitted.push_back(ReferenceGap{runStart, n - runStart, n - runStart});
            break;
        }
        ++i;
        if (splits) {
            emitted.push_back(Clip{start, runStart - start});
            start = runStart;
            inGap = true;
        }
    }
    return Segments(std::move(emitted));
}


/// The silence test of one scan over loaded samples of type T: sample i is silent when it lies between
/// negateSample(t) and t, both included, t being the threshold's sample value, converted once here
/// rather than at every sample. Indices are not checked: the scan asks only for those below its total,
/// which segmentSamples keeps within the samples.
template <class T>
class SilenceTest {
public:
    SilenceTest(std::span<const T> samples, float thresholdDb)
        : samples_(samples),
          high_(valueOf(AudioSample<T>::dBFSToSample(thresholdDb))),
          low_(valueOf(AudioSample<T>::negateSample(AudioSample<T>::dBFSToSample(thresholdDb)))) {}
    [[nodiscard]] bool operator()(SampleCount i) const {
        const auto x = valueOf(samples_[static_cast<std::size_t>(i)]);
        // Both comparisons, without a branch between them: loud speech swings to either side of
        // silence at random, which a branch would mispredict half the time.
        return static_cast<bool>(static_cast<int>(low_ <= x) & static_cast<int>(x <= high_));
    }

    /// Samples in one silenceMask.
    static constexpr SampleCount blockSize = 64;
    /// True when all blockSize samples from i are silent; the same test as operator(), folded with AND
    /// in a fixed-count loop that the compiler turns into vector compares (cheaper than silenceMask).
    [[nodiscard]] bool allSilentInBlock(SampleCount i) const {
        const auto* block = samples_.data() + i;
        // Flags as wide as the samples, so each vector of comparison results is folded as it is; the
        // test is written as operator()'s, so NaN stays loud.
        using Flag = std::conditional_t<sizeof(Value) == 1, std::uint8_t,
                                        std::conditional_t<sizeof(Value) == 2, std::uint16_t, std::uint32_t>>;
        Flag loud = 0;
        for (SampleCount k = 0; k < blockSize; ++k) {
            const Value x = valueOf(block[k]);
            const auto silent = static_cast<Flag>(static_cast<Flag>(low_ <= x) & static_cast<Flag>(x <= high_));
            loud = static_cast<Flag>(loud | (silent ^ 1u));
        }
        return loud == 0;
    }

    /// Bit k set when sample i + k is silent, for the blockSize samples from i; the same test as
    /// operator(). The comparisons run as one fixed-count loop into bytes, which the compiler turns into
    /// vector compares, and the bytes are packed eight at a time by one multiplication (0 or 1 in byte
    /// k lands in bit 56 + k, with no carries between the partial products).
    [[nodiscard]] std::uint64_t silenceMask(SampleCount i) const {
        const auto* block = samples_.data() + i;
        std::uint8_t silent[blockSize];
        for (SampleCount k = 0; k < blockSize; ++k) {
            const Value x = valueOf(block[k]);
            silent[k] = static_cast<std::uint8_t>(static_cast<unsigned>(low_ <= x) & static_cast<unsigned>(x <= high_));
        }
        std::uint64_t mask = 0;
        for (SampleCount group = 0; group < blockSize / 8; ++group) {
            std::uint64_t bytes;
            std::memcpy(&bytes, silent + 8 * group, sizeof bytes);
            if constexpr (std::endian::native == std::endian::big) bytes = byteswapped(bytes);
            mask |= ((bytes * 0x0102040810204080ull) >> 56) << (8 * group);
        }
        return mask;
    }

private:
    template <class U>
    static U valueOf(U x) {
        return x;
    }
    static std::int32_t valueOf(Int24 x) { return x.value; }
    static std::uint64_t byteswapped(std::uint64_t x) {
        std::uint64_t swapped = 0;
        for (int k = 0; k < 8; ++k) swapped = (swapped << 8) | ((x >> (8 * k)) & 0xFF);
        return swapped;
    }

    using Value = decltype(valueOf(std::declval<T>()));
    std::span<const T> samples_;
    Value high_;
    Value low_;
};

/// Segments loaded samples of type T as the loading screen does: silent at or within thresholdDb
/// (negative, dB below full scale), at most maxSilenceMs of silence inside a clip.
template <class T, class Progress>
[[nodiscard]] Segments segmentSamples(std::span<const T> samples, std::uint32_t rate, float thresholdDb,
                                      std::int64_t maxSilenceMs, Progress&& progress) {
    const SegmentsReadingContext context{SilenceTest<T>(samples, thresholdDb), rate, maxSilenceMs,
                                         static_cast<SampleCount>(samples.size())};
    return constructSegments(context, std::forward<Progress>(progress));
}

}  // namespace tavren::audio
