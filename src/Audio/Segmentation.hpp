#pragma once
// Segmentation of loaded audio into clips of sound and gaps of silence, as the loading screen runs it:
// the silence threshold and the longest silence inside a clip come from the settings, the samples from
// where the loaded file keeps them. The per-sample scan is the reference; the block scan and the
// threaded scan give the same segments faster.
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

#include "Audio/AudioData.hpp"
#include "Audio/AudioSample.hpp"
#include "Audio/Segments.hpp"
#include "Audio/WaveFile.hpp"
#include "ProgressReporter.hpp"

namespace tavren::audio {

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

/// The silence test of one scan over loaded samples of type T: sample i is silent when it lies between
/// negateSample(t) and t, both included, t being the threshold's sample value, converted once here
/// rather than at every sample. Indices are not checked: the scan asks only for those below its total,
/// which segmentSamples keeps within the samples. Defined below, with its per-sample and per-block tests.
template <class T>
class SilenceTest;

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
[[nodiscard]] Segments constructSegments(const SegmentsReadingContext<IsSilentAt>& context, Progress&& progress);

/// Segments loaded samples of type T as the loading screen does: silent at or within thresholdDb
/// (negative, dB below full scale), at most maxSilenceMs of silence inside a clip.
template <class T, class Progress>
[[nodiscard]] Segments segmentSamples(std::span<const T> samples, std::uint32_t rate, float thresholdDb,
                                      std::int64_t maxSilenceMs, Progress&& progress);

/// Samples between two progress reports of segmentSamplesInBlocks.
inline constexpr SampleCount segmentationReportInterval = 65536;

/// The same segments as segmentSamples (and so constructSegments over SilenceTest<T>), found a block of
/// samples at a time instead of by a state machine stepping through every sample: the scan lists the silent
/// runs that can be gaps (the longer ones and those at either end), and the clips are cut between them.
/// segmentSamplesInChunks runs the same scan on stretches of the samples at once.
///
/// Progress: reporting after every sample cost more than the scan itself, and the reader (a background
/// operation polled once per frame) only ever sees the latest value. So this reports once every
/// segmentationReportInterval samples, with the value the per-sample sequence has at that point,
/// float(i) / float(n) for the last sample i tested, and 1.0 at the end: a subsequence of
/// constructSegments' reports ending with 1.0, none for no samples. A reporter that throws on
/// cancellation still stops the scan within microseconds.
template <class T>
[[nodiscard]] Segments segmentSamplesInBlocks(std::span<const T> samples, std::uint32_t rate, float thresholdDb,
                                              std::int64_t maxSilenceMs, const ProgressReporter& progress);

/// Inputs at least this long are scanned by several threads (segmentSamplesInChunks): below it, starting
/// threads costs more than the scan.
inline constexpr SampleCount parallelSegmentationMinimum = SampleCount{1} << 22;
/// The most threads a scan uses; one thread is bound by memory, a few more use the rest of its bandwidth.
inline constexpr unsigned segmentationMaxThreads = 4;

/// The same segments as segmentSamplesInBlocks, with the scan split among `chunks` threads (at least 1) in the
/// workers' scheduling class (machine::scheduleAsWorker), each taking a stretch of samples that starts at a
/// block boundary. A gap is exactly a maximal silent run that starts at sample 0, ends at the last sample, or
/// is longer than the tolerated length, so each thread lists the runs of its stretch that may be part of one,
/// and the calling thread joins the runs that meet at the stretches' ends and cuts the clips between the gaps.
///
/// Progress: while the threads run, the calling thread reports every couple of milliseconds
/// float(i) / float(n), i + 1 being the samples scanned so far (when that has grown), then 1.0: a
/// subsequence of segmentSamples' reports ending with 1.0, none for no samples. When the reporter
/// throws, the threads are stopped and joined before the exception reaches the caller; an exception in
/// a thread (out of memory) reaches the caller the same way.
template <class T>
[[nodiscard]] Segments segmentSamplesInChunks(std::span<const T> samples, std::uint32_t rate, float thresholdDb,
                                              std::int64_t maxSilenceMs, const ProgressReporter& progress,
                                              unsigned chunks);

/// The threads segmentWaveFile scans n samples with: one below parallelSegmentationMinimum, else as many as
/// the process may run on (machine::workerThreads), up to segmentationMaxThreads.
[[nodiscard]] unsigned segmentationThreadsFor(SampleCount n);

/// Segments a loaded WAVE file. The typed samples are scanned directly, with the threshold converted to
/// sample limits once, so nothing per sample goes through a virtual call. thresholdDb: silence threshold
/// in dB below full scale (negative, e.g. -60); maxSilenceMs: longest silence inside a clip. Long files are
/// scanned by several threads. Progress and cancellation as segmentSamplesInBlocks and
/// segmentSamplesInChunks: a subsequence of the per-sample reports ending with 1.0.
[[nodiscard]] Segments segmentWaveFile(const WaveFile& file, float thresholdDb, std::int64_t maxSilenceMs,
                                       const ProgressReporter& progress);

/// Segments any loaded audio through its belowThreshold; a WaveFile takes segmentWaveFile's direct path.
/// Callers holding the WaveFile behind another AudioData should pass the WaveFile itself: the general
/// path makes a virtual call per sample.
[[nodiscard]] Segments segmentAudio(const AudioData& audio, float thresholdDb, std::int64_t maxSilenceMs,
                                    const ProgressReporter& progress);

// ---- Details: the bodies of the templates above. They stay in the header so that each caller's
// per-sample loop inlines its silence test and its reporter. ----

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

template <class T, class Progress>
[[nodiscard]] Segments segmentSamples(std::span<const T> samples, std::uint32_t rate, float thresholdDb,
                                      std::int64_t maxSilenceMs, Progress&& progress) {
    const SegmentsReadingContext context{SilenceTest<T>(samples, thresholdDb), rate, maxSilenceMs,
                                         static_cast<SampleCount>(samples.size())};
    return constructSegments(context, std::forward<Progress>(progress));
}

}  // namespace tavren::audio
