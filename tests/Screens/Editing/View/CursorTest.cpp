/*
 * Checks how a cursor is drawn over the waveform. It is one vertical line spanning the bounds'
 * height at the column of its sample position, or at the left edge when the position lies outside
 * the model's span or the model is empty. Its colour comes from the style by cursor kind and
 * state. Each case renders through drawn() into a RecordingCanvas and compares the recorded calls
 * in order. On high density the line becomes two, at the column's two renderer pixels.
 */
#include "Screens/Editing/View/Cursor.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "Screens/Editing/View/ViewFixtures.hpp"

namespace tavren::screens::editing::view::cursorTest {
namespace {
using namespace tavren::testing;
using primitive::Color;
using primitive::Rectangle;
using waveform::Samples;
using waveform::WaveformColumns;

const config::Style& style = distinctStyle();

TEST(CursorView, DrawsAtThePositionsColumnOrTheLeftEdge) {
    // 500 samples from 1000 across 100 columns: five samples a column.
    const WaveformColumns model = Samples{1000, 500, 100};
    // The expectations put sample 150 of this model in column 1 (x 11 from a left edge of 10) and
    // 399 in column 3 (renderer x 26 and 27, that is 20 + 2 × 3).
    const WaveformColumns zoomedOut = waveform::makeWaveformViewModel(4, 0, 400, 32);
    const Color marking = style.markingCursorColor;
    struct Case {
        const char* name;
        SampleCount position;
        WaveformColumns model;
        bool highDensity;
        std::vector<DrawCall> expected;
    };
    // Worked from model: 1250 is 250 samples or 50 columns in, so x = 10 + 50 = 60, and the line
    // runs from y 20 to 20 + 50 = 70. 1499 is 99.8 columns in and lands at 110, a pixel past the
    // last column's 109. In high density, column 50 becomes renderer pixels 120 and 121.
    const Case cases[] = {
        {"first sample of the span: the left edge", 1000, model, false,
         {SetDrawColor{marking}, DrawLine{{{10, 20}, {10, 70}}}}},
        {"inside the span", 1250, model, false, {SetDrawColor{marking}, DrawLine{{{60, 20}, {60, 70}}}}},
        {"last sample: one past the last column, drawn all the same", 1499, model, false,
         {SetDrawColor{marking}, DrawLine{{{110, 20}, {110, 70}}}}},
        {"before the span: the left edge", 999, model, false, {SetDrawColor{marking}, DrawLine{{{10, 20}, {10, 70}}}}},
        {"after the span: the left edge", 1500, model, false, {SetDrawColor{marking}, DrawLine{{{10, 20}, {10, 70}}}}},
        {"the empty view model: the left edge", 7, waveform::emptyWaveformViewModel, false,
         {SetDrawColor{marking}, DrawLine{{{10, 20}, {10, 70}}}}},
        {"a zoomed-out column", 150, zoomedOut, false, {SetDrawColor{marking}, DrawLine{{{11, 20}, {11, 70}}}}},
        {"high density: the column and the one to its right", 1250, model, true,
         {SetDrawColor{marking}, DrawLine{{{20 + 100, 40}, {20 + 100, 140}}}, DrawLine{{{121, 40}, {121, 140}}}}},
        {"high density, zoomed out: the left renderer column of the column", 399, zoomedOut, true,
         {SetDrawColor{marking}, DrawLine{{{26, 40}, {26, 140}}}, DrawLine{{{27, 40}, {27, 140}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCanvas canvas(c.highDensity);
        // High-density bounds are the normal ones doubled, so every expected coordinate there is
        // the doubled corner plus twice the column offset.
        const Rectangle bounds = c.highDensity ? Rectangle{{20, 40}, {200, 100}} : Rectangle{{10, 20}, {100, 50}};
        EXPECT_EQ(drawn(canvas, Cursor{c.position, MarkingCursor{}, c.model}, bounds), c.expected);
    }
}

TEST(CursorView, EachKindAndStateDrawsInItsOwnColour) {
    struct Case {
        CursorViewKind kind;
        Color expected;
    };
    // Position 0 at the start of a ten-sample, ten-column model is column 0, so every case draws
    // the same line and only the colour set first differs.
    const Case cases[] = {
        {MarkingCursor{}, style.markingCursorColor},
        {PlaybackCursor{PlaybackCursorViewState::PlaybackCursorIdle}, style.idlePlaybackCursorColor},
        {PlaybackCursor{PlaybackCursorViewState::PlaybackCursorActive}, style.activePlaybackCursorColor},
        {PrecisionCursor{PrecisionCursorViewState::PrecisionCursorActivating}, style.activatingPrecisionCursorColor},
        {PrecisionCursor{PrecisionCursorViewState::PrecisionCursorIdle}, style.idlePrecisionCursorColor},
        {PrecisionCursor{PrecisionCursorViewState::PrecisionCursorModifying}, style.modifyingPrecisionCursorColor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.kind));
        RecordingCanvas canvas;
        const std::vector<DrawCall> expected = {SetDrawColor{c.expected}, DrawLine{{{0, 0}, {0, 10}}}};
        EXPECT_EQ(drawn(canvas, Cursor{0, c.kind, Samples{0, 10, 10}}, {{0, 0}, {10, 10}}), expected);
    }
    // The style in force is read at every draw.
    config::Style other = distinctStyle();
    other.markingCursorColor = primitive::white;
    RecordingCanvas canvas;
    // Only the marking colour differs from the other cases' style, so a white first call can only
    // come from the context passed here.
    render(graphics::RenderContext{canvas, other}, Cursor{0, MarkingCursor{}, Samples{0, 10, 10}}, {{0, 0}, {10, 10}});
    EXPECT_EQ(canvas.calls().front(), DrawCall{SetDrawColor{primitive::white}});
}

}  // namespace
}  // namespace tavren::screens::editing::view::cursorTest
