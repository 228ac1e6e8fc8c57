/*
 * Checks the calls a ViewWindow records on a canvas: a box filled in its state's background
 * colour, then the box's outline in its border colour, and at high density a second outline inside
 * the first. Each case builds the full list of expected calls and compares it with what drawn()
 * records, so a call that is extra, missing or out of order fails. The box's horizontal extent
 * comes from the columns that hold the window's first and last samples in the view model.
 */
#include "Screens/Editing/View/ViewWindow.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "Screens/Editing/View/ViewFixtures.hpp"

namespace tavren::screens::editing::view::viewWindowTest {
namespace {
using namespace tavren::testing;
using primitive::Color;
using primitive::Rectangle;
using waveform::WaveformColumns;

// Every colour in this style differs from all the others, so a recorded SetDrawColor shows which
// field it was read from.
const config::Style& style = distinctStyle();

// Four zoomed-out columns of 100 samples each.
const WaveformColumns fourColumns = waveform::makeWaveformViewModel(4, 0, 400, 32);

// The outline expected for a box is the corners rectToPoly gives, recorded as one DrawLines call.
DrawLines outline(const Rectangle& box) {
    const auto corners = primitive::rectToPoly(box);
    return DrawLines{{corners.begin(), corners.end()}};
}

// Four columns of 100 samples over a 4-pixel rectangle at x = 10 put column k at x = 10 + k. The
// whole audio, samples 0 to 399, ends in column 3, so its box covers columns 0 to 2: x 10, width
// 3. When the last sample lies past the last column, as for samples 300 to 499, the box runs one
// pixel past the rectangle's right edge: x 13, width 2.
TEST(ViewWindow, BoxRunsFromTheFirstSamplesColumnToBeforeTheLastSamplesColumn) {
    const Color fill = style.neutralViewWindowBackgroundColor;
    const Color border = style.neutralViewWindowBorderColor;
    const Rectangle bounds{{10, 20}, {4, 50}};
    struct Case {
        const char* name;
        SampleCount start, length;
        WaveformColumns model;
        Rectangle box;
    };
    const Case cases[] = {
        {"the whole audio: left edge to before the last column", 0, 400, fourColumns, {{10, 20}, {3, 50}}},
        {"within one column: one pixel", 100, 50, fourColumns, {{11, 20}, {1, 50}}},
        {"last sample left of the first: one pixel", 250, -100, fourColumns, {{12, 20}, {1, 50}}},
        {"empty at a placed sample: one pixel", 150, 0, fourColumns, {{11, 20}, {1, 50}}},
        {"empty at the start: open-ended, one column past the right edge", 0, 0, fourColumns, {{10, 20}, {5, 50}}},
        {"past the last column: open-ended", 300, 200, fourColumns, {{13, 20}, {2, 50}}},
        {"the empty view model: the whole rectangle and one column more", 5, 10, waveform::emptyWaveformViewModel,
         {{10, 20}, {5, 50}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCanvas canvas;
        const std::vector<DrawCall> expected = {SetDrawColor{fill}, FillRect{c.box}, SetDrawColor{border},
                                                outline(c.box)};
        // The ViewWindow takes the length before the start, the reverse of the order the cases
        // list them in.
        EXPECT_EQ(drawn(canvas, ViewWindow{ViewWindowState::ViewWindowNeutral, c.model, c.length, c.start}, bounds),
                  expected);
    }
}

// Over 8 pixels each of the four columns takes two, so the whole audio's box is 6 wide. The inner
// outline moves each side in by one: x and y grow by one, width and height shrink by two, which
// leaves a width of -1 for a one-pixel box.
TEST(ViewWindow, HighDensityDrawsASecondOutlineOnePixelInside) {
    const Color fill = style.hoverViewWindowBackgroundColor;
    const Color border = style.hoverViewWindowBorderColor;
    struct Case {
        const char* name;
        SampleCount start, length;
        Rectangle box, inner;
    };
    const Case cases[] = {
        {"the whole audio", 0, 400, {{20, 40}, {6, 100}}, {{21, 41}, {4, 98}}},
        // Narrower than three pixels: the inner outline's corners follow the same formulas.
        {"one pixel wide", 100, 50, {{22, 40}, {1, 100}}, {{23, 41}, {-1, 98}}},
        {"open-ended: the inner right side on the last column", 0, 0, {{20, 40}, {9, 100}}, {{21, 41}, {7, 98}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCanvas canvas(true);
        const std::vector<DrawCall> expected = {SetDrawColor{fill}, FillRect{c.box}, SetDrawColor{border},
                                                outline(c.box), outline(c.inner)};
        EXPECT_EQ(drawn(canvas, ViewWindow{ViewWindowState::ViewWindowHover, fourColumns, c.length, c.start},
                        {{20, 40}, {8, 100}}),
                  expected);
    }
}

TEST(ViewWindow, EachStateHasItsOwnColours) {
    struct Case {
        ViewWindowState state;
        Color fill, border;
    };
    const Case cases[] = {
        {ViewWindowState::ViewWindowActive, style.activeViewWindowBackgroundColor, style.activeViewWindowBorderColor},
        {ViewWindowState::ViewWindowHover, style.hoverViewWindowBackgroundColor, style.hoverViewWindowBorderColor},
        {ViewWindowState::ViewWindowNeutral, style.neutralViewWindowBackgroundColor,
         style.neutralViewWindowBorderColor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.state));
        RecordingCanvas canvas;
        const auto& calls = drawn(canvas, ViewWindow{c.state, fourColumns, 100, 0}, {{0, 0}, {4, 10}});
        // The four calls are fill colour, box, border colour and outline, and only the two colour
        // calls change with the state.
        ASSERT_EQ(calls.size(), 4U);
        EXPECT_EQ(calls[0], DrawCall{SetDrawColor{c.fill}});
        EXPECT_EQ(calls[2], DrawCall{SetDrawColor{c.border}});
    }
}

}  // namespace
}  // namespace tavren::screens::editing::view::viewWindowTest
