#pragma once
// The display data of a loaded recording, built once while it loads: for every clip, the display level
// of each sample and two trees of 32-sample block extremes, keyed by the clip's start in the file.
#include <cstdint>
#include <algorithm>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "Audio/AudioData.hpp"
#include "Audio/Segment.hpp"
#include "Audio/Segments.hpp"
#include "Screens/Editing/View/Waveform/ExtremeTree.hpp"
#include "Screens/Editing/View/Waveform/Levels.hpp"
#include "ProgressReporter.hpp"
#include "Screens/Editing/View/Waveform/ViewModel.hpp"

namespace tavren::screens::editing::view::waveform {

/// One clip's entry.
struct ClipData {
    /// The clip as it stood when the representation was built.
    audio::Segment clipSegment;
    /// Tree over the block maxima of the levels.
    ExtremeTree maxTree;
    /// Tree over the block minima of the levels.
    ExtremeTree minTree;
    /// One display level per sample of the clip (-1 .. 1).
    DisplayLevels levels;
};
[[nodiscard]] inline const audio::Segment& clipSegmentOf(const ClipData& d) { return d.clipSegment; }
[[nodiscard]] inline const ExtremeTree& maxTreeOf(const ClipData& d) { return d.maxTree; }
[[nodiscard]] inline const ExtremeTree& minTreeOf(const ClipData& d) { return d.minTree; }
[[nodiscard]] inline const DisplayLevels& levelsOf(const ClipData& d) { return d.levels; }

/// Complete evaluation of an entry: entries are complete when built, so there is nothing to force.
inline void rnf(const ClipData&) {}

/// Clip start in the file -> that clip's entry; gaps have none. Built once, never changed.
using WaveformRepresentation = std::map<SampleCount, ClipData>;

/// Cancellation point: throws to stop the build. Called on the builder's thread at least every few
/// milliseconds while the build runs (each 16K samples when it runs on one thread).
using CancellationCheck = std::function<void()>;

/// Builds the representation of the clips (the segments at odd positions) of `audio`: reports 0.0,
/// then, in clip order, (clip start + length) / sample count after each clip is complete. Works on
/// `threads` threads (0: as many as the process may run on, machine::workerThreads) in the workers' scheduling
/// class, clips and 16K-sample chunks in parallel.
/// Throws NoMatchInRecordSelector for an odd-position InsertedGap and WaveformInvariantError for a
/// clip outside the audio.
[[nodiscard]] WaveformRepresentation makeWaveformRepresentation(std::shared_ptr<const audio::AudioData> audio,
                                                                const audio::Segments& segments, float floor,
                                                                const ProgressReporter& progress,
                                                                const CancellationCheck& checkCancelled = {},
                                                                unsigned threads = 0);

/// The visuals loading stage as a background operation's action: builds the representation with
/// `reporter` as its progress and its cancellation point. A background operation's reporter is the
/// only way to stop its action, so at each cancellation point it is handed the latest fraction again,
/// which leaves the progress it shows unchanged. Owns what it reads; the result is shared read-only
/// by everything that holds it (loaded-file output, editing state, every status).
[[nodiscard]] std::function<std::shared_ptr<const WaveformRepresentation>(const ProgressReporter&)> visualsStage(
    std::shared_ptr<const audio::AudioData> audio, audio::Segments segments, float floor);

/// The levels of `segment` (a clip or a piece of one) from the entry at or before its start; shares
/// storage. Throws for an InsertedGap, a missing entry, or a segment outside its entry's levels.
[[nodiscard]] DisplayLevels getRepresentationSamples(const audio::Segment& segment,
                                                     const WaveformRepresentation& representation);

/// Finds entries by a binary search over a flat copy of the representation's keys: at most a logarithm of
/// the number of entries, and constant time for the entry found last or the one after it, as the clips of
/// a pane ask from left to right. Beside each key it keeps the extremes of the entry's whole clip, so that a
/// range holding them is answered without reading the entry (which lies wherever the map put it). Made in
/// time linear in the entries, so it is made once per representation and kept. The representation must
/// outlive it.
class EntryFinder {
public:
    /// One entry as the finder keeps it.
    struct Entry {
        /// Its key: the first sample of its clip.
        SampleCount start = 0;
        const ClipData* data = nullptr;
        /// The blocks that hold the extremes of the entry's trees, and their values (see
        /// ExtremeTree::extremeBlock): the lowest level over blocks lo..hi is `lowest` whenever
        /// lo <= lowestBlock <= hi, and likewise the highest.
        std::int32_t lowestBlock = -1;
        std::int32_t highestBlock = -1;
        float lowest = 0.0F;
        float highest = 0.0F;
    };
    /// What the finder keeps of the entry `data` under `key`.
    [[nodiscard]] static Entry entryOf(SampleCount key, const ClipData& data);

    explicit EntryFinder(const WaveformRepresentation& representation);
    /// The entry with the greatest key at or before `start`, or nullptr when there is none.
    [[nodiscard]] const Entry* find(SampleCount start) {
        // The entry found last, or the next one: a pane's clips mostly follow one another in the file.
        const std::size_t n = entries_.size();
        for (std::size_t i = last_; i < n && i <= last_ + 1; ++i) {
            if (entries_[i].start <= start && (i + 1 == n || entries_[i + 1].start > start)) {
                last_ = i;
                return &entries_[i];
            }
        }
        return search(start);
    }
    /// The same; throws WaveformInvariantError when there is none.
    [[nodiscard]] const Entry& entryFor(SampleCount start) {
        const Entry* entry = find(start);
        if (entry == nullptr) noEntry(start);
        return *entry;
    }
    /// Its data.
    [[nodiscard]] const ClipData* entryAtOrBefore(SampleCount start) {
        const Entry* entry = find(start);
        return entry != nullptr ? entry->data : nullptr;
    }

private:
    const Entry* search(SampleCount start);
    [[noreturn]] static void noEntry(SampleCount start);

    std::vector<Entry> entries_;  // ascending keys
    std::size_t last_ = 0;        // index of the entry found last
};

/// (lowest, highest) over the blocks of `entry` that `range` touches, the range clamped to a segment of
/// `length` samples that lies from `position` on in the range's coordinates, where the entry's first sample
/// lies at `base`; (0, 0) when no block. The whole clip's extremes are read from the entry as the finder keeps
/// it when the range holds their blocks (as it does for most clips of a zoomed-out pane), else from its trees.
[[nodiscard]] inline std::pair<float, float> extremePairOf(const EntryFinder::Entry& entry, SampleCount base,
                                                           SampleCount position, SampleCount length,
                                                           SampleRange range) {
    const SampleCount first = std::max(range.first, position);
    const SampleCount last = std::min(range.last, position + (length - 1));  // a clip may end at the last position
    const SampleCount lo = (first - base) >> 5;  // arithmetic shift: floor division by the block size
    const SampleCount hi = (last - base) >> 5;
    // A range holding the block of a whole clip's extreme has that extreme: what the tree itself answers first.
    const auto holds = [&](std::int64_t block) { return lo <= block && block <= hi; };
    return {holds(entry.lowestBlock) ? entry.lowest : entry.data->minTree.extremeOver(lo, hi),
            holds(entry.highestBlock) ? entry.highest : entry.data->maxTree.extremeOver(lo, hi)};
}

/// The lowest and highest level over the blocks that a range of positions touches within one segment.
/// Finds its entry at first use (and throws there for an InsertedGap or a missing entry). The
/// representation must outlive it.
class ExtremePairQuery {
public:
    /// position: where the segment's first sample lies in the coordinates of the ranges asked.
    ExtremePairQuery(SampleCount position, audio::Segment segment, const WaveformRepresentation& representation);
    /// The same, its entry found by `finder` at once (throwing there for an InsertedGap or a missing entry).
    ExtremePairQuery(SampleCount position, audio::Segment segment, const WaveformRepresentation& representation,
                     EntryFinder& finder);
    /// (lowest, highest) over the blocks of the range clamped to the segment; (0, 0) when no block.
    [[nodiscard]] std::pair<float, float> operator()(SampleRange range) const;

private:
    void setEntry(const EntryFinder::Entry& entry) const;

    SampleCount position_;
    audio::Segment segment_;
    const WaveformRepresentation* representation_;
    mutable EntryFinder::Entry entry_;  // none (no data) until found
    mutable SampleCount base_ = 0;
};

/// A query function for the segment whose first sample is at `position`; does no work itself.
[[nodiscard]] ExtremePairQuery getRepresentationExtremePair(SampleCount position, const audio::Segment& segment,
                                                            const WaveformRepresentation& representation);
/// The same, its entry found at once by `finder`.
[[nodiscard]] ExtremePairQuery getRepresentationExtremePair(SampleCount position, const audio::Segment& segment,
                                                            const WaveformRepresentation& representation,
                                                            EntryFinder& finder);

/// Heap bytes held by the trees of every entry (levels are computed, not stored).
[[nodiscard]] std::size_t bytesHeld(const WaveformRepresentation& representation);

std::ostream& operator<<(std::ostream& out, const ClipData& data);

}  // namespace tavren::screens::editing::view::waveform
