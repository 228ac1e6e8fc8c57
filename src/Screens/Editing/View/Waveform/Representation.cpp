/*
 * Builds the per-clip display data of a recording and answers lookups into it.
 * makeWaveformRepresentation gives each clip (each odd-position segment) a ClipWork and cuts its
 * 32-sample blocks into chunks of up to 512. All trees share one storage, which it hands out
 * before any chunk runs. Chunks, then each clip's max and min trees, are computed inline or by
 * ParallelBuild's workers, and only the calling thread inserts finished clips into the map, in
 * clip order. Queries find an entry with the greatest key at or before a segment's start:
 * getRepresentationSamples slices its levels, and ExtremePairQuery, optionally helped by an
 * EntryFinder, resolves its entry once and defers to extremePairOf.
 */
#include "Screens/Editing/View/Waveform/Representation.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <ostream>
#include <sstream>
#include <thread>

#include "Machine/Cores.hpp"
#include "Machine/Scheduling.hpp"

namespace tavren::screens::editing::view::waveform {
namespace {

// Work is handed out, and cancellation checked, in chunks of this many blocks (16K samples): small
// enough that a cancelled build of per-sample logarithms (24-bit, 32-bit and float files) stops at once.
constexpr SampleCount blocksPerChunk = 512;
// How often the calling thread of a parallel build checks for cancellation.
constexpr auto checkInterval = std::chrono::milliseconds(5);

// One clip's work in progress.
struct ClipWork {
    audio::Segment segment;
    SampleCount start = 0;
    SampleCount count = 0;  // levels: max(0, length)
    // Rounded up, so a clip whose length is not a multiple of samplesPerBlock ends in a partial
    // block.
    SampleCount blocks = 0;
    TreeStorage maxima;  // block maxima, then the max tree
    TreeStorage minima;
    ExtremeTree maxTree;
    ExtremeTree minTree;
    // Guarded by the build's mutex when threads run.
    SampleCount chunksLeft = 0;
    // Each tree task decrements it, and the clip is done at zero; both trees can be built at once
    // because they touch different members.
    int treesLeft = 2;
    // Also set during setup for a clip with no chunks, which then never gets tree tasks.
    bool done = false;
};

// Blocks firstBlock .. firstBlock + blockCount - 1 of clip number `clip`.
struct Chunk {
    std::size_t clip;
    SampleCount firstBlock;
    SampleCount blockCount;
};

// Each chunk writes only its own slice of the block arrays, so chunks of one clip can run on
// different threads without the mutex. The sample count is clamped to the clip: for 16400 samples
// (513 blocks), the chunk at block 512 starts at sample 16384 and reads min(32, 16) = 16 samples.
void computeChunk(const LevelSource& source, ClipWork& clip, const Chunk& chunk) {
    const SampleCount first = chunk.firstBlock * samplesPerBlock;
    const SampleCount count = std::min(chunk.blockCount * samplesPerBlock, clip.count - first);
    const auto b = static_cast<std::size_t>(chunk.firstBlock);
    if (clip.maxima.codes != nullptr) {
        levelBlockCodes(source, clip.start + first, count, clip.maxima.codes + b, clip.minima.codes + b);
    } else {
        levelBlockExtremes(source, clip.start + first, count, clip.maxima.values + b, clip.minima.values + b);
    }
}

// Moves the clip's block extremes into the tree, leaving the storage member moved-from, so it must
// run only after every chunk of the clip has been written.
void buildTree(ClipWork& clip, Above above, const std::function<void()>& cancellationPoint) {
    if (above == Above::Greater) {
        clip.maxTree = makeExtremeTreeIn(above, std::move(clip.maxima), cancellationPoint, blocksPerChunk);
    } else {
        clip.minTree = makeExtremeTreeIn(above, std::move(clip.minima), cancellationPoint, blocksPerChunk);
    }
}

// Thrown inside a worker when the build is being stopped; never leaves the worker.
struct WorkStopped {};

// The parallel build: workers take tree tasks first, else the next chunk in clip order, so clips
// complete roughly in order; the calling thread reports each clip once it and all before it are done.
class ParallelBuild {
public:
    // Keeps references to `source` and `clips`, which must outlive the build.
    ParallelBuild(const LevelSource& source, std::vector<ClipWork>& clips, std::vector<Chunk> chunks)
        : source_(source), clips_(clips), chunks_(std::move(chunks)) {}

    // Joining here also covers a cancellation check that throws out of waitFor, so no worker keeps
    // writing into clips after the caller has left.
    ~ParallelBuild() { stopAndJoin(); }

    void start(unsigned threads) {
        for (unsigned t = 0; t < threads; ++t) {
            workers_.emplace_back([this] {
                machine::scheduleAsWorker();
                work();
            });
        }
    }

    // Waits until clip i is done, calling `checkCancelled` at most every few milliseconds meanwhile
    // (also when clips complete faster than that). Rethrows a worker's failure.
    void waitFor(std::size_t i, const CancellationCheck& checkCancelled) {
        // done and error_ are read under the mutex, so the clip's trees that workers wrote are
        // visible once done is seen.
        std::unique_lock lock(mutex_);
        auto checkIfDue = [&] {
            if (!checkCancelled || std::chrono::steady_clock::now() < nextCheck_) return;
            // The check may throw to stop the build; the mutex is already released then, and the
            // destructor stops the workers.
            lock.unlock();
            checkCancelled();
            lock.lock();
            nextCheck_ = std::chrono::steady_clock::now() + checkInterval;
        };
        while (!clips_[i].done && !error_) {
            // A timed wait, so the check still runs while no clip completes.
            doneChanged_.wait_for(lock, checkInterval);
            if (!clips_[i].done && !error_) checkIfDue();
        }
        if (error_) {
            // Copied before unlocking; the workers are joined before the rethrow.
            const auto error = error_;
            lock.unlock();
            stopAndJoin();
            std::rethrow_exception(error);
        }
        // Also runs when the clip was already done, so a quick run of finished clips is still
        // checked each interval.
        checkIfDue();
    }

    // stop_ is set under the mutex so a worker about to wait cannot miss the notification.
    // stopFlag_ is read without the lock by cancellation points. A second call only finds the
    // threads no longer joinable.
    void stopAndJoin() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        stopFlag_.store(true, std::memory_order_relaxed);
        workChanged_.notify_all();
        for (auto& worker : workers_) {
            if (worker.joinable()) worker.join();
        }
    }

private:
    struct TreeTask {
        std::size_t clip;
        Above above;
    };

    void work() {
        // Used only inside tree building; a chunk of 512 blocks takes no cancellation point and
        // just finishes.
        const std::function<void()> cancellationPoint = [this] {
            if (stopFlag_.load(std::memory_order_relaxed)) throw WorkStopped{};
        };
        std::unique_lock lock(mutex_);
        while (!stop_) {
            // Tree tasks go first: they finish clips that the caller is waiting for in order.
            if (!trees_.empty()) {
                const TreeTask task = trees_.front();
                trees_.pop_front();
                lock.unlock();
                // Built outside the mutex; only the counters below are shared.
                if (!run([&] { buildTree(clips_[task.clip], task.above, cancellationPoint); })) return;
                lock.lock();
                ClipWork& clip = clips_[task.clip];
                if (--clip.treesLeft == 0) {
                    clip.done = true;
                    doneChanged_.notify_all();
                }
            } else if (nextChunk_ < chunks_.size()) {
                const Chunk chunk = chunks_[nextChunk_++];
                ++chunksRunning_;
                lock.unlock();
                ClipWork& clip = clips_[chunk.clip];
                // A clip of one chunk (most clips of a narration) is finished here, trees included.
                const bool wholeClip = chunk.firstBlock == 0 && chunk.blockCount == clip.blocks;
                if (!run([&] {
                        computeChunk(source_, clip, chunk);
                        if (wholeClip) {
                            buildTree(clip, Above::Greater, cancellationPoint);
                            buildTree(clip, Above::Less, cancellationPoint);
                        }
                    })) {
                    return;
                }
                lock.lock();
                --chunksRunning_;
                if (wholeClip) {
                    clip.done = true;
                    doneChanged_.notify_all();
                    // Workers waiting for tree tasks are woken here because no more can come once
                    // the last chunk is finished; they then leave through the `chunksRunning_ ==
                    // 0` branch.
                    if (chunksRunning_ == 0 && nextChunk_ == chunks_.size()) workChanged_.notify_all();
                } else if (--clip.chunksLeft == 0) {
                    // Two tasks, so two workers can build the clip's trees at once.
                    trees_.push_back({chunk.clip, Above::Greater});
                    trees_.push_back({chunk.clip, Above::Less});
                    workChanged_.notify_all();
                } else if (chunksRunning_ == 0 && nextChunk_ == chunks_.size()) {
                    workChanged_.notify_all();
                }
            } else if (chunksRunning_ == 0) {
                return;  // no chunk left that could bring new tree tasks
            } else {
                workChanged_.wait(lock);
            }
        }
    }

    // Runs one task; false when the worker must end (stopped, or failed: the failure is kept).
    template <typename Task>
    bool run(Task task) {
        // WorkStopped ends the worker without recording anything. Any other exception is kept
        // (only the first), stops every worker and wakes the caller, which rethrows it.
        try {
            task();
            return true;
        } catch (const WorkStopped&) {
            return false;
        } catch (...) {
            std::lock_guard lock(mutex_);
            if (!error_) error_ = std::current_exception();
            stop_ = true;
            stopFlag_.store(true, std::memory_order_relaxed);
            workChanged_.notify_all();
            doneChanged_.notify_all();
            return false;
        }
    }

    const LevelSource& source_;
    std::vector<ClipWork>& clips_;
    // In clip order, so clips tend to complete in the order waitFor asks for them.
    const std::vector<Chunk> chunks_;
    std::mutex mutex_;
    std::condition_variable workChanged_;
    std::condition_variable doneChanged_;
    std::deque<TreeTask> trees_;
    std::size_t nextChunk_ = 0;
    std::size_t chunksRunning_ = 0;
    bool stop_ = false;
    // Mirrors stop_ for lock-free reads at cancellation points.
    std::atomic<bool> stopFlag_{false};
    std::exception_ptr error_;
    // Starts at construction, so the first check is already due.
    std::chrono::steady_clock::time_point nextCheck_ = std::chrono::steady_clock::now();
    std::vector<std::thread> workers_;
};

// upper_bound finds the first key above `start`, and the entry before it has the greatest key at
// or below it. For keys 0 and 1000, start 999 gives the entry at 0, and start -5 gives nullptr.
const ClipData* entryAtOrBefore(SampleCount start, const WaveformRepresentation& representation) {
    auto it = representation.upper_bound(start);
    if (it == representation.begin()) return nullptr;
    return &std::prev(it)->second;
}

[[noreturn]] void noEntryAtOrBefore(SampleCount start, const char* asking) {
    std::ostringstream message;
    message << asking << ": no waveform entry at or before sample " << start;
    throw WaveformInvariantError(message.str());
}

}  // namespace

WaveformRepresentation makeWaveformRepresentation(std::shared_ptr<const audio::AudioData> audio,
                                                  const audio::Segments& segments, float floor,
                                                  const ProgressReporter& progress,
                                                  const CancellationCheck& checkCancelled, unsigned threads) {
    if (progress) progress(0.0F);
    const auto source = std::make_shared<const LevelSource>(std::move(audio), floor);
    const SampleCount total = source->audio().numberOfSamplesIn();

    std::vector<ClipWork> clips;
    std::vector<Chunk> chunks;
    std::vector<std::size_t> treeSizes;
    // Odd indexes 1, 3, 5, ... are the clips.
    for (SampleCount i = 1; i < segments.size(); i += 2) {
        ClipWork clip;
        clip.segment = segments[i];
        clip.start = audio::startOf(clip.segment);
        clip.count = std::max<SampleCount>(0, audio::lengthOf(clip.segment));
        // Written as count > total - start so that start + count cannot overflow.
        if (clip.start < 0 || clip.start > total || clip.count > total - clip.start) {
            std::ostringstream message;
            message << "makeWaveformRepresentation: segment " << i << " lies outside the " << total << " samples";
            throw WaveformInvariantError(message.str());
        }
        const SampleCount blocks = (clip.count + samplesPerBlock - 1) / samplesPerBlock;
        clip.blocks = blocks;
        // Two sizes per clip, so storage[2 * i] and storage[2 * i + 1] below are that clip's
        // maxima and minima.
        treeSizes.push_back(static_cast<std::size_t>(blocks));
        treeSizes.push_back(static_cast<std::size_t>(blocks));
        for (SampleCount b = 0; b < blocks; b += blocksPerChunk) {
            chunks.push_back({clips.size(), b, std::min(blocksPerChunk, blocks - b)});
            ++clip.chunksLeft;
        }
        if (clip.chunksLeft == 0) clip.done = true;  // no levels: both trees stay empty
        clips.push_back(std::move(clip));
    }

    // Every tree of the recording in one allocation; the block extremes are written straight into it,
    // as indexes into the table of levels where the samples have one.
    const std::shared_ptr<const float> table =
        source->table().empty() ? nullptr : std::shared_ptr<const float>(source, source->table().data());
    auto storage = allocateTreeStorage(treeSizes, blocksPerTreeNode, table);
    for (std::size_t i = 0; i < clips.size(); ++i) {
        clips[i].maxima = std::move(storage[2 * i]);
        clips[i].minima = std::move(storage[2 * i + 1]);
    }
    storage.clear();

    WaveformRepresentation representation;
    // Moves the trees out of the ClipWork, so each clip is finished once. A clip at 1000 of 500
    // samples in a 10000-sample file reports 0.15.
    auto finish = [&](ClipWork& clip) {
        representation.insert_or_assign(
            clip.start, ClipData{clip.segment, std::move(clip.maxTree), std::move(clip.minTree),
                                 DisplayLevels(source, clip.start, clip.count)});
        if (progress) {
            progress(static_cast<float>(clip.start + audio::lengthOf(clip.segment)) / static_cast<float>(total));
        }
    };

    // Never more workers than chunks; with no chunks at all it is 0, which takes the single-thread
    // path.
    const unsigned workers = static_cast<unsigned>(std::min<std::size_t>(
        threads != 0 ? threads : machine::workerThreads(std::numeric_limits<unsigned>::max()),
        chunks.size()));
    if (workers <= 1) {
        std::size_t next = 0;
        for (auto& clip : clips) {
            // Consumes the chunks that belong to this clip, which are contiguous in `chunks`,
            // calling the check before each one, i.e. every 16K samples.
            for (; next < chunks.size() && &clips[chunks[next].clip] == &clip; ++next) {
                if (checkCancelled) checkCancelled();
                computeChunk(*source, clip, chunks[next]);
            }
            // Skips clips marked done at setup, whose storage holds no blocks.
            if (!clip.done) {
                buildTree(clip, Above::Greater, checkCancelled);
                buildTree(clip, Above::Less, checkCancelled);
            }
            finish(clip);
        }
        return representation;
    }

    ParallelBuild build(*source, clips, std::move(chunks));
    build.start(workers);
    // Inserting stays on this thread, so the map is never shared with the workers.
    for (std::size_t i = 0; i < clips.size(); ++i) {
        build.waitFor(i, checkCancelled);
        finish(clips[i]);
    }
    return representation;
}

std::function<std::shared_ptr<const WaveformRepresentation>(const ProgressReporter&)> visualsStage(
    std::shared_ptr<const audio::AudioData> audio, audio::Segments segments, float floor) {
    return [audio = std::move(audio), segments = std::move(segments), floor](const ProgressReporter& reporter) {
        // Read and written only on the calling thread: progress comes from finish and the check
        // from waitFor or the inline path, while workers use their own cancellation point.
        float latest = 0.0F;
        return std::make_shared<const WaveformRepresentation>(makeWaveformRepresentation(
            audio, segments, floor,
            [&](float fraction) {
                reporter(fraction);
                latest = fraction;
            },
            [&] { reporter(latest); }));
    };
}

// The offset is the segment's start minus its entry's clip start. With an entry clip at 1000 and a
// segment at 1200 of 300 samples, this gives levels 200 .. 499 of the entry.
DisplayLevels getRepresentationSamples(const audio::Segment& segment, const WaveformRepresentation& representation) {
    const SampleCount start = audio::startOf(segment);
    const ClipData* entry = entryAtOrBefore(start, representation);
    if (entry == nullptr) noEntryAtOrBefore(start, "getRepresentationSamples");
    return entry->levels.slice(start - audio::startOf(entry->clipSegment), audio::lengthOf(segment));
}

EntryFinder::Entry EntryFinder::entryOf(SampleCount key, const ClipData& data) {
    // Blocks of one tree fit 32 bits (makeExtremeTreeIn refuses more).
    return {key, &data, static_cast<std::int32_t>(data.minTree.extremeBlock()),
            static_cast<std::int32_t>(data.maxTree.extremeBlock()), data.minTree.extremeValue(),
            data.maxTree.extremeValue()};
}

// The map iterates in ascending key order, which keeps entries_ sorted as search requires.
EntryFinder::EntryFinder(const WaveformRepresentation& representation) {
    entries_.reserve(representation.size());
    for (const auto& [start, data] : representation) entries_.push_back(entryOf(start, data));
}

const EntryFinder::Entry* EntryFinder::search(SampleCount start) {
    const auto after = std::upper_bound(entries_.begin(), entries_.end(), start,
                                        [](SampleCount s, const Entry& entry) { return s < entry.start; });
    if (after == entries_.begin()) return nullptr;
    // Remembered so the next find tries this entry and the one after it first.
    last_ = static_cast<std::size_t>(after - entries_.begin()) - 1;
    return &entries_[last_];
}

void EntryFinder::noEntry(SampleCount start) { noEntryAtOrBefore(start, "getRepresentationExtremePair"); }

// entry_ has no data yet; the first call resolves it.
ExtremePairQuery::ExtremePairQuery(SampleCount position, audio::Segment segment,
                                   const WaveformRepresentation& representation)
    : position_(position), segment_(segment), representation_(&representation) {}

ExtremePairQuery::ExtremePairQuery(SampleCount position, audio::Segment segment,
                                   const WaveformRepresentation& representation, EntryFinder& finder)
    : position_(position), segment_(segment), representation_(&representation) {
    setEntry(finder.entryFor(audio::startOf(segment_)));
}

// base_ is where the entry's first sample lies in range coordinates. For position 5000, a segment
// starting at 1200 and an entry at 1000, base_ is 4800, so the segment's first sample (entry
// sample 200) falls at 5000.
void ExtremePairQuery::setEntry(const EntryFinder::Entry& entry) const {
    entry_ = entry;
    base_ = position_ - (audio::startOf(segment_) - entry.start);
}

// The lookup and its throw happen at the first call, not at construction.
std::pair<float, float> ExtremePairQuery::operator()(SampleRange range) const {
    if (entry_.data == nullptr) {
        const SampleCount start = audio::startOf(segment_);
        const ClipData* data = entryAtOrBefore(start, *representation_);
        if (data == nullptr) noEntryAtOrBefore(start, "getRepresentationExtremePair");
        setEntry(EntryFinder::entryOf(audio::startOf(data->clipSegment), *data));
    }
    return extremePairOf(entry_, base_, position_, audio::lengthOf(segment_), range);
}

ExtremePairQuery getRepresentationExtremePair(SampleCount position, const audio::Segment& segment,
                                              const WaveformRepresentation& representation) {
    return ExtremePairQuery(position, segment, representation);
}

ExtremePairQuery getRepresentationExtremePair(SampleCount position, const audio::Segment& segment,
                                              const WaveformRepresentation& representation, EntryFinder& finder) {
    return ExtremePairQuery(position, segment, representation, finder);
}

std::size_t bytesHeld(const WaveformRepresentation& representation) {
    std::size_t bytes = 0;
    for (const auto& [start, data] : representation) bytes += data.maxTree.bytesHeld() + data.minTree.bytesHeld();
    return bytes;
}

// Prints the number of levels only, not the levels themselves.
std::ostream& operator<<(std::ostream& out, const ClipData& data) {
    return out << "ClipData{" << data.clipSegment << ", max=" << data.maxTree << ", min=" << data.minTree
               << ", levels=" << data.levels.size() << '}';
}

}  // namespace tavren::screens::editing::view::waveform
