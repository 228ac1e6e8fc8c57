/*
 * Checks how combine merges two presenter-to-model requests into one. Monitor is neutral, Save
 * beats Stop, the left Stop beats the right, a Stop beats an edit, and edits compose with the
 * right one running first. StartPlayback beats StopPlayback, and an edit met by an audio action
 * becomes PerformActions. Each result is printed, and its edit, if any, is run on a default
 * AppState, where the digits added to the view length record the order the edits ran in. The
 * second test checks that different groupings and fold directions give the same request.
 */
#include "Screens/Editing/Messages.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tavren::screens::editing::messagesTest {
namespace {

using model::AppState;

// Edits that leave a trace of their order in the view span, one digit each: "append 1".
model::Edit appendDigit(int digit) {
    // Each edit multiplies the view length by 10 and adds its digit. Starting from the default
    // length of 0, running 2 then 1 gives 2 and then 21, while 1 then 2 gives 12, so single digits
    // keep the order readable.
    return model::Edit("append", {model::SampleCount{digit}}, [digit](const AppState& state) {
        AppState next = state;
        next.model.references.mainView.length = state.model.references.mainView.length * 10 + digit;
        return next;
    });
}

// Runs the request's edit on a default state and returns the resulting view length; -1 marks a
// request of any other kind, though shape calls this only for the two kinds that carry an edit.
model::SampleCount runEdit(const PresenterToModel& request) {
    AppState state;
    if (const auto* r = std::get_if<PerformAction>(&request)) return r->edit(state).model.references.mainView.length;
    if (const auto* r = std::get_if<PerformActions>(&request)) return r->edit(state).model.references.mainView.length;
    return -1;
}

// The request as it prints, with the trace its edit leaves when run: "PerformAction append 2; append 1, runs 21".
std::string shape(const PresenterToModel& request) {
    std::ostringstream out;
    // The kind name and its contents come from the request's stream operator.
    out << request;
    if (std::holds_alternative<PerformAction>(request) || std::holds_alternative<PerformActions>(request))
        out << ", runs " << runEdit(request);
    return out.str();
}

TEST(Messages, CombiningRequests) {
    const auto start = AudioAction::StartPlayback;
    const auto stop = AudioAction::StopPlayback;
    const PresenterToModel stopA = Stop{shared::FileDropped{"a.wav"}};
    const PresenterToModel stopB = Stop{shared::CloseRequested{}};
    struct Case {
        const char* name;
        PresenterToModel left, right;
        std::string expected;
    };
    // Worked case "the right edit runs first": append 1 combined with append 2 prints append 2;
    // append 1 and runs 2 first, giving 2, then 1, giving 21. Where PerformActions meets an audio
    // action, StartPlayback is kept over StopPlayback, just as between bare audio actions.
    const Case cases[] = {
        {"monitor is neutral", Monitor{}, Monitor{}, "Monitor"},
        {"monitor on the left", Monitor{}, PerformAction{appendDigit(1)}, "PerformAction append 1, runs 1"},
        {"monitor on the right", PerformAudioAction{stop}, Monitor{}, "PerformAudioAction StopPlayback"},
        {"save wins over stop", stopA, Save{}, "Save"},
        {"save wins from the left", Save{}, stopB, "Save"},
        {"the left stop wins", stopA, stopB, "Stop FileDropped{a.wav}"},
        {"a stop on the right wins over an edit", PerformAction{appendDigit(1)}, stopB, "Stop CloseRequested"},
        {"the right edit runs first", PerformAction{appendDigit(1)}, PerformAction{appendDigit(2)},
         "PerformAction append 2; append 1, runs 21"},
        {"the other order", PerformAction{appendDigit(2)}, PerformAction{appendDigit(1)}, "PerformAction append 1; append 2, runs 12"},
        {"start wins over stop", PerformAudioAction{stop}, PerformAudioAction{start}, "PerformAudioAction StartPlayback"},
        {"stop only when both stop", PerformAudioAction{stop}, PerformAudioAction{stop}, "PerformAudioAction StopPlayback"},
        {"edit and action", PerformAction{appendDigit(3)}, PerformAudioAction{stop}, "PerformActions append 3 then StopPlayback, runs 3"},
        {"action and edit", PerformAudioAction{start}, PerformAction{appendDigit(3)},
         "PerformActions append 3 then StartPlayback, runs 3"},
        {"actions keep the start", PerformActions{appendDigit(1), start}, PerformAudioAction{stop},
         "PerformActions append 1 then StartPlayback, runs 1"},
        {"actions with actions", PerformActions{appendDigit(1), stop}, PerformActions{appendDigit(2), stop},
         "PerformActions append 2; append 1 then StopPlayback, runs 21"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shape(combine(c.left, c.right)), c.expected);
    }
}

TEST(Messages, CombiningIsAssociative) {
    const std::vector<PresenterToModel> requests{
        PerformAction{appendDigit(1)}, PerformAudioAction{AudioAction::StopPlayback},
        PerformActions{appendDigit(2), AudioAction::StartPlayback}, Monitor{}, PerformAction{appendDigit(3)}};
    PresenterToModel fromRight = Monitor{};
    // Folds from the right, starting from Monitor, which works only because Monitor is neutral on
    // either side.
    for (auto it = requests.rbegin(); it != requests.rend(); ++it) fromRight = combine(*it, fromRight);
    PresenterToModel fromLeft = Monitor{};
    // Folds the same list from the left, also starting from Monitor.
    for (const auto& request : requests) fromLeft = combine(fromLeft, request);
    const PresenterToModel grouped =
        combine(combine(requests[0], requests[1]), combine(requests[2], combine(requests[3], requests[4])));
    // The edits append 1, 2 and 3 run as 3, 2, 1 because later edits run first, giving 3, 32, 321.
    // The one StartPlayback wins over the StopPlayback.
    EXPECT_EQ(shape(fromRight), "PerformActions append 3; append 2; append 1 then StartPlayback, runs 321");
    EXPECT_EQ(shape(fromLeft), shape(fromRight));
    EXPECT_EQ(shape(grouped), shape(fromRight));
}

}  // namespace
}  // namespace tavren::screens::editing::messagesTest
