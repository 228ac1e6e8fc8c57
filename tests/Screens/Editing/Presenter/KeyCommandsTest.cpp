/*
 * Checks which editing-screen key commands answer for a given input context. Each context is built
 * by folding key messages through trackInput, starting from the default context. The table covers
 * plain keys, modifier combinations, releases, modifiers pressed late or released early, and a
 * render frame after a press. A second test checks that the controls built on these functions give
 * a request only for the message that brings the press: save's request goes to the presenter, and
 * undo's to the model. A third test maps window close and file-drop events to output actions.
 */
#include "Screens/Editing/Presenter/KeyCommands.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Screens/Editing/PresenterFixtures.hpp"
#include "Screens/Shared/Fixtures.hpp"

namespace tavren::screens::editing::presenter::keyCommandsTest {
namespace {
using editing::fixtures::describe;
using shared::KeyName;
using shared::fixtures::keyDown;
using shared::fixtures::keyUp;
using shared::fixtures::tracked;

// What each of the four controls gives for the input context: "control: request" for each that gives one.
std::vector<std::string> commandsFor(const shared::presenter::InputContext& input) {
    std::vector<std::string> given;
    // The controls are asked in a fixed order (navigation, undo, redo, save), so an expected list
    // must follow that order; two entries would mean two controls claim the same keys.
    if (auto r = navigationCommand(input)) given.push_back("navigation: " + describe(*r));
    if (auto r = undoCommand(input)) given.push_back("undo: " + describe(*r));
    if (auto r = redoCommand(input)) given.push_back("redo: " + describe(*r));
    // The save command's result is printed through its stream operator rather than describe, so
    // its entry reads "save: SaveAction".
    if (auto a = saveCommand(input)) given.push_back("save: " + (std::ostringstream() << *a).str());
    return given;
}

TEST(KeyCommands, KeysAndModifiers) {
    // Each key becomes a key-down message in the given order, so the last key is the one pressed
    // in this cycle and the earlier ones are modifiers still held.
    const auto down = [](std::initializer_list<KeyName> keys) {
        std::vector<shared::ViewToPresenter> messages;
        for (const KeyName key : keys) messages.push_back(keyDown(key));
        return messages;
    };
    using K = KeyName;
    struct Case {
        const char* name;
        // The earlier messages only set up which keys are held.
        std::vector<shared::ViewToPresenter> messages;  // the last one is the message of the cycle
        std::vector<std::string> expected;
    };
    // Ctrl or Cmd with Home and End seek with the marking cursor, but with Page Up or Page Down
    // they give nothing at all. Undo needs Ctrl or Cmd without Shift. Adding Shift, or using Y,
    // turns it into redo. Shift and Alt leave the plain navigation keys unchanged.
    const Case cases[] = {
        {"Home", down({K::KeyHome}), {"navigation: PerformAction seekBeginningView"}},
        {"End", down({K::KeyEnd}), {"navigation: PerformAction seekEndingView"}},
        {"Page Up", down({K::KeyPageUp}), {"navigation: PerformAction pageBackwardView"}},
        {"Page Down", down({K::KeyPageDown}), {"navigation: PerformAction pageForwardView"}},
        {"Shift changes no view move", down({K::MetaShift, K::KeyHome}), {"navigation: PerformAction seekBeginningView"}},
        {"Shift with End", down({K::MetaShift, K::KeyEnd}), {"navigation: PerformAction seekEndingView"}},
        {"Shift with Page Up", down({K::MetaShift, K::KeyPageUp}), {"navigation: PerformAction pageBackwardView"}},
        {"Shift with Page Down", down({K::MetaShift, K::KeyPageDown}), {"navigation: PerformAction pageForwardView"}},
        {"Alt changes nothing", down({K::MetaAlt, K::KeyEnd}), {"navigation: PerformAction seekEndingView"}},
        {"Ctrl Home", down({K::MetaCtrl, K::KeyHome}), {"navigation: PerformAction seekBeginningWithMarkingCursor"}},
        {"Cmd Home", down({K::MetaCmd, K::KeyHome}), {"navigation: PerformAction seekBeginningWithMarkingCursor"}},
        {"Ctrl Shift Home", down({K::MetaCtrl, K::MetaShift, K::KeyHome}),
         {"navigation: PerformAction seekBeginningWithMarkingCursor"}},
        {"Ctrl End", down({K::MetaCtrl, K::KeyEnd}), {"navigation: PerformAction seekEndingWithMarkingCursor"}},
        {"Cmd End", down({K::MetaCmd, K::KeyEnd}), {"navigation: PerformAction seekEndingWithMarkingCursor"}},
        {"Ctrl Page Up", down({K::MetaCtrl, K::KeyPageUp}), {}},
        {"Cmd Page Down", down({K::MetaCmd, K::KeyPageDown}), {}},
        {"Ctrl Z", down({K::MetaCtrl, K::KeyZ}), {"undo: PerformAction undo"}},
        {"Cmd Z", down({K::MetaCmd, K::KeyZ}), {"undo: PerformAction undo"}},
        {"Cmd and Ctrl act as one", down({K::MetaCmd, K::MetaCtrl, K::KeyZ}), {"undo: PerformAction undo"}},
        {"Alt Ctrl Z", down({K::MetaAlt, K::MetaCtrl, K::KeyZ}), {"undo: PerformAction undo"}},
        {"Ctrl Shift Z", down({K::MetaCtrl, K::MetaShift, K::KeyZ}), {"redo: PerformAction redo"}},
        {"Cmd Ctrl Shift Z", down({K::MetaCmd, K::MetaCtrl, K::MetaShift, K::KeyZ}), {"redo: PerformAction redo"}},
        {"Ctrl Y", down({K::MetaCtrl, K::KeyY}), {"redo: PerformAction redo"}},
        {"Cmd Shift Y", down({K::MetaCmd, K::MetaShift, K::KeyY}), {"redo: PerformAction redo"}},
        {"Ctrl S", down({K::MetaCtrl, K::KeyS}), {"save: SaveAction"}},
        {"Cmd S", down({K::MetaCmd, K::KeyS}), {"save: SaveAction"}},
        {"Ctrl Shift S", down({K::MetaCtrl, K::MetaShift, K::KeyS}), {"save: SaveAction"}},
        {"Z alone", down({K::KeyZ}), {}},
        {"Shift Z", down({K::MetaShift, K::KeyZ}), {}},
        {"Y alone", down({K::KeyY}), {}},
        {"S alone", down({K::KeyS}), {}},
        {"Ctrl Q is the window's", down({K::MetaCtrl, K::KeyQ}), {}},
        {"Ctrl alone", down({K::MetaCtrl}), {}},
        {"a release", {keyDown(K::KeyHome), keyUp(K::KeyHome)}, {}},
        {"a release with Ctrl held", {keyDown(K::MetaCtrl), keyDown(K::KeyZ), keyUp(K::KeyZ)}, {}},
        {"Ctrl pressed after the key", down({K::KeyZ, K::MetaCtrl}), {}},
        {"Ctrl released before the key", {keyDown(K::MetaCtrl), keyUp(K::MetaCtrl), keyDown(K::KeyS)}, {}},
        {"the frame after a press", {keyDown(K::KeyHome), shared::fixtures::renderMessage()}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from the default context, so keys held in one case never leak
        // into the next.
        shared::presenter::InputContext input = shared::presenter::defaultInputContext;
        for (const auto& message : c.messages) input = shared::presenter::trackInput(message, input);
        EXPECT_EQ(commandsFor(input), c.expected);
    }
}

TEST(KeyCommands, ControlsOfferTheirCommandForOneMessage) {
    EditingControl navigation = navigationControl();
    EditingControl save = saveControl();
    // Before any input reaches them, the controls offer nothing.
    EXPECT_FALSE(navigation.productForModel());
    EXPECT_FALSE(save.productForPresenter());
    const auto pressS = tracked({keyDown(KeyName::MetaCtrl), keyDown(KeyName::KeyS)});
    // The same context, Ctrl held with S just pressed, reaches both controls; only save answers,
    // and only toward the presenter.
    save.reactWithView(pressS);
    navigation.reactWithView(pressS);
    EXPECT_EQ(save.productForPresenter(), std::optional<PresenterAction>(SaveAction{}));
    EXPECT_FALSE(save.productForModel());
    EXPECT_FALSE(navigation.productForModel());
    // A context whose last message releases S gives no save request even with Ctrl still held. The
    // request is not kept from the earlier press.
    save.reactWithView(tracked({keyDown(KeyName::MetaCtrl), keyDown(KeyName::KeyS), keyUp(KeyName::KeyS)}));
    EXPECT_FALSE(save.productForPresenter());

    EditingControl undo = undoControl();
    EditingControl redo = redoControl();
    const auto pressZ = tracked({keyDown(KeyName::MetaCtrl), keyDown(KeyName::KeyZ)});
    // Ctrl Z without Shift reaches undo only; redo needs Shift or Y as well.
    undo.reactWithView(pressZ);
    redo.reactWithView(pressZ);
    ASSERT_TRUE(undo.productForModel());
    EXPECT_EQ(describe(*undo.productForModel()), "PerformAction undo");
    EXPECT_FALSE(undo.productForPresenter());
    EXPECT_FALSE(redo.productForModel());
}

TEST(KeyCommands, WindowEventsBecomeLeaveActions) {
    // A close request and a file drop each become an OutputAction. The dropped path, space
    // included, is passed through unchanged.
    EXPECT_EQ(editingWindowEventHandler(shared::presenter::CloseRequestEvent{}),
              std::optional<PresenterAction>(OutputAction{shared::CloseRequested{}}));
    EXPECT_EQ(editingWindowEventHandler(shared::presenter::FileDropEvent{"/a b/c.wav"}),
              std::optional<PresenterAction>(OutputAction{shared::FileDropped{"/a b/c.wav"}}));
}
}  // namespace
}  // namespace tavren::screens::editing::presenter::keyCommandsTest
