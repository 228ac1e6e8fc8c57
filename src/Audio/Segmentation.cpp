#include "Audio/Segmentation.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <variant>

#include "Primitive/Saturating.hpp"
#include "TESK/Internal/Util.hpp"

namespace tavren::audio {
namespace {

/// A silent run: samples from .. to - 1.
struct SilentRun {
    SampleCount from = 0;
    SampleCount to = 0;
};

/// The silent runs of samples first .. last - 1 (first a multiple of the block size), each maximal within
/// that range, that are longer than tolerated or touch either end of the range: the only ones that can be
/// (part of) a gap. done counts the samples scanned, for progress; stop is checked as often.
template <class T>
std::vector<SilentRun> silentRunsIn(const SilenceTest<T>& isSilentAt, SampleCount first, SampleCount last,
                                    SampleCount tolerated, std::atomic<SampleCount>& done,
                                    const std::atomic<bool>& stop) {
    constexpr SampleCount block = SilenceTest<T>::blockSize;
    std::vector<SilentRun> runs;
    SampleCount runStart = -1;  // of the open run, or -1
    const auto close = [&](SampleCount end) {
        if (end - runStart > tolerated || runStart == first || end == last) runs.push_back({runStart, end});
        runStart = -1;
    };
    SampleCount reported = first;
    const bool skipsShortRuns = tolerated >= 2 * block;
    SampleCount skipped = -1;  // the last block passed without its mask
    for (SampleCount blockStart = first; blockStart < last; blockStart += block) {
        if (blockStart - reported >= segmentationReportInterval) {
            done.store(blockStart - first, std::memory_order_relaxed);
            reported = blockStart;
            if (stop.load(std::memory_order_relaxed)) return runs;
        }
        const SampleCount length = std::min(block, last - blockStart);
        const bool allSilent = length == block && isSilentAt.allSilentInBlock(blockStart);
        // With no run open, a block in the middle that is not all silent needs no mask when runs that may
        // split are two blocks long or more: a run starting in it either ends within it or in the next
        // block (too short to count), or continues into the next block, which then picks it up below.
        if (skipsShortRuns && runStart < 0 && !allSilent && blockStart != first && last - blockStart > block) {
            skipped = blockStart;
            continue;
        }
        const bool continuesSkipped = runStart < 0 && skipped == blockStart - block;
        std::uint64_t mask = ~std::uint64_t{0};
        if (!allSilent) {
            if (length == block) {
                mask = isSilentAt.silenceMask(blockStart);
            } else {
                mask = 0;
                for (SampleCount k = 0; k < length; ++k)
                    mask |= static_cast<std::uint64_t>(isSilentAt(blockStart + k)) << k;
            }
        }
        if (continuesSkipped && (mask & 1u) != 0)
            runStart = blockStart - std::countl_one(isSilentAt.silenceMask(blockStart - block));
        if (allSilent) {
            if (runStart < 0) runStart = blockStart;
            continue;
        }
        // Walk the changes of silence inside the block; a short block's missing samples count as loud.
        SampleCount at = 0;
        while (at < length) {
            const std::uint64_t from = ~std::uint64_t{0} << at;
            if (runStart >= 0) {
                const std::uint64_t loud = ~mask & from;
                const SampleCount k = loud == 0 ? block : std::countr_zero(loud);
                if (k >= length) break;
                close(blockStart + k);
                at = k;
            } else {
                const std::uint64_t silent = mask & from;
                if (silent == 0) break;
                at = std::countr_zero(silent);
                runStart = blockStart + at;
            }
        }
    }
    if (runStart >= 0) close(last);
    done.store(last - first, std::memory_order_relaxed);
    return runs;
}

}  // namespace

SampleCount longestSilenceInSamples(std::uint32_t rate, std::int64_t ms) {
    const SampleCount wideRate = rate;  // widened without sign extension
    const SampleCount product = primitive::saturatingMul(wideRate, ms);
    if (product == std::numeric_limits<SampleCount>::max() || product == std::numeric_limits<SampleCount>::min())
        return product;
    // Floor, not truncation, for a (never accepted) negative setting.
    return tesk::internal::floorDiv(product, 1000);
}

template <class T>
Segments segmentSamplesInBlocks(std::span<const T> samples, std::uint32_t rate, float thresholdDb,
                                std::int64_t maxSilenceMs, const ProgressReporter& progress) {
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

template <class T>
Segments segmentSamplesInChunks(std::span<const T> samples, std::uint32_t rate, float thresholdDb,
                                std::int64_t maxSilenceMs, const ProgressReporter& progress, unsigned chunks) {
    const auto n = static_cast<SampleCount>(samples.size());
    if (n == 0) return singletonSegments(InsertedGap{0});
    const SilenceTest<T> isSilentAt(samples, thresholdDb);
    constexpr SampleCount block = SilenceTest<T>::blockSize;
    const SampleCount tolerated = std::max<SampleCount>(longestSilenceInSamples(rate, maxSilenceMs), 1);
    const ProgressFraction fraction(n);

    const auto count = static_cast<SampleCount>(std::max(chunks, 1u));
    const SampleCount blocks = (n + block - 1) / block;
    const SampleCount chunkSize = (blocks + count - 1) / count * block;
    const auto used = static_cast<std::size_t>((n + chunkSize - 1) / chunkSize);
    std::vector<std::vector<SilentRun>> found(used);
    std::vector<std::exception_ptr> errors(used);
    std::unique_ptr<std::atomic<SampleCount>[]> done(new std::atomic<SampleCount>[used]);
    for (std::size_t c = 0; c < used; ++c) done[c].store(0);
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable finished;
    std::size_t running = 0;

    const auto work = [&](std::size_t c) {
        const SampleCount first = static_cast<SampleCount>(c) * chunkSize;
        try {
            found[c] = silentRunsIn(isSilentAt, first, std::min(n, first + chunkSize), tolerated,
                                                         done[c], stop);
        } catch (...) {
            errors[c] = std::current_exception();
            stop.store(true);
        }
        const std::lock_guard lock(mutex);
        --running;
        finished.notify_one();
    };
    {
        // Stops and joins every started thread on every way out, a throwing reporter included.
        struct Threads {
            std::vector<std::thread> threads;
            std::atomic<bool>& stop;
            ~Threads() {
                stop.store(true);
                for (std::thread& thread : threads) thread.join();
            }
        } threads{{}, stop};
        threads.threads.reserve(used);
        for (std::size_t c = 1; c < used; ++c) {
            {
                const std::lock_guard lock(mutex);
                ++running;
            }
            try {
                threads.threads.emplace_back(work, c);
            } catch (...) {
                const std::lock_guard lock(mutex);
                --running;
                throw;
            }
        }
        {
            const std::lock_guard lock(mutex);
            ++running;
        }
        if (used == 1) {
            work(0);
        } else {
            threads.threads.emplace_back(work, 0);  // reserved, so this does not reallocate
        }
        SampleCount reportedUpTo = 0;  // the i of the last report
        for (;;) {
            bool allDone = false;
            {
                std::unique_lock lock(mutex);
                allDone = finished.wait_for(lock, std::chrono::milliseconds(2), [&] { return running == 0; });
            }
            if (allDone) break;
            SampleCount scanned = 0;
            for (std::size_t c = 0; c < used; ++c) scanned += done[c].load(std::memory_order_relaxed);
            if (scanned - 1 > reportedUpTo && scanned < n) {
                reportedUpTo = scanned - 1;
                progress(fraction(reportedUpTo));
            }
        }
    }
    for (const std::exception_ptr& error : errors)
        if (error) std::rethrow_exception(error);

    // Join the runs that meet at the ends of stretches; keep the gaps.
    std::vector<SilentRun> gaps;
    const auto keep = [&](const SilentRun& run) {
        if (run.to - run.from > tolerated || run.from == 0 || run.to == n) gaps.push_back(run);
    };
    std::optional<SilentRun> open;
    for (const std::vector<SilentRun>& runs : found)
        for (const SilentRun& run : runs) {
            if (open && open->to == run.from) {
                open->to = run.to;
                continue;
            }
            if (open) keep(*open);
            open = run;
        }
    if (open) keep(*open);

    std::vector<Segment> emitted;
    emitted.reserve(2 * gaps.size() + 3);
    SampleCount at = 0;  // the end of the last gap
    if (gaps.empty() || gaps.front().from != 0) emitted.push_back(InsertedGap{0});
    for (const SilentRun& gap : gaps) {
        if (gap.from > at) emitted.push_back(Clip{at, gap.from - at});
        emitted.push_back(ReferenceGap{gap.from, gap.to - gap.from, gap.to - gap.from});
        at = gap.to;
    }
    if (at < n) {
        emitted.push_back(Clip{at, n - at});
        emitted.push_back(InsertedGap{0});
    }
    progress(1.0f);
    return Segments(std::move(emitted));
}

unsigned segmentationThreadsFor(SampleCount n) {
    if (n < parallelSegmentationMinimum) return 1;
    return std::clamp(std::thread::hardware_concurrency(), 1u, segmentationMaxThreads);
}

Segments segmentWaveFile(const WaveFile& file, float thresholdDb, std::int64_t maxSilenceMs,
                         const ProgressReporter& progress) {
    const std::uint32_t rate = waveOf(headerOf(file)).sampleRate;
    return std::visit(
        [&](const auto& contents) {
            const auto samples = contents.samples.span();
            const unsigned threads = segmentationThreadsFor(static_cast<SampleCount>(samples.size()));
            if (threads > 1) return segmentSamplesInChunks(samples, rate, thresholdDb, maxSilenceMs, progress, threads);
            return segmentSamplesInBlocks(samples, rate, thresholdDb, maxSilenceMs, progress);
        },
        contentsOf(file));
}

Segments segmentAudio(const AudioData& audio, float thresholdDb, std::int64_t maxSilenceMs,
                      const ProgressReporter& progress) {
    if (const auto* file = dynamic_cast<const WaveFile*>(&audio))
        return segmentWaveFile(*file, thresholdDb, maxSilenceMs, progress);
    const SegmentsReadingContext context{
        [&audio, thresholdDb](SampleCount i) { return belowThreshold(audio, thresholdDb, i); },
        static_cast<std::uint32_t>(sampleRateOf(audio)), maxSilenceMs, numberOfSamplesIn(audio)};
    return constructSegments(context, progress);
}

// The five sample types a loaded file may hold.
template Segments segmentSamplesInBlocks(std::span<const std::uint8_t>, std::uint32_t, float, std::int64_t,
                                         const ProgressReporter&);
template Segments segmentSamplesInBlocks(std::span<const std::int16_t>, std::uint32_t, float, std::int64_t,
                                         const ProgressReporter&);
template Segments segmentSamplesInBlocks(std::span<const Int24>, std::uint32_t, float, std::int64_t,
                                         const ProgressReporter&);
template Segments segmentSamplesInBlocks(std::span<const std::int32_t>, std::uint32_t, float, std::int64_t,
                                         const ProgressReporter&);
template Segments segmentSamplesInBlocks(std::span<const float>, std::uint32_t, float, std::int64_t,
                                         const ProgressReporter&);
template Segments segmentSamplesInChunks(std::span<const std::uint8_t>, std::uint32_t, float, std::int64_t,
                                         const ProgressReporter&, unsigned);
template Segments segmentSamplesInChunks(std::span<const std::int16_t>, std::uint32_t, float, std::int64_t,
                                         const ProgressReporter&, unsigned);
template Segments segmentSamplesInChunks(std::span<const Int24>, std::uint32_t, float, std::int64_t,
                                         const ProgressReporter&, unsigned);
template Segments segmentSamplesInChunks(std::span<const std::int32_t>, std::uint32_t, float, std::int64_t,
                                         const ProgressReporter&, unsigned);
template Segments segmentSamplesInChunks(std::span<const float>, std::uint32_t, float, std::int64_t,
                                         const ProgressReporter&, unsigned);

}  // namespace tavren::audio
