/*
 * Drives AutoscrollControl through scripted runs of playback statuses and changes of held input.
 * After each step it checks the state machine value, the view start the control requests, and
 * whether it hands the model a request. Helpers build the expected Scrolling states from the same
 * Bezier configurations the control is expected to use, so a step compares a whole curve, its
 * parameter and the state that follows it. Two active statuses (Delay, then Primed) come before a
 * third that decides between Waiting, Matching or a scroll. The last test applies the produced
 * request to an edit state to see where the view start lands.
 */
#include "Screens/Editing/Presenter/AutoscrollControl.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <vector>

#include "Screens/Editing/Model/EditFixtures.hpp"
#include "Screens/Editing/Model/State.hpp"
#include "Screens/Editing/Presenter/ViewModel.hpp"
#include "Screens/Shared/Fixtures.hpp"

namespace tavren::screens::editing::presenter::autoscrollControlTest {
namespace {
using namespace autoscrollcontrol;
using namespace shared::fixtures;
using shared::KeyName;
using Target = std::optional<std::int64_t>;
constexpr Target none = std::nullopt;
// 48000 samples per second, so two seconds of playback are 96000 samples and three seconds are
// 144000. These are the extents the meeting and matching curves span.
constexpr std::uint32_t rate = 48000;

// Builds a status with playback active; fields left unset keep the Status defaults. The optional
// position lets a script drop the playback position while playback stays active.
Status playing(std::optional<std::int64_t> position, std::int64_t viewStart, std::int64_t viewSpan,
               std::uint32_t sampleRate = rate) {
    Status status;
    status.playbackActive = true;
    status.playbackPosition = position;
    status.audioSampleRate = sampleRate;
    status.viewStart = viewStart;
    status.viewSpan = viewSpan;
    return status;
}

// Reuses playing so a stopped status carries the same default sample rate; only the active flag
// differs.
Status stopped(std::optional<std::int64_t> position, std::int64_t viewStart, std::int64_t viewSpan) {
    Status status = playing(position, viewStart, viewSpan);
    status.playbackActive = false;
    return status;
}

// Expected state for a cursor far behind the view: a ToMeet curve from (p, viewStart) over two
// seconds of samples, arriving level at a y equal to its own x, so the view start reaches the
// cursor. The parameter starts at p with extent 2 * sampleRate, and Waiting follows the scroll.
// For p 100000 at 48000 the end point is (196000, 196000). The span goes into spanAtStart, which
// the curve ignores.
Scrolling meeting(std::int64_t p, std::int64_t viewStart, std::int64_t span, std::int64_t sampleRate = rate) {
    return Scrolling{makeBezier({BezierMode::ToMeet, p, sampleRate, 2, viewStart, 0, span}),
                     CurveParameter{p, 2 * sampleRate}, Waiting{}};
}

// Expected centring scroll: a ToMatch curve over three seconds whose end y is its end x minus half
// the span, so at its end the cursor stands in the middle of the view. Matching follows it. span
// >> 1 halves downwards; a span of 48000 gives an end offset of -24000.
Scrolling matching(std::int64_t p, std::int64_t viewStart, std::int64_t span, std::int64_t sampleRate = rate) {
    return Scrolling{makeBezier({BezierMode::ToMatch, p, sampleRate, 3, viewStart, -(span >> 1), span}),
                     CurveParameter{p, 3 * sampleRate}, Matching{}};
}

/// One status of a script, or a change of what the user holds, with the state and the requested view start
/// that follow it.
struct Step {
    const char* name;
    // Each builder below sets exactly one of status and input, and runScript feeds whichever is
    // present.
    std::optional<Status> status;
    std::optional<shared::presenter::InputContext> input;
    // Expected state after the step; target is the expected requested view start, none when the
    // control asks nothing.
    AutoscrollState state;
    Target target;
};
Step onStatus(const char* name, Status status, AutoscrollState state, Target target) {
    return Step{name, std::move(status), std::nullopt, std::move(state), target};
}
Step onInput(const char* name, shared::presenter::InputContext input, AutoscrollState state, Target target) {
    return Step{name, std::nullopt, std::move(input), std::move(state), target};
}

// Takes the control by value, so each script runs on a fresh copy. Its last check ties
// productForModel to requestedViewStartOf: a model request exists exactly when a target is
// expected.
void runScript(AutoscrollControl control, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.status) control.reactWithModel(*step.status);
        if (step.input) control.reactWithView(*step.input);
        EXPECT_EQ(control.autoscrollStateOf(), step.state);
        EXPECT_EQ(control.requestedViewStartOf(), step.target);
        EXPECT_EQ(control.productForModel().has_value(), step.target.has_value());
    }
}

// Three statuses with playback active reach the decision.
std::vector<Step> untilDecision(const Status& deciding, AutoscrollState decided, Target target) {
    // The same deciding status is fed three times, so the decision sees the position and view that
    // primed it.
    return {
        onStatus("first active status", deciding, Delay{}, none),
        onStatus("second active status", deciding, Primed{}, none),
        onStatus("deciding status", deciding, std::move(decided), target),
    };
}

// A default control starts Idle, with each remembered status field zero or empty.
TEST(AutoscrollControl, InitialComponentAsksNothing) {
    const AutoscrollControl control;
    EXPECT_EQ(control.autoscrollStateOf(), AutoscrollState{Idle{}});
    EXPECT_FALSE(control.inputHeldOf());
    EXPECT_FALSE(control.lastPlaybackActiveOf());
    EXPECT_EQ(control.lastPlaybackPositionOf(), none);
    EXPECT_EQ(control.lastSampleRateOf(), 0u);
    EXPECT_EQ(control.lastViewStartOf(), 0);
    EXPECT_EQ(control.lastViewSpanOf(), 0);
    EXPECT_FALSE(control.productForModel());
    // It draws nothing, publishes nothing, asks nothing of the presenter or the layout.
    using Types = shared::presenter::ScreenTypes<Status, PresenterToModel, ViewModelRecord, int>;
    // Wrapped in the shared Reactor, the control offers none of the other four products.
    const shared::presenter::Reactor<Types> reactor(control);
    EXPECT_FALSE(reactor.productForView());
    EXPECT_FALSE(reactor.productForViewModel());
    EXPECT_FALSE(reactor.productForPresenter());
    EXPECT_FALSE(reactor.productForLayout());
}

// With span 10000, following requests position minus half the span: 5001 - 5000 = 1 and 9000 -
// 5000 = 4000. With span 1001 the half is 500, giving 9000 - 500 = 8500 and 100 - 500 = -400. The
// view start given in the status never enters the request.
TEST(AutoscrollControl, WaitsUntilTheCursorPassesTheMiddleThenFollowsIt) {
    // View 0 .. 9999: the middle is 5000.
    std::vector<Step> script = untilDecision(playing(1000, 0, 10000), Waiting{}, none);
    // While Waiting, a position equal to the middle does not start following; only a position past
    // it does.
    script.push_back(onStatus("at the middle it still waits", playing(5000, 0, 10000), Waiting{}, none));
    script.push_back(onStatus("past the middle it follows", playing(5001, 0, 10000), Matching{}, 1));
    script.push_back(onStatus("every later request centres", playing(9000, 1, 10000), Matching{}, 4000));
    script.push_back(onStatus("an odd span halves downwards", playing(9000, 4000, 1001), Matching{}, 8500));
    script.push_back(onStatus("a target before the audio is still asked", playing(100, 0, 1001), Matching{}, -400));
    runScript(AutoscrollControl{}, script);
}

TEST(AutoscrollControl, CursorFarBehindTheViewIsMetInTwoSeconds) {
    // 100000 + 2 * 48000 < 200000: the view eases back to meet the cursor at 196000.
    const Scrolling scroll = meeting(100000, 200000, 48000);
    EXPECT_EQ(scrollCurveOf(scroll).controlPointsOf()[0], (Coordinates{100000, 200000}));
    EXPECT_EQ(scrollCurveOf(scroll).controlPointsOf()[3], (Coordinates{196000, 196000}));
    // At the decision the request is the curve's start y, which is the current view start 200000.
    std::vector<Step> script = untilDecision(playing(100000, 200000, 48000), scroll, 200000);
    // 148000 is 48000 of 96000 samples in, so the parameter is 0.5 and the request is the curve's
    // own midpoint.
    script.push_back(onStatus("half way", playing(148000, 200000, 48000), scroll, scrollCurveOf(scroll)(0.5f).y));
    // The status's view start 199000 does not matter: the request comes from the curve, here its
    // end y.
    script.push_back(onStatus("at the end point", playing(196000, 199000, 48000), scroll, 196000));
    // Past the end point the parameter exceeds 1 and the scroll gives way to Waiting. The cursor
    // at 196001 is still before the middle 220000 of the view, so Waiting asks nothing.
    script.push_back(onStatus("one sample further the scroll ends", playing(196001, 196000, 48000), Waiting{}, none));
    runScript(AutoscrollControl{}, script);
}

// Only the third status decides. 100000 + 96000 equals the view start 196000, and being far behind
// needs strictly less, so the control waits. The middle, 196000 + 24000 = 220000, already starts a
// centring scroll at the decision, while the Waiting state needs a position past the middle.
TEST(AutoscrollControl, DecisionByWhereTheCursorStands) {
    struct Case {
        const char* name;
        Status deciding;
        AutoscrollState decided;
        Target target;
    };
    const Case cases[] = {
        {"exactly two seconds behind is not far behind", playing(100000, 196000, 48000), Waiting{}, none},
        {"first half of the view", playing(196100, 196000, 48000), Waiting{}, none},
        {"exactly at the middle starts a centring scroll", playing(220000, 196000, 48000),
         matching(220000, 196000, 48000), 196000},
        {"past the end of the view", playing(500000, 196000, 48000), matching(500000, 196000, 48000), 196000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runScript(AutoscrollControl{}, untilDecision(c.deciding, c.decided, c.target));
    }
    // The centring scroll ends three seconds of playback later with the cursor in the middle.
    EXPECT_EQ(scrollCurveOf(matching(500000, 196000, 48000)).controlPointsOf()[3],
              (Coordinates{500000 + 3 * 48000, 500000 + 3 * 48000 - 24000}));
}

// The curve is fixed at the decision. At 292000 the parameter is (292000 - 220000) / 144000 = 0.5,
// so the request is still the old curve's midpoint though span and view start changed. Past the
// end, at 364001 = 220000 + 144000 + 1, following uses the new half span 5000.
TEST(AutoscrollControl, CentringScrollKeepsItsEndPointWhenTheSpanChanges) {
    const Scrolling scroll = matching(220000, 196000, 48000);
    std::vector<Step> script = untilDecision(playing(220000, 196000, 48000), scroll, 196000);
    script.push_back(onStatus("zoomed during the scroll", playing(292000, 200000, 10000), scroll,
                              scrollCurveOf(scroll)(0.5f).y));
    script.push_back(onStatus("the scroll ends", playing(364001, 340000, 10000), Matching{}, 364001 - 5000));
    runScript(AutoscrollControl{}, script);
}

// Each case decides with three identical statuses. Then one stopped or position-less status
// returns Waiting or a running scroll to Idle, and no request is left.
TEST(AutoscrollControl, EndsWhenPlaybackStopsOrItsPositionIsLost) {
    const Status deciding = playing(220000, 196000, 48000);
    struct Case {
        const char* name;
        Status deciding;
        AutoscrollState decided;
        Status next;
        AutoscrollState after;
    };
    const Case cases[] = {
        {"stopped while waiting", playing(1000, 0, 48000), Waiting{}, stopped(1000, 0, 48000), Idle{}},
        {"stopped while scrolling", deciding, matching(220000, 196000, 48000), stopped(220000, 196000, 48000),
         Idle{}},
        {"no position while waiting", playing(1000, 0, 48000), Waiting{}, playing(std::nullopt, 0, 48000), Idle{}},
        {"no position while scrolling", deciding, matching(220000, 196000, 48000),
         playing(std::nullopt, 196000, 48000), Idle{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AutoscrollControl control;
        for (int i = 0; i < 3; ++i) control.reactWithModel(c.deciding);
        EXPECT_EQ(control.autoscrollStateOf(), c.decided);
        control.reactWithModel(c.next);
        EXPECT_EQ(control.autoscrollStateOf(), c.after);
        EXPECT_FALSE(control.productForModel());
    }
    // Stopped before the decision, and stopped in Delay or Primed.
    runScript(AutoscrollControl{}, {onStatus("stopped", stopped(0, 0, 100), Idle{}, none),
                                    onStatus("playing", playing(0, 0, 100), Delay{}, none),
                                    onStatus("stopped in Delay", stopped(0, 0, 100), Idle{}, none),
                                    onStatus("playing again", playing(0, 0, 100), Delay{}, none),
                                    onStatus("primed", playing(0, 0, 100), Primed{}, none),
                                    onStatus("no position in Primed", playing(std::nullopt, 0, 100), Idle{}, none)});
}

// Unlike Waiting and a scroll, Matching survives a status without a position. It only withholds
// the request, and it resumes centring (160000 - 5000) when the position returns.
TEST(AutoscrollControl, FollowingWithoutAPositionAsksNothingAndKeepsFollowing) {
    // 6000 is past the middle 5000 of view 0..9999, so the decision is a centring scroll starting
    // at view start 0.
    std::vector<Step> script = untilDecision(playing(6000, 0, 10000), matching(6000, 0, 10000), 0);
    script.push_back(onStatus("the scroll ends", playing(6000 + 3 * 48000 + 1, 0, 10000), Matching{},
                              6000 + 3 * 48000 + 1 - 5000));
    script.push_back(onStatus("the position is gone", playing(std::nullopt, 150000, 10000), Matching{}, none));
    script.push_back(onStatus("it is back", playing(160000, 150000, 10000), Matching{}, 155000));
    runScript(AutoscrollControl{}, script);
}

// Held input withdraws the request in the same frame but keeps the state. The next status drops to
// Idle, and statuses stay Idle while the input is held. After release the control passes Delay and
// Primed again before deciding.
TEST(AutoscrollControl, HeldInputHandsTheViewBackAtOnce) {
    std::vector<Step> script = untilDecision(playing(6000, 0, 10000), matching(6000, 0, 10000), 0);
    // The release below is tracked on top of this context, so Shift goes from down to up rather
    // than starting from an empty context.
    const auto shiftHeld = tracked({keyDown(KeyName::MetaShift)});
    script.push_back(onInput("Shift held: no request from this frame on", shiftHeld, matching(6000, 0, 10000), none));
    script.push_back(onStatus("the next status idles", playing(7000, 0, 10000), Idle{}, none));
    script.push_back(onStatus("still held", playing(8000, 0, 10000), Idle{}, none));
    script.push_back(onInput("released", tracked({keyUp(KeyName::MetaShift)}, shiftHeld), Idle{}, none));
    script.push_back(onStatus("two statuses pass again", playing(9000, 0, 10000), Delay{}, none));
    script.push_back(onStatus("primed", playing(10000, 0, 10000), Primed{}, none));
    script.push_back(onStatus("decided", playing(11000, 0, 10000), matching(11000, 0, 10000), 0));
    runScript(AutoscrollControl{}, script);
}

// Modifier keys and mouse buttons count as held wherever the pointer is, even after it left the
// window. Other keys, the wheel and released buttons do not.
TEST(AutoscrollControl, ModifierKeysAndMouseButtonsCountAsHeld) {
    struct Case {
        const char* name;
        shared::presenter::InputContext input;
        bool held;
    };
    const Case cases[] = {
        {"Shift", tracked({keyDown(KeyName::MetaShift)}), true},
        {"Alt", tracked({keyDown(KeyName::MetaAlt)}), true},
        {"Cmd", tracked({keyDown(KeyName::MetaCmd)}), true},
        {"Ctrl", tracked({keyDown(KeyName::MetaCtrl)}), true},
        {"left button, outside everything", tracked({leftDown(-5, -5)}), true},
        {"right button", tracked({press(shared::MouseButton::RightButton, 5, 5)}), true},
        {"a button held while the pointer left the window", tracked({leftDown(5, 5), pointerLost()}), true},
        {"Space", tracked({keyDown(KeyName::KeySpace)}), false},
        {"another key", tracked({keyDown(KeyName::KeyEnd)}), false},
        {"the wheel", tracked({moveTo(5, 5), wheel(0, 1)}), false},
        {"a released button", tracked({leftDown(5, 5), leftUp(5, 5)}), false},
        {"a released modifier", tracked({keyDown(KeyName::MetaCtrl), keyUp(KeyName::MetaCtrl)}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AutoscrollControl control;
        // Three statuses at 1000 end in Waiting, then 6000 is past the middle 5000, so Matching
        // starts at once and a request exists before the input arrives.
        for (int i = 0; i < 3; ++i) control.reactWithModel(playing(1000, 0, 10000));
        control.reactWithModel(playing(6000, 0, 10000));
        ASSERT_EQ(control.autoscrollStateOf(), AutoscrollState{Matching{}});
        control.reactWithView(c.input);
        EXPECT_EQ(control.inputHeldOf(), c.held);
        EXPECT_EQ(control.productForModel().has_value(), !c.held);
        // The next status makes a held control Idle and leaves an unheld one Matching.
        control.reactWithModel(playing(9100, 4000, 10000));
        EXPECT_EQ(control.autoscrollStateOf(), c.held ? AutoscrollState{Idle{}} : AutoscrollState{Matching{}});
    }
}

TEST(AutoscrollControl, SampleRateZeroMakesNoRequestWhileTheParameterIsNotFinite) {
    // Extent 0: the parameter is 0 / 0 at the start, then infinite.
    const Scrolling scroll = matching(6000, 0, 10000, 0);
    // With rate 0 the deciding status yields 0 / 0, not a number, so the scroll starts but asks
    // nothing.
    std::vector<Step> script = untilDecision(playing(6000, 0, 10000, 0), scroll, none);
    script.push_back(onStatus("behind the start: minus infinity", playing(5000, 0, 10000, 0), scroll, none));
    // Any position past the start gives positive infinity, which ends the scroll as a parameter
    // above 1 would. Matching then asks 6001 - 5000.
    script.push_back(onStatus("past the start: the scroll ends", playing(6001, 0, 10000, 0), Matching{}, 1001));
    runScript(AutoscrollControl{}, script);
}

// Checks the edit the request carries. moveViewStartTo places the main view cursor so its measured
// position is the target, clamped to the first and last sample. It keeps the view length and
// marking cursor, and it adds nothing to the undo stack.
TEST(AutoscrollControl, RequestMovesTheViewStartAsMeasuredWhenApplied) {
    using namespace model::fixtures;
    // Positions 0 .. 999, 1000 .. 1499, 1500 .. 2999.
    const Segments segments{Clip{0, 1000}, InsertedGap{500}, Clip{1000, 1500}};
    const model::AppState state = editState(segments, at(0, 10), at(0, 300));
    const auto viewStart = [](const model::AppState& s) {
        return model::positionOf(s.model.references.mainView.cursor, s.model.segments);
    };
    struct Case {
        const char* name;
        std::int64_t target, expected;
    };
    const Case cases[] = {
        {"forward across a gap", 1700, 1700},
        {"backward", 20, 20},
        {"before the first sample", -400, 0},
        {"past the last sample", 5000, 2999},
        {"the far end of the 64-bit range", std::numeric_limits<std::int64_t>::min(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const model::AppState moved = model::moveViewStartTo(c.target, state);
        EXPECT_EQ(viewStart(moved), c.expected);
        EXPECT_EQ(moved.model.references.mainView.length, state.model.references.mainView.length);
        EXPECT_EQ(moved.model.references.markingCursor, state.model.references.markingCursor);
        EXPECT_TRUE(moved.undoStack.empty());
    }
    // Another edit of the same frame moved the view first: the target still holds.
    const model::AppState shifted = model::moveViewCursorBy(450, state);
    EXPECT_EQ(viewStart(model::moveViewStartTo(1700, shifted)), 1700);

    // The component's request carries that edit.
    AutoscrollControl control;
    // In view 0..1999, 500 waits. Then 2700 is past the middle 1000, so Matching asks 2700 - 1000
    // = 1700, which lies in the second clip after the gap.
    for (int i = 0; i < 3; ++i) control.reactWithModel(playing(500, 0, 2000));
    control.reactWithModel(playing(2700, 0, 2000));
    ASSERT_EQ(control.autoscrollStateOf(), AutoscrollState{Matching{}});
    const auto request = control.productForModel();
    ASSERT_TRUE(request);
    // The request prints as the action name and its target. Applying its edit to the state lands
    // the view start on 1700.
    EXPECT_EQ((std::ostringstream() << *request).str(), "PerformAction moveViewStartTo 1700");
    const auto* action = std::get_if<PerformAction>(&*request);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(viewStart(action->edit(state)), 1700);
}
}  // namespace
}  // namespace tavren::screens::editing::presenter::autoscrollControlTest
