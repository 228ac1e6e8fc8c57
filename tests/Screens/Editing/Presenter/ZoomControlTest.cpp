/*
 * Checks the zoom control. A wheel step over the detail area zooms the main view about the pointer
 * by a factor chosen from the vertical step's sign, then moves the view by an amount from the
 * horizontal step and the latest Status's span. zoomFactor, zoomAnchor and zoomAndMoveView are
 * tested alone, then the whole control through scripted messages.
 */
#include "Screens/Editing/Presenter/ZoomControl.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

#include "Screens/Editing/Presenter/Fixtures.hpp"

namespace tavren::screens::editing::presenter::zoomControlTest {
namespace {
using namespace fixtures;

TEST(ZoomControl, FactorFollowsTheSignOfTheVerticalStep) {
    struct Case {
        const char* name;
        std::int64_t dy;
        std::uint32_t bits;
    };
    // Bit patterns are compared so that any rounding difference counts; every negative dy gives
    // one factor, every positive dy another, and 0 a third.
    const Case cases[] = {
        {"towards the user zooms out", -1, 0x3F8E38E4}, {"several steps act as one", -3, 0x3F8E38E4},
        {"no vertical step", 0, 0x3F800000},            {"away from the user zooms in", 1, 0x3F666666},
        {"several steps in", 4, 0x3F666666},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(zoomFactor(c.dy)), c.bits);
    }
}

TEST(ZoomControl, AnchorIsTheOffsetOverTheWidthInSinglePrecision) {
    EXPECT_EQ(zoomAnchor(0, 800), 0.0f);
    EXPECT_EQ(zoomAnchor(400, 800), 0.5f);
    EXPECT_EQ(zoomAnchor(1, 3), 1.0f / 3.0f);
    EXPECT_EQ(zoomAnchor(799, 800), 799.0f / 800.0f);
    // No width: nothing to divide by.
    EXPECT_EQ(zoomAnchor(0, 0), 0.0f);
    // A negative width is treated as no width and also gives 0.
    EXPECT_EQ(zoomAnchor(5, -2), 0.0f);
}

TEST(ZoomControl, EditZoomsThenMovesTheMainViewOnly) {
    struct Case {
        const char* name;
        MainView before;
        float factor;
        float anchor;
        SampleCount shift;
        MainView expected;
    };
    // The start moves by anchor times the span lost: zooming in about the middle turns 1000 into
    // 900 and starts at 1000 + 0.5 × 100 = 1050, while zooming out to 1111 starts at 1000 − 55.5,
    // stored as 944.
    const Case cases[] = {
        {"in at the left edge keeps the first sample", {1000, 1000}, 0.9f, 0.0f, 0, {1000, 900}},
        {"out at the left edge keeps the first sample", {1000, 1000}, 10.0f / 9.0f, 0.0f, 0, {1000, 1111}},
        {"in about the middle", {1000, 1000}, 0.9f, 0.5f, 0, {1050, 900}},
        {"out about the middle", {1000, 1000}, 10.0f / 9.0f, 0.5f, 0, {944, 1111}},
        {"factor 1 only moves", {1000, 1000}, 1.0f, 0.3f, 40, {1040, 1000}},
        {"factor 1 keeps a span single precision cannot hold", {1000, 16777217}, 1.0f, 0.5f, 40, {1040, 16777217}},
        {"zoom first, then the move", {1000, 1000}, 0.9f, 0.0f, -40, {960, 900}},
        {"100 samples or fewer would remain: only the move", {1000, 111}, 0.9f, 0.0f, -5, {995, 111}},
        {"never more than the whole recording", {0, 9500}, 10.0f / 9.0f, 0.0f, 0, {0, 10000}},
        {"the move stops at the first sample", {20, 1000}, 1.0f, 0.0f, -40, {0, 1000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AppState before = stateWithView(10000, c.before);
        // With 111 samples a factor of 0.9 would leave 99.9, so only the move of −5 applies; 9500
        // × 10/9 exceeds the 10000 total and is capped there.
        const AppState after = zoomAndMoveView(c.factor, c.anchor, c.shift)(before);
        EXPECT_EQ(mainViewOf(after), c.expected);
        EXPECT_TRUE(onlyTheMainViewChanged(before, after));
    }
}

// The detail area from x 100 to 899 and y 50 to 249, over a main view of samples 10000 to 10999.
const Rectangle area{{100, 50}, {800, 200}};

// statusSpan is the span of the Status the control reacts to, which sets the size of the
// horizontal move.
void runZoomScripts(const std::vector<ViewScript>& scripts, std::int64_t statusSpan = 1000) {
    runViewScripts<ZoomControl>(scripts, area, MainView{10000, 1000}, statusSpan);
}

TEST(ZoomControl, WheelOverTheAreaZoomsAboutThePointerThenMoves) {
    // A pointer at x 500 is 400 into the 800-wide area, giving anchor 0.5 and a start of 10050;
    // two horizontal steps move 40 with span 1000, using the span from before the zoom.
    runZoomScripts({
        {"in at the left edge keeps the first sample", {moveTo(100, 60), wheel(0, 1)}, MainView{10000, 900}},
        {"out at the left edge", {moveTo(100, 60), wheel(0, -1)}, MainView{10000, 1111}},
        {"several steps out act as one", {moveTo(100, 60), wheel(0, -3)}, MainView{10000, 1111}},
        {"on the top edge, about the middle", {moveTo(500, 50), wheel(0, 1)}, MainView{10050, 900}},
        {"a press records the position too", {leftDown(500, 120), wheel(0, 1)}, MainView{10050, 900}},
        {"horizontal only moves", {moveTo(300, 60), wheel(2, 0)}, MainView{10040, 1000}},
        {"horizontal back", {moveTo(300, 60), wheel(-1, 0)}, MainView{9960, 1000}},
        {"both: zoom, then a move by the span before the zoom", {moveTo(100, 60), wheel(2, 1)}, MainView{10040, 900}},
        {"no amount still asks, and changes nothing", {moveTo(300, 60), wheel(0, 0)}, MainView{10000, 1000}},
    });
}

TEST(ZoomControl, NoRequestWithoutAWheelStepInsideTheArea) {
    runZoomScripts({
        {"right edge", {moveTo(900, 60), wheel(0, 1)}, std::nullopt},
        {"bottom edge", {moveTo(500, 250), wheel(0, 1)}, std::nullopt},
        {"pointer motion", {moveTo(500, 60)}, std::nullopt},
    });
}

TEST(ZoomControl, ShiftIsTakenFromTheSpanOfTheLatestStatus) {
    // With span 101 one step moves 4 forward but 5 back, and with span 0 nothing moves.
    runZoomScripts({{"span 101 forward", {moveTo(300, 60), wheel(1, 0)}, MainView{10004, 1000}}}, 101);
    runZoomScripts({{"span 101 backward", {moveTo(300, 60), wheel(-1, 0)}, MainView{9995, 1000}}}, 101);
    runZoomScripts({{"before the first status", {moveTo(300, 60), wheel(3, 0)}, MainView{10000, 1000}}}, 0);
}

TEST(ZoomControl, DrawsNothingAndNeedsNoRoom) { expectInvisible(ZoomControl{}); }

TEST(ZoomControl, ReactsThroughItsReactor) {
    const ViewScript script{"a wheel step after pointer motion", {moveTo(300, 60), wheel(2, 0)}, MainView{10040, 1000}};
    expectScriptThroughReactor<ZoomControl>(script, area, MainView{10000, 1000});
}
}  // namespace
}  // namespace tavren::screens::editing::presenter::zoomControlTest
