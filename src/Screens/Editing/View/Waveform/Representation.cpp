#include "Screens/Editing/View/Waveform/Representation.hpp"

#include <algorithm>
#include <atomic>
#include <limits>
#include <type_traits>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <ostream>
#include <sstream>
#include <thread>

#include "Audio/AudioSample.hpp"
#include "Audio/Decibel.hpp"

namespace tavren::screens::editing::view::waveform {
namespace {

using audio::AudioSampleType;

// Work is handed out, and cancellation checked, in chunks of this many blocks (64K samples).
constexpr SampleCount blocksPerChunk = 2048;

template <typename T>
std::size_t tableIndex(T value) {
    if constexpr (std::is_same_v<T, std::int16_t>) {
        return static_cast<std::size_t>(static_cast<std::int32_t>(value) + 32768);
    } else {
        return static_cast<std::size_t>(value);
    }
}

template <typename T>
std::vector<float> levelTable(float floor) {
    constexpr std::int32_t lowest = std::numeric_limits<T>::min();
    constexpr std::int32_t highest = std::numeric_limits<T>::max();
    std::vector<float> table;
    table.reserve(static_cast<std::size_t>(highest - lowest + 1));
    for (std::int32_t v = lowest; v <= highest; ++v) {
        table.push_back(audio::scaleForDisplay(audio::AudioSample<T>::dBFS(static_cast<T>(v)), floor));
    }
    return table;
}

// The running comparisons of a block's levels (see makeBlockExtremes), both sides in one pass.
struct RunningExtremes {
    float highest;
    float lowest;
    explicit RunningExtremes(float first) : highest(first), lowest(first) {}
    void add(float level) {
        if (level >= highest) highest = level;
        if (!(level >= lowest)) lowest = level;
    }
};

void checkRange(const LevelSource& source, SampleCount first, SampleCount count) {
    const SampleCount total = source.audio().numberOfSamplesIn();
    if (first < 0 || count < 0 || first > total || count > total - first) {
        throw audio::IndexOutOfBounds(first < 0 || first >= total ? first : total, total);
    }
}

// Block extremes of file samples [first, first + count) into maxima/minima from element 0 on.
template <typename T>
void tableBlockExtremes(const LevelSource& source, SampleCount first, SampleCount count, float* maxima,
                        float* minima) {
    const std::vector<float>& table = source.table();
    audio::fillWithRun<T>(0, source.audio(), audio::Clip{first, count}, [&](std::span<const T> samples) {
        const std::size_t n = samples.size();
        for (std::size_t b = 0, i = 0; i < n; ++b, i += samplesPerBlock) {
            const std::size_t end = std::min(n, i + samplesPerBlock);
            if (source.tableMonotone()) {
                // The table never falls, so the extreme level is the level of the extreme sample value.
                T high = samples[i];
                T low = samples[i];
                for (std::size_t k = i + 1; k < end; ++k) {
                    high = std::max(high, samples[k]);
                    low = std::min(low, samples[k]);
                }
                maxima[b] = table[tableIndex(high)];
                minima[b] = table[tableIndex(low)];
            } else {
                RunningExtremes running(table[tableIndex(samples[i])]);
                for (std::size_t k = i + 1; k < end; ++k) running.add(table[tableIndex(samples[k])]);
                maxima[b] = running.highest;
                minima[b] = running.lowest;
            }
        }
    });
}

void blockExtremes(const LevelSource& source, SampleCount first, SampleCount count, float* maxima, float* minima) {
    switch (source.audio().sampleTypeOf()) {
        case AudioSampleType::Word8:
            tableBlockExtremes<std::uint8_t>(source, first, count, maxima, minima);
            return;
        case AudioSampleType::Int16:
            tableBlockExtremes<std::int16_t>(source, first, count, maxima, minima);
            return;
        case AudioSampleType::Int24:
        case AudioSampleType::Int32:
        case AudioSampleType::Float:
            break;
    }
    float levels[samplesPerBlock];
    for (SampleCount offset = 0, b = 0; offset < count; offset += samplesPerBlock, ++b) {
        const SampleCount n = std::min(samplesPerBlock, count - offset);
        source.levelsInto(first + offset, std::span<float>(levels, static_cast<std::size_t>(n)));
        RunningExtremes running(levels[0]);
        for (SampleCount k = 1; k < n; ++k) running.add(levels[k]);
        maxima[b] = running.highest;
        minima[b] = running.lowest;
    }
}

// One clip's work in progress.
struct ClipWork {
    audio::Segment segment;
    SampleCount start = 0;
    SampleCount count = 0;  // levels: max(0, length)
    std::vector<float> maxima;
    std::vector<float> minima;
    ExtremeTree maxTree;
    ExtremeTree minTree;
    // Guarded by the build's mutex when threads run.
    SampleCount chunksLeft = 0;
    int treesLeft = 2;
    bool done = false;
};

struct Chunk {
    std::size_t clip;
    SampleCount firstBlock;
    SampleCount blockCount;
};

void computeChunk(const LevelSource& source, ClipWork& clip, const Chunk& chunk) {
    const SampleCount first = chunk.firstBlock * samplesPerBlock;
    const SampleCount count = std::min(chunk.blockCount * samplesPerBlock, clip.count - first);
    const auto b = static_cast<std::size_t>(chunk.firstBlock);
    blockExtremes(source, clip.start + first, count, clip.maxima.data() + b, clip.minima.data() + b);
}

void buildTree(ClipWork& clip, Above above, const std::function<void()>& cancellationPoint) {
    if (above == Above::Greater) {
        clip.maxTree = makeExtremeTree(above, std::move(clip.maxima), cancellationPoint, blocksPerChunk);
    } else {
        clip.minTree = makeExtremeTree(above, std::move(clip.minima), cancellationPoint, blocksPerChunk);
    }
}

// Thrown inside a worker when the build is being stopped; never leaves the worker.
struct WorkStopped {};

// The parallel build: workers take tree tasks first, else the next chunk in clip order, so clips
// complete roughly in order; the calling thread reports each clip once it and all before it are done.
class ParallelBuild {
public:
    ParallelBuild(const LevelSource& source, std::vector<ClipWork>& clips, std::vector<Chunk> chunks)
        : source_(source), clips_(clips), chunks_(std::move(chunks)) {}

    ~ParallelBuild() { stopAndJoin(); }

    void start(unsigned threads) {
        for (unsigned t = 0; t < threads; ++t) workers_.emplace_back([this] { work(); });
    }

    // Waits until clip i is done, calling `checkCancelled` every few milliseconds meanwhile.
    // Rethrows a worker's failure.
    void waitFor(std::size_t i, const CancellationCheck& checkCancelled) {
        std::unique_lock lock(mutex_);
        while (!clips_[i].done && !error_) {
            doneChanged_.wait_for(lock, std::chrono::milliseconds(5));
            if (!clips_[i].done && !error_ && checkCancelled) {
                lock.unlock();
                checkCancelled();
                lock.lock();
            }
        }
        if (error_) {
            const auto error = error_;
            lock.unlock();
            stopAndJoin();
            std::rethrow_exception(error);
        }
    }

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
        const std::function<void()> cancellationPoint = [this] {
            if (stopFlag_.load(std::memory_order_relaxed)) throw WorkStopped{};
        };
        std::unique_lock lock(mutex_);
        while (!stop_) {
            if (!trees_.empty()) {
                const TreeTask task = trees_.front();
                trees_.pop_front();
                lock.unlock();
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
                if (!run([&] { computeChunk(source_, clips_[chunk.clip], chunk); })) return;
                lock.lock();
                --chunksRunning_;
                if (--clips_[chunk.clip].chunksLeft == 0) {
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
    const std::vector<Chunk> chunks_;
    std::mutex mutex_;
    std::condition_variable workChanged_;
    std::condition_variable doneChanged_;
    std::deque<TreeTask> trees_;
    std::size_t nextChunk_ = 0;
    std::size_t chunksRunning_ = 0;
    bool stop_ = false;
    std::atomic<bool> stopFlag_{false};
    std::exception_ptr error_;
    std::vector<std::thread> workers_;
};

const ClipData* entryAtOrBefore(SampleCount start, const WaveformRepresentation& representation) {
    auto it = representation.upper_bound(start);
    if (it == representation.begin()) return nullptr;
    return &std::prev(it)->second;
}

}  // namespace

LevelSource::LevelSource(std::shared_ptr<const audio::AudioData> audio, float floor)
    : audio_(std::move(audio)), floor_(floor) {
    if (!audio_) throw WaveformInvariantError("LevelSource: no audio");
    switch (audio_->sampleTypeOf()) {
        case AudioSampleType::Word8:
            table_ = levelTable<std::uint8_t>(floor);
            break;
        case AudioSampleType::Int16:
            table_ = levelTable<std::int16_t>(floor);
            break;
        case AudioSampleType::Int24:
        case AudioSampleType::Int32:
        case AudioSampleType::Float:
            break;
    }
    tableMonotone_ = !table_.empty() && std::is_sorted(table_.begin(), table_.end());
}

float LevelSource::levelAt(SampleCount position) const {
    float level = 0.0F;
    levelsInto(position, std::span<float>(&level, 1));
    return level;
}

void LevelSource::levelsInto(SampleCount first, std::span<float> out) const {
    const auto count = static_cast<SampleCount>(out.size());
    checkRange(*this, first, count);
    if (count == 0) return;
    auto fromTable = [&](auto samples) {
        for (std::size_t k = 0; k < samples.size(); ++k) out[k] = table_[tableIndex(samples[k])];
    };
    switch (audio_->sampleTypeOf()) {
        case AudioSampleType::Word8:
            audio::fillWithRun<std::uint8_t>(0, *audio_, audio::Clip{first, count}, fromTable);
            return;
        case AudioSampleType::Int16:
            audio::fillWithRun<std::int16_t>(0, *audio_, audio::Clip{first, count}, fromTable);
            return;
        case AudioSampleType::Int24:
        case AudioSampleType::Int32:
        case AudioSampleType::Float:
            for (SampleCount k = 0; k < count; ++k) {
                out[static_cast<std::size_t>(k)] = audio::scaleForDisplay(audio_->dBFSAt(first + k), floor_);
            }
            return;
    }
}

DisplayLevels::DisplayLevels(std::shared_ptr<const LevelSource> source, SampleCount first, SampleCount count)
    : source_(std::move(source)), first_(first), count_(count) {
    if (count_ < 0 || (count_ > 0 && !source_)) throw WaveformInvariantError("DisplayLevels: invalid run");
}

float DisplayLevels::operator[](SampleCount k) const {
    if (k < 0 || k >= count_) throw audio::IndexOutOfBounds(k, count_);
    return source_->levelAt(first_ + k);
}

void DisplayLevels::copyTo(std::span<float> out) const {
    if (static_cast<SampleCount>(out.size()) != count_) {
        throw WaveformInvariantError("DisplayLevels::copyTo: output size differs from the number of levels");
    }
    if (count_ > 0) source_->levelsInto(first_, out);
}

std::vector<float> DisplayLevels::toVector() const {
    std::vector<float> levels(static_cast<std::size_t>(count_));
    copyTo(levels);
    return levels;
}

DisplayLevels DisplayLevels::slice(SampleCount offset, SampleCount count) const {
    if (offset < 0 || count < 0 || offset > count_ || count > count_ - offset) {
        std::ostringstream message;
        message << "levels outside the entry (offset " << offset << ", count " << count << ", levels " << count_
                << ')';
        throw WaveformInvariantError(message.str());
    }
    return DisplayLevels(source_, first_ + offset, count);
}

WaveformRepresentation makeWaveformRepresentation(std::shared_ptr<const audio::AudioData> audio,
                                                  const audio::Segments& segments, float floor,
                                                  const ProgressReporter& progress,
                                                  const CancellationCheck& checkCancelled, unsigned threads) {
    if (progress) progress(0.0F);
    const auto source = std::make_shared<const LevelSource>(std::move(audio), floor);
    const SampleCount total = source->audio().numberOfSamplesIn();

    std::vector<ClipWork> clips;
    std::vector<Chunk> chunks;
    for (SampleCount i = 1; i < segments.size(); i += 2) {
        ClipWork clip;
        clip.segment = segments[i];
        clip.start = audio::startOf(clip.segment);
        clip.count = std::max<SampleCount>(0, audio::lengthOf(clip.segment));
        if (clip.start < 0 || clip.start > total || clip.count > total - clip.start) {
            std::ostringstream message;
            message << "makeWaveformRepresentation: segment " << i << " lies outside the " << total << " samples";
            throw WaveformInvariantError(message.str());
        }
        const SampleCount blocks = (clip.count + samplesPerBlock - 1) / samplesPerBlock;
        clip.maxima.resize(static_cast<std::size_t>(blocks));
        clip.minima.resize(static_cast<std::size_t>(blocks));
        for (SampleCount b = 0; b < blocks; b += blocksPerChunk) {
            chunks.push_back({clips.size(), b, std::min(blocksPerChunk, blocks - b)});
            ++clip.chunksLeft;
        }
        if (clip.chunksLeft == 0) clip.done = true;  // no levels: both trees stay empty
        clips.push_back(std::move(clip));
    }

    WaveformRepresentation representation;
    auto finish = [&](ClipWork& clip) {
        representation.insert_or_assign(
            clip.start, ClipData{clip.segment, std::move(clip.maxTree), std::move(clip.minTree),
                                 DisplayLevels(source, clip.start, clip.count)});
        if (progress) {
            progress(static_cast<float>(clip.start + audio::lengthOf(clip.segment)) / static_cast<float>(total));
        }
    };

    const unsigned workers =
        static_cast<unsigned>(std::min<std::size_t>(threads != 0 ? threads : std::max(1U, std::thread::hardware_concurrency()), chunks.size()));
    if (workers <= 1) {
        std::size_t next = 0;
        for (auto& clip : clips) {
            for (; next < chunks.size() && &clips[chunks[next].clip] == &clip; ++next) {
                if (checkCancelled) checkCancelled();
                computeChunk(*source, clip, chunks[next]);
            }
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
    for (std::size_t i = 0; i < clips.size(); ++i) {
        build.waitFor(i, checkCancelled);
        finish(clips[i]);
    }
    return representation;
}

std::function<WaveformRepresentation(const ProgressReporter&)> visualsStage(
    std::shared_ptr<const audio::AudioData> audio, audio::Segments segments, float floor) {
    return [audio = std::move(audio), segments = std::move(segments), floor](const ProgressReporter& reporter) {
        float latest = 0.0F;
        return makeWaveformRepresentation(
            audio, segments, floor,
            [&](float fraction) {
                reporter(fraction);
                latest = fraction;
            },
            [&] { reporter(latest); });
    };
}

DisplayLevels getRepresentationSamples(const audio::Segment& segment, const WaveformRepresentation& representation) {
    const SampleCount start = audio::startOf(segment);
    const ClipData* entry = entryAtOrBefore(start, representation);
    if (entry == nullptr) {
        std::ostringstream message;
        message << "getRepresentationSamples: no waveform entry at or before sample " << start;
        throw WaveformInvariantError(message.str());
    }
    return entry->levels.slice(start - audio::startOf(entry->clipSegment), audio::lengthOf(segment));
}

ExtremePairQuery::ExtremePairQuery(SampleCount position, audio::Segment segment,
                                   const WaveformRepresentation& representation)
    : position_(position), segment_(segment), representation_(&representation) {}

std::pair<float, float> ExtremePairQuery::operator()(SampleRange range) const {
    if (entry_ == nullptr) {
        const SampleCount start = audio::startOf(segment_);
        entry_ = entryAtOrBefore(start, *representation_);
        if (entry_ == nullptr) {
            std::ostringstream message;
            message << "getRepresentationExtremePair: no waveform entry at or before sample " << start;
            throw WaveformInvariantError(message.str());
        }
        base_ = position_ - (start - audio::startOf(entry_->clipSegment));
    }
    const SampleCount first = std::max(range.first, position_);
    const SampleCount last = std::min(range.last, position_ + audio::lengthOf(segment_) - 1);
    const SampleCount lo = (first - base_) >> 5;  // arithmetic shift: floor division by the block size
    const SampleCount hi = (last - base_) >> 5;
    return {entry_->minTree.extremeOver(lo, hi), entry_->maxTree.extremeOver(lo, hi)};
}

ExtremePairQuery getRepresentationExtremePair(SampleCount position, const audio::Segment& segment,
                                              const WaveformRepresentation& representation) {
    return ExtremePairQuery(position, segment, representation);
}

std::size_t bytesHeld(const WaveformRepresentation& representation) {
    std::size_t bytes = 0;
    for (const auto& [start, data] : representation) bytes += data.maxTree.bytesHeld() + data.minTree.bytesHeld();
    return bytes;
}

std::ostream& operator<<(std::ostream& out, const ClipData& data) {
    return out << "ClipData{" << data.clipSegment << ", max=" << data.maxTree << ", min=" << data.minTree
               << ", levels=" << data.levels.size() << '}';
}

}  // namespace tavren::screens::editing::view::waveform
