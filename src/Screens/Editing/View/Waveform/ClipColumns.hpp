#pragma once
// What a zoomed-out waveform pane draws for its clips, apart from colours and the pane's height: the
// renderer columns of each clip and the lowest and highest level it has in each of them, and, column by
// column, which clips meet there and the levels all of them cover together. Made once for the state the
// drawing depends on and kept while that state stays, so a frame that only moves a cursor costs no look-up
// in the representation however long the recording is.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "Audio/Segment.hpp"
#include "Audio/Segments.hpp"
#include "Screens/Editing/View/Waveform/Representation.hpp"
#include "Screens/Editing/View/Waveform/ViewModel.hpp"

namespace tavren::screens::editing::view::waveform {

/// The levels a vertical line of the trace spans in one renderer column, lowest first; levels that are no
/// number are already 0, as they are drawn.
struct LevelSpan {
    float lowest = 0.0F;
    float highest = 0.0F;
    friend bool operator==(const LevelSpan&, const LevelSpan&) = default;
};

/// One clip of the pane.
struct ClipRun {
    /// Its index among the pane's segments.
    SampleCount index = 0;
    /// Its first sample counted as the pane's pointer positions count (see clipStateFor).
    SampleCount position = 0;
    /// Its renderer columns; empty (0, -1) when it has no samples.
    PixelRange columns{0, -1};
    /// Index of its first column's span in the level spans.
    std::size_t firstSpan = 0;
};

/// The clips meeting in one renderer column: indexes firstClip .. lastClip; none when firstClip > lastClip.
struct ColumnClips {
    std::int64_t firstClip = 0;
    std::int64_t lastClip = -1;
    /// The union of their spans as disjoint spans, lowest first: spans[firstUnion .. firstUnion + unionCount).
    std::size_t firstUnion = 0;
    std::size_t unionCount = 0;
};

/// What a pane's segments draw over the columns of a zoomed-out (`Extremes`) view model.
class ClipColumns {
public:
    /// Makes the columns of `segments`, from `start`, over `model` on a display of the given density, in
    /// place of those held. Throws InvariantFailure for a zoomed-in model, and for a clip the representation
    /// holds no levels for (or no representation), as drawing it would; the columns held are then unusable
    /// until made again. `finder`: the representation's (one is made for the call where none is given).
    void make(const audio::Segments& segments, SampleCount start, const WaveformRepresentation* representation,
              const WaveformColumns& model, bool highDensity, EntryFinder* finder);

    /// The clips in order.
    [[nodiscard]] const std::vector<ClipRun>& clips() const { return clips_; }
    /// The segment of a clip.
    [[nodiscard]] const audio::Segment& segmentOf(const ClipRun& clip) const { return segments_[clip.index]; }
    /// A clip's span in each of its columns, left to right.
    [[nodiscard]] std::span<const LevelSpan> spansOf(const ClipRun& clip) const;
    /// Samples in the segments.
    [[nodiscard]] SampleCount totalLength() const { return totalLength_; }
    /// True when no clip's columns begin or end left of the previous clip's: the clips meeting in a column
    /// are then one run of consecutive clips, and `columns` says which.
    [[nodiscard]] bool ordered() const { return ordered_; }
    /// One entry per renderer column (when ordered).
    [[nodiscard]] const std::vector<ColumnClips>& columns() const { return columns_; }
    /// The union of every clip's span in a column (when ordered).
    [[nodiscard]] std::span<const LevelSpan> unionIn(const ColumnClips& column) const;
    /// The index of the first clip whose position lies after `position` (clips.size() when none).
    [[nodiscard]] std::size_t firstClipAfter(SampleCount position) const;

private:
    audio::Segments segments_;
    std::vector<ClipRun> clips_;
    std::vector<LevelSpan> spans_;
    SampleCount totalLength_ = 0;
    bool ordered_ = true;
    std::vector<ColumnClips> columns_;
    std::vector<LevelSpan> unions_;
};

/// The disjoint spans covering the same levels as `spans` (any order), lowest first: overlapping or touching
/// spans become one. Drawn in one colour, they paint the pixels the spans' lines paint.
void appendUnion(std::span<const LevelSpan> spans, std::vector<LevelSpan>& out);

/// The clip columns of the latest pane drawn. A pane's presenter keeps one for its pane, so its drawing
/// makes them anew only when the state they depend on changes: the segments, their start, the
/// representation, the view model's columns or the display's density. Pointer feedback, colours and the
/// pane's position and height take no part. Main thread only.
class ClipColumnsCache {
public:
    /// The columns for that state: the kept ones when it is the state they were made for.
    [[nodiscard]] const ClipColumns& columnsFor(const audio::Segments& segments, SampleCount start,
                                                const std::shared_ptr<const WaveformRepresentation>& representation,
                                                const WaveformColumns& model, bool highDensity);
    /// How often the columns were made: for the tests that the state named is the state used.
    [[nodiscard]] std::int64_t made() const { return made_; }

private:
    // The state the kept columns were made for.
    struct Source {
        audio::Segments segments;
        SampleCount start = 0;
        std::shared_ptr<const WaveformRepresentation> representation;
        WaveformColumns model;
        bool highDensity = false;
    };
    std::optional<Source> source_;  // none while the columns stand for no state
    ClipColumns columns_;
    // The entry index of the representation, kept across edits, zooms and resizes.
    std::shared_ptr<const WaveformRepresentation> indexed_;
    std::unique_ptr<EntryFinder> finder_;
    std::int64_t made_ = 0;
};

}  // namespace tavren::screens::editing::view::waveform
