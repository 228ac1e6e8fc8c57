/*
 * Checks the time axis. Sample counts become hour, minute, second and millisecond stamps, and
 * stamps round up to a division. A scale is chosen so labels fit the width, and ticks fall on
 * multiples of the division starting at or before the view's start. Drawing fills the background,
 * draws a border along the top, short ticks, then long ticks each followed by its centred label.
 * Cases with no rate, empty models, ends far past the view and zero-width glyphs draw what they
 * can.
 */
#include "Screens/Editing/View/TimeAxis.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Screens/Editing/View/ViewFixtures.hpp"

namespace tavren::screens::editing::view::timeAxisTest {
namespace {
using namespace tavren::testing;
using graphics::TextureName;
using primitive::Rectangle;
using waveform::Samples;
using waveform::WaveformColumns;

const config::Style& style = distinctStyle();
// At this rate a ten-second, 1000-column view holds 441 samples a column.
constexpr SampleCount cd = 44100;

// Axis glyphs of uneven widths, so that a label measures what the worked examples assume: "00:00:10",
// "00:00:02" and "03:00:00" are 45 pixels wide, "00:00:10.000" and "00:00:02.000" 63.
RecordingCanvas axisCanvas(bool highDensity = false, std::int64_t glyphWidth = 5) {
    RecordingCanvas canvas(highDensity);
    for (char32_t c = U'0'; c <= U'9'; ++c) {
        const bool narrow = c == U'1' || c == U'2' || c == U'3';
        // A glyph width of 0 makes digits, colon and point all zero wide, so no label has a width
        // to fit.
        canvas.setTextureSize(TextureName::axisText(c), {glyphWidth == 0 ? 0 : (narrow ? 4 : glyphWidth), 10});
    }
    canvas.setTextureSize(TextureName::axisText(U':'), {glyphWidth == 0 ? 0 : 8, 10});
    canvas.setTextureSize(TextureName::axisText(U'.'), {glyphWidth == 0 ? 0 : 3, 10});
    return canvas;
}

std::string textOf(const graphics::TEXT& glyphs) {
    std::string text;
    for (const TextureName& glyph : glyphs) text.push_back(static_cast<char>(glyph.character()));
    return text;
}

TEST(TimeAxis, TimeStampsTruncateMilliseconds) {
    struct Case {
        const char* name;
        SampleCount rate, samples;
        TimeStamp expected;
    };
    // 3661.5 s gives 1 h 1 min 1 s 500 ms. Milliseconds truncate: 47 samples at 48000 Hz are 0.979
    // ms and read 0. Half a second before the start reads −1 h 59 min 59.5 s: only the hours go
    // negative.
    const Case cases[] = {
        {"hours, minutes, seconds and a half", cd, cd * 3661 + cd / 2, {1, 1, 1, 500}},
        {"nothing", cd, 0, {0, 0, 0, 0}},
        {"47 samples are under a millisecond", 48000, 47, {0, 0, 0, 0}},
        {"48 samples are one", 48000, 48, {0, 0, 0, 1}},
        {"123 hours", cd, cd * 3600 * 123, {123, 0, 0, 0}},
        {"one sample a second", 1, 3725, {1, 2, 5, 0}},
        {"the largest WAVE rate, no overflow", 4294967295, 4294967294, {0, 0, 0, 999}},
        {"before the first sample, counted back from it", cd, -cd / 2, {-1, 59, 59, 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toTimeStamp(c.rate, c.samples), c.expected);
    }
    // A zero rate is an invariant failure rather than a division by zero.
    EXPECT_THROW((void)toTimeStamp(0, 100), InvariantFailure);
}

TEST(TimeAxis, DivisionsRoundUpToRoundCounts) {
    // Counts 0 to 4 stay as they are. Then they step up through 10, 15, 20, 30 and 60: 5 becomes
    // 10, 10 becomes 15, and 60 stays. Above 60 they go to the next multiple of ten.
    const std::vector<std::pair<std::int64_t, std::int64_t>> counts = {
        {0, 0},   {4, 4},   {5, 10},  {9, 10},  {10, 15},  {14, 15},  {15, 20}, {19, 20},
        {20, 30}, {29, 30}, {30, 60}, {59, 60}, {60, 60}, {61, 70}, {123, 130}};
    for (const auto& [n, expected] : counts) EXPECT_EQ(nearestDivision(n), expected) << n;
    // Milliseconds of 1 to 4 stay, then round up through 10, 25, 50, 100, 250, 500 and 1000. Zero
    // and −1 give 1.
    const std::vector<std::pair<std::int64_t, std::int64_t>> milliseconds = {
        {-1, 1},  {0, 1},    {1, 1},    {3, 3},     {4, 4},     {5, 10},    {9, 10},    {10, 25},   {24, 25},
        {25, 50}, {49, 50},  {50, 100}, {99, 100},  {100, 250}, {249, 250}, {250, 500}, {499, 500}, {500, 1000},
        {999, 1000}};
    for (const auto& [ms, expected] : milliseconds) EXPECT_EQ(nearestDivisionMs(ms), expected) << ms;

    struct Case {
        const char* name;
        TimeStamp time, expected;
    };
    // The largest non-zero field decides and smaller ones are dropped. 7 min 45.5 s keeps the 7
    // minutes and rounds them to 10, and 285 ms rounds to 500.
    const Case cases[] = {
        {"minutes win over seconds", {0, 7, 45, 500}, {0, 10, 0, 0}},
        {"smaller parts are dropped before rounding", {1, 59, 0, 0}, {1, 0, 0, 0}},
        {"seconds", {0, 0, 3, 999}, {0, 0, 3, 0}},
        {"milliseconds", {0, 0, 0, 285}, {0, 0, 0, 500}},
        {"no time: one millisecond", {0, 0, 0, 0}, {0, 0, 0, 1}},
        {"sixty hours and more: tens of hours", {67, 0, 0, 0}, {70, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chooseDivision(c.time), c.expected);
    }
    // The result truncates: 25 ms at 44100 Hz is 1102.5 samples and gives 1102, and 1 ms at 999 Hz
    // gives 0.
    EXPECT_EQ(divisionToSamples({0, 0, 0, 25}, cd), 1102);
    EXPECT_EQ(divisionToSamples({0, 20, 0, 0}, cd), 20 * 60 * cd);
    EXPECT_EQ(divisionToSamples({1, 0, 0, 0}, cd), 3600 * cd);
    EXPECT_EQ(divisionToSamples({0, 0, 0, 1}, 999), 0);
}

TEST(TimeAxis, LabelsAreZeroPaddedFields) {
    // Every field is two digits and milliseconds three, and the point and milliseconds appear only
    // when asked for. 123 hours keeps only 23.
    EXPECT_EQ(textOf(labelTextures(true, {1, 2, 3, 45})), "01:02:03.045");
    EXPECT_EQ(textOf(labelTextures(false, {1, 2, 3, 45})), "01:02:03");
    EXPECT_EQ(textOf(labelTextures(false, {123, 0, 0, 0})), "23:00:00");
    EXPECT_EQ(textOf(labelTextures(true, {0, 0, 0, 0})), "00:00:00.000");
    EXPECT_EQ(labelTextures(false, {0, 0, 9, 0}).back(), TextureName::axisText(U'9'));
}

TEST(TimeAxis, ScaleFitsLabelsAcrossTheAxis) {
    struct Case {
        const char* name;
        SampleCount rate;
        WaveformColumns model;
        std::int64_t width;
        std::optional<AxisScale> expected;
    };
    // AxisScale holds the label width, whether labels carry milliseconds, and the division in
    // samples. Ten seconds over 1000 pixels gives one-second divisions 100 pixels apart under
    // 45-pixel labels. On 60 pixels the same span takes 30-second divisions. At 500 Hz a
    // millisecond is half a sample, so the division is one whole sample.
    const Case cases[] = {
        {"ten seconds: one-second ticks, no milliseconds", cd, Samples{0, 10 * cd, 1000}, 1000,
         AxisScale{45, false, cd}},
        {"two seconds: half seconds with milliseconds", cd, Samples{0, 2 * cd, 1000}, 1000,
         AxisScale{63, true, cd / 2}},
        {"three hours: twenty minutes", cd, waveform::makeWaveformViewModel(1000, 0, 3 * 3600 * cd, 32), 1000,
         AxisScale{45, false, 20 * 60 * cd}},
        {"narrower than two labels still spaces them", cd, Samples{0, 10 * cd, 1000}, 60,
         AxisScale{45, false, 30 * cd}},
        {"a millisecond under 1000 Hz counts as one sample", 500, Samples{0, 3, 1000}, 1000,
         AxisScale{64, true, 1}},
        {"one sample a second", 1, Samples{0, 100, 1000}, 1000, AxisScale{45, false, 10}},
        {"no sample rate: no scale", 0, Samples{0, 10 * cd, 1000}, 1000, std::nullopt},
        {"no span: no scale", cd, waveform::emptyWaveformViewModel, 1000, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordingCanvas canvas = axisCanvas();
        EXPECT_EQ(chooseAxisScale(canvas, TimeAxis{0, c.rate, c.model}, c.width), c.expected);
    }
    const RecordingCanvas weightless = axisCanvas(false, 0);
    EXPECT_EQ(chooseAxisScale(weightless, TimeAxis{0, cd, Samples{0, cd, 100}}, 1000), std::nullopt);
}

TEST(TimeAxis, TicksFromTheDivisionAtOrBeforeTheStart) {
    // The first tick is 882, the multiple of 441 at or before 1000, and the last is 2205, the
    // first at or past 2000. An exact start and end are both kept.
    EXPECT_EQ(majorTickSamples(1000, 2000, 441), (std::vector<SampleCount>{882, 1323, 1764, 2205}));
    EXPECT_EQ(majorTickSamples(882, 1323, 441), (std::vector<SampleCount>{882, 1323}));
    // Minor ticks lie strictly between start and end, so 882 and 2000 are left out and an empty
    // range gives none.
    EXPECT_EQ(minorTickSamples(882, 2000, 441), (std::vector<SampleCount>{1323, 1764}));
    EXPECT_EQ(minorTickSamples(1000, 1100, 50), (std::vector<SampleCount>{1050}));
    EXPECT_TRUE(minorTickSamples(1000, 1000, 50).empty());
    // 44100 and 22050 both step by 11025, 1103 by itself, and 0 to 2 by one sample.
    const std::vector<std::pair<SampleCount, SampleCount>> steps = {
        {44100, 11025}, {22050, 11025}, {1103, 1103}, {2, 1}, {1, 1}, {0, 1}};
    for (const auto& [division, step] : steps) EXPECT_EQ(minorTickStep(division), step) << division;
    EXPECT_THROW((void)majorTickSamples(0, 10, 0), InvariantFailure);
    EXPECT_THROW((void)minorTickSamples(0, 10, 0), InvariantFailure);
}

TEST(TimeAxis, TickPositionsContinueOneSpanEitherSide) {
    const WaveformColumns model = Samples{1000, 500, 100};
    struct Case {
        const char* name;
        bool highDensity;
        SampleCount sample;
        WaveformColumns model;
        std::optional<std::int64_t> expected;
    };
    // Left edge 10, width 100, five samples a column: 1250 is 50 columns in, at x 60. Positions
    // reach one span either side, from 500 (x −90) to 1999 (199.8 columns in, x 210). 499 and 2000
    // get none. High density doubles the 50 columns to 100 pixels past the edge.
    const Case cases[] = {
        {"first sample", false, 1000, model, 10},
        {"inside", false, 1250, model, 60},
        {"just before the span", false, 999, model, 10},
        {"a span before", false, 500, model, -90},
        {"more than a span before", false, 499, model, std::nullopt},
        {"the end of the span", false, 1500, model, 110},
        {"the last sample of the next span", false, 1999, model, 210},
        {"more than a span after", false, 2000, model, std::nullopt},
        {"high density doubles the offset", true, 1250, model, 110},
        {"a model that covers nothing", false, 0, waveform::emptyWaveformViewModel, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tickPixelX(c.highDensity, 10, 100, c.sample, c.model), c.expected);
    }
}

// Every long tick's label: where its glyphs start and what they read.
struct Label {
    primitive::Coordinates at;
    std::string text;
    friend bool operator==(const Label&, const Label&) = default;
};
std::ostream& operator<<(std::ostream& out, const Label& label) { return out << label.at << ' ' << label.text; }
// A label is one run of consecutive copies; any other call, a tick line or a colour set, ends the
// run.
std::vector<Label> labelsOf(const std::vector<DrawCall>& calls) {
    std::vector<Label> labels;
    bool inLabel = false;
    for (const DrawCall& call : calls) {
        const auto* copy = std::get_if<Copy>(&call);
        if (copy == nullptr) {
            inLabel = false;
            continue;
        }
        if (!inLabel) labels.push_back({copy->destination.coordinates, ""});
        labels.back().text.push_back(static_cast<char>(copy->texture.character()));
        inLabel = true;
    }
    return labels;
}

TEST(TimeAxis, DrawsBackgroundBorderShortTicksThenLongTicksWithLabels) {
    // 100 ms across 100 pixels: a 250 ms division, whose second tick lies beyond the continued ruler.
    RecordingCanvas canvas = axisCanvas();
    // The axis ends at 4410 samples, or 100 ms, so only the long tick at 0 is drawn. The border
    // runs from x 0 to 99, the last pixel of the width.
    const auto& calls = drawn(canvas, TimeAxis{cd / 10, cd, Samples{0, cd / 10, 100}}, {{0, 0}, {100, 30}});
    std::vector<DrawCall> expected = {
        SetDrawColor{style.axisBackgroundColor}, FillRect{{{0, 0}, {100, 30}}},
        SetDrawColor{style.axisBorderColor},     DrawLine{{{0, 0}, {99, 0}}},
        SetDrawColor{style.axisBorderColor},     DrawLine{{{0, 0}, {0, 6}}},
    };
    // "00:00:00.000" centred on x = 0 by the measured label width 63.
    std::int64_t x = -31;
    // −31 is half of 63 truncated toward zero. Each glyph sits at the running x, 6 down at the
    // long tick's foot, and x then advances by that glyph's measured width.
    for (const char c : std::string("00:00:00.000")) {
        const TextureName glyph = TextureName::axisText(static_cast<unsigned char>(c));
        const Dimensions size = canvas.sizeOf(glyph);
        expected.push_back(Copy{glyph, std::nullopt, {{x, 6}, size}});
        x += size.width;
    }
    EXPECT_EQ(calls, expected);
}

TEST(TimeAxis, TickLengthsAndLabelOffsetsDoubleOnHighDensity) {
    // Ten seconds across the axis: one-second long ticks, quarter-second short ticks.
    const TimeAxis axis{10 * cd, cd, waveform::makeWaveformViewModel(1000, 0, 10 * cd, 32)};
    for (const bool highDensity : {false, true}) {
        SCOPED_TRACE(highDensity ? "high density" : "normal density");
        const std::int64_t k = highDensity ? 2 : 1;
        RecordingCanvas canvas = axisCanvas(highDensity);
        const auto& calls = drawn(canvas, axis, {{0, 0}, {1000 * k, 30 * k}});
        EXPECT_EQ(calls[1], (DrawCall{FillRect{{{0, 0}, {1000 * k, 30 * k}}}}));
        const std::vector<Line> lines = linesOf(calls);
        EXPECT_EQ(lines.front(), (Line{{0, 0}, {1000 * k - 1, 0}}));
        // Short ticks after the start, before the end; long ticks from 0 s to 10 s inclusive.
        std::vector<Line> ticks;
        // Short ticks fall every quarter second (25 pixels, 3 long); long ticks every second (100
        // pixels, 6 long), 11 of them.
        for (SampleCount n = cd / 4; n < 10 * cd; n += cd / 4)
            ticks.push_back({{n * k / 441, 0}, {n * k / 441, 3 * k}});
        for (SampleCount m = 0; m <= 10 * cd; m += cd) ticks.push_back({{m * k / 441, 0}, {m * k / 441, 6 * k}});
        EXPECT_EQ(std::vector<Line>(lines.begin() + 1, lines.end()), ticks);
        // The colour is set again before every tick.
        const auto colours = std::count(calls.begin(), calls.end(), DrawCall{SetDrawColor{style.axisBorderColor}});
        EXPECT_EQ(colours, static_cast<std::ptrdiff_t>(ticks.size()) + 1);
        // Labels hang from the long ticks, centred by half the label width measured in renderer pixels.
        const std::vector<Label> labels = labelsOf(calls);
        ASSERT_EQ(labels.size(), 11U);
        const std::int64_t half = 45 * k / 2;  // 22, or 45 of the 90 pixels measured on double-size glyphs
        EXPECT_EQ(labels[0], (Label{{-half, 6 * k}, "00:00:00"}));
        EXPECT_EQ(labels[3], (Label{{300 * k - half, 6 * k}, "00:00:03"}));
        EXPECT_EQ(labels[10], (Label{{1000 * k - half, 6 * k}, "00:00:10"}));
    }
}

TEST(TimeAxis, ViewsBetweenTicksAndAxesEndingEarly) {
    // One-second ticks over ten seconds from 2.5 s: the first long tick lies half a second left.
    const SampleCount start = 5 * cd / 2;
    // The second s lies at (s − 2.5) × 100 pixels. 13 s, past the view's end at 12.5 s, still gets
    // its long tick at 1050.
    const WaveformColumns model = Samples{start, 10 * cd, 1000};
    struct Case {
        const char* name;
        SampleCount end;
        std::vector<std::int64_t> longTicks;
        std::int64_t borderEnd;
    };
    const Case cases[] = {
        {"the whole span", start + 10 * cd, {-50, 50, 150, 250, 350, 450, 550, 650, 750, 850, 950, 1050}, 999},
        {"ending at 4 s: long ticks up to it", 4 * cd, {-50, 50, 150}, 149},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCanvas canvas = axisCanvas();
        const auto& calls = drawn(canvas, TimeAxis{c.end, cd, model}, {{0, 0}, {1000, 30}});
        const std::vector<Line> lines = linesOf(calls);
        EXPECT_EQ(lines.front(), (Line{{0, 0}, {c.borderEnd, 0}}));
        std::vector<std::int64_t> longTicks;
        for (const Line& line : lines)
            if (line.lineEnd.y == 6) longTicks.push_back(line.lineStart.x);
        EXPECT_EQ(longTicks, c.longTicks);
        // Short ticks stop before the end.
        for (const Line& line : lines) {
            if (line.lineEnd.y == 3) {
                EXPECT_LT(line.lineStart.x, c.borderEnd + 1);
            }
        }
        // The 2 s label is shifted left by 22, half its 45-pixel width.
        EXPECT_EQ(labelsOf(calls).front(), (Label{{-50 - 22, 6}, "00:00:02"}));
    }
}

TEST(TimeAxis, HostileHeadersDrawWhatTheyCanAndEnd) {
    struct Case {
        const char* name;
        TimeAxis axis;
        std::int64_t width;
        std::size_t lines;  // the border and every tick drawn
    };
    const SampleCount sixtyHours = 60 * 3600 * cd;
    // At 1 Hz, 100 samples take ten-sample divisions: 11 long ticks from 0 to 100 and 19 short
    // ones between them.
    const Case cases[] = {
        {"no sample rate: background and border", {10 * cd, 0, Samples{0, 10 * cd, 1000}}, 1000, 1},
        {"no span: background only", {10 * cd, cd, waveform::emptyWaveformViewModel}, 1000, 0},
        {"one sample a second", {100, 1, Samples{0, 100, 1000}}, 1000, 1 + 19 + 11},
        {"under 1000 Hz, a division of under a sample", {3, 500, Samples{0, 3, 1000}}, 1000, 1 + 4 + 2},
        {"sixty hours on a narrow axis", {sixtyHours, cd, waveform::makeWaveformViewModel(50, 0, sixtyHours, 32)},
         50, 1 + 1 + 1},
        // No border (the end has no position); the ticks stop where the continued ruler does.
        {"an end far past the view", {SampleCount{1} << 50, cd, Samples{0, 10 * cd, 1000}}, 1000, 79 + 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCanvas canvas = axisCanvas();
        const auto& calls = drawn(canvas, c.axis, {{0, 0}, {c.width, 30}});
        EXPECT_EQ(calls[1], (DrawCall{FillRect{{{0, 0}, {c.width, 30}}}}));
        EXPECT_EQ(linesOf(calls).size(), c.lines);
    }
    // Zero-width glyphs give no scale, so nothing follows the background and border.
    RecordingCanvas weightless = axisCanvas(false, 0);
    const auto& calls = drawn(weightless, TimeAxis{cd, cd, Samples{0, cd, 100}}, {{0, 0}, {100, 30}});
    EXPECT_EQ(calls.size(), 4U) << "background and border only";
}

TEST(TimeAxis, AsksForRoomForALongTickAndALabel) {
    for (const bool highDensity : {false, true}) {
        RecordingCanvas canvas = axisCanvas(highDensity);
        const TimeAxis axis{cd, cd, Samples{0, cd, 100}};
        EXPECT_EQ(requiredHeight(axis, canvas), 18);
        // The axis names no width of its own; only its height is asked for, and it is the same on
        // both densities.
        EXPECT_EQ(requiredWidth(axis, canvas), std::nullopt);
    }
}

}  // namespace
}  // namespace tavren::screens::editing::view::timeAxisTest
