/*
 * Tests drawing DisplayContent onto a canvas, and ShownFrame, which skips a frame the window
 * already shows. Every frame clears to black, draws each item in order clipped to the overlap of
 * its rectangles, and presents. ShownFrame compares the content, density and window size with the
 * last frame it drew until forget is called.
 */
#include "Screens/Shared/View/Display.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "Screens/Shared/View/ColorFill.hpp"
#include "Support/RecordingCanvas.hpp"

namespace tavren::screens::shared::view::displayTest {
namespace {
using graphics::Color;
using testing::Clear;
using testing::DrawCall;
using testing::FillRect;
using testing::Present;
using testing::RecordingCanvas;
using testing::SetClip;
using testing::SetDrawColor;

constexpr Color red{255, 0, 0, 255};
constexpr Color blue{0, 0, 255, 255};
const DrawCall clearBlack[] = {SetDrawColor{primitive::black}, Clear{}};

// The first rectangle is the item's bounds, and each later one is a clip around it, as the cases
// below show.
DrawItem fill(Color color, std::vector<Rectangle> rectangles) { return DrawItem{color, std::move(rectangles)}; }

// Wraps the expected item calls between the clear and the present that every frame has.
std::vector<DrawCall> frame(std::vector<DrawCall> items) {
    std::vector<DrawCall> calls(std::begin(clearBlack), std::end(clearBlack));
    calls.insert(calls.end(), items.begin(), items.end());
    calls.emplace_back(Present{});
    return calls;
}

TEST(Display, ClearsDrawsEachItemClippedToItsVisiblePartAndPresents) {
    struct Case {
        const char* name;
        bool highDensity;
        DisplayContent content;
        std::vector<DrawCall> calls;
    };
    const Rectangle a{{10, 20}, {30, 40}};
    // The clip is the first rectangle cut by each later one. For example, a (x 10 to 40) cut by a
    // clip from x 25 gives a clip at (25, 20), 15 x 40, while the fill still covers all of a.
    // Items of zero or negative size, or whose clip has no area, draw nothing. On high density
    // every coordinate is doubled, including the overlap.
    const Case cases[] = {
        {"nothing to draw", false, {}, frame({})},
        {"later items over earlier ones",
         false,
         {fill(red, {a}), fill(blue, {{{0, 0}, {100, 100}}})},
         frame({SetClip{a}, SetDrawColor{red}, FillRect{a}, SetClip{Rectangle{{0, 0}, {100, 100}}}, SetDrawColor{blue},
                FillRect{{{0, 0}, {100, 100}}}})},
        {"half inside its clip: whole bounds drawn, the overlap clipped",
         false,
         {fill(red, {a, {{25, 0}, {100, 100}}})},
         frame({SetClip{Rectangle{{25, 20}, {15, 40}}}, SetDrawColor{red}, FillRect{a}})},
        {"nested clips, innermost first",
         false,
         {fill(red, {a, {{0, 30}, {100, 100}}, {{15, 0}, {100, 100}}})},
         frame({SetClip{Rectangle{{15, 30}, {25, 30}}}, SetDrawColor{red}, FillRect{a}})},
        {"zero width, zero height and negative sizes are skipped",
         false,
         {fill(red, {{{10, 20}, {0, 40}}}), fill(red, {{{10, 20}, {30, 0}}}), fill(red, {{{10, 20}, {-5, 40}}})},
         frame({})},
        {"bounds that only touch their clip are skipped", false, {fill(red, {a, {{40, 20}, {10, 10}}})}, frame({})},
        {"outside the window still drawn",
         false,
         {fill(red, {{{5000, 5000}, {10, 10}}})},
         frame({SetClip{Rectangle{{5000, 5000}, {10, 10}}}, SetDrawColor{red}, FillRect{{{5000, 5000}, {10, 10}}}})},
        {"high density doubles bounds and clip",
         true,
         {fill(red, {a})},
         frame({SetClip{Rectangle{{20, 40}, {60, 80}}}, SetDrawColor{red}, FillRect{{{20, 40}, {60, 80}}}})},
        {"high density doubles the overlap",
         true,
         {fill(red, {a, {{25, 0}, {100, 100}}})},
         frame({SetClip{Rectangle{{50, 40}, {30, 80}}}, SetDrawColor{red}, FillRect{{{20, 40}, {60, 80}}}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCanvas canvas(c.highDensity);
        display(graphics::RenderContext{canvas, config::defaultStyle()}, c.content);
        EXPECT_EQ(canvas.calls(), c.calls);
    }
}

// Frames shown one after the other on one window: a frame equal to the one shown (equal values, though
// built anew) at the same density and size draws and presents nothing; any difference draws it whole.
TEST(ShownFrame, DrawsOnlyAFrameTheWindowDoesNotShow) {
    struct Step {
        const char* name;
        DisplayContent content;
        bool highDensity = false;
        Dimensions window{800, 600};
        bool forgetFirst = false;
        bool drawn = true;
    };
    const Rectangle a{{10, 20}, {30, 40}};
    const Rectangle b{{10, 20}, {30, 41}};
    // By default a step is drawn at normal density in an 800 x 600 window. A step with drawn false
    // expects show to return false and leave the canvas empty. b differs from a by one unit of
    // height, which is enough to count as a change.
    const Step steps[] = {
        {"the first frame", {fill(red, {a}), fill(blue, {b})}},
        {"the same values built anew", {fill(red, {a}), fill(blue, {b})}, false, {800, 600}, false, false},
        {"a changed value", {fill(red, {a}), fill(red, {b})}},
        {"a changed rectangle", {fill(red, {a}), fill(red, {a})}},
        {"one item fewer", {fill(red, {a})}},
        {"unchanged again", {fill(red, {a})}, false, {800, 600}, false, false},
        {"another density", {fill(red, {a})}, true},
        {"another window size", {fill(red, {a})}, true, {801, 600}},
        {"unchanged once more", {fill(red, {a})}, true, {801, 600}, false, false},
        {"the window's pixels lost", {fill(red, {a})}, true, {801, 600}, true},
        {"nothing to draw", {}, true, {801, 600}},
        {"still nothing", {}, true, {801, 600}, false, false},
    };
    ShownFrame shown;
    RecordingCanvas canvas;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        canvas.forget();
        canvas.setHighDensity(step.highDensity);
        // After forget, the next show draws even unchanged content, as a window whose pixels were
        // lost needs.
        if (step.forgetFirst) shown.forget();
        const graphics::RenderContext context{canvas, config::defaultStyle()};
        EXPECT_EQ(shown.show(context, step.content, step.window), step.drawn);
        if (step.drawn) {
            RecordingCanvas whole(step.highDensity);
            display(graphics::RenderContext{whole, config::defaultStyle()}, step.content);
            // A drawn step must produce exactly the calls of display on a fresh canvas.
            EXPECT_EQ(canvas.calls(), whole.calls());
        } else {
            EXPECT_TRUE(canvas.calls().empty());
        }
    }
}

TEST(Display, AnItemWithoutRectanglesBreaksTheContent) {
    RecordingCanvas canvas;
    const DisplayContent content{fill(red, {})};
    // An item with no rectangle has no bounds, and display throws InvariantFailure for it.
    EXPECT_THROW(display(graphics::RenderContext{canvas, config::defaultStyle()}, content), InvariantFailure);
}
}  // namespace
}  // namespace tavren::screens::shared::view::displayTest
