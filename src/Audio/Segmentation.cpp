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

#include "Machine/Cores.hpp"
#include "Machine/Scheduling.hpp"
#include "Primitive/Saturating.hpp"
#include "TESK/Internal/Util.hpp"

namespace tavren::audio {
namespace {

/// A silent run: samples from .. to - 1.
struct SilentRun {
    SampleCount from = 0;
    SampleCount to = 0;
};

/// A silent run inside a clip may be this long; one sample more splits the clip.
SampleCount toleratedSilence(std::uint32_t rate, std::int64_t maxSilenceMs) {
    return std::max<SampleCount>(longestSilenceInSamples(rate, maxSilenceMs), 1);
}

/// The silent runs of samples first .. last - 1 (first a multiple of the block size), each maximal within
/// that range, that are longer than tolerated or touch either end of the range: the only ones that can be
/// (part of) a gap. reached(blockStart) is called every segmentationReportInterval samples from first, at a
/// block start with every sample before it scanned; when it answers false the scan stops there, and the
/// runs found so far are incomplete.
template <class T, class Reached>
std::vector<SilentRun> silentRunsIn(const SilenceTest<T>& isSilentAt, SampleCount first, SampleCount last,
                                    SampleCount tolerated, Reached&& reached) {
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
            reported = blockStart;
            if (!reached(blockStart)) return runs;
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
    return runs;
}

/// The segments of n samples (n > 0) from the silent runs that silentRunsIn listed for consecutive stretches
/// covering them, in order: runs that meet at the end of a stretch are joined, the gaps among them kept, and
/// the clips cut between the gaps.
Segments segmentsAround(std::span<const std::vector<SilentRun>> stretches, SampleCount tolerated, SampleCount n) {
    std::vector<SilentRun> gaps;
    const auto keep = [&](const SilentRun& run) {
        if (run.to - run.from > tolerated || run.from == 0 || run.to == n) gaps.push_back(run);
    };
    std::optional<SilentRun> open;
    for (const std::vector<SilentRun>& runs : stretches)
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
    return Segments(std::move(emitted));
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
    const SampleCount tolerated = toleratedSilence(rate, maxSilenceMs);
    const ProgressFraction fraction(n);
    const std::vector<SilentRun> runs =
        silentRunsIn(SilenceTest<T>(samples, thresholdDb), 0, n, tolerated, [&](SampleCount blockStart) {
            progress(fraction(blockStart - 1));
            return true;
        });
    Segments segments = segmentsAround(std::span(&runs, 1), tolerated, n);
    progress(1.0f);
    return segments;
}

template <class T>
Segments segmentSamplesInChunks(std::span<const T> samples, std::uint32_t rate, float thresholdDb,
                                std::int64_t maxSilenceMs, const ProgressReporter& progress, unsigned chunks) {
    const auto n = static_cast<SampleCount>(samples.size());
    if (n == 0) return singletonSegments(InsertedGap{0});
    const SilenceTest<T> isSilentAt(samples, thresholdDb);
    constexpr SampleCount block = SilenceTest<T>::blockSize;
    const SampleCount tolerated = toleratedSilence(rate, maxSilenceMs);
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
            const SampleCount last = std::min(n, first + chunkSize);
            bool stopped = false;
            found[c] = silentRunsIn(isSilentAt, first, last, tolerated, [&](SampleCount blockStart) {
                done[c].store(blockStart - first, std::memory_order_relaxed);
                stopped = stop.load(std::memory_order_relaxed);
                return !stopped;
            });
            if (!stopped) done[c].store(last - first, std::memory_order_relaxed);
        } catch (...) {
            errors[c] = std::current_exception();
            stop.store(true);
        }
        const std::lock_guard lock(mutex);
        --running;
        finished.notify_one();
    };
    // A thread of the scan's own gives way to the window's.
    const auto asWorker = [&work](std::size_t c) {
        machine::scheduleAsWorker();
        work(c);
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
                threads.threads.emplace_back(asWorker, c);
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
            threads.threads.emplace_back(asWorker, 0);  // reserved, so this does not reallocate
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

    Segments segments = segmentsAround(found, tolerated, n);
    progress(1.0f);
    return segments;
}

unsigned segmentationThreadsFor(SampleCount n) {
    if (n < parallelSegmentationMinimum) return 1;
    return machine::workerThreads(segmentationMaxThreads);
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
