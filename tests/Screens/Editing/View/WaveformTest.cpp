/*
 * Tests for the waveform pane view. Each test builds a Waveform from segments, a pointer
 * interactivity, a starting index, a shared representation and a column model. It renders that
 * Waveform onto a RecordingCanvas and compares the recorded draw calls with the expected ones:
 * colours, fills, straight lines and polylines. Representations are built from in-memory float
 * samples and cached in function-local statics, so every test shares them. A pixel rasteriser lets
 * two call sequences be compared by what they paint rather than call by call. Later tests use a
 * seeded pseudo-random crowd of clips to compare drawing strategies and a pane sharing a column
 * cache against fresh panes.
 */
#include "Screens/Editing/View/Waveform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Screens/Editing/View/ViewFixtures.hpp"
#include "Screens/Editing/View/Waveform/MemoryAudio.hpp"

namespace tavren::screens::editing::view::waveformTest {
namespace {
using namespace tavren::testing;
using audio::Clip;
using audio::InsertedGap;
using audio::ReferenceGap;
using audio::Segments;
using primitive::Color;
using primitive::Coordinates;
using primitive::Rectangle;
using waveform::Extremes;
using waveform::Samples;
using waveform::WaveformColumns;
using waveform::WaveformRepresentation;

// The expected SetDrawColor calls below read their colours from this style, so it must be the
// style that drawn renders with.
const config::Style& style = distinctStyle();

// A loaded file of float samples whose display levels are exactly 1, 0 and -1 (full scale up, silence,
// full scale down), and its representation built from the segmentation it was loaded with.
std::shared_ptr<const WaveformRepresentation> representationOf(std::vector<float> samples, const Segments& loaded) {
    // The lambda discards the float it is handed. The remaining arguments match those used for the
    // crowded representation further down.
    return std::make_shared<const WaveformRepresentation>(waveform::makeWaveformRepresentation(
        memoryAudio(std::move(samples)), loaded, -60.0F, [](float) {}, {}, 1));
}

// 40 samples cycling through the levels 1, 0, -1, 0; loaded as gap 0-9, clip 10-19, gap 20-29, clip 30-39.
const std::vector<float> cycle40 = [] {
    std::vector<float> samples;
    // Sample i takes level i % 4 of the list, so sample 10 (10 % 4 = 2) is -1 and sample 31 (31 %
    // 4 = 3) is 0.
    for (int i = 0; i < 40; ++i) samples.push_back(std::vector<float>{1.0F, 0.0F, -1.0F, 0.0F}[i % 4]);
    return samples;
}();
// Each clip's source start equals its position here, so clip sample s reads cycle40[s].
const Segments loaded40{ReferenceGap{0, 10, 10}, Clip{10, 10}, ReferenceGap{20, 10, 10}, Clip{30, 10}};
// Built at first use: the level scale is not ready while the program's statics are being initialised.
const std::shared_ptr<const WaveformRepresentation>& representation40() {
    // A function-local static is initialised once, on the first call, and every test then shares
    // this one representation.
    static const auto representation = representationOf(cycle40, loaded40);
    return representation;
}

// One column per sample: sample s lies in column s.
const WaveformColumns oneSamplePerColumn = Samples{0, 40, 40};
// Origin (5, 2), 50 wide and 20 high. With one column per sample, sample s draws at x = 5 + s, and
// levels 1, 0 and -1 land on y = 2, 12 and 22.
const Rectangle pane{{5, 2}, {50, 20}};

// The starting index is taken from the model itself, so the pane's first column is the model's
// first sample. Every pane built here reads the 40-sample representation.
Waveform paneOf(Segments segments, WaveformInteractivity interactivity = NoInteractivity{},
                WaveformColumns model = oneSamplePerColumn) {
    return Waveform{interactivity, std::move(segments), waveform::getStartingIndex(model), representation40(),
                    std::move(model)};
}

// Keeps only the colours of SetDrawColor calls, in drawing order, so a test can check colour
// changes without the geometry.
std::vector<Color> coloursOf(const std::vector<DrawCall>& calls) {
    std::vector<Color> colours;
    for (const DrawCall& call : calls)
        if (const auto* set = std::get_if<SetDrawColor>(&call)) colours.push_back(set->color);
    return colours;
}

// Keeps only the FillRect rectangles, in order; colours and lines are dropped.
std::vector<Rectangle> fillsOf(const std::vector<DrawCall>& calls) {
    std::vector<Rectangle> fills;
    for (const DrawCall& call : calls)
        if (const auto* fill = std::get_if<FillRect>(&call)) fills.push_back(fill->rectangle);
    return fills;
}

// Keeps only the point lists of DrawLines calls; single DrawLine calls are collected by linesOf
// instead.
std::vector<std::vector<Coordinates>> polylinesOf(const std::vector<DrawCall>& calls) {
    std::vector<std::vector<Coordinates>> polylines;
    for (const DrawCall& call : calls)
        if (const auto* lines = std::get_if<DrawLines>(&call)) polylines.push_back(lines->points);
    return polylines;
}

// The columns of pane from `first` to `last` (offsets from its left edge), full height.
Rectangle columns(std::int64_t first, std::int64_t last, const Rectangle& bounds = pane) {
    // Both ends are included. For example, columns(10, 19) is x = 15, width 10, covering y 2 to 21
    // of the pane.
    return {{bounds.coordinates.x + first, bounds.coordinates.y}, {last - first + 1, bounds.dimensions.height}};
}

TEST(WaveformView, ClipStatesFollowThePointer) {
    struct Case {
        const char* name;
        WaveformInteractivity interactivity;
        SampleCount position, length;
        ClipState expected;
    };
    // Each row places a segment of `length` at `position`. Hovering and pressing count only on
    // samples position to position + length - 1, so 15 misses a clip at 10 of length 5. A removal
    // from a to b counts once it reaches the first sample. An empty segment is never hovered or
    // pressed. It is marked removing when a removal runs up to its position (9 to 10), but not
    // when the removal begins there (10 to 20).
    const Case cases[] = {
        {"nothing", NoInteractivity{}, 10, 5, ClipState::ClipNeutral},
        {"hovering the first sample", Hovering{10}, 10, 5, ClipState::ClipHover},
        {"hovering the last sample", Hovering{14}, 10, 5, ClipState::ClipHover},
        {"hovering the next segment's first sample", Hovering{15}, 10, 5, ClipState::ClipNeutral},
        {"hovering before", Hovering{9}, 10, 5, ClipState::ClipNeutral},
        {"pressing inside", Activating{12}, 10, 5, ClipState::ClipActive},
        {"pressing just past", Activating{15}, 10, 5, ClipState::ClipNeutral},
        {"removal from inside", RemovingBetween{12, 12}, 10, 5, ClipState::ClipRemoving},
        {"removal starting before, reaching its start", RemovingBetween{3, 10}, 10, 5, ClipState::ClipRemoving},
        {"removal ending just before its start", RemovingBetween{3, 9}, 10, 5, ClipState::ClipNeutral},
        {"removal starting after it", RemovingBetween{15, 30}, 10, 5, ClipState::ClipNeutral},
        {"removal over it", RemovingBetween{0, 100}, 10, 5, ClipState::ClipRemoving},
        {"truncating inside", Truncating{12}, 10, 5, ClipState::ClipNeutral},
        {"empty clip is never hovered", Hovering{10}, 10, 0, ClipState::ClipNeutral},
        {"empty clip is never pressed", Activating{10}, 10, 0, ClipState::ClipNeutral},
        {"empty clip inside a removal", RemovingBetween{9, 10}, 10, 0, ClipState::ClipRemoving},
        {"empty clip where a removal starts", RemovingBetween{10, 20}, 10, 0, ClipState::ClipNeutral},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE adds the case name to any failure reported inside this iteration.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clipStateFor(c.interactivity, Clip{0, c.length}, c.position), c.expected);
        // Every kind of segment follows the same rule.
        EXPECT_EQ(clipStateFor(c.interactivity, InsertedGap{c.length}, c.position), c.expected);
    }
}

TEST(WaveformView, PaintsDeadSpaceGapClipBackgroundsThenTraces) {
    RecordingCanvas canvas;
    // Positions are gap 0-9, clip 10-19, inserted gap 20-29 and clip 30-31. The last clip reads
    // samples 30 and 31, levels -1 and 0, which gives the points (35, 22) and (36, 12).
    const Segments segments{ReferenceGap{0, 10, 10}, Clip{10, 10}, InsertedGap{10}, Clip{30, 2}};
    const auto& calls = drawn(canvas, paneOf(segments), pane);
    // The order is fixed: dead space over the whole pane, one gap background under every segment,
    // each clip's background, then each clip's trace. Colours are set only when they change.
    const std::vector<DrawCall> expected = {
        SetDrawColor{style.deadSpaceColor},
        FillRect{pane},
        SetDrawColor{style.neutralGapBackgroundColor},
        FillRect{columns(0, 31)},  // the segments end at sample 31: dead space to the right
        SetDrawColor{style.neutralClipBackgroundColor},
        FillRect{columns(10, 19)},
        FillRect{columns(30, 31)},
        SetDrawColor{style.neutralClipForegroundColor},
        // Levels 1, 0, -1, 0 lie at rows 0, 10, 20, 10 of a pane 20 high.
        DrawLines{{{15, 22}, {16, 12}, {17, 2}, {18, 12}, {19, 22}, {20, 12}, {21, 2}, {22, 12}, {23, 22}, {24, 12}}},
        DrawLines{{{35, 22}, {36, 12}}},
    };
    EXPECT_EQ(calls, expected);
}

TEST(WaveformView, MarksRunFromThePositionToTheSampleBeforeTheEndOfItsSegment) {
    // Positions: clip 0-9, gap 10-19, clip 20-29, gap 30-34.
    const Segments segments{Clip{10, 10}, InsertedGap{10}, Clip{30, 10}, ReferenceGap{20, 5, 5}};
    // When `mark` is empty, no removing-colour fill may appear between the gap background and the
    // clip pass.
    struct Case {
        const char* name;
        WaveformInteractivity interactivity;
        bool highDensity;
        std::optional<Rectangle> mark;
    };
    // The bounds are twice the pane in every dimension, as a high-density canvas reports them, so
    // each logical column becomes two renderer columns.
    const Rectangle doubled{{10, 4}, {100, 40}};
    // The mark runs from the pointer's position to the sample before the end of the segment the
    // end falls in. Removal 3 to 25 ends in clip 20-29, so the mark stops at 28; in high density
    // that is offsets 3 * 2 = 6 to 28 * 2 + 1 = 57. A truncation on a segment's last sample, or
    // past every segment, leaves nothing to mark.
    const Case cases[] = {
        {"removal ending in a clip", RemovingBetween{3, 25}, false, columns(3, 28)},
        {"removal ending in a gap stops before its last sample", RemovingBetween{3, 12}, false, columns(3, 18)},
        {"truncation inside a gap", Truncating{12}, false, columns(12, 18)},
        {"truncation inside a clip", Truncating{22}, false, columns(22, 28)},
        {"high density spans both renderer columns", RemovingBetween{3, 25}, true, columns(6, 57, doubled)},
        {"truncation on the last sample of its segment", Truncating{19}, false, std::nullopt},
        {"truncation on the sample before it", Truncating{18}, false, columns(18, 18)},
        {"truncation past the end", Truncating{100}, false, std::nullopt},
        {"hovering marks nothing", Hovering{12}, false, std::nullopt},
        {"pressing marks nothing", Activating{12}, false, std::nullopt},
        {"no pointer, no mark", NoInteractivity{}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCanvas canvas(c.highDensity);
        const Rectangle bounds = c.highDensity ? doubled : pane;
        const auto& calls = drawn(canvas, paneOf(segments, c.interactivity), bounds);
        // The passes before the clips: dead space, gap background, and the mark when there is one.
        std::vector<DrawCall> expected = {SetDrawColor{style.deadSpaceColor}, FillRect{bounds},
                                          SetDrawColor{style.neutralGapBackgroundColor},
                                          FillRect{c.highDensity ? columns(0, 69, doubled) : columns(0, 34)}};
        if (c.mark) {
            expected.push_back(SetDrawColor{style.removingGapBackgroundColor});
            expected.push_back(FillRect{*c.mark});
        }
        expected.push_back(SetDrawColor{style.neutralClipBackgroundColor});
        ASSERT_GE(calls.size(), expected.size());
        // Only the prefix up to the first clip-background colour is compared; the clip passes that
        // follow are left to the other tests.
        EXPECT_EQ(std::vector<DrawCall>(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(expected.size())),
                  expected);
    }
}

TEST(WaveformView, NothingToMapPaintsNoGapBackgroundAndNoClips) {
    struct Case {
        const char* name;
        Segments segments;
        WaveformInteractivity interactivity;
        WaveformColumns model;
    };
    // In every case nothing maps to a column: the model maps nothing, or the segments hold no
    // samples. Even a requested mark then draws no fill.
    const Case cases[] = {
        {"empty view model", Segments{Clip{10, 10}}, Hovering{3}, waveform::emptyWaveformViewModel},
        {"columns without a span", Segments{Clip{10, 10}}, NoInteractivity{}, Extremes{{{0, 99}}, 0}},
        {"a pane of no width", Segments{Clip{10, 10}}, RemovingBetween{0, 5}, Extremes{{}, 6400}},
        {"no segments, even with a mark asked", Segments{}, Truncating{0}, oneSamplePerColumn},
        {"only an empty gap", Segments{InsertedGap{0}}, NoInteractivity{}, oneSamplePerColumn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCanvas canvas;
        const auto& calls = drawn(canvas, paneOf(c.segments, c.interactivity, c.model), pane);
        // The dead-space fill over the whole pane is the only fill left.
        EXPECT_EQ(fillsOf(calls), std::vector<Rectangle>{pane});
        EXPECT_TRUE(linesOf(calls).empty());
        EXPECT_TRUE(polylinesOf(calls).empty());
    }
}

TEST(WaveformView, FillsStayNearThePaneSoFarOffsetsNeverWrapIntoView) {
    // 2^32 + 3 columns away lands on column 3 (or 2 from the left) once the canvas keeps 32 bits.
    const SampleCount far = (SampleCount{1} << 32) + 3;
    struct Case {
        const char* name;
        Segments segments;
        SampleCount start;
        WaveformInteractivity interactivity;
        WaveformColumns model;
        std::vector<Rectangle> expected;
    };
    // The first case's gap background is clipped to offsets 0 to 50, one column past the 50-wide
    // pane. The mark and clip lie wholly to the right and add no fill. In the second case the last
    // clip covers positions far - 2 to far + 7, and its fill stops one column left of the pane, at
    // offset -1.
    const Case cases[] = {
        {"background, mark and clip far to the right: one column past the pane at most",
         Segments{InsertedGap{far}, Clip{10, 2}, InsertedGap{far}}, 0, Truncating{far + 3}, Samples{0, 10, 10},
         {pane, columns(0, 50)}},
        {"clips far to the left: one column before the pane at most",
         Segments{Clip{10, 10}, InsertedGap{far - 12}, Clip{10, 10}}, 0, NoInteractivity{}, Samples{far, 10, 10},
         {pane, columns(0, 50), columns(-1, 7)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCanvas canvas;
        // The start is passed as given here, not derived from the model, so the model can begin
        // far from position 0.
        const Waveform waveform{c.interactivity, c.segments, c.start, representation40(), c.model};
        EXPECT_EQ(fillsOf(drawn(canvas, waveform, pane)), c.expected);
    }
}

TEST(WaveformView, ColourChangesOnlyWhereTheClipStateChanges) {
    // Clips at positions 0-9, 20-29 and 40-49 with gaps between them, the middle one empty when asked.
    const auto segmentsWith = [](SampleCount middle) {
        // The inserted gap shrinks by the middle clip's length, so the third clip starts at 40
        // either way.
        return Segments{Clip{10, 10}, ReferenceGap{20, 10, 10}, Clip{30, middle}, InsertedGap{20 - middle},
                        Clip{10, 10}};
    };
    const WaveformColumns model = Samples{0, 50, 50};
    struct Case {
        const char* name;
        WaveformInteractivity interactivity;
        SampleCount middle;
        std::vector<Color> expected;
    };
    // A colour is set only when a clip's state differs from the previous clip's, once in the
    // background pass and again in the foreground pass. Removal 22 to 45 covers the last two
    // clips, so removing is set once for both. With an empty middle clip, removal 15 to 20 reaches
    // that clip's position and marks it, so the colour goes to removing and back.
    const Case cases[] = {
        {"all neutral: set once per pass", NoInteractivity{}, 10,
         {style.deadSpaceColor, style.neutralGapBackgroundColor, style.neutralClipBackgroundColor,
          style.neutralClipForegroundColor}},
        {"hovering the middle clip: there and back", Hovering{25}, 10,
         {style.deadSpaceColor, style.neutralGapBackgroundColor, style.neutralClipBackgroundColor,
          style.hoverClipBackgroundColor, style.neutralClipBackgroundColor, style.neutralClipForegroundColor,
          style.hoverClipForegroundColor, style.neutralClipForegroundColor}},
        {"a removal over two clips with a gap between: set once", RemovingBetween{22, 45}, 10,
         {style.deadSpaceColor, style.neutralGapBackgroundColor, style.removingGapBackgroundColor,
          style.neutralClipBackgroundColor, style.removingClipBackgroundColor, style.neutralClipForegroundColor,
          style.removingClipForegroundColor}},
        {"an empty clip in a removal changes the colour all the same", RemovingBetween{15, 20}, 0,
         {style.deadSpaceColor, style.neutralGapBackgroundColor, style.removingGapBackgroundColor,
          style.neutralClipBackgroundColor, style.removingClipBackgroundColor, style.neutralClipBackgroundColor,
          style.neutralClipForegroundColor, style.removingClipForegroundColor, style.neutralClipForegroundColor}},
        {"pressing the first clip", Activating{0}, 10,
         {style.deadSpaceColor, style.neutralGapBackgroundColor, style.neutralClipBackgroundColor,
          style.activeClipBackgroundColor, style.neutralClipBackgroundColor, style.neutralClipForegroundColor,
          style.activeClipForegroundColor, style.neutralClipForegroundColor}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCanvas canvas;
        EXPECT_EQ(coloursOf(drawn(canvas, paneOf(segmentsWith(c.middle), c.interactivity, model), pane)), c.expected);
    }
}

TEST(WaveformView, GapsOnlyStillSetTheClipColours) {
    RecordingCanvas canvas;
    const auto& calls = drawn(canvas, paneOf(Segments{ReferenceGap{0, 10, 10}, InsertedGap{10}}), pane);
    // With no clips, both clip colours are still set back to back, with no fill or trace between
    // them.
    const std::vector<DrawCall> expected = {
        SetDrawColor{style.deadSpaceColor},
        FillRect{pane},
        SetDrawColor{style.neutralGapBackgroundColor},
        FillRect{columns(0, 19)},
        SetDrawColor{style.neutralClipBackgroundColor},
        SetDrawColor{style.neutralClipForegroundColor},
    };
    EXPECT_EQ(calls, expected);
}

TEST(WaveformView, EmptyClipsPaintNothing) {
    // An empty clip at the very start maps to every column of a zoomed-out pane; it still shows nothing.
    const WaveformColumns zoomedOut = waveform::makeWaveformViewModel(4, 0, 400, 32);
    for (const WaveformColumns& model : {zoomedOut, oneSamplePerColumn}) {
        SCOPED_TRACE(::testing::PrintToString(model));
        RecordingCanvas canvas;
        const auto& calls =
            drawn(canvas, paneOf(Segments{Clip{10, 0}, InsertedGap{40}}, NoInteractivity{}, model), pane);
        // The two fills are the dead space and the gap background under the 40 gap samples. The
        // empty clip adds no background and no trace.
        EXPECT_EQ(fillsOf(calls).size(), 2U);
        EXPECT_TRUE(linesOf(calls).empty());
        EXPECT_TRUE(polylinesOf(calls).empty());
    }
}

// 640 samples over 10 zoomed-out columns of 64. Column 3 (192-255): full scale up in its first block,
// down in its second; column 4: silence; column 5: up in the first block only.
const std::vector<float> columns640 = [] {
    // Everything else is silence. Sample 200 falls in the first half of column 3, 250 in its
    // second half, and 330 in the first half of column 5.
    std::vector<float> samples(640, 0.0F);
    samples[200] = 1.0F;
    samples[250] = -1.0F;
    samples[330] = 1.0F;
    return samples;
}();
// The clip covers positions 192-383, which are columns 3 to 5 of the 10-column model.
const Segments loaded640{ReferenceGap{0, 192, 192}, Clip{192, 192}, ReferenceGap{384, 256, 256}};
const std::shared_ptr<const WaveformRepresentation>& representation640() {
    static const auto representation = representationOf(columns640, loaded640);
    return representation;
}

TEST(WaveformView, ZoomedOutTracesDrawOneLinePerRendererColumn) {
    const WaveformColumns model = waveform::makeWaveformViewModel(10, 0, 640, 32);
    const Waveform waveform{NoInteractivity{}, loaded640, 0, representation640(), model};
    struct Case {
        const char* name;
        bool highDensity;
        Rectangle bounds;
        std::vector<Line> expected;
    };
    // In bounds of height 100 at y = 10, levels 1, 0 and -1 map to rows 10, 60 and 110. Column 3
    // holds both extremes and spans 110 to 10, silent column 4 is the single point 60, and column
    // 5 spans 60 to 10. In high density, column 3 splits into offset 6 (up only, 120 to 20) and
    // offset 7 (down only, 220 to 120).
    const Case cases[] = {
        {"a line per column from the lowest to the highest level",
         false,
         {{100, 10}, {10, 100}},
         {{{103, 110}, {103, 10}}, {{104, 60}, {104, 60}}, {{105, 60}, {105, 10}}}},
        {"high density splits each column's samples in two",
         true,
         {{200, 20}, {20, 200}},
         {{{206, 120}, {206, 20}},
          {{207, 220}, {207, 120}},
          {{208, 120}, {208, 120}},
          {{209, 120}, {209, 120}},
          {{210, 120}, {210, 20}},
          {{211, 120}, {211, 120}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCanvas canvas(c.highDensity);
        const auto& calls = drawn(canvas, waveform, c.bounds);
        EXPECT_EQ(linesOf(calls), c.expected);
        // The clip's background spans exactly the renderer columns of its trace.
        EXPECT_EQ(fillsOf(calls).back(), columns(c.expected.front().lineStart.x - c.bounds.coordinates.x,
                                                 c.expected.back().lineStart.x - c.bounds.coordinates.x, c.bounds));
    }
}

TEST(WaveformView, ZoomedInTracesDrawOnePolylinePerClip) {
    const Rectangle doubled{{10, 4}, {200, 40}};
    struct Case {
        const char* name;
        bool highDensity;
        Segments segments;
        WaveformColumns model;
        std::vector<std::vector<Coordinates>> expected;
    };
    // The last case puts a one-sample clip at position 1, reading sample 11 (level 0), so its
    // single point is (5 + 1, 12).
    const Case cases[] = {
        // Samples 1, 3 and 5 fall on 0.5, 1.5 and 2.5 columns: halves go to the even neighbour, then double.
        {"halves round to even, then double",
         true,
         Segments{Clip{10, 6}},
         Samples{0, 200, 100},
         {{{10, 44}, {10, 24}, {12, 4}, {14, 24}, {14, 44}, {14, 24}}}},
        {"samples outside the span lie on the left edge",
         false,
         Segments{Clip{10, 4}},
         Samples{2, 2, 20},
         {{{5, 22}, {15, 12}, {5, 2}, {5, 12}}}},
        {"a clip of one sample is a polyline of one point", false, Segments{InsertedGap{1}, Clip{11, 1}},
         oneSamplePerColumn, {{{6, 12}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCanvas canvas(c.highDensity);
        const Waveform waveform{NoInteractivity{}, c.segments, waveform::getStartingIndex(c.model), representation40(),
                                c.model};
        EXPECT_EQ(polylinesOf(drawn(canvas, waveform, c.highDensity ? doubled : pane)), c.expected);
    }
}

TEST(WaveformView, LevelsMapToRowsInSinglePrecisionWithHalvesToEven) {
    struct Case {
        const char* name;
        std::int64_t height;
        float level;
        std::int64_t expected;
    };
    // With top 7, level 1 gives 7, level 0 gives 7 + height / 2, and level -1 gives 7 + height. A
    // height of 5 puts the centre at 2.5, which rounds to 2 (row 9); a height of 7 gives 3.5,
    // which rounds to 4 (row 11).
    const Case cases[] = {
        {"full scale up on the top row", 100, 1.0F, 7},
        {"silence on the centre line", 100, 0.0F, 57},
        {"full scale down on the row below the last", 100, -1.0F, 107},
        {"an odd height's half row goes to the even neighbour", 5, 0.0F, 9},
        {"3.5 rounds up to 4", 7, 0.0F, 11},
        {"not a number lies on the centre line", 100, std::numeric_limits<float>::quiet_NaN(), 57},
        {"infinity lies on the centre line", 100, std::numeric_limits<float>::infinity(), 57},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(levelToY(7, c.height, c.level), c.expected);
    }
}

TEST(WaveformView, AClipTheRepresentationDoesNotCoverIsAnInvariantFailure) {
    const WaveformColumns zoomedOut = waveform::makeWaveformViewModel(4, 0, 400, 32);
    struct Case {
        const char* name;
        Segments segments;
        std::shared_ptr<const WaveformRepresentation> representation;
        WaveformColumns model;
        std::string message;
    };
    // The 40-sample representation's first entry starts at source 10, so a clip from source 5 has
    // none at or before it. A clip from source 15 running 10 samples reads past the end of the
    // entry at 19. The 640-sample representation's clip starts at 192.
    const Case cases[] = {
        {"zoomed in, no entry at or before it", Segments{Clip{5, 3}}, representation40(), oneSamplePerColumn,
         "no waveform entry"},
        {"zoomed out, no entry at or before it", Segments{Clip{5, 400}}, representation640(), zoomedOut,
         "no waveform entry"},
        {"zoomed in, beyond its entry's levels", Segments{Clip{15, 10}}, representation40(), oneSamplePerColumn,
         "levels outside the entry"},
        {"no representation at all", Segments{Clip{10, 3}}, nullptr, oneSamplePerColumn, "no waveform representation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCanvas canvas;
        const Waveform waveform{NoInteractivity{}, c.segments, waveform::getStartingIndex(c.model), c.representation,
                                c.model};
        try {
            (void)drawn(canvas, waveform, pane);
            // Reached only when drawing returns normally. An exception of any other type escapes
            // the loop and fails the test.
            ADD_FAILURE() << "no failure";
        } catch (const InvariantFailure& failure) {
            EXPECT_NE(std::string(failure.what()).find(c.message), std::string::npos) << failure.what();
        }
    }
    // Zoomed out, the blocks past the entry's levels read as silence: nothing is read outside the trees.
    RecordingCanvas canvas;
    // The clip starts where the entry does but runs 400 samples, past the entry's 192. The fourth
    // column's line is the silent point at x = 5 + 3, on the centre row 12.
    const Waveform beyond{NoInteractivity{}, Segments{Clip{192, 400}}, 0, representation640(), zoomedOut};
    const std::vector<Line> lines = linesOf(drawn(canvas, beyond, pane));
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_EQ(lines.back(), (Line{{8, 12}, {8, 12}}));
}


// ---- Many clips a column: the pane drawn column by column paints what clip after clip paints. ----

// The style with opaque colours (as the default style has), and the same with the clip colours a shade
// translucent, which the pane draws clip after clip.
config::Style opaqueStyle(std::uint8_t clipAlpha = 255) {
    // Only the alpha channels change; the red, green and blue of each colour stay those of
    // distinctStyle.
    config::Style s = distinctStyle();
    for (primitive::Color* c : {&s.deadSpaceColor, &s.neutralGapBackgroundColor, &s.removingGapBackgroundColor})
        c->alpha = 255;
    for (primitive::Color* c : {&s.activeClipBackgroundColor, &s.activeClipForegroundColor,
                                &s.hoverClipBackgroundColor, &s.hoverClipForegroundColor,
                                &s.neutralClipBackgroundColor, &s.neutralClipForegroundColor,
                                &s.removingClipBackgroundColor, &s.removingClipForegroundColor})
        c->alpha = clipAlpha;
    return s;
}

// The pixels the calls paint, colours taken as opaque: fills and straight lines (both ends included).
std::map<std::pair<std::int64_t, std::int64_t>, Color> paint(const std::vector<DrawCall>& calls) {
    std::map<std::pair<std::int64_t, std::int64_t>, Color> pixels;
    Color colour{};
    // Every pixel is stored opaque and a later call overwrites an earlier one, so only the last
    // colour painted on a pixel counts, whatever its alpha.
    const auto put = [&](std::int64_t x, std::int64_t y) { pixels[{x, y}] = Color{colour.red, colour.green, colour.blue, 255}; };
    for (const DrawCall& call : calls) {
        if (const auto* set = std::get_if<SetDrawColor>(&call)) colour = set->color;
        if (const auto* fill = std::get_if<FillRect>(&call)) {
            const Rectangle& r = fill->rectangle;
            for (std::int64_t x = r.coordinates.x; x < r.coordinates.x + r.dimensions.width; ++x)
                for (std::int64_t y = r.coordinates.y; y < r.coordinates.y + r.dimensions.height; ++y) put(x, y);
        }
        if (const auto* line = std::get_if<DrawLine>(&call)) {
            const Line& l = line->line;
            // Only vertical or horizontal lines are rasterised correctly by the loops below, so
            // any slanted line fails here.
            EXPECT_TRUE(l.lineStart.x == l.lineEnd.x || l.lineStart.y == l.lineEnd.y);
            for (std::int64_t x = std::min(l.lineStart.x, l.lineEnd.x); x <= std::max(l.lineStart.x, l.lineEnd.x); ++x)
                for (std::int64_t y = std::min(l.lineStart.y, l.lineEnd.y); y <= std::max(l.lineStart.y, l.lineEnd.y); ++y)
                    put(x, y);
        }
        // The crowded tests use zoomed-out models, so a polyline would mean the pane took the
        // zoomed-in path.
        EXPECT_FALSE(std::holds_alternative<DrawLines>(call));
    }
    return pixels;
}

// 3000 samples of changing loudness (some silent stretches, some all above or all below the centre line),
// cut into clips and gaps of 3 to 22 samples, an empty clip and an empty gap among them.
struct Crowded {
    Segments segments;
    std::shared_ptr<const WaveformRepresentation> representation;
};
const Crowded& crowded() {
    static const Crowded made = [] {
        // A fixed seed makes the samples and the cut the same on every run.
        std::mt19937 random(11);
        std::vector<float> samples(3000);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // Stretches of 37 samples cycle through six kinds: 0 is silence, 1 is noise at or
            // above the centre, 2 is noise at or below it, and 3 to 5 are noise on both sides
            // scaled by kind / 6.
            const auto kind = (i / 37) % 6;
            const float noise = static_cast<float>(random() % 1001) / 1000.0F;
            samples[i] = kind == 0 ? 0.0F : kind == 1 ? noise : kind == 2 ? -noise : (2.0F * noise - 1.0F) * static_cast<float>(kind) / 6.0F;
        }
        std::vector<audio::Segment> segments;
        for (SampleCount at = 0; at < 3000;) {
            // Lengths are 3 to 22, cut short so the last segment ends exactly at 3000.
            const SampleCount length = std::min<SampleCount>(3000 - at, 3 + random() % 20);
            // Segments alternate by index parity: even indices become gaps and odd ones clips,
            // each taking its source start from its position.
            if (segments.size() % 2 == 1) {
                segments.emplace_back(Clip{at, length});
            } else {
                segments.emplace_back(ReferenceGap{at, length, length});
            }
            at += length;
            // After 41 segments, an empty clip and an empty gap are appended. That leaves 43
            // entries, so the alternation resumes with a clip.
            if (segments.size() == 41) segments.insert(segments.end(), {Clip{at, 0}, InsertedGap{0}});
        }
        Crowded c{Segments(std::move(segments)), nullptr};
        c.representation = std::make_shared<const WaveformRepresentation>(waveform::makeWaveformRepresentation(
            memoryAudio(std::move(samples)), c.segments, -60.0F, [](float) {}, {}, 1));
        return c;
    }();
    return made;
}

TEST(WaveformView, ManyClipsAColumnPaintTheSamePixelsColumnByColumnAsClipAfterClip) {
    const Segments& segments = crowded().segments;
    const SampleCount total = audio::totalLengthOf(segments);
    // Twenty columns over the whole length, each covering many short clips.
    const WaveformColumns model = waveform::makeWaveformViewModel(20, 0, total, 32);
    // Positions of a clip's first sample, a gap's, and some in between.
    SampleCount firstClip = 0, tenthClip = 0;
    for (SampleCount i = 0, at = 0, clips = 0; i < segments.size(); at += audio::lengthOf(segments[i]), ++i) {
        // Empty clips are skipped so that both positions land on a real sample of a clip.
        if (!std::holds_alternative<Clip>(segments[i]) || audio::lengthOf(segments[i]) == 0) continue;
        if (clips == 0) firstClip = at;
        if (clips == 9) tenthClip = at;
        ++clips;
    }
    // The cases cover hovering on and next to a clip's first sample and on the very last position,
    // pressing, removals of several widths, and a truncation.
    const WaveformInteractivity interactivities[] = {
        NoInteractivity{},         Hovering{firstClip},          Hovering{tenthClip + 1},     Hovering{total - 1},
        Hovering{tenthClip - 1},   Activating{tenthClip},        RemovingBetween{5, 40},      RemovingBetween{tenthClip, 1500},
        RemovingBetween{0, total}, RemovingBetween{tenthClip + 1, tenthClip + 2}, Truncating{700},
    };
    const config::Style opaque = opaqueStyle(), translucent = opaqueStyle(254);
    const Rectangle bounds{{30, 4}, {20, 60}}, doubled{{60, 8}, {40, 120}};
    for (const bool highDensity : {false, true}) {
        for (const WaveformInteractivity& interactivity : interactivities) {
            SCOPED_TRACE(::testing::PrintToString(interactivity) + (highDensity ? ", high density" : ""));
            const Waveform pane{interactivity, segments, 0, crowded().representation, model};
            RecordingCanvas byColumn(highDensity), byClip(highDensity);
            render(graphics::RenderContext{byColumn, opaque}, pane, highDensity ? doubled : bounds);
            // A translucent clip colour makes the pane draw clip after clip, giving the reference
            // to compare against the column-by-column drawing.
            render(graphics::RenderContext{byClip, translucent}, pane, highDensity ? doubled : bounds);
            EXPECT_EQ(paint(byColumn.calls()), paint(byClip.calls()));
            // Column by column: about one line a column instead of one a clip and column.
            EXPECT_LT(4 * byColumn.calls().size(), byClip.calls().size());
        }
    }
}

TEST(WaveformView, AKeptPaneDrawsWhatAFreshOneDrawsAfterEveryChange) {
    const Segments& all = crowded().segments;
    const SampleCount total = audio::totalLengthOf(all);
    // The edit keeps the segments before index 50 and those from index 90 onward.
    const Segments edited = audio::concatSegments({audio::sliceSegments(0, 50, all), audio::sliceSegments(90, all.size() - 90, all)});
    const SampleCount editedTotal = audio::totalLengthOf(edited);
    // A constant level over the same segmentation: the clips match, but every level differs from
    // the crowded representation's.
    const auto other = representationOf(std::vector<float>(3000, 0.25F), all);
    const config::Style style = opaqueStyle();
    const Rectangle bounds{{30, 4}, {20, 60}};
    struct Step {
        const char* name;
        Waveform pane;
        bool highDensity;
        Rectangle bounds;
    };
    const auto full = [&](const Segments& segments, SampleCount length, std::int64_t width = 20,
                          std::shared_ptr<const WaveformRepresentation> levels = crowded().representation,
                          WaveformInteractivity interactivity = NoInteractivity{}) {
        return Waveform{interactivity, segments, 0, std::move(levels), waveform::makeWaveformViewModel(width, 0, length, 32)};
    };
    const Step steps[] = {
        {"the first frame", full(all, total), false, bounds},
        {"the same again", full(all, total), false, bounds},
        {"an edit", full(edited, editedTotal), false, bounds},
        {"its undo", full(all, total), false, bounds},
        {"a zoom", full(all, total / 2), false, bounds},
        {"a resize", full(all, total, 25), false, {{30, 4}, {25, 60}}},
        {"taller and moved", full(all, total, 25), false, {{10, 40}, {25, 90}}},
        {"another representation", full(all, total, 25, other), false, bounds},
        {"high density", full(all, total, 25, other), true, {{60, 8}, {50, 120}}},
        {"hovering", full(all, total, 25, other, Hovering{1500}), true, {{60, 8}, {50, 120}}},
    };
    // One keeper is shared across every step, so its cache carries what earlier steps left. Each
    // step must still draw exactly what a pane without a keeper draws.
    const ClipColumnsKeeper keeper{std::make_shared<waveform::ClipColumnsCache>()};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // The copy gets the keeper; step.pane stays without one and serves as the fresh reference.
        Waveform kept = step.pane;
        kept.keeper = keeper;
        RecordingCanvas fromKept(step.highDensity), fresh(step.highDensity);
        render(graphics::RenderContext{fromKept, style}, kept, step.bounds);
        render(graphics::RenderContext{fresh, style}, step.pane, step.bounds);
        EXPECT_EQ(fromKept.calls(), fresh.calls());
    }
    // The keeper is no part of what the pane shows.
    Waveform kept = steps[0].pane;
    kept.keeper = keeper;
    // Equality must ignore the keeper, or a pane sharing the cache would compare unequal to one
    // without it.
    EXPECT_EQ(kept, steps[0].pane);
}

}  // namespace
}  // namespace tavren::screens::editing::view::waveformTest
