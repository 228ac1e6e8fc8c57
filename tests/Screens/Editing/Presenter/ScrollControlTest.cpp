/*
 * Tests the scroll control, which turns a wheel step over the full waveform into a request that
 * moves the main view without changing its span. scrollShift works out the shift from the status
 * span and the wheel deltas, and moveView applies it, keeping the start within the recording. The
 * scripted tests send pointer and wheel messages through runViewScripts and compare the main view
 * the request produces, or expect no request. Other checks confirm the control draws nothing and
 * works the same through a reactor.
 */
#include "Screens/Editing/Presenter/ScrollControl.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

#include "Screens/Editing/Presenter/Fixtures.hpp"

namespace tavren::screens::editing::presenter::scrollControlTest {
namespace {
using namespace fixtures;

// Only the sign of horizontal minus vertical counts, never its size. A span of 1000 gives a step
// of 40; a span of 101 gives 4 forward and -5 backward, the floor either way; a span of 0 gives no
// step.
TEST(ScrollControl, ShiftFollowsTheSignOfTheHorizontalLessTheVerticalAmount) {
    constexpr auto big = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* name;
        SampleCount span;
        primitive::Deltas deltas;
        SampleCount expected;
    };
    const Case cases[] = {
        {"away from the user: earlier", 1000, {0, 1}, -40},
        {"towards the user: later", 1000, {0, -2}, 40},
        {"right and towards the user", 1000, {3, -1}, 40},
        {"left: earlier", 1000, {-1, 0}, -40},
        {"equal amounts cancel", 1000, {1, 1}, 0},
        {"no step", 1000, {0, 0}, 0},
        {"forward rounds towards zero", 101, {1, 0}, 4},
        {"backward rounds away from zero", 101, {-1, 0}, -5},
        {"before the first status", 0, {0, -1}, 0},
        {"extreme amounts do not overflow", 1000, {-big - 1, big}, -40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scrollShift(c.span, c.deltas), c.expected);
    }
}

// The start stays between 0 and the last sample, 9999 of 10000, while the span stays 1000 even
// where it runs past the end.
TEST(ScrollControl, MoveStopsAtEitherEndAndKeepsTheSpan) {
    struct Case {
        const char* name;
        MainView before;
        SampleCount shift;
        MainView expected;
    };
    const Case cases[] = {
        {"forward", {1000, 1000}, 40, {1040, 1000}},
        {"backward", {1000, 1000}, -40, {960, 1000}},
        {"not at all", {1000, 1000}, 0, {1000, 1000}},
        {"past the last sample stops on it", {9000, 1000}, 2000, {9999, 1000}},
        {"before the first sample stops on it", {30, 1000}, -40, {0, 1000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AppState before = stateWithView(10000, c.before);
        const AppState after = moveView(c.shift)(before);
        EXPECT_EQ(mainViewOf(after), c.expected);
        // The edit may touch nothing in the state except the main view.
        EXPECT_TRUE(onlyTheMainViewChanged(before, after));
    }
}

// The full waveform from x 0 to 999 and y 300 to 364, over a main view of samples 10000 to 10999.
const Rectangle area{{0, 300}, {1000, 65}};

// The status span defaults to the view's own span of 1000, which sets the 40-sample step.
void runScrollScripts(const std::vector<ViewScript>& scripts, std::int64_t statusSpan = 1000) {
    runViewScripts<ScrollControl>(scripts, area, MainView{10000, 1000}, statusSpan);
}

TEST(ScrollControl, WheelOverTheAreaMovesTheViewKeepingItsSpan) {
    runScrollScripts({
        {"away from the user: earlier", {moveTo(10, 310), wheel(0, 1)}, MainView{9960, 1000}},
        {"towards the user: later", {moveTo(10, 310), wheel(0, -2)}, MainView{10040, 1000}},
        {"right and towards the user", {moveTo(10, 310), wheel(3, -1)}, MainView{10040, 1000}},
        {"equal amounts still ask, and move nothing", {moveTo(10, 310), wheel(1, 1)}, MainView{10000, 1000}},
        {"on the left and top edges", {moveTo(0, 300), wheel(0, -1)}, MainView{10040, 1000}},
    });
}

TEST(ScrollControl, NoRequestWithoutAWheelStepInsideTheArea) {
    runScrollScripts({
        {"right edge", {moveTo(1000, 310), wheel(0, 1)}, std::nullopt},
        {"bottom edge: over the time axis", {moveTo(10, 365), wheel(0, 1)}, std::nullopt},
        {"a button", {leftDown(10, 310)}, std::nullopt},
    });
}

TEST(ScrollControl, SpanOfTheLatestStatusSetsTheStep) {
    runScrollScripts({{"span 101 forward", {moveTo(10, 310), wheel(1, 0)}, MainView{10004, 1000}}}, 101);
    runScrollScripts({{"span 101 backward", {moveTo(10, 310), wheel(-1, 0)}, MainView{9995, 1000}}}, 101);
    // With span 0 the request is still made but moves nothing, so the expected view is the
    // starting one rather than none.
    runScrollScripts({{"before the first status", {moveTo(10, 310), wheel(0, -1)}, MainView{10000, 1000}}}, 0);
}

TEST(ScrollControl, DrawsNothingAndNeedsNoRoom) { expectInvisible(ScrollControl{}); }

TEST(ScrollControl, ReactsThroughItsReactor) {
    const ViewScript script{"a wheel step after pointer motion", {moveTo(10, 310), wheel(0, 1)}, MainView{9960, 1000}};
    expectScriptThroughReactor<ScrollControl>(script, area, MainView{10000, 1000});
}
}  // namespace
}  // namespace tavren::screens::editing::presenter::scrollControlTest
