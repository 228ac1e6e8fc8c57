/*
 * Checks the gate a wheel control inherits. It passes a wheel step together with the last recorded
 * pointer position, but only when that position lies inside the control's laid-out area. It also
 * keeps the view span of the latest Status. GateProbe makes the protected passedStep readable.
 */
#include "Screens/Editing/Presenter/WheelGate.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Screens/Editing/Presenter/Fixtures.hpp"

namespace tavren::screens::editing::presenter::wheelGateTest {
namespace {
using namespace fixtures;
using primitive::Coordinates;
using primitive::Deltas;

// A wheel control that asks for nothing, to watch its gate.
struct GateProbe : WheelControl {
    using WheelControl::passedStep;
};

TEST(WheelGate, PassesAWheelStepWithThePointerLastRecordedInsideTheArea) {
    // The area covers x 100 to 899 and y 50 to 249, so the left and top edges are inside and x 900
    // or y 250 is outside.
    const Rectangle area{{100, 50}, {800, 200}};
    struct Case {
        const char* name;
        std::vector<ViewToPresenter> messages;
        std::optional<WheelStep> expected;
    };
    const std::vector<Case> cases = {
        {"inside", {moveTo(500, 60), wheel(2, -1)}, WheelStep{{2, -1}, {500, 60}}},
        {"left and top edges", {moveTo(100, 50), wheel(0, 1)}, WheelStep{{0, 1}, {100, 50}}},
        {"last column and row", {moveTo(899, 249), wheel(0, 1)}, WheelStep{{0, 1}, {899, 249}}},
        {"a step of no amount", {moveTo(500, 60), wheel(0, 0)}, WheelStep{{0, 0}, {500, 60}}},
        {"a button records the position", {leftDown(300, 70), wheel(0, 1)}, WheelStep{{0, 1}, {300, 70}}},
        {"modifiers play no part",
         {keyDown(KeyName::MetaShift), keyDown(KeyName::MetaAlt), keyDown(KeyName::MetaCtrl), keyDown(KeyName::MetaCmd),
          moveTo(500, 60), wheel(0, 1)},
         WheelStep{{0, 1}, {500, 60}}},
        {"right edge", {moveTo(900, 60), wheel(0, 1)}, std::nullopt},
        {"bottom edge", {moveTo(500, 250), wheel(0, 1)}, std::nullopt},
        {"before any pointer motion", {wheel(0, 1)}, std::nullopt},
        {"after the pointer left the window", {moveTo(500, 60), pointerLost(), wheel(0, 1)}, std::nullopt},
        {"pointer motion", {moveTo(500, 60)}, std::nullopt},
        {"a key", {moveTo(500, 60), keyDown(KeyName::KeyQ)}, std::nullopt},
        {"a frame without input after a step", {moveTo(500, 60), wheel(0, 1), renderMessage()}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GateProbe probe;
        layOut(probe, area);
        InputContext input = shared::presenter::defaultInputContext;
        // Each message is fed alone with the context the previous call returned, so a position
        // recorded by motion or a press is still known at the wheel step.
        for (const auto& message : c.messages) input = feed(probe, {message}, input);
        EXPECT_EQ(probe.passedStep(), c.expected);
    }
}

TEST(WheelGate, BeforeTheFirstLayoutNothingIsInside) {
    GateProbe probe;
    // Without a layout the bounds are the zero rectangle, which contains no point, not even 0,0.
    feed(probe, {moveTo(0, 0), wheel(0, 1)});
    EXPECT_FALSE(probe.passedStep());
    EXPECT_EQ(probe.controlBoundsOf(), primitive::zeroRect);
}

TEST(WheelGate, KeepsTheSpanOfTheLatestStatus) {
    GateProbe probe;
    EXPECT_EQ(probe.controlViewSpanOf(), 0);
    Status status;
    // totalSamples is set as well, and only viewSpan becomes the kept span.
    status.viewSpan = 4410;
    status.totalSamples = 99999;
    probe.reactWithModel(status);
    EXPECT_EQ(probe.controlViewSpanOf(), 4410);
}
}  // namespace
}  // namespace tavren::screens::editing::presenter::wheelGateTest
