/*
 * Checks the guards that sit between a leave or save action and the model. The tests cover the
 * verb and accept button for each output, the prompt for each save state, how a reply to that
 * prompt becomes a request, and which first step is chosen for an action in a given save state.
 * The tests are tables of cases, each run under a trace with its name or its printed inputs so
 * that a failing row can be identified.
 */
#include "Screens/Editing/Presenter/Guards.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "Overloaded.hpp"
#include "Screens/Editing/PresenterFixtures.hpp"

namespace tavren::screens::editing::presenter::guardsTest {
namespace {
using shared::DialogOption;
using shared::DialogOptionBinding;
using shared::Prompt;

// Outputs shared by the tests: dropping a file and closing have verbs of their own, while a failed
// or finished load falls back to the generic verb.
const shared::Output dropped = shared::FileDropped{"/recordings/next.wav"};
const shared::Output closing = shared::CloseRequested{};
const shared::Output failedLoad = shared::FileLoadErrored{"/x.wav", "no"};
const shared::Output loaded = shared::FileLoaded{};

TEST(Guards, VerbsAndTheirButtons) {
    struct Case {
        shared::Output output;
        std::string verb;
        std::string button;
    };
    // Each case checks that the button is the verb in pascal case at index 0 with the accept
    // binding, so "perform action" gives "PerformAction".
    const Case cases[] = {
        {dropped, "load", "Load"},
        {closing, "quit", "Quit"},
        {failedLoad, "perform action", "PerformAction"},
        {loaded, "perform action", "PerformAction"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verb);
        EXPECT_EQ(leaveVerb(c.output), c.verb);
        EXPECT_EQ(acceptOption(leaveVerb(c.output)), (DialogOption{DialogOptionBinding::AcceptBinding, c.button, 0}));
    }
    // Each word's first letter is raised and the rest lowered, so "pERFORM aCTION" becomes
    // "PerformAction", and an empty verb stays empty.
    EXPECT_EQ(pascalCase("pERFORM aCTION"), "PerformAction");
    EXPECT_EQ(pascalCase(""), "");
}

TEST(Guards, LeavePrompts) {
    // Every prompt lists the accept option at index 0 and then Cancel, the reject option, at index
    // 1.
    const DialogOption cancel{DialogOptionBinding::RejectBinding, "Cancel", 1};
    const DialogOption load{DialogOptionBinding::AcceptBinding, "Load", 0};
    const DialogOption quit{DialogOptionBinding::AcceptBinding, "Quit", 0};
    const DialogOption other{DialogOptionBinding::AcceptBinding, "PerformAction", 0};
    struct Case {
        const char* name;
        SaveStatus status;
        shared::Output output;
        std::optional<Prompt> prompt;
    };
    // Saved never prompts. Unsaved, saving (even at fraction 0) and errored each have a title and
    // message of their own, with the output's verb put into the message and onto the accept
    // button.
    const Case cases[] = {
        {"saved, close", Saved{}, closing, std::nullopt},
        {"saved, drop", Saved{}, dropped, std::nullopt},
        {"unsaved, drop", Unsaved{}, dropped,
         Prompt{"Work unsaved!", "You have unsaved work, load anyway?", {load, cancel}}},
        {"unsaved, close", Unsaved{}, closing,
         Prompt{"Work unsaved!", "You have unsaved work, quit anyway?", {quit, cancel}}},
        {"saving, close", Saving{0.3f}, closing,
         Prompt{"Still saving!!!", "Your file is STILL BEING SAVED, quit anyway?", {quit, cancel}}},
        {"saving at 0, drop", Saving{0.0f}, dropped,
         Prompt{"Still saving!!!", "Your file is STILL BEING SAVED, load anyway?", {load, cancel}}},
        {"failed, close", SaveErrored{}, closing,
         Prompt{"Save errored!", "Your last save errored, quit anyway?", {quit, cancel}}},
        {"failed, other", SaveErrored{}, loaded,
         Prompt{"Save errored!", "Your last save errored, perform action anyway?", {other, cancel}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(leavePrompt(c.status, c.output), c.prompt);
    }
    EXPECT_EQ(alreadySavingAlert(), (shared::Alert{"Already Saving", "Save already in progress."}));
}

TEST(Guards, PromptDecision) {
    // The request sent only when the prompt is accepted.
    const PresenterToModel onAccept = Stop{dropped};
    struct Case {
        const char* name;
        shared::ViewToPresenter reply;
        std::string request;
    };
    // Only response 0, the accept option's index, gives the stop request. Cancel at index 1, a
    // dialog closed without an index, or any other view message keeps monitoring.
    const Case cases[] = {
        {"accepted", shared::fromview::PromptResponse{0}, "Stop FileDropped{/recordings/next.wav}"},
        {"cancelled", shared::fromview::PromptResponse{1}, "Monitor"},
        {"closed or failed", shared::fromview::PromptResponse{std::nullopt}, "Monitor"},
        {"no answer at all", shared::fromview::Render{}, "Monitor"},
        {"a close request", shared::fromview::CloseRequested{}, "Monitor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream out;
        out << promptDecision(onAccept, c.reply);
        EXPECT_EQ(out.str(), c.request);
    }
}

// Prints a guard step as text so that cases compare as strings: a sent request, an alert's title,
// or a prompt's title with the request its accept leads to.
std::string stepOf(const GuardStep& step) {
    std::ostringstream out;
    std::visit(Overloaded{
                   [&](const SendRequest& s) { out << "send " << s.request; },
                   [&](const ShowAlert& s) { out << "alert " << s.alert.title; },
                   [&](const AskFirst& s) { out << "ask " << s.prompt.title << ", then " << s.onAccept; },
               },
               step);
    return out.str();
}

// Only the save state decides; a running save's fraction plays no part.
TEST(Guards, FirstStepByActionAndSaveState) {
    struct Case {
        PresenterAction action;
        SaveStatus status;
        std::string step;
    };
    // A save during a running save gives the alert, whatever the fraction, and any other save
    // state sends the save. An output is stopped at once only when saved; otherwise the prompt
    // from the leave rules comes first and its accept stops that output.
    const Case cases[] = {
        {SaveAction{}, Saving{0.0f}, "alert Already Saving"},
        {SaveAction{}, Saving{1.0f}, "alert Already Saving"},
        {SaveAction{}, Saved{}, "send Save"},
        {SaveAction{}, Unsaved{}, "send Save"},
        {SaveAction{}, SaveErrored{}, "send Save"},
        {OutputAction{closing}, Saved{}, "send Stop CloseRequested"},
        {OutputAction{dropped}, Saved{}, "send Stop FileDropped{/recordings/next.wav}"},
        {OutputAction{closing}, Unsaved{}, "ask Work unsaved!, then Stop CloseRequested"},
        {OutputAction{dropped}, Saving{0.9f}, "ask Still saving!!!, then Stop FileDropped{/recordings/next.wav}"},
        {OutputAction{closing}, SaveErrored{}, "ask Save errored!, then Stop CloseRequested"},
    };
    for (const auto& c : cases) {
        // The trace names the printed action and save state, since the cases have no names.
        SCOPED_TRACE((std::ostringstream() << c.action << " when " << c.status).str());
        EXPECT_EQ(stepOf(guardAction(c.action, c.status)), c.step);
    }
}
}  // namespace
}  // namespace tavren::screens::editing::presenter::guardsTest
