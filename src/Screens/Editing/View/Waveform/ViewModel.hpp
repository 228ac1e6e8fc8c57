#pragma once
// The waveform view model: which samples each pixel column of the view shows, and the mapping
// between sample positions and pixel offsets.
#include <cmath>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "Audio/Segment.hpp"
#include "Audio/Segments.hpp"
#include "Primitive/Geometry.hpp"

namespace tavren::screens::editing::view::waveform {
using audio::SampleCount;
using primitive::Pixels;

/// A run of sample positions, both ends inclusive.
struct SampleRange {
    SampleCount first = 0;
    SampleCount last = 0;
    friend bool operator==(const SampleRange&, const SampleRange&) = default;
};
/// The samples one pixel column stands for.
using ColumnRange = SampleRange;

/// A run of pixel offsets, both ends inclusive.
struct PixelRange {
    Pixels first = 0;
    Pixels last = 0;
    friend bool operator==(const PixelRange&, const PixelRange&) = default;
};

/// Zoomed out (64 or more samples per column): each column's sample range, and the span asked for.
struct Extremes {
    std::vector<ColumnRange> columnRanges;
    SampleCount span = 0;
    friend bool operator==(const Extremes&, const Extremes&) = default;
};

/// Zoomed in: the first sample shown, how many are shown and across how many columns.
struct Samples {
    SampleCount start = 0;
    SampleCount span = 0;
    Pixels width = 0;
    friend bool operator==(const Samples&, const Samples&) = default;
};

/// What a waveform view draws across its pixel columns.
using WaveformColumns = std::variant<Extremes, Samples>;

/// Column ranges from left to right.
[[nodiscard]] inline const std::vector<ColumnRange>& columnRangesOf(const Extremes& m) { return m.columnRanges; }
/// The span the model was made for (samples).
[[nodiscard]] inline SampleCount extremesSpanOf(const Extremes& m) { return m.span; }
/// First sample shown.
[[nodiscard]] inline SampleCount samplesStartOf(const Samples& m) { return m.start; }
/// Number of samples shown.
[[nodiscard]] inline SampleCount samplesSpanOf(const Samples& m) { return m.span; }
/// Number of pixel columns.
[[nodiscard]] inline Pixels samplesWidthOf(const Samples& m) { return m.width; }

/// A view model with nothing to show.
inline const WaveformColumns emptyWaveformViewModel{Samples{0, 0, 0}};

/// The model for `span` samples from `start` across `width` columns; `Extremes` from 2 * blockFactor
/// samples per column on, with columns on a grid that depends only on span and width.
[[nodiscard]] WaveformColumns makeWaveformViewModel(Pixels width, SampleCount start, SampleCount span,
                                                    std::int64_t blockFactor);

/// The first sample shown (0 for `Extremes` without columns).
[[nodiscard]] SampleCount getStartingIndex(const WaveformColumns& model);

/// Index of the column holding `sample`, found from a proportional guess; none outside the columns.
[[nodiscard]] std::optional<Pixels> rangeContaining(SampleCount sample, SampleCount span,
                                                    std::span<const ColumnRange> columns);

/// The walk of `rangeContaining`: from column `index`, one column at a time towards `sample`.
[[nodiscard]] std::optional<Pixels> rangeContainingFrom(Pixels index, std::span<const ColumnRange> columns,
                                                        SampleCount sample);

/// The walk every look-up of a sample's column ends in (`rangeContainingFrom`, `ColumnWalk`): from column
/// `index` one column at a time towards `sample`, to the index of the column holding it, or to the first index
/// outside the columns where it lies beyond them (or where `index` does). An index rather than an optional:
/// the walk of a pane's clips then stays in registers.
[[nodiscard]] inline Pixels walkToColumn(Pixels index, std::span<const ColumnRange> columns, SampleCount sample) {
    // One comparison for both ends: a negative index is a huge size_t.
    while (static_cast<std::size_t>(index) < columns.size()) {
        const ColumnRange& column = columns[static_cast<std::size_t>(index)];
        if (sample < column.first) {
            --index;
        } else if (sample > column.last) {
            ++index;
        } else {
            break;
        }
    }
    return index;
}

/// Samples from the first column's first to the last column's last (0 for no columns).
[[nodiscard]] SampleCount columnsSampleCount(std::span<const ColumnRange> columns);

// ---- Coordinate mapping. Pixel offsets are physical (two per column) when highDPI is set. ----

/// Pixel offset at which `sample` is drawn, or none outside the model.
[[nodiscard]] std::optional<Pixels> sampleToPixelOffset(bool highDPI, SampleCount sample,
                                                        const WaveformColumns& model);

/// First and last pixel offset of a run of `length` samples whose first sample is at `start`.
/// A model that shows nothing (`Samples` with span or width 0) gives the empty range (0, -1).
[[nodiscard]] PixelRange runToPixelOffsets(bool highDPI, SampleCount length, SampleCount start,
                                           const WaveformColumns& model);

/// The physical pixel offsets of logical columns: two per column when highDPI is set.
[[nodiscard]] inline PixelRange physicalColumns(PixelRange logical, bool highDPI) {
    return highDPI ? PixelRange{2 * logical.first, 2 * logical.last + 1} : logical;
}

/// The logical columns of runs of samples over an `Extremes` model, as `runToPixelOffsets` gives them (which
/// uses one for each run): each end's column walked to (`walkToColumn`). Alone, the walk starts from the
/// proportional guess (`rangeContaining`). Following runs that mostly come one after another, over columns
/// that follow one another without a gap and hold the model's span (as `makeWaveformViewModel` makes them), it
/// starts from the column found last: there both starts find the same column, and a pass over a pane's clips
/// costs its clips and its columns rather than two 128-bit divisions a clip. Keeps a view of the model's
/// columns: the model must outlive it.
class ColumnWalk {
public:
    /// `following`: the runs asked for mostly follow one another (taken up only where the columns allow it).
    ColumnWalk(const Extremes& model, bool following)
        : columns_(model.columnRanges), span_(model.span), follows_(following && canFollow(model)) {}

    /// The columns of `length` samples from `start`: an end outside the columns falls back to the edge column
    /// on its side, a run with both ends outside them to the last column; without columns (-1, -1).
    [[nodiscard]] PixelRange runColumns(SampleCount length, SampleCount start);
    /// True when the walk starts from the column found last.
    [[nodiscard]] bool follows() const { return follows_; }

private:
    // True when the model's columns follow one another without a gap and hold its span.
    static bool canFollow(const Extremes& model);
    // The column holding `sample`, or an index outside the columns where none does.
    Pixels indexOf(SampleCount sample) {
        if (!follows_) return guessedIndexOf(sample, span_, columns_);
        // Columns without a gap: the walk from any column inside them finds the sample's.
        if (sample < columns_.front().first || sample > columns_.back().last) return -1;
        at_ = walkToColumn(at_, columns_, sample);
        return at_;
    }
    // The same from the proportional guess. Static, as are all the walk's calls that are not inline, so that
    // a walk kept beside other state in a caller's loop can stay in registers.
    [[nodiscard]] static Pixels guessedIndexOf(SampleCount sample, SampleCount span,
                                               std::span<const ColumnRange> columns);

    std::span<const ColumnRange> columns_;
    SampleCount span_ = 0;
    bool follows_ = false;
    Pixels at_ = 0;  // the column found last
};

inline PixelRange ColumnWalk::runColumns(SampleCount length, SampleCount start) {
    const auto n = static_cast<std::int64_t>(columns_.size());
    const Pixels f = indexOf(start);
    // length - 1 first: a run that ends at the range's last sample has no position after it.
    const Pixels l = indexOf(start + (length - 1));
    const bool hasFirst = static_cast<std::size_t>(f) < columns_.size();
    const bool hasLast = static_cast<std::size_t>(l) < columns_.size();
    if (hasFirst && hasLast) return {f, l};
    if (hasFirst) return {f, n - 1};
    if (hasLast) return {0, l};
    return {n - 1, n - 1};
}

/// First and last pixel offset of `segment`, whose first sample is at `start`: `runToPixelOffsets`
/// of its length; in `Extremes` mode ends outside the columns fall back to the edge columns.
[[nodiscard]] PixelRange segmentToPixelOffsets(bool highDPI, const audio::Segment& segment, SampleCount start,
                                               const WaveformColumns& model);

/// The half of a column's range that physical pixel `x` shows when highDPI is set; else the range.
[[nodiscard]] inline SampleRange maybeSplitRange(SampleRange range, bool highDPI, Pixels x) {
    if (!highDPI || range.first == range.last) return range;
    const std::int64_t h = (range.last - range.first) >> 1;
    if (x % 2 == 0) return {range.first, range.first + h};
    return {range.first + h + 1, range.last};
}

/// The sample under logical pixel column `x`, counted from the model's first sample (`getStartingIndex`).
/// `Samples`: span * x / width rounded to the nearest integer, halves to the even one, the product exact
/// however large (a huge width or pointer motion gives the nearest sample, never a wrapped or clamped one);
/// a negative x (left of the view) gives a sample before its start. `Extremes`: the offset of column x's
/// first sample. None at or past the last column, for a negative x over `Extremes`, for a model that shows
/// nothing, and for an offset beyond the 64-bit range.
[[nodiscard]] std::optional<SampleCount> sampleOffsetUnderColumn(Pixels x, const WaveformColumns& model);

/// The sample under logical pixel `x`: `getStartingIndex` plus `sampleOffsetUnderColumn`. None outside the
/// model, for a negative x, and for a position beyond the 64-bit range.
[[nodiscard]] std::optional<SampleCount> pixelOffsetToSample(Pixels x, const WaveformColumns& model);

/// The segment holding the sample `offset` samples after the sequence's first one (empty segments hold
/// none); none at or past the end, for a negative offset and for an empty sequence.
[[nodiscard]] std::optional<audio::Segment> segmentUnderSampleOffset(SampleCount offset,
                                                                     const audio::Segments& segments);

/// Samples the view moves when dragged by `d` logical pixels (positive d: towards earlier samples). `Samples`:
/// -span * d / width by the rule of `sampleOffsetUnderColumn`, a shift beyond the 64-bit range stopping at its
/// end. `Extremes`: the samples of the |d| columns passed over, at most all of them.
[[nodiscard]] SampleCount samplesToShift(Pixels d, const WaveformColumns& model);

/// Samples one horizontal wheel step scrolls: 4 % of `visible`, rounded down, signed by `step`.
[[nodiscard]] SampleCount samplesToScroll(SampleCount visible, std::int64_t step);

/// A level as it may become a pixel: NaN and infinities (float files) count as 0.
[[nodiscard]] inline float drawableLevel(float level) { return std::isfinite(level) ? level : 0.0F; }

std::ostream& operator<<(std::ostream& out, const SampleRange& range);
std::ostream& operator<<(std::ostream& out, const PixelRange& range);
std::ostream& operator<<(std::ostream& out, const WaveformColumns& model);

}  // namespace tavren::screens::editing::view::waveform
