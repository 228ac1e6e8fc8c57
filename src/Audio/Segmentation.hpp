#pragma once
// Segmentation of loaded audio as the loading screen runs it: the silence threshold and the longest
// silence inside a clip come from the settings, the samples from where the loaded file keeps them.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "Audio/AudioData.hpp"
#include "Audio/Segments.hpp"
#include "Audio/WaveFile.hpp"

namespace tavren::audio {

/// Samples between two progress reports of segmentSamplesInBlocks.
inline constexpr SampleCount segmentationReportInterval = 65536;

/// The same segments as segmentSamples (and so constructSegments over SilenceTest<T>), found by jumping
/// from one change of silence to the next a block of samples at a time instead of stepping through a
/// state machine per sample.
///
/// Progress: reporting after every sample cost more than the scan itself, and the reader (a background
/// operation polled once per frame) only ever sees the latest value. So this reports once every
/// segmentationReportInterval samples, with the value the per-sample sequence has at that point,
/// float(i) / float(n) for the last sample i tested, and 1.0 at the end: a subsequence of
/// constructSegments' reports ending with 1.0, none for no samples. A reporter that throws on
/// cancellation still stops the scan within microseconds.
template <class T, class Progress>
[[nodiscard]] Segments segmentSamplesInBlocks(std::span<const T> samples, std::uint32_t rate, float thresholdDb,
                                              std::int64_t maxSilenceMs, Progress&& progress) {
    const auto n = static_cast<SampleCount>(samples.size());
    if (n == 0) return singletonSegments(InsertedGap{0});
    const SilenceTest<T> isSilentAt(samples, thresholdDb);
    constexpr SampleCount block = SilenceTest<T>::blockSize;
    // A silent run inside a clip may be this long; one sample more splits the clip.
    const SampleCount tolerated = std::max<SampleCount>(longestSilenceInSamples(rate, maxSilenceMs), 1);
    const ProgressFraction fraction(n);
    constexpr SampleCount never = std::numeric_limits<SampleCount>::max();
    const auto reportAfter = [n](SampleCount i) {
        return n - i > segmentationReportInterval ? i + segmentationReportInterval : never;
    };
    SampleCount nextReport = reportAfter(0);

    // Called as the scan first reaches each block (blocks start at multiples of their size), after
    // every sample before it has been tested; a report point is always a block start.
    const auto reach = [&](SampleCount blockStart) {
        if (blockStart == nextReport) {
            progress(fraction(blockStart - 1));
            nextReport = reportAfter(blockStart);
        }
    };
    // The silence bits of a block; the last one built is kept, since a scan asks for it again and again.
    SampleCount maskStart = -1;
    std::uint64_t mask = 0;
    const auto maskOf = [&](SampleCount blockStart) {
        if (blockStart == maskStart) return mask;
        reach(blockStart);
        if (n - blockStart >= block) {
            mask = isSilentAt.silenceMask(blockStart);
        } else {  // the last, short block
            mask = 0;
            for (SampleCount k = 0; k < n - blockStart; ++k)
                mask |= static_cast<std::uint64_t>(isSilentAt(blockStart + k)) << k;
        }
        maskStart = blockStart;
        return mask;
    };
    // The first index in i .. end - 1 (end <= n) whose sample is silent (Silent) or loud, else end.
    const auto find = [&]<bool Silent>(SampleCount i, SampleCount end) {
        while (i < end) {
            if constexpr (!Silent) {  // long gaps: whole silent blocks are passed without building their masks
                if (i % block == 0 && end - i >= block) {
                    reach(i);
                    if (isSilentAt.allSilentInBlock(i)) {
                        i += block;
                        continue;
                    }
                }
            }
            const SampleCount blockStart = i - i % block;
            const std::uint64_t bits = Silent ? maskOf(blockStart) : ~maskOf(blockStart);
            const std::uint64_t ahead = bits & (~std::uint64_t{0} << (i - blockStart));
            // Bits past n are never set in a mask, so a loud "sample" there is clamped to end.
            if (ahead != 0) return std::min(end, blockStart + std::countr_zero(ahead));
            i = blockStart + block;
        }
        return end;
    };
    // In a clip at i (sample i - 1 loud), a silent run can only end the clip when it is longer than the
    // tolerated length. When that length is two blocks or more, such a run covers a whole silent block,
    // so the scan skips from block to block to the first run that does, without stopping at the many
    // short runs of speech (zero crossings, quiet consonants). It returns where the exact walk goes on:
    // the first sample of that run; or, when only the last short block is left, just after the last
    // loud sample before it (the runs skipped all end at a loud sample and are too short to split).
    const bool skipsShortRuns = tolerated >= 2 * block;
    const auto toLongSilence = [&](SampleCount i) {
        const SampleCount first = i - i % block;
        SampleCount b = first;
        for (; n - b >= block; b += block) {
            reach(b);
            if (!isSilentAt.allSilentInBlock(b)) continue;
            // The block before is not all silent (or this is the first block, which then starts at i).
            return b == first ? i : b - std::countl_one(maskOf(b - block));
        }
        if (b == first) return i;
        return std::max(i, b - std::countl_one(maskOf(b - block)));
    };
    const auto findSilent = [&](SampleCount i, SampleCount end) { return find.template operator()<true>(i, end); };
    const auto findLoud = [&](SampleCount i, SampleCount end) { return find.template operator()<false>(i, end); };

    std::vector<Segment> emitted;
    SampleCount start = 0;  // of the current gap or clip
    SampleCount i = 1;      // the next sample to test
    bool inGap = (maskOf(0) & 1u) != 0;
    if (!inGap) emitted.push_back(InsertedGap{0});
    for (;;) {
        if (inGap) {  // any loud sample ends a gap
            const SampleCount loud = findLoud(i, n);
            emitted.push_back(ReferenceGap{start, loud - start, loud - start});
            if (loud == n) break;
            start = loud;
            i = loud + 1;
            inGap = false;
            continue;
        }
        if (skipsShortRuns) i = toLongSilence(i);
        const SampleCount runStart = findSilent(i, n);
        if (runStart == n) {
            emitted.push_back(Clip{start, n - start});
            emitted.push_back(InsertedGap{0});
            break;
        }
        // The run stays inside the clip when a loud sample comes within the tolerated length after its
        // first sample; otherwise it is a gap from its first sample, as is a run that reaches the end.
        const SampleCount runLimit = n - runStart > tolerated ? runStart + tolerated + 1 : n;
        const SampleCount loud = findLoud(runStart + 1, runLimit);
        if (loud < runLimit) {
            i = loud + 1;
            continue;
        }
        emitted.push_back(Clip{start, runStart - start});
        start = runStart;
        i = runLimit;
        inGap = true;
    }
    progress(1.0f);
    return Segments(std::move(emitted));
}

/// Segments a loaded WAVE file. The typed samples are scanned directly, with the threshold converted to
/// sample limits once, so nothing per sample goes through a virtual call. thresholdDb: silence threshold
/// in dB below full scale (negative, e.g. -60); maxSilenceMs: longest silence inside a clip. Progress and
/// cancellation as segmentSamplesInBlocks.
template <class Progress>
[[nodiscard]] Segments segmentWaveFile(const WaveFile& file, float thresholdDb, std::int64_t maxSilenceMs,
                                       Progress&& progress) {
    const std::uint32_t rate = waveOf(headerOf(file)).sampleRate;
    return std::visit(
        [&](const auto& contents) {
            return segmentSamplesInBlocks(contents.samples.span(), rate, thresholdDb, maxSilenceMs, progress);
        },
        contentsOf(file));
}

/// Segments any loaded audio through its belowThreshold; a WaveFile takes segmentWaveFile's direct path.
/// Callers holding the WaveFile behind another AudioData should pass the WaveFile itself: the general
/// path makes a virtual call per sample.
template <class Progress>
[[nodiscard]] Segments segmentAudio(const AudioData& audio, float thresholdDb, std::int64_t maxSilenceMs,
                                    Progress&& progress) {
    if (const auto* file = dynamic_cast<const WaveFile*>(&audio))
        return segmentWaveFile(*file, thresholdDb, maxSilenceMs, progress);
    const SegmentsReadingContext context{
        [&audio, thresholdDb](SampleCount i) { return belowThreshold(audio, thresholdDb, i); },
        static_cast<std::uint32_t>(sampleRateOf(audio)), maxSilenceMs, numberOfSamplesIn(audio)};
    return constructSegments(context, progress);
}

}  // namespace tavren::audio
