/*
 * Checks Control, built from two functions of the input context: the first gives a model request
 * and the second a presenter action, read through productForModel and productForPresenter of the
 * Reactor wrapping it. Each step tracks one message into the input context and hands it to the
 * reactor, together with model and view-model reactions that leave the products unchanged.
 * Products depend only on the latest message, and Control offers no drawing or layout adjustment.
 */
#include "Screens/Shared/Presenter/Control.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Screens/Shared/Fixtures.hpp"

namespace tavren::screens::shared::presenter::controlTest {
namespace {
using namespace fixtures;
using K = KeyName;
using S = ScreenTypes<int, std::string, std::string, std::string>;

// Asks to save only on the message that presses S while a command modifier is held.
std::optional<std::string> saveOnCtrlS(const InputContext& input) {
    if (commandHeld(input.metaKeyStates) && isKeyPress(input.lastInput, K::KeyS)) return "save";
    return std::nullopt;
}
std::optional<std::string> redoAction(const InputContext& input) {
    if (isRedoCommand(input)) return "redo";
    return std::nullopt;
}

TEST(PresenterControl, ProductsAnswerTheLatestMessageOnly) {
    struct Step {
        ViewToPresenter message;
        std::optional<std::string> request;
        std::optional<std::string> action;
    };
    const std::vector<Step> script = {
        {keyDown(K::MetaCtrl), std::nullopt, std::nullopt},
        {keyDown(K::KeyS), "save", std::nullopt},
        // A held key repeats as Render: one press, one request.
        {renderMessage(), std::nullopt, std::nullopt},
        {keyDown(K::KeyY), std::nullopt, "redo"},
        {keyUp(K::KeyY), std::nullopt, std::nullopt},
        {keyDown(K::KeyS), "save", std::nullopt},
    };
    Reactor<S> reactor(Control<std::string, std::string>(saveOnCtrlS, redoAction));
    InputContext input = defaultInputContext;
    // The input is carried across steps, so Ctrl pressed in the first step is still held at the
    // last S press.
    for (std::size_t i = 0; i < script.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "step " << i << ": " << script[i].message);
        input = trackInput(script[i].message, input);
        reactor.reactWithView(input);
        reactor.reactWithModel(1);
        reactor.reactWithViewModel("update");
        EXPECT_EQ(reactor.productForModel(), script[i].request);
        EXPECT_EQ(reactor.productForPresenter(), script[i].action);
        EXPECT_FALSE(reactor.productForView());
        EXPECT_FALSE(reactor.productForLayout());
    }
}

TEST(PresenterControl, WithoutReactionsItNeverOffersAnything) {
    // With noControlReaction for both functions, no message, not even Ctrl followed by S, yields a
    // request or an action.
    Reactor<S> reactor(Control<std::string, std::string>(noControlReaction, noControlReaction));
    for (const auto& message : {keyDown(K::MetaCtrl), keyDown(K::KeyS), leftDown(1, 1), closeRequested()}) {
        reactor.reactWithView(tracked({message}));
        EXPECT_FALSE(reactor.productForModel());
        EXPECT_FALSE(reactor.productForPresenter());
    }
}
}  // namespace
}  // namespace tavren::screens::shared::presenter::controlTest
