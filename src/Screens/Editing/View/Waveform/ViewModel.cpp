/*
 * Converts between samples and pixel columns for a waveform view held as one of two models.
 * Samples maps proportionally and is used when columns would hold fewer than 2 * blockFactor
 * samples. Extremes lists each column's sample range. makeWaveformViewModel picks the model, and
 * the other functions visit the variant to map samples to pixels, pixels to samples, and drags or
 * scrolls to sample shifts. Extremes columns repeat one pattern over every run of `span` samples
 * that starts at a multiple of `span`, so where a column's boundaries fall depends only on the
 * sample modulo span.
 */
#include "Screens/Editing/View/Waveform/ViewModel.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

#include "Audio/Cursor.hpp"
#include "Overloaded.hpp"
#include "TESK/Internal/Util.hpp"

namespace tavren::screens::editing::view::waveform {
namespace {
using tesk::internal::floorDiv;

// Nearest integer with exact halves going to the even neighbour (the default rounding mode).
std::int64_t roundToNearest(double value) { return static_cast<std::int64_t>(std::nearbyint(value)); }

// A Samples model from which pixels can be computed without dividing by zero.
bool showsSamples(const Samples& m) { return m.span > 0 && m.width > 0; }

// The first power of two beyond the 64-bit range; its negation is the range's lowest value.
const double twoToThe63 = std::ldexp(1.0, 63);

// Casting a double outside this range to a 64-bit integer is undefined, so results are checked
// with this first.
bool inInt64Range(double value) { return value >= -twoToThe63 && value < twoToThe63; }

// The one rule by which logical columns of a `Samples` model become samples (a pointer's column, a drag's
// motion): span * x / width to the nearest integer, halves to the even one, for width > 0. The product is made
// in 128 bits, where it cannot overflow (x may be the negation of the lowest 64-bit value); converted to double
// it is the 64-bit product converted whenever that one fits. The result may lie beyond the 64-bit range.
double samplesAcrossColumns(SampleCount span, __int128 x, Pixels width) {
    return std::nearbyint(static_cast<double>(static_cast<__int128>(span) * x) / static_cast<double>(width));
}

// The walk from the proportional guess; -1 where the guess lies outside the columns.
Pixels walkFromGuess(SampleCount sample, SampleCount span, std::span<const ColumnRange> columns) {
    if (columns.empty() || span <= 0) return -1;
    const auto n = static_cast<__int128>(columns.size());
    // The column the sample would fall in if all columns were equally wide. With columns [22,24]
    // [25,27] [28,29] [30,31] and span 10, sample 27 gives floor(5 * 4 / 10) = 2, while it lies in
    // column 1, so the guess is only a start for walkToColumn.
    const __int128 guess = floorDiv<__int128>((static_cast<__int128>(sample) - columns.front().first) * n, span);
    if (guess < 0 || guess >= n) return -1;
    return walkToColumn(static_cast<std::int64_t>(guess), columns, sample);
}

// The index of a column, none where it lies outside the columns.
std::optional<Pixels> ifAColumn(Pixels index, std::span<const ColumnRange> columns) {
    if (index < 0 || index >= static_cast<std::int64_t>(columns.size())) return std::nullopt;
    return index;
}

}  // namespace

WaveformColumns makeWaveformViewModel(Pixels width, SampleCount start, SampleCount span, std::int64_t blockFactor) {
    // The product is formed in 128 bits so it cannot overflow.
    if (static_cast<__int128>(span) < static_cast<__int128>(2) * blockFactor * width) {
        return Samples{start, span, width};
    }
    Extremes model;
    model.span = span;
    // A non-positive width gives an Extremes model with its span but no columns.
    if (width <= 0) return model;
    // Here span >= 2 * blockFactor * width > 0.
    const std::int64_t perColumn = span / width;
    const std::int64_t extra = span % width;
    // The pattern over samples 0..span-1: column 0 holds perColumn samples, columns 1..extra one more.
    std::vector<ColumnRange> pattern(static_cast<std::size_t>(width));
    std::int64_t first = 0;
    for (std::int64_t j = 0; j < width; ++j) {
        const std::int64_t length = (j >= 1 && j <= extra) ? perColumn + 1 : perColumn;
        pattern[static_cast<std::size_t>(j)] = {first, first + length - 1};
        first += length;
    }
    // Floor modulo keeps m in 0 .. span - 1 for a negative start: start -3 with span 10 gives m 7
    // and base -10.
    const auto m = static_cast<std::int64_t>(start - floorDiv<__int128>(start, span) * span);
    const std::int64_t base = start - m;
    std::size_t k = 0;
    while (pattern[k].last < m) ++k;  // the last pattern column ends at span - 1 >= m
    model.columnRanges.reserve(pattern.size());
    // The columns start at the pattern column that holds `start` and wrap into the next period.
    // For start 23 (m 3, base 20) this gives [22,24] [25,27] [28,29] [30,31], so the first column
    // can begin before `start`.
    for (std::size_t j = k; j < pattern.size(); ++j) {
        model.columnRanges.push_back({pattern[j].first + base, pattern[j].last + base});
    }
    for (std::size_t j = 0; j < k; ++j) {
        model.columnRanges.push_back({pattern[j].first + base + span, pattern[j].last + base + span});
    }
    return model;
}

// For Extremes this is the first column's first sample, which can lie before the start the model
// was made from (22 for start 23).
SampleCount getStartingIndex(const WaveformColumns& model) {
    return std::visit(Overloaded{[](const Samples& s) { return s.start; },
                                 [](const Extremes& e) {
                                     return e.columnRanges.empty() ? std::int64_t{0} : e.columnRanges.front().first;
                                 }},
                      model);
}

std::optional<Pixels> rangeContaining(SampleCount sample, SampleCount span, std::span<const ColumnRange> columns) {
    return ifAColumn(walkFromGuess(sample, span, columns), columns);
}

std::optional<Pixels> rangeContainingFrom(Pixels index, std::span<const ColumnRange> columns, SampleCount sample) {
    return ifAColumn(walkToColumn(index, columns, sample), columns);
}

SampleCount columnsSampleCount(std::span<const ColumnRange> columns) {
    return columns.empty() ? 0 : columns.back().last - columns.front().first + 1;
}

std::optional<Pixels> sampleToPixelOffset(bool highDPI, SampleCount sample, const WaveformColumns& model) {
    const std::optional<std::int64_t> x = std::visit(
        Overloaded{[&](const Samples& s) -> std::optional<std::int64_t> {
                       if (!showsSamples(s) || sample < s.start || sample - s.start >= s.span) return std::nullopt;
                       // Proportional, rounded half to even: start 100, span 50, width 200 and
                       // sample 110 give 40, doubled to 80 for high DPI.
                       return roundToNearest(static_cast<double>(sample - s.start) / static_cast<double>(s.span) *
                                             static_cast<double>(s.width));
                   },
                   [&](const Extremes& e) { return rangeContaining(sample, e.span, e.columnRanges); }},
        model);
    if (!x) return std::nullopt;
    return highDPI ? 2 * *x : *x;
}

PixelRange runToPixelOffsets(bool highDPI, SampleCount length, SampleCount start, const WaveformColumns& model) {
    // An unusable Samples model yields {0, -1}, a range with no columns.
    if (const auto* s = std::get_if<Samples>(&model); s != nullptr && !showsSamples(*s)) return {0, -1};
    const PixelRange logical = std::visit(
        Overloaded{[&](const Samples& s) -> PixelRange {
                       const std::int64_t off = start - s.start;
                       const auto span = static_cast<double>(s.span);
                       const auto width = static_cast<double>(s.width);
                       return {roundToNearest(static_cast<double>(off) / span * width),
                               roundToNearest(static_cast<double>(off + length - 1) / span * width)};
                   },
                   [&](const Extremes& e) { return ColumnWalk(e, false).runColumns(length, start); }},
        model);
    return physicalColumns(logical, highDPI);
}

// True only for columns that are non-empty, contiguous and together cover exactly `span` samples.
bool ColumnWalk::canFollow(const Extremes& model) {
    const auto& columns = model.columnRanges;
    if (columns.empty() || columnsSampleCount(columns) != model.span) return false;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].last < columns[i].first) return false;
        if (i > 0 && columns[i].first != columns[i - 1].last + 1) return false;
    }
    return true;
}

Pixels ColumnWalk::guessedIndexOf(SampleCount sample, SampleCount span, std::span<const ColumnRange> columns) {
    return walkFromGuess(sample, span, columns);
}

PixelRange segmentToPixelOffsets(bool highDPI, const audio::Segment& segment, SampleCount start,
                                 const WaveformColumns& model) {
    return runToPixelOffsets(highDPI, audio::lengthOf(segment), start, model);
}

std::optional<audio::Segment> segmentUnderSampleOffset(SampleCount offset, const audio::Segments& segments) {
    if (offset < 0 || segments.empty()) return std::nullopt;
    // The walk begins at segment 0's first sample, so `offset` counts samples across the segments.
    const audio::Cursor first{0, audio::offsetOfFirstSampleIn(segments[0])};
    const auto cursor = audio::advanceCursor(offset, first, segments);
    if (!cursor) return std::nullopt;
    return audio::segmentAt(audio::segmentIndexOf(*cursor), segments);
}

std::optional<SampleCount> sampleOffsetUnderColumn(Pixels x, const WaveformColumns& model) {
    return std::visit(
        Overloaded{[&](const Samples& s) -> std::optional<SampleCount> {
                       // Negative x gets through here; pixelOffsetToSample refuses it before
                       // calling.
                       if (!showsSamples(s) || x >= s.width) return std::nullopt;
                       const double q = samplesAcrossColumns(s.span, x, s.width);
                       if (!inInt64Range(q)) return std::nullopt;
                       return static_cast<SampleCount>(q);
                   },
                   [&](const Extremes& e) -> std::optional<SampleCount> {
                       if (x < 0 || x >= static_cast<std::int64_t>(e.columnRanges.size())) return std::nullopt;
                       // Extremes offsets are measured from the first column's first sample, the
                       // same base that pixelOffsetToSample adds back.
                       return e.columnRanges[static_cast<std::size_t>(x)].first - getStartingIndex(model);
                   }},
        model);
}

std::optional<SampleCount> pixelOffsetToSample(Pixels x, const WaveformColumns& model) {
    if (x < 0) return std::nullopt;
    const std::optional<SampleCount> offset = sampleOffsetUnderColumn(x, model);
    SampleCount sample = 0;
    // A base and offset whose sum leaves the 64-bit range give no sample rather than wrapping.
    if (!offset || __builtin_add_overflow(getStartingIndex(model), *offset, &sample)) return std::nullopt;
    return sample;
}

SampleCount samplesToShift(Pixels d, const WaveformColumns& model) {
    return std::visit(
        Overloaded{[&](const Samples& s) -> std::int64_t {
                       if (s.width <= 0) return 0;
                       const double q = samplesAcrossColumns(s.span, -static_cast<__int128>(d), s.width);
                       if (inInt64Range(q)) return static_cast<SampleCount>(q);
                       return q < 0 ? std::numeric_limits<SampleCount>::min() : std::numeric_limits<SampleCount>::max();
                   },
                   [&](const Extremes& e) -> std::int64_t {
                       const auto& columns = e.columnRanges;
                       const auto n = static_cast<std::int64_t>(columns.size());
                       if (d == 0 || n == 0) return 0;
                       // A negative d shifts forward by the samples of the first -d columns, and a
                       // positive d shifts back by the last d, at most all n. With the columns
                       // above, d = -2 gives 27 - 22 + 1 = 6, and d = 1 gives -2.
                       if (d < 0) {
                           // Compared before negating: the lowest d has no negation.
                           const auto k = static_cast<std::size_t>(d <= -n ? n : -d);
                           return columnsSampleCount(std::span(columns).first(k));
                       }
                       const auto k = static_cast<std::size_t>(std::min(d, n));
                       return -columnsSampleCount(std::span(columns).last(k));
                   }},
        model);
}

SampleCount samplesToScroll(SampleCount visible, std::int64_t step) {
    const double sign = step > 0 ? 1.0 : (step < 0 ? -1.0 : 0.0);
    // 4% of the visible samples in the step's direction, floored, with the step's size ignored.
    // For 1010 visible samples, step 1 gives 40 and step -1 gives -41.
    return static_cast<std::int64_t>(std::floor(static_cast<double>(visible) * sign * 0.04));
}

std::ostream& operator<<(std::ostream& out, const SampleRange& range) {
    return out << '(' << range.first << ", " << range.last << ')';
}

std::ostream& operator<<(std::ostream& out, const PixelRange& range) {
    return out << "pixels(" << range.first << ", " << range.last << ')';
}

std::ostream& operator<<(std::ostream& out, const WaveformColumns& model) {
    std::visit(Overloaded{[&](const Samples& s) {
                              out << "Samples{start=" << s.start << ", span=" << s.span << ", width=" << s.width
                                  << '}';
                          },
                          [&](const Extremes& e) {
                              out << "Extremes{span=" << e.span << ", columns=[";
                              for (std::size_t i = 0; i < e.columnRanges.size(); ++i) {
                                  out << (i == 0 ? "" : ", ") << e.columnRanges[i];
                              }
                              out << "]}";
                          }},
               model);
    return out;
}

}  // namespace tavren::screens::editing::view::waveform
