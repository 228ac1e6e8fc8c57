#pragma once
// The time axis under a waveform: a ruler whose labelled ticks are spaced by a round length of time
// chosen from the span shown and the room the labels need, with shorter ticks between them.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <vector>

#include "Audio/Segment.hpp"
#include "Graphics/Renderable.hpp"
#include "Graphics/TextureRows.hpp"
#include "Screens/Editing/View/Waveform/ViewModel.hpp"
#include "TESK/Component.hpp"

namespace tavren::screens::editing::view {
using audio::SampleCount;

/// One axis's frame.
struct TimeAxis {
    /// Sample just past the span the axis covers.
    SampleCount endSample = 0;
    /// Samples per second of the loaded file.
    SampleCount sampleRate = 0;
    /// The view model of the waveform the axis belongs to.
    waveform::WaveformColumns viewModel;
    friend bool operator==(const TimeAxis&, const TimeAxis&) = default;
};
[[nodiscard]] inline SampleCount axisEndSampleOf(const TimeAxis& a) { return a.endSample; }
[[nodiscard]] inline SampleCount axisSampleRateOf(const TimeAxis& a) { return a.sampleRate; }
[[nodiscard]] inline const waveform::WaveformColumns& axisViewModelOf(const TimeAxis& a) { return a.viewModel; }

/// A length of time; minutes and seconds 0 .. 59, milliseconds 0 .. 999, hours unbounded.
struct TimeStamp {
    std::int64_t hours = 0;
    std::int64_t minutes = 0;
    std::int64_t seconds = 0;
    std::int64_t milliseconds = 0;
    friend bool operator==(const TimeStamp&, const TimeStamp&) = default;
};

/// The spacing chosen for one frame.
struct AxisScale {
    /// Width in renderer pixels of the label form in use, measured on the label of the span's length.
    std::int64_t labelWidth = 0;
    /// True when labels carry milliseconds.
    bool showsMilliseconds = false;
    /// Samples from one labelled tick to the next; at least 1.
    SampleCount division = 1;
    friend bool operator==(const AxisScale&, const AxisScale&) = default;
};

/// `n` samples at `rate` (at least 1) as a time, milliseconds truncated. Throws InvariantFailure for a
/// rate below 1.
[[nodiscard]] TimeStamp toTimeStamp(SampleCount rate, SampleCount n);
/// A count of hours, minutes or seconds rounded up to a tick division: below 5 itself, then 10, 15, 20,
/// 30, 60; from 60 on, the next multiple of 10.
[[nodiscard]] std::int64_t nearestDivision(std::int64_t n);
/// A count of milliseconds rounded up to a tick division: 1 .. 4 itself, then 10, 25, 50, 100, 250,
/// 500, 1000; below 1 gives 1.
[[nodiscard]] std::int64_t nearestDivisionMs(std::int64_t ms);
/// The largest non-zero part of the time, rounded, the smaller parts dropped (1 ms for no time).
[[nodiscard]] TimeStamp chooseDivision(const TimeStamp& t);
/// Samples of a division at `rate`, the milliseconds truncated to whole samples (possibly 0).
[[nodiscard]] SampleCount divisionToSamples(const TimeStamp& t, SampleCount rate);
/// The glyphs of "HH:MM:SS" or "HH:MM:SS.mmm", each field zero-padded, hours to their last two digits.
[[nodiscard]] graphics::TEXT labelTextures(bool showMilliseconds, const TimeStamp& t);

/// The frame's spacing for an axis `width` renderer pixels wide, its labels measured on the canvas in
/// force. None when nothing can be spaced: a rate below 1, a view model covering no sample, or a label
/// measuring 0 pixels.
[[nodiscard]] std::optional<AxisScale> chooseAxisScale(const graphics::Canvas& canvas, const TimeAxis& axis,
                                                       std::int64_t width);

/// The labelled ticks from the last multiple of `division` at or before `first` to the first one at or
/// after `end`. Throws InvariantFailure for a division below 1.
[[nodiscard]] std::vector<SampleCount> majorTickSamples(SampleCount first, SampleCount end, SampleCount division);
/// Samples between short ticks: a quarter of the division when it divides by 4, else half when even,
/// else the division itself; at least 1.
[[nodiscard]] SampleCount minorTickStep(SampleCount division);
/// The short ticks: every multiple of `step` after `first` and before `end`. Throws InvariantFailure
/// for a step below 1.
[[nodiscard]] std::vector<SampleCount> minorTickSamples(SampleCount first, SampleCount end, SampleCount step);
/// The x of a tick in renderer pixels for an axis from `left`, `width` wide: the ruler continues one
/// span to either side of the view model's span. None further out, and for a model that covers nothing.
[[nodiscard]] std::optional<std::int64_t> tickPixelX(bool highDensity, std::int64_t left, std::int64_t width,
                                                     SampleCount sample, const waveform::WaveformColumns& model);

/// Fills the bounds, draws the border along the top edge up to the axis end, then the short ticks and
/// each long tick with its label below it. Without a scale only the background and the border show;
/// a tick without a position is skipped with its label.
void render(const graphics::RenderContext& context, const TimeAxis& axis, const primitive::Rectangle& bounds);
/// The axis takes the width the layout gives it.
[[nodiscard]] tesk::OptionalSize requiredWidth(const TimeAxis& axis, const graphics::TextureSizes& sizes);
/// Room for a long tick and a label below it, in window units: the label glyph '8' plus 8.
[[nodiscard]] tesk::OptionalSize requiredHeight(const TimeAxis& axis, const graphics::TextureSizes& sizes);

std::ostream& operator<<(std::ostream& out, const TimeStamp& t);
std::ostream& operator<<(std::ostream& out, const AxisScale& scale);
}  // namespace tavren::screens::editing::view
