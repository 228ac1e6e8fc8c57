#pragma once
// The display data of a loaded recording, built once while it loads: for every clip, the display level
// of each sample and two trees of 32-sample block extremes, keyed by the clip's start in the file.
#include <cstdint>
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
#include "Screens/Editing/View/Waveform/ViewModel.hpp"

namespace tavren::screens::editing::view::waveform {

using audio::SampleCount;

/// Display levels of a file's samples, computed on demand (8- and 16-bit samples through a table of
/// every value's level), each bit-identical to scaleForDisplay(dBFSAt(i), floor). Shared, immutable.
class LevelSource {
public:
    /// floor: negative dB, the level 0 line.
    LevelSource(std::shared_ptr<const audio::AudioData> audio, float floor);
    /// Level of file sample `position` (IndexOutOfBounds outside the samples).
    [[nodiscard]] float levelAt(SampleCount position) const;
    /// Levels of the file samples from `first` on, one per element of `out`.
    void levelsInto(SampleCount first, std::span<float> out) const;
    /// The level of every sample value in value order (8- and 16-bit audio), else empty.
    [[nodiscard]] const std::vector<float>& table() const { return table_; }
    /// True when the table never falls, so a block's extreme level is the level of its extreme sample.
    [[nodiscard]] bool tableMonotone() const { return tableMonotone_; }
    [[nodiscard]] const audio::AudioData& audio() const { return *audio_; }
    [[nodiscard]] float floor() const { return floor_; }

private:
    std::shared_ptr<const audio::AudioData> audio_;
    float floor_;
    std::vector<float> table_;
    bool tableMonotone_ = false;
};

/// A run of display levels: one per sample of a clip or of a piece of one. Shares its source; copying
/// copies a pointer and two counts.
class DisplayLevels {
public:
    DisplayLevels() = default;
    /// The levels of file samples first .. first + count - 1.
    DisplayLevels(std::shared_ptr<const LevelSource> source, SampleCount first, SampleCount count);
    /// Number of levels.
    [[nodiscard]] SampleCount size() const { return count_; }
    [[nodiscard]] bool empty() const { return count_ == 0; }
    /// Level k (0 <= k < size(); IndexOutOfBounds otherwise).
    [[nodiscard]] float operator[](SampleCount k) const;
    /// All levels into `out`, which holds exactly size() elements.
    void copyTo(std::span<float> out) const;
    /// All levels as a new array.
    [[nodiscard]] std::vector<float> toVector() const;
    /// `count` levels from `offset`, sharing the source; throws WaveformInvariantError when outside.
    [[nodiscard]] DisplayLevels slice(SampleCount offset, SampleCount count) const;
    /// File position of level 0.
    [[nodiscard]] SampleCount firstPosition() const { return first_; }

private:
    std::shared_ptr<const LevelSource> source_;
    SampleCount first_ = 0;
    SampleCount count_ = 0;
};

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

/// Receives the fraction done (0 .. 1), on the builder's thread; may throw to cancel.
using ProgressReporter = std::function<void(float)>;
/// Cancellation point: throws to stop the build. Called on the builder's thread at least every few
/// milliseconds while the build runs (each 64K samples when it runs on one thread).
using CancellationCheck = std::function<void()>;

/// Builds the representation of the clips (the segments at odd positions) of `audio`: reports 0.0,
/// then, in clip order, (clip start + length) / sample count after each clip is complete. Works on
/// `threads` threads (0: one per core), clips and 64K-sample chunks in parallel.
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
/// which leaves the progress it shows unchanged. Owns what it reads.
[[nodiscard]] std::function<WaveformRepresentation(const ProgressReporter&)> visualsStage(
    std::shared_ptr<const audio::AudioData> audio, audio::Segments segments, float floor);

/// The levels of `segment` (a clip or a piece of one) from the entry at or before its start; shares
/// storage. Throws for an InsertedGap, a missing entry, or a segment outside its entry's levels.
[[nodiscard]] DisplayLevels getRepresentationSamples(const audio::Segment& segment,
                                                     const WaveformRepresentation& representation);

/// The lowest and highest level over the blocks that a range of positions touches within one segment.
/// Finds its entry at first use (and throws there for an InsertedGap or a missing entry). The
/// representation must outlive it.
class ExtremePairQuery {
public:
    /// position: where the segment's first sample lies in the coordinates of the ranges asked.
    ExtremePairQuery(SampleCount position, audio::Segment segment, const WaveformRepresentation& representation);
    /// (lowest, highest) over the blocks of the range clamped to the segment; (0, 0) when no block.
    [[nodiscard]] std::pair<float, float> operator()(SampleRange range) const;

private:
    SampleCount position_;
    audio::Segment segment_;
    const WaveformRepresentation* representation_;
    mutable const ClipData* entry_ = nullptr;
    mutable SampleCount base_ = 0;
};

/// A query function for the segment whose first sample is at `position`; does no work itself.
[[nodiscard]] ExtremePairQuery getRepresentationExtremePair(SampleCount position, const audio::Segment& segment,
                                                            const WaveformRepresentation& representation);

/// Heap bytes held by the trees of every entry (levels are computed, not stored).
[[nodiscard]] std::size_t bytesHeld(const WaveformRepresentation& representation);

std::ostream& operator<<(std::ostream& out, const ClipData& data);

}  // namespace tavren::screens::editing::view::waveform
