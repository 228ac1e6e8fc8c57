/*
 * Draws the time axis: a background, a top border up to the axis end, minor and major ticks, and a
 * time label under each major tick. chooseAxisScale picks the label format and the major division
 * from the view span, the sample rate and the label width. The division is a round time: a sample
 * count is turned into a TimeStamp, rounded by chooseDivision, and turned back into samples. Ticks
 * are generated in sample space and placed by tickPixelX, which also places samples up to one span
 * before or after the view. Floor division throughout keeps negative samples rounding downwards.
 */
#include "Screens/Editing/View/TimeAxis.hpp"

#include <algorithm>
#include <ostream>

#include "Graphics/Draw.hpp"
#include "Overloaded.hpp"
#include "TESK/Internal/Util.hpp"

namespace tavren::screens::editing::view {
namespace {
using tesk::internal::floorDiv;
// The non-negative remainder of the flooring division; the divisor is positive.
std::int64_t floorMod(std::int64_t a, std::int64_t b) { return a - floorDiv(a, b) * b; }

// The number of samples the view model covers.
SampleCount spanOf(const waveform::WaveformColumns& model) {
    // Both alternatives carry a span, so the count is read from whichever one is held.
    return std::visit(Overloaded{[](const waveform::Samples& s) { return s.span; },
                                 [](const waveform::Extremes& e) { return e.span; }},
                      model);
}

// The division for label slots of `slot` samples: a round time near twice the slot, at least a sample.
SampleCount divisionForSlot(SampleCount slot, SampleCount rate) {
    // E.g. rate 44100 and slot 30000: twice the slot is 60000 samples, or 1 s 360 ms, which rounds
    // to 1 s, or 44100 samples. At rate 100, a 1 ms division floors to 0 samples, which the max
    // raises to 1.
    return std::max<SampleCount>(1, divisionToSamples(chooseDivision(toTimeStamp(rate, 2 * slot)), rate));
}

// Label slots across the axis: one per label width, less one, at least one.
std::int64_t slotsAcross(std::int64_t width, std::int64_t labelWidth) {
    // E.g. width 500 and label 60: floorDiv gives 8, so there are 7 slots. A label wider than half
    // the axis still gets 1.
    return std::max<std::int64_t>(1, floorDiv(width, labelWidth) - 1);
}

void appendDigits(graphics::TEXT& text, std::int64_t value, int digits) {
    // Exactly `digits` digits are written, most significant first. 7 with 2 digits gives "07", and
    // higher digits are dropped: 125 with 2 digits gives "25".
    std::int64_t scale = 1;
    for (int i = 1; i < digits; ++i) scale *= 10;
    for (; scale > 0; scale /= 10) {
        const std::int64_t digit = floorMod(floorDiv(value, scale), 10);
        text.push_back(graphics::TextureName::axisText(static_cast<char32_t>(U'0' + digit)));
    }
}
}  // namespace

TimeStamp toTimeStamp(SampleCount rate, SampleCount n) {
    // Every floor division below is by the rate or a multiple of it, so a rate below 1 could not
    // be divided by.
    if (rate < 1) throw InvariantFailure("time stamp at a sample rate below 1");
    const std::int64_t wholeSeconds = floorDiv(n, rate);
    const std::int64_t wholeMinutes = floorDiv(wholeSeconds, 60);
    // The samples past the whole seconds, as milliseconds, without forming n * 1000 (which could overflow).
    const auto rest = static_cast<__int128>(floorMod(n, rate));
    // E.g. rate 1000 and n 3723500: 3723 whole seconds, so 1 h 2 min 3 s and 500 ms, the
    // milliseconds truncated.
    return {floorDiv(wholeMinutes, 60), floorMod(wholeMinutes, 60), floorMod(wholeSeconds, 60),
            static_cast<std::int64_t>(rest * 1000 / rate)};
}

std::int64_t nearestDivision(std::int64_t n) {
    // Counts below 5 stay as they are. Larger ones round up to the next of 10, 15, 20, 30 or 60,
    // e.g. 7 becomes 10.
    if (n < 5) return n;
    if (n < 10) return 10;
    if (n < 15) return 15;
    if (n < 20) return 20;
    if (n < 30) return 30;
    if (n < 60) return 60;
    // Sixty or more (hours of a very long recording on a narrow axis): a round number of tens.
    return floorDiv(n + 9, 10) * 10;
}

std::int64_t nearestDivisionMs(std::int64_t ms) {
    // A time under a millisecond still gets 1 ms. Above that, ms rounds up through 10, 25, 50,
    // 100, 250 and 500, and 500 ms or more becomes a whole second.
    if (ms < 1) return 1;
    if (ms < 5) return ms;
    if (ms < 10) return 10;
    if (ms < 25) return 25;
    if (ms < 50) return 50;
    if (ms < 100) return 100;
    if (ms < 250) return 250;
    if (ms < 500) return 500;
    return 1000;
}

TimeStamp chooseDivision(const TimeStamp& t) {
    // Only the largest non-zero unit is kept and rounded; the smaller units are dropped, so 2 min
    // 40 s becomes 2 min.
    if (t.hours != 0) return {nearestDivision(t.hours), 0, 0, 0};
    if (t.minutes != 0) return {0, nearestDivision(t.minutes), 0, 0};
    if (t.seconds != 0) return {0, 0, nearestDivision(t.seconds), 0};
    return {0, 0, 0, nearestDivisionMs(t.milliseconds)};
}

SampleCount divisionToSamples(const TimeStamp& t, SampleCount rate) {
    // E.g. 250 ms at rate 44100: floorDiv(11025000, 1000) gives 11025 samples.
    return (t.hours * 3600 + t.minutes * 60 + t.seconds) * rate + floorDiv(t.milliseconds * rate, 1000);
}

graphics::TEXT labelTextures(bool showMilliseconds, const TimeStamp& t) {
    graphics::TEXT text;
    // Eight textures for hh:mm:ss, plus the dot and three millisecond digits, make twelve.
    text.reserve(12);
    const auto colon = graphics::TextureName::axisText(U':');
    appendDigits(text, t.hours, 2);
    text.push_back(colon);
    appendDigits(text, t.minutes, 2);
    text.push_back(colon);
    appendDigits(text, t.seconds, 2);
    if (showMilliseconds) {
        text.push_back(graphics::TextureName::axisText(U'.'));
        appendDigits(text, t.milliseconds, 3);
    }
    return text;
}

// Plain labels are tried first; when a slot holds more than a second of samples, milliseconds are
// not needed. Otherwise the division is worked out again with the wider millisecond label. If that
// division still reaches a whole second, the plain label is kept after all.
std::optional<AxisScale> chooseAxisScale(const graphics::Canvas& canvas, const TimeAxis& axis, std::int64_t width) {
    const SampleCount rate = axis.sampleRate;
    const SampleCount span = spanOf(axis.viewModel);
    // With no rate or an empty view there is no scale, and render then draws only the background
    // and border.
    if (rate < 1 || span < 1) return std::nullopt;
    const TimeStamp length = toTimeStamp(rate, span);
    const std::int64_t plainWidth = graphics::widthOfTEXT(canvas, labelTextures(false, length));
    if (plainWidth < 1) return std::nullopt;
    // E.g. span 441000 (10 s at 44100), width 800, label 64: 11 slots of 40090 samples each, not
    // over a second, so the millisecond label is tried.
    const SampleCount plainSlot = span / slotsAcross(width, plainWidth);
    if (plainSlot > rate) return AxisScale{plainWidth, false, divisionForSlot(plainSlot, rate)};
    const std::int64_t fineWidth = graphics::widthOfTEXT(canvas, labelTextures(true, length));
    if (fineWidth < 1) return std::nullopt;
    const SampleCount division = divisionForSlot(span / slotsAcross(width, fineWidth), rate);
    if (division >= rate) return AxisScale{plainWidth, false, division};
    return AxisScale{fineWidth, true, division};
}

std::vector<SampleCount> majorTickSamples(SampleCount first, SampleCount end, SampleCount division) {
    if (division < 1) throw InvariantFailure("time-axis ticks with a division below 1");
    std::vector<SampleCount> ticks;
    // The ticks start at the division multiple at or before first and run one division past end.
    // E.g. first 250, end 1000, division 300 give 0, 300, 600, 900 and 1200.
    for (SampleCount m = first - floorMod(first, division); m < end + division; m += division) ticks.push_back(m);
    return ticks;
}

SampleCount minorTickStep(SampleCount division) {
    // Quarters are used when the division splits evenly, else halves, else one minor per division;
    // e.g. 44100 gives 11025, and 30 gives 15.
    if (division % 4 == 0) return std::max<SampleCount>(1, division / 4);
    if (division % 2 == 0) return std::max<SampleCount>(1, division / 2);
    return std::max<SampleCount>(1, division);
}

std::vector<SampleCount> minorTickSamples(SampleCount first, SampleCount end, SampleCount step) {
    if (step < 1) throw InvariantFailure("time-axis ticks with a step below 1");
    std::vector<SampleCount> ticks;
    // The ticks start one step past the multiple at or before first, so a tick on first itself is
    // skipped; end is excluded.
    for (SampleCount n = first - floorMod(first, step) + step; n < end; n += step) ticks.push_back(n);
    return ticks;
}

std::optional<std::int64_t> tickPixelX(bool highDensity, std::int64_t left, std::int64_t width, SampleCount sample,
                                       const waveform::WaveformColumns& model) {
    const SampleCount first = waveform::getStartingIndex(model);
    const SampleCount span = spanOf(model);
    if (span < 1) return std::nullopt;
    const auto at = [&](SampleCount s) { return waveform::sampleToPixelOffset(highDensity, s, model); };
    // A sample before the view is placed as its counterpart one span later, shifted left by the
    // axis width. A sample a span or more past the start is placed as its counterpart a span
    // earlier, shifted right by the width.
    if (sample < first) {
        const auto offset = at(sample + span);
        return offset ? std::optional(left + *offset - width) : std::nullopt;
    }
    if (sample - first >= span) {
        const auto offset = at(sample - span);
        return offset ? std::optional(left + *offset + width) : std::nullopt;
    }
    const auto offset = at(sample);
    return offset ? std::optional(left + *offset) : std::nullopt;
}

void render(const graphics::RenderContext& context, const TimeAxis& axis, const primitive::Rectangle& bounds) {
    graphics::Canvas& canvas = context.canvas;
    const bool highDensity = canvas.highDensity();
    // k doubles the tick lengths in renderer pixels on a high-density canvas.
    const std::int64_t k = highDensity ? 2 : 1;
    const primitive::Color border = axisBorderColorOf(context.style);
    const auto [left, top] = bounds.coordinates;
    const std::int64_t width = bounds.dimensions.width;
    const auto& model = axis.viewModel;

    graphics::draw(canvas, axisBackgroundColorOf(context.style), bounds);
    // The border runs along the top only up to the column of the axis end, exclusive; an end the
    // view model cannot place draws no border.
    if (const auto end = tickPixelX(highDensity, left, width, axis.endSample, model))
        graphics::draw(canvas, border, primitive::Line{{left, top}, {*end - 1, top}});
    const std::optional<AxisScale> scale = chooseAxisScale(canvas, axis, width);
    if (!scale) return;

    // Ticks more than a span past the view model's first sample have no position; stopping there keeps
    // the lists as short as the ruler whatever the axis end.
    const SampleCount first = waveform::getStartingIndex(model);
    // E.g. first 1000, span 500 and endSample 5000: the ticks stop at 2000.
    const SampleCount end = std::min(axis.endSample, first + 2 * spanOf(model));
    // Minor ticks are drawn first, so the major ticks and labels are painted over them.
    for (const SampleCount n : minorTickSamples(first, end, minorTickStep(scale->division))) {
        const auto x = tickPixelX(highDensity, left, width, n, model);
        if (!x) continue;
        canvas.setDrawColor(border);
        // Minor ticks are 3 window units long and major ticks 6, with the labels hung below the
        // major ticks.
        canvas.drawLine({{*x, top}, {*x, top + 3 * k}});
    }
    for (const SampleCount m : majorTickSamples(first, end, scale->division)) {
        const auto x = tickPixelX(highDensity, left, width, m, model);
        if (!x) continue;
        canvas.setDrawColor(border);
        canvas.drawLine({{*x, top}, {*x, top + 6 * k}});
        // Half the label width from chooseAxisScale centres the label on the tick; a width of 64
        // starts it 32 to the left.
        graphics::displayTEXT(canvas, {*x - floorDiv(scale->labelWidth, 2), top + 6 * k},
                              labelTextures(scale->showsMilliseconds, toTimeStamp(axis.sampleRate, m)));
    }
}

// No width is asked for, so the axis takes whatever width the layout gives it.
tesk::OptionalSize requiredWidth(const TimeAxis&, const graphics::TextureSizes&) { return std::nullopt; }

tesk::OptionalSize requiredHeight(const TimeAxis&, const graphics::TextureSizes& sizes) {
    // One axis glyph's height plus 8 window units, which leaves room for the 6-unit major ticks
    // the labels hang from.
    return graphics::lowDPIHeightOfTEXT(sizes, {graphics::TextureName::axisText(U'8')}) + 8;
}

std::ostream& operator<<(std::ostream& out, const TimeStamp& t) {
    // E.g. "1h 2min 3s 500ms".
    return out << t.hours << "h " << t.minutes << "min " << t.seconds << "s " << t.milliseconds << "ms";
}

std::ostream& operator<<(std::ostream& out, const AxisScale& scale) {
    return out << "AxisScale{labelWidth=" << scale.labelWidth << ", ms=" << scale.showsMilliseconds
               << ", division=" << scale.division << '}';
}
}  // namespace tavren::screens::editing::view
