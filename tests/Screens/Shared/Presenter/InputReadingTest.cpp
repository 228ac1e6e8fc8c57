/*
 * Checks the functions that read a single view message with no tracked state: inputClassOf sorts a
 * message into an InputClass; leftButtonEventOf, wheelStepOf and motionOf each pull out one part
 * or nothing; isKeyPress and isKeyRelease test a given key and direction; and InputClass streams
 * as its name. Every case is a table row checked under its own trace name.
 */
#include "Screens/Shared/Presenter/InputReading.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "Screens/Shared/Fixtures.hpp"

namespace tavren::screens::shared::presenter::inputReadingTest {
namespace {
using namespace fixtures;
using C = InputClass;
using primitive::Deltas;

TEST(InputReading, ClassOfEveryViewMessage) {
    struct Case {
        const char* name;
        ViewToPresenter message;
        C expected;
    };
    // Window messages all share OtherViewMessage; Alt alone is split into down and up classes,
    // while Space, Shift and the command keys keep one class for both directions, and Cmd and Ctrl
    // share CommandKey.
    const Case cases[] = {
        {"render", renderMessage(), C::Render},
        {"close request", closeRequested(), C::OtherViewMessage},
        {"content hidden", fromview::ContentDisplaying{false}, C::OtherViewMessage},
        {"file dropped", fileDropped("/a.wav"), C::OtherViewMessage},
        {"prompt response", fromview::PromptResponse{1}, C::OtherViewMessage},
        {"window resized", windowResized(640, 480), C::OtherViewMessage},
        {"motion", moveTo(3, 4), C::PointerMotion},
        {"motion of zero pixels", mouse(Position{Movement{{3, 4}, {0, 0}}}), C::PointerMotion},
        {"wheel", wheel(0, -1), C::Wheel},
        {"pointer lost", pointerLost(), C::PointerLost},
        {"left press", leftDown(1, 1), C::LeftButtonDown},
        {"right press", press(MouseButton::RightButton, 1, 1), C::RightButtonDown},
        {"left release", leftUp(1, 1), C::LeftButtonUp},
        {"right release", release(MouseButton::RightButton, 1, 1), C::RightButtonUp},
        {"space down", keyDown(KeyName::KeySpace), C::SpaceKey},
        {"space up", keyUp(KeyName::KeySpace), C::SpaceKey},
        {"shift down", keyDown(KeyName::MetaShift), C::ShiftKey},
        {"shift up", keyUp(KeyName::MetaShift), C::ShiftKey},
        {"alt down", keyDown(KeyName::MetaAlt), C::AltDown},
        {"alt up", keyUp(KeyName::MetaAlt), C::AltUp},
        {"cmd down", keyDown(KeyName::MetaCmd), C::CommandKey},
        {"cmd up", keyUp(KeyName::MetaCmd), C::CommandKey},
        {"ctrl down", keyDown(KeyName::MetaCtrl), C::CommandKey},
        {"ctrl up", keyUp(KeyName::MetaCtrl), C::CommandKey},
        {"Q", keyDown(KeyName::KeyQ), C::OtherKey},
        {"page up released", keyUp(KeyName::KeyPageUp), C::OtherKey},
        {"media stop", keyDown(KeyName::MediaAudioStop), C::OtherKey},
        {"unspecified", fromview::Interactivity{UnspecifiedInput{}}, C::UnspecifiedInput},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(inputClassOf(c.message), c.expected);
    }
}

TEST(InputReading, PartsOfAMessage) {
    struct Case {
        const char* name;
        ViewToPresenter message;
        std::optional<InputState> leftButton;
        std::optional<Deltas> wheelStep;
        std::optional<Movement> motion;
    };
    const Movement movement{{30, 40}, {-3, 2}};
    // Only the left button gives a button state; a wheel step of zero still reads as a step, and
    // motion keeps both position and delta.
    const Case cases[] = {
        {"left press", leftDown(1, 2), InputState::Down, std::nullopt, std::nullopt},
        {"left release", leftUp(1, 2), InputState::Up, std::nullopt, std::nullopt},
        {"right press", rightDown(1, 2), std::nullopt, std::nullopt, std::nullopt},
        {"right release", rightUp(1, 2), std::nullopt, std::nullopt, std::nullopt},
        {"wheel", wheel(2, -1), std::nullopt, Deltas{2, -1}, std::nullopt},
        {"a wheel step of no amount", wheel(0, 0), std::nullopt, Deltas{0, 0}, std::nullopt},
        {"motion", mouse(Position{movement}), std::nullopt, std::nullopt, movement},
        {"pointer lost", pointerLost(), std::nullopt, std::nullopt, std::nullopt},
        {"a key", keyDown(KeyName::KeySpace), std::nullopt, std::nullopt, std::nullopt},
        {"render", renderMessage(), std::nullopt, std::nullopt, std::nullopt},
        {"a window message", windowResized(640, 480), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(leftButtonEventOf(c.message), c.leftButton);
        EXPECT_EQ(wheelStepOf(c.message), c.wheelStep);
        EXPECT_EQ(motionOf(c.message), c.motion);
    }
}

TEST(InputReading, PressAndReleaseOfAKey) {
    struct Case {
        const char* name;
        ViewToPresenter message;
        bool press;
        bool release;
    };
    // Press and release match only the named key in the named direction; Shift coming up is a key
    // release, but not of Space.
    const Case cases[] = {
        {"the key going down", keyDown(KeyName::KeySpace), true, false},
        {"the key coming up", keyUp(KeyName::KeySpace), false, true},
        {"another key", keyDown(KeyName::KeyQ), false, false},
        {"another key coming up", keyUp(KeyName::MetaShift), false, false},
        {"a button", leftDown(1, 1), false, false},
        {"render", renderMessage(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isKeyPress(c.message, KeyName::KeySpace), c.press);
        EXPECT_EQ(isKeyRelease(c.message, KeyName::KeySpace), c.release);
    }
}

// Each class prints as its enumerator's name, with nothing added around it.
TEST(InputReading, PrintsTheClassByName) {
    std::ostringstream out;
    out << C::RightButtonUp << ' ' << C::CommandKey;
    EXPECT_EQ(out.str(), "RightButtonUp CommandKey");
}
}  // namespace
}  // namespace tavren::screens::shared::presenter::inputReadingTest
