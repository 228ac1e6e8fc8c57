/*
 * Checks trackInput, which folds one view message into an InputContext holding the latest message,
 * four modifier flags and the pointer's position and button flags, and isRedoCommand, which reads
 * such a context. Each case starts from defaultInputContext, folds its script in order, and
 * compares the result. Only interactivity messages move flags; every message becomes the latest
 * input.
 */
#include "Screens/Shared/Presenter/InputContext.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "Screens/Shared/Fixtures.hpp"

namespace tavren::screens::shared::presenter::inputContextTest {
namespace {
using namespace fixtures;
using K = KeyName;
using MB = MouseButton;

TEST(InputContext, StartsWithRenderNoModifierAndNoPointer) {
    EXPECT_EQ(defaultInputContext.lastInput, ViewToPresenter(fromview::Render{}));
    // The cases below bear out the flag order Alt, Cmd, Ctrl, Shift.
    EXPECT_EQ(defaultInputContext.metaKeyStates, (MetaKeyStates{false, false, false, false}));
    // Mouse state is position, left button, right button; there is no position until the pointer
    // is first seen.
    EXPECT_EQ(defaultInputContext.mouseState, (MouseState{std::nullopt, false, false}));
}

TEST(InputContext, TracksModifiersAndPointerFromInteractivityOnly) {
    struct Case {
        const char* name;
        std::vector<ViewToPresenter> script;
        MetaKeyStates keys;
        MouseState mouse;
    };
    // The position most mouse cases end at; cases without mouse messages expect the default mouse
    // state, and mouse cases the default modifiers.
    const Coordinates at{40, 30};
    const Case cases[] = {
        {"each modifier sets its own flag",
         {keyDown(K::MetaAlt), keyDown(K::MetaCmd), keyDown(K::MetaCtrl)},
         {true, true, true, false},
         {}},
        {"a release clears it",
         {keyDown(K::MetaShift), keyDown(K::MetaCtrl), keyUp(K::MetaShift)},
         {false, false, true, false},
         {}},
        // The view names a modifier, not its keys: it reports the release once neither Shift key is down.
        {"left Shift, right Shift, right Shift released",
         {keyDown(K::MetaShift), keyDown(K::MetaShift), keyUp(K::MetaShift)},
         {false, false, false, false},
         {}},
        {"letters and other keys change nothing",
         {keyDown(K::MetaCtrl), keyDown(K::KeyQ), keyUp(K::KeySpace)},
         {false, false, true, false},
         {}},
        {"a press moves the pointer without prior motion", {leftDown(40, 30)}, {}, {at, true, false}},
        {"the right button has its own flag", {press(MB::RightButton, 40, 30)}, {}, {at, false, true}},
        {"a release moves the pointer and clears the button", {leftDown(1, 1), leftUp(40, 30)}, {}, {at, false, false}},
        {"motion moves the pointer, buttons stay", {leftDown(1, 1), moveTo(40, 30)}, {}, {at, true, false}},
        {"leaving forgets the position, the held button stays",
         {leftDown(40, 30), pointerLost()},
         {},
         {std::nullopt, true, false}},
        {"the wheel changes nothing", {moveTo(40, 30), wheel(0, -3)}, {}, {at, false, false}},
        {"the pointer entering changes nothing",
         {moveTo(40, 30), fromview::Interactivity{UnspecifiedInput{}}},
         {},
         {at, false, false}},
        {"window messages keep modifiers and pointer",
         {keyDown(K::MetaCmd), moveTo(40, 30), fileDropped("/a b.wav"), windowResized(10, 10),
          fromview::ContentDisplaying{false}, fromview::PromptResponse{1}, closeRequested(), renderMessage()},
         {false, true, false, false},
         {at, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputContext context = defaultInputContext;
        // Each step feeds the previous result back in, so a flag stays set until a later message
        // clears it.
        for (const auto& message : c.script) context = trackInput(message, context);
        EXPECT_EQ(context.lastInput, c.script.back()) << "every message becomes the latest input";
        EXPECT_EQ(context.metaKeyStates, c.keys);
        EXPECT_EQ(context.mouseState, c.mouse);
    }
}

TEST(InputContext, RedoIsYOrShiftZWithCmdOrCtrl) {
    struct Case {
        const char* name;
        std::vector<ViewToPresenter> script;
        bool redo;
    };
    // Y counts with Cmd or Ctrl whatever other modifiers are held; Z counts only with Shift as
    // well; Alt does not count as Cmd or Ctrl.
    const Case cases[] = {
        {"Ctrl+Y", {keyDown(K::MetaCtrl), keyDown(K::KeyY)}, true},
        {"Cmd+Y", {keyDown(K::MetaCmd), keyDown(K::KeyY)}, true},
        {"Ctrl+Shift+Y", {keyDown(K::MetaCtrl), keyDown(K::MetaShift), keyDown(K::KeyY)}, true},
        {"Cmd+Alt+Y", {keyDown(K::MetaCmd), keyDown(K::MetaAlt), keyDown(K::KeyY)}, true},
        {"Ctrl+Shift+Z", {keyDown(K::MetaCtrl), keyDown(K::MetaShift), keyDown(K::KeyZ)}, true},
        {"Cmd+Shift+Z", {keyDown(K::MetaShift), keyDown(K::MetaCmd), keyDown(K::KeyZ)}, true},
        {"Ctrl+Z is undo", {keyDown(K::MetaCtrl), keyDown(K::KeyZ)}, false},
        {"Shift+Z without Cmd or Ctrl", {keyDown(K::MetaShift), keyDown(K::KeyZ)}, false},
        {"Y alone", {keyDown(K::KeyY)}, false},
        {"the release of Y", {keyDown(K::MetaCtrl), keyDown(K::KeyY), keyUp(K::KeyY)}, false},
        {"the next frame after the press", {keyDown(K::MetaCtrl), keyDown(K::KeyY), renderMessage()}, false},
        {"Ctrl released before Y", {keyDown(K::MetaCtrl), keyUp(K::MetaCtrl), keyDown(K::KeyY)}, false},
        {"Alt+Y", {keyDown(K::MetaAlt), keyDown(K::KeyY)}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputContext context = defaultInputContext;
        for (const auto& message : c.script) context = trackInput(message, context);
        // Only the press message itself is read: a following release or Render makes the answer
        // false, and so does releasing Ctrl before the press.
        EXPECT_EQ(isRedoCommand(context), c.redo);
    }
}
}  // namespace
}  // namespace tavren::screens::shared::presenter::inputContextTest
