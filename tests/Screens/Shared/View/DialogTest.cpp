/*
 * Tests building a warning question box from dialog options, and reading a prompt's answer from
 * what the box returned.
 */
#include "Screens/Shared/View/Dialog.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tavren::screens::shared::view::dialogTest {
namespace {
const DialogOption quit{DialogOptionBinding::AcceptBinding, "Quit", 0};

TEST(Dialog, AQuestionBoxHasOneButtonPerOptionInOrder) {
    struct Case {
        const char* name;
        std::vector<DialogOption> options;
        std::vector<BoxButton> buttons;
    };
    // Each option becomes one button in the order given. The accept binding gives
    // returnKeyDefault, cancel gives escapeKeyDefault and no binding gives flags 0. cancelOption's
    // id is 1.
    const Case cases[] = {
        {"accept then cancel",
         {quit, cancelOption()},
         {{returnKeyDefault, 0, "Quit"}, {escapeKeyDefault, 1, "Cancel"}}},
        // The answer is the chosen option's id, not its place.
        {"cancel listed first",
         {cancelOption(), quit},
         {{escapeKeyDefault, 1, "Cancel"}, {returnKeyDefault, 0, "Quit"}}},
        {"no key binding", {{DialogOptionBinding::NoBinding, "Later", 7}}, {{0, 7, "Later"}}},
        {"no options", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(questionBox("Work unsaved!", "You have unsaved work, quit anyway?", c.options),
                  (ButtonBox{BoxKind::Warning, "Work unsaved!", "You have unsaved work, quit anyway?", c.buttons}));
    }
}

TEST(Dialog, APromptAnswersOnlyWithAChosenButtonsId) {
    struct Case {
        const char* name;
        BoxAnswer shown;
        std::optional<std::int32_t> answer;
    };
    // Only a non-negative id from a closed box is an answer. An id of -1, any other negative id,
    // or a box that could not be shown all give nullopt.
    const Case cases[] = {
        {"accepting button", BoxClosed{0}, 0},
        {"cancel button", BoxClosed{1}, 1},
        {"closed without a choice", BoxClosed{-1}, std::nullopt},
        {"an option with a negative id", BoxClosed{-5}, std::nullopt},
        {"the box could not be shown", BoxNotShown{"No display"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(promptAnswer(c.shown), c.answer);
    }
}
}  // namespace
}  // namespace tavren::screens::shared::view::dialogTest
