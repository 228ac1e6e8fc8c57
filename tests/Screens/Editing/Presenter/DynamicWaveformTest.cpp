/*
 * Tests DynamicWaveform, the presenter component for the detail waveform. It follows the layout,
 * the view-model columns and the model status, reads each tracked view message, holds a Static or
 * Transitioning state, and offers a model request and an interactivity for drawing. The play
 * helper feeds one gesture step by step and, after each step, checks the state, the request, the
 * model product, the interactivity and the stored input. A table test crosses every state with
 * every kind of message. EditingRun couples the component to the real editing model, so that each
 * request is applied, undone and redone.
 */
#include "Screens/Editing/Presenter/DynamicWaveform.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "Screens/Editing/Model/Context.hpp"
#include "Screens/Editing/Model/EditFixtures.hpp"
#include "Screens/Editing/Model/History.hpp"
#include "Screens/Shared/Fixtures.hpp"

namespace tavren::screens::editing::presenter::dynamicWaveformTest {
namespace {
using namespace shared::fixtures;
using namespace dynamicwaveform;
using audio::Clip;
using audio::InsertedGap;
using audio::ReferenceGap;
using audio::Segments;
using shared::KeyName;
using shared::MouseButton;
using shared::ViewToPresenter;
using shared::presenter::InputContext;
using St = shared::presenter::Static<DynamicState>;
using T = shared::presenter::Transitioning<DynamicState>;
using Request = std::optional<DynamicRequest>;
// The expected value for steps that send no request.
constexpr Request none = std::nullopt;

// The waveform covers columns 10 .. 409 and rows 40 .. 139: a pointer at x = 10 + s lies over sample s.
tesk::Layout paneLayout() {
    // These edges give the rectangle at (10, 40), 400 wide and 100 high, that the bounds check
    // expects. The edge test shows that x 410 and y 140 already lie outside.
    return layoutOf({tesk::Absolute{40}, tesk::Absolute{10}, tesk::Absolute{410}, tesk::Absolute{140}});
}
const tesk::Bounds paneBounds{1, 2, 3, 4};
// Offsets 0 .. 99 (clip), 100 .. 149 (inserted gap), 150 .. 349 (clip), 350 .. 399 (reference gap).
const Segments visible{Clip{0, 100}, InsertedGap{50}, Clip{500, 200}, ReferenceGap{900, 50, 50}};

// With viewStart 1000, the default marking position 1020 gives a marking offset of 20. That offset
// is the start of the removal preview over a gap.
Status viewStatus(std::int64_t markingPosition = 1020, Segments segments = visible) {
    Status status;
    status.visibleSegments = std::move(segments);
    status.representation = std::make_shared<const view::waveform::WaveformRepresentation>();
    status.markingPosition = markingPosition;
    status.viewStart = 1000;
    status.viewSpan = 400;
    return status;
}

// One sample per column.
DynamicWaveform ready(view::waveform::WaveformColumns columns = view::waveform::Samples{1000, 400, 400}) {
    DynamicWaveform waveform;
    waveform.reactWithLayout(paneLayout(), paneBounds);
    waveform.reactWithViewModel(ViewModelRecord{ViewModelRecord::DynamicWaveform{std::move(columns)}});
    waveform.reactWithModel(viewStatus());
    return waveform;
}

/// One message of a gesture and what the component holds and offers after it.
struct Step {
    const char* name;
    ViewToPresenter message;
    DynamicWaveform::State state;
    Request request;
    // Steps that leave this out expect no highlight.
    view::WaveformInteractivity interactivity = view::NoInteractivity{};
};

// The waveform is taken by value, so each call works on its own copy. The context accumulates
// through trackInput as the screen tracks it. productForModel must have a value exactly when a
// request is expected, and the component must keep the context it was given.
void play(DynamicWaveform waveform, const std::vector<Step>& steps) {
    InputContext context = shared::presenter::defaultInputContext;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        context = shared::presenter::trackInput(step.message, context);
        waveform.reactWithView(context);
        EXPECT_EQ(waveform.dynamicStateOf(), step.state);
        EXPECT_EQ(waveform.requestOf(), step.request);
        EXPECT_EQ(waveform.productForModel().has_value(), step.request.has_value());
        EXPECT_EQ(waveform.waveformOf().interactivity, step.interactivity);
        EXPECT_EQ(waveform.dynamicInputOf(), context);
    }
}

TEST(DynamicWaveform, InitialComponent) {
    // A new component has zero bounds, a static NormalIdle state, no segments or clips, the empty
    // view model and precision cursor mode None.
    const DynamicWaveform waveform;
    EXPECT_EQ(waveform.dynamicBoundsOf(), primitive::zeroRect);
    EXPECT_EQ(waveform.dynamicStateOf(), DynamicWaveform::State{St{NormalIdle{}}});
    EXPECT_EQ(waveform.dynamicInputOf(), shared::presenter::defaultInputContext);
    EXPECT_TRUE(waveform.dynamicSegmentsOf().empty());
    EXPECT_TRUE(waveform.dynamicClipsOf()->empty());
    EXPECT_EQ(waveform.dynamicViewModelOf(), view::waveform::emptyWaveformViewModel);
    EXPECT_EQ(waveform.dynamicMarkingOffsetOf(), 0);
    EXPECT_EQ(waveform.dynamicViewStartOf(), 0);
    EXPECT_EQ(waveform.productForViewModel(),
              (ViewModelRecord{ViewModelRecord::PrecisionCursorState{PrecisionCursorMode::PrecisionCursorNone}}));
    EXPECT_EQ(waveform.waveformOf().interactivity, view::WaveformInteractivity{view::NoInteractivity{}});
    // Wrapped as the screen wraps it: no presenter action and no layout change, ever.
    using Types = shared::presenter::ScreenTypes<Status, PresenterToModel, ViewModelRecord, int>;
    // The Reactor wraps the component and only forwards a product for the view.
    const shared::presenter::Reactor<Types> reactor(waveform);
    EXPECT_FALSE(reactor.productForPresenter());
    EXPECT_FALSE(reactor.productForLayout());
    EXPECT_FALSE(reactor.productForModel());
    EXPECT_TRUE(reactor.productForView());
}

TEST(DynamicWaveform, FollowsTheModelTheViewModelAndTheLayout) {
    // The bounds come from the layout, and the offset 1020 - 1000 = 20 comes from the status.
    DynamicWaveform waveform = ready();
    EXPECT_EQ(waveform.dynamicBoundsOf(), (primitive::Rectangle{{10, 40}, {400, 100}}));
    EXPECT_EQ(waveform.dynamicMarkingOffsetOf(), 20);
    EXPECT_EQ(waveform.dynamicViewStartOf(), 1000);
    EXPECT_EQ(waveform.dynamicSegmentsOf(), visible);

    // The marking offset is a plain difference, before or after the view.
    Status before = viewStatus(100);
    before.viewStart = 250;
    waveform.reactWithModel(before);
    // 100 - 250 = -150, before the view start.
    EXPECT_EQ(waveform.dynamicMarkingOffsetOf(), -150);
    EXPECT_EQ(waveform.dynamicViewStartOf(), 250);
    Status after = viewStatus(1000);
    after.viewStart = 250;
    waveform.reactWithModel(after);
    // 1000 - 250 = 750, after the end of the 400-sample span. The offset is not clamped.
    EXPECT_EQ(waveform.dynamicMarkingOffsetOf(), 750);

    // Records of other components leave it alone; the detail columns change the view model only.
    const DynamicWaveform::State state = waveform.dynamicStateOf();
    // Neither a full-waveform record nor a precision-cursor record touches the detail columns.
    waveform.reactWithViewModel(ViewModelRecord{ViewModelRecord::FullWaveform{view::waveform::Samples{0, 9, 9}}});
    waveform.reactWithViewModel(
        ViewModelRecord{ViewModelRecord::PrecisionCursorState{PrecisionCursorMode::PrecisionCursorIdle}});
    EXPECT_EQ(waveform.dynamicViewModelOf(), (view::waveform::WaveformColumns{view::waveform::Samples{1000, 400, 400}}));
    waveform.reactWithViewModel(ViewModelRecord{ViewModelRecord::DynamicWaveform{view::waveform::Samples{7, 8, 9}}});
    EXPECT_EQ(waveform.dynamicViewModelOf(), (view::waveform::WaveformColumns{view::waveform::Samples{7, 8, 9}}));
    EXPECT_EQ(waveform.dynamicStateOf(), state);
    // A view-model record changes neither the state nor the offset, which comes only from the
    // status.
    EXPECT_EQ(waveform.dynamicMarkingOffsetOf(), 750);
}

TEST(DynamicWaveform, StatusesAndRecordsKeepAStateChange) {
    // The Transitioning state after Alt and a left press survives the model, layout and view-model
    // reactions that follow. Only the next view message makes it Static.
    DynamicWaveform waveform = ready();
    waveform.reactWithView(tracked({keyDown(KeyName::MetaAlt)}));
    waveform.reactWithView(tracked({keyDown(KeyName::MetaAlt), leftDown(40, 90)}));
    ASSERT_EQ(waveform.dynamicStateOf(), (DynamicWaveform::State{T{PrecisionIdle{}, PrecisionPlayback{}}}));
    waveform.reactWithModel(viewStatus());
    waveform.reactWithLayout(paneLayout(), paneBounds);
    waveform.reactWithViewModel(ViewModelRecord{ViewModelRecord::DynamicWaveform{view::waveform::Samples{1000, 400, 400}}});
    EXPECT_EQ(waveform.dynamicStateOf(), (DynamicWaveform::State{T{PrecisionIdle{}, PrecisionPlayback{}}}));
}

// The message is read once, over the columns it met; the drawing, made after the reply and this frame's
// view-model updates, highlights the sample under the same pointer among the columns it draws.
TEST(DynamicWaveform, OneReadingOfEachMessageAndTheDrawingOverItsOwnColumns) {
    DynamicWaveform waveform = ready();
    // x 40 is column 30, and with one sample per column the reading is over sample 30 and is drawn
    // as a hover.
    waveform.reactWithView(tracked({moveTo(40, 90)}));
    const PointerReading over30{shared::presenter::InputClass::PointerMotion, false, false, true, 30, 30, 1};
    EXPECT_EQ(waveform.dynamicPointerOf(), over30);
    EXPECT_EQ(waveform.waveformOf().interactivity, (view::WaveformInteractivity{view::Hovering{30}}));
    // Zoomed in to two columns a sample: the kept reading stays, the highlight follows the columns.
    waveform.reactWithViewModel(ViewModelRecord{ViewModelRecord::DynamicWaveform{view::waveform::Samples{1000, 200, 400}}});
    EXPECT_EQ(waveform.dynamicPointerOf(), over30);
    EXPECT_EQ(waveform.waveformOf().interactivity, (view::WaveformInteractivity{view::Hovering{15}}));
}

TEST(DynamicWaveform, PrecisionCursorModeOfTheNewState) {
    // The mode follows the new state: Idle once Alt makes it PrecisionIdle, and None again once
    // Alt up makes it NormalIdle.
    DynamicWaveform waveform = ready();
    waveform.reactWithView(tracked({keyDown(KeyName::MetaAlt)}));
    EXPECT_EQ(waveform.productForViewModel(),
              (ViewModelRecord{ViewModelRecord::PrecisionCursorState{PrecisionCursorMode::PrecisionCursorIdle}}));
    waveform.reactWithView(tracked({keyDown(KeyName::MetaAlt), keyUp(KeyName::MetaAlt)}));
    EXPECT_EQ(waveform.dynamicStateOf(), (DynamicWaveform::State{T{PrecisionIdle{}, NormalIdle{}}}));
    EXPECT_EQ(waveform.productForViewModel(),
              (ViewModelRecord{ViewModelRecord::PrecisionCursorState{PrecisionCursorMode::PrecisionCursorNone}}));
}

// The left and top edges are inside. x + w, y + h and x 9 are outside, where a press leaves the
// state Static NormalIdle.
TEST(DynamicWaveform, PressesOnTheEdgesOfTheWaveform) {
    struct Case {
        const char* name;
        std::int64_t x, y;
        DynamicWaveform::State expected;
    };
    const Case cases[] = {
        {"left edge", 10, 90, T{NormalIdle{}, NormalPrimed{}}},
        {"top edge", 40, 40, T{NormalIdle{}, NormalPrimed{}}},
        {"x + w", 410, 90, St{NormalIdle{}}},
        {"y + h", 40, 140, St{NormalIdle{}}},
        {"left of the left edge", 9, 90, St{NormalIdle{}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DynamicWaveform waveform = ready();
        waveform.reactWithView(tracked({leftDown(c.x, c.y)}));
        EXPECT_EQ(waveform.dynamicStateOf(), c.expected);
    }
}

TEST(DynamicWaveform, ClickPlaysAClipOrMarksAGap) {
    // The offsets here are x - 10. x 130 is 120, in the inserted gap 100..149, which gets marked.
    // x 390 is 380, in the reference gap 350..399. A release at x 500 is outside the pane and
    // sends none, and after the pointer is lost a press still primes.
    play(ready(), {
                      {"hover over a clip", moveTo(40, 90), St{NormalIdle{}}, none, view::Hovering{30}},
                      {"press", leftDown(40, 90), T{NormalIdle{}, NormalPrimed{}}, none, view::Activating{30}},
                      {"release: play the clip", leftUp(40, 90), T{NormalPrimed{}, NormalIdle{}}, PlayClipInViewAt{30},
                       view::Hovering{30}},
                      {"next frame", renderMessage(), St{NormalIdle{}}, none, view::Hovering{30}},
                      {"press over the gap", leftDown(130, 90), T{NormalIdle{}, NormalPrimed{}}, none,
                       view::Activating{120}},
                      {"release: mark the sample", leftUp(130, 90), T{NormalPrimed{}, NormalIdle{}},
                       SetMarkingCursorInViewTo{120}, view::Hovering{120}},
                      {"press over the reference gap", leftDown(390, 90), T{NormalIdle{}, NormalPrimed{}}, none,
                       view::Activating{380}},
                      {"released outside the pane: nothing", leftUp(500, 90), T{NormalPrimed{}, NormalIdle{}}, none},
                      {"the pointer leaves the window", pointerLost(), St{NormalIdle{}}, none},
                      {"a press still registers", leftDown(40, 90), T{NormalIdle{}, NormalPrimed{}}, none,
                       view::Activating{30}},
                  });
}

TEST(DynamicWaveform, LeftDragMovesTheViewWithEveryMotion) {
    // One sample per column, so a dx of 10 moves the view by -10. The drag goes on outside the
    // pane. A right press ends it without a request, and the later right release does nothing.
    play(ready(), {
                      {"press", leftDown(200, 90), T{NormalIdle{}, NormalPrimed{}}, none, view::Activating{190}},
                      {"first motion already moves", motion(210, 90, 10), T{NormalPrimed{}, NormalDragging{}},
                       MoveViewCursorBy{-10}},
                      {"a motion of zero pixels", motion(210, 95, 0), St{NormalDragging{}}, MoveViewCursorBy{0}},
                      {"a wheel step", wheel(0, 1), St{NormalDragging{}}, none},
                      {"outside the pane", motion(500, 90, 290), St{NormalDragging{}}, MoveViewCursorBy{-290}},
                      {"back to the left", motion(300, 90, -200), St{NormalDragging{}}, MoveViewCursorBy{200}},
                      {"a right press ends the drag", rightDown(300, 90), T{NormalDragging{}, NormalIdle{}}, none,
                       view::Hovering{290}},
                      {"its release does nothing", rightUp(300, 90), St{NormalIdle{}}, none, view::Hovering{290}},
                  });
}

TEST(DynamicWaveform, RightClickAndDragRemove) {
    // A press over a clip previews from the pressed sample to the clip's end (30 to 100, since the
    // clip is 0..99). A press over the gap previews from the marking offset 20 to 130. Dragging to
    // 50 previews 50..130, and the release removes the span with the pressed sample 130 first.
    play(ready(), {
                      {"press over a clip", rightDown(40, 90), T{NormalIdle{}, OperationPrimed{30}}, none,
                       view::RemovingBetween{30, 100}},
                      {"release: remove what involves it", rightUp(40, 90), T{OperationPrimed{30}, NormalIdle{}},
                       RemoveInvolving{30}, view::Hovering{30}},
                      {"press over the gap: preview from the marking cursor", rightDown(140, 90),
                       T{NormalIdle{}, OperationPrimed{130}}, none, view::RemovingBetween{20, 130}},
                      {"drag left onto the clip", motion(60, 90, -80), T{OperationPrimed{130}, OperationDragging{130}},
                       none, view::RemovingBetween{50, 130}},
                      {"a motion of zero pixels", motion(60, 91, 0), St{OperationDragging{130}}, none,
                       view::RemovingBetween{50, 130}},
                      {"release: remove the span, pressed sample first", rightUp(60, 90),
                       T{OperationDragging{130}, NormalIdle{}}, RemoveInvolvingSpan{130, 50}, view::Hovering{50}},
                      {"press again", rightDown(40, 90), T{NormalIdle{}, OperationPrimed{30}}, none,
                       view::RemovingBetween{30, 100}},
                      {"released outside the pane: nothing", rightUp(500, 90), T{OperationPrimed{30}, NormalIdle{}},
                       none},
                      {"press, then the pointer leaves the window", rightDown(40, 90),
                       T{NormalIdle{}, OperationPrimed{30}}, none, view::RemovingBetween{30, 100}},
                      {"lost", pointerLost(), T{OperationPrimed{30}, NormalIdle{}}, none},
                  });
}

TEST(DynamicWaveform, CtrlDragResizesAGapOnce) {
    // Ctrl makes the state AdjustmentIdle, and a left press over sample 120 starts the resize.
    // Each motion then continues it by dx, but not at x 600, outside the pane, and not for the
    // motion that began there at 600 beyond the last column 409. The resize is completed by a
    // release inside or by Ctrl up. It is aborted by a lost pointer or a right press. Ctrl up also
    // turns it into a view drag.
    play(ready(), {
                      {"Ctrl down", keyDown(KeyName::MetaCtrl), T{NormalIdle{}, AdjustmentIdle{}}, none},
                      {"press over the gap: start", leftDown(130, 90), T{AdjustmentIdle{}, AdjustmentDragging{}},
                       StartGapExpansion{120}},
                      {"drag right", motion(140, 90, 10), St{AdjustmentDragging{}}, ContinueGapExpansion{10}},
                      {"a motion of zero pixels", motion(140, 99, 0), St{AdjustmentDragging{}}, ContinueGapExpansion{0}},
                      {"outside the pane: nothing", motion(600, 90, 460), St{AdjustmentDragging{}}, none},
                      {"back from beyond the last column: nothing", motion(300, 90, -300), St{AdjustmentDragging{}},
                       none},
                      {"then it follows again", motion(280, 90, -20), St{AdjustmentDragging{}},
                       ContinueGapExpansion{-20}},
                      {"release inside: complete", leftUp(280, 90), T{AdjustmentDragging{}, AdjustmentIdle{}},
                       CompleteGapExpansion{}},
                      {"press again", leftDown(130, 90), T{AdjustmentIdle{}, AdjustmentDragging{}},
                       StartGapExpansion{120}},
                      {"the pointer leaves the window: abort", pointerLost(), T{AdjustmentDragging{}, AdjustmentIdle{}},
                       AbortGapExpansion{}},
                      {"press again", leftDown(130, 90), T{AdjustmentIdle{}, AdjustmentDragging{}},
                       StartGapExpansion{120}},
                      {"a right press: abort", rightDown(130, 90), T{AdjustmentDragging{}, AdjustmentIdle{}},
                       AbortGapExpansion{}},
                      {"press again", leftDown(130, 90), T{AdjustmentIdle{}, AdjustmentDragging{}},
                       StartGapExpansion{120}},
                      {"Ctrl up: complete, and the drag moves the view", keyUp(KeyName::MetaCtrl),
                       T{AdjustmentDragging{}, NormalDragging{}}, CompleteGapExpansion{}},
                      {"from the next motion on", motion(140, 90, 10), St{NormalDragging{}}, MoveViewCursorBy{-10}},
                  });
}

TEST(DynamicWaveform, AltClicksPlaySplitAndTruncateAtTheExactSample) {
    // With Alt held, a left click plays from the exact sample, and a right click splits a clip or
    // truncates a gap (120 in the inserted gap, 380 in the reference gap). A left release ends a
    // right press without a request. Alt up leaves NormalIdle hovering where the pointer is.
    play(ready(), {
                      {"Alt down", keyDown(KeyName::MetaAlt), T{NormalIdle{}, PrecisionIdle{}}, none},
                      {"left press", leftDown(40, 90), T{PrecisionIdle{}, PrecisionPlayback{}}, none},
                      {"release: play from the sample", leftUp(40, 90), T{PrecisionPlayback{}, PrecisionIdle{}},
                       PlayFromSampleInViewAt{30}},
                      {"right press over a clip", rightDown(40, 90), T{PrecisionIdle{}, PrecisionOperation{}}, none},
                      {"release: split it", rightUp(40, 90), T{PrecisionOperation{}, PrecisionIdle{}}, SplitClip{30}},
                      {"right press over the gap", rightDown(130, 90), T{PrecisionIdle{}, PrecisionOperation{}}, none,
                       view::Truncating{120}},
                      {"release: truncate it", rightUp(130, 90), T{PrecisionOperation{}, PrecisionIdle{}},
                       TruncateGap{120}},
                      {"right press over the reference gap", rightDown(390, 90),
                       T{PrecisionIdle{}, PrecisionOperation{}}, none, view::Truncating{380}},
                      {"a left release ends it without a request", leftUp(390, 90),
                       T{PrecisionOperation{}, PrecisionIdle{}}, none},
                      {"Alt up", keyUp(KeyName::MetaAlt), T{PrecisionIdle{}, NormalIdle{}}, none, view::Hovering{380}},
                  });
}

TEST(DynamicWaveform, RightPressWithoutASampleUnderThePointerStaysIdle) {
    // The view model is narrower than the pane (a resize not yet followed by new columns).
    play(ready(view::waveform::Samples{1000, 400, 200}),
         {
             {"right press past the columns", rightDown(300, 90), St{NormalIdle{}}, none},
             {"its release", rightUp(300, 90), St{NormalIdle{}}, none},
             {"over a column", rightDown(40, 90), T{NormalIdle{}, OperationPrimed{60}}, none,
              view::RemovingBetween{60, 100}},
         });
}

TEST(DynamicWaveform, NothingOnViewBeforeTheFirstStatus) {
    // Without a status there are no segments. The states still change, but no request and no
    // interactivity come out.
    DynamicWaveform waveform;
    waveform.reactWithLayout(paneLayout(), paneBounds);
    waveform.reactWithViewModel(ViewModelRecord{ViewModelRecord::DynamicWaveform{view::waveform::Samples{0, 400, 400}}});
    play(waveform, {
                       {"hover", moveTo(40, 90), St{NormalIdle{}}, none},
                       {"right press", rightDown(40, 90), T{NormalIdle{}, OperationPrimed{30}}, none},
                       {"right release", rightUp(40, 90), T{OperationPrimed{30}, NormalIdle{}}, none},
                       {"left press", leftDown(40, 90), T{NormalIdle{}, NormalPrimed{}}, none},
                       {"drag", motion(50, 90, 10), T{NormalPrimed{}, NormalDragging{}}, none},
                   });
}

// The machine read the other way round: real messages through the input tracking and the component, grouped
// by what they do to a gesture, from every state reached by the gesture that leads to it. The state is Static
// exactly when the message left it equal, and nothing but the state and the input context changes.
TEST(DynamicWaveform, EveryStateByEveryKindOfMessage) {
    // Every row expects these messages to leave its state unchanged: render, wheel steps, Space
    // and Shift.
    const std::vector<ViewToPresenter> neutral{renderMessage(),          wheel(0, 1), wheel(2, 0),
                                               keyDown(KeyName::KeySpace), keyUp(KeyName::KeySpace),
                                               keyDown(KeyName::MetaShift), keyUp(KeyName::MetaShift)};
    // Presses outside (x 500, or y 140 on the bottom edge), releases inside or outside, a lost
    // pointer, window messages and the keys below. The rows show that these return primed and
    // dragging states to NormalIdle, precision gestures to PrecisionIdle and an adjustment drag to
    // AdjustmentIdle, while idle states stay as they are.
    std::vector<ViewToPresenter> anythingElse{leftDown(500, 90), press(MouseButton::RightButton, 40, 140),
                                              leftUp(40, 90),   rightUp(40, 90),
                                              leftUp(500, 90),  rightUp(9, 90),
                                              pointerLost(),    shared::fromview::Interactivity{shared::UnspecifiedInput{}},
                                              closeRequested(), shared::fromview::ContentDisplaying{true},
                                              fileDropped("/b.wav"), shared::fromview::PromptResponse{0},
                                              windowResized(800, 600)};
    // Each key is added both pressed and released.
    for (const KeyName key : {KeyName::KeyQ, KeyName::KeyS, KeyName::KeyY, KeyName::KeyZ, KeyName::KeyF4,
                              KeyName::KeyEnd, KeyName::KeyHome, KeyName::KeyPageDown, KeyName::KeyPageUp,
                              KeyName::MediaAudioNext, KeyName::MediaAudioPrev, KeyName::MediaAudioPlay,
                              KeyName::MediaAudioStop}) {
        anythingElse.push_back(keyDown(key));
        anythingElse.push_back(keyUp(key));
    }
    // Columns: left press inside, right press inside, motion, wheel or neutral, Alt down, Alt up, a Cmd/Ctrl
    // event that leaves one held, one that leaves none held, anything else. Adjustment is entered with Ctrl.
    const std::vector<std::vector<ViewToPresenter>> columns{
        {leftDown(40, 90)},       {rightDown(40, 90)},       {motion(45, 90, 5), motion(45, 95, 0)}, neutral,
        {keyDown(KeyName::MetaAlt)}, {keyUp(KeyName::MetaAlt)}, {keyDown(KeyName::MetaCmd)},
        {keyUp(KeyName::MetaCtrl)}, anythingElse};
    // OP and OD carry 30 because every leading right press is at x 40, over sample 30.
    const DynamicState NI = NormalIdle{}, NP = NormalPrimed{}, ND = NormalDragging{}, AI = AdjustmentIdle{},
                       AD = AdjustmentDragging{}, OP = OperationPrimed{30}, OD = OperationDragging{30},
                       PI = PrecisionIdle{}, PP = PrecisionPlayback{}, PO = PrecisionOperation{};
    // leadingTo is replayed from the ready component to reach state, and next holds the expected
    // state for each message column.
    struct Row {
        const char* name;
        std::vector<ViewToPresenter> leadingTo;
        DynamicState state;
        std::array<DynamicState, 9> next;
    };
    // For example, from AdjustmentIdle a Ctrl up that leaves no modifier held returns to
    // NormalIdle. A Cmd press during any primed or dragging normal gesture becomes
    // AdjustmentDragging, and during an operation it becomes AdjustmentIdle.
    const Row rows[] = {
        //                                                          lIn rIn mot neu altD altU cmdH cmdN else
        {"NormalIdle", {}, NI, {NP, OP, NI, NI, PI, NI, AI, NI, NI}},
        {"NormalPrimed", {leftDown(40, 90)}, NP, {NI, NI, ND, NP, PP, NP, AD, NP, NI}},
        {"NormalDragging", {leftDown(40, 90), motion(60, 90, 20)}, ND, {NI, NI, ND, ND, PP, ND, AD, ND, NI}},
        {"OperationPrimed", {rightDown(40, 90)}, OP, {NI, NI, OD, OP, PO, OP, AI, OP, NI}},
        {"OperationDragging", {rightDown(40, 90), motion(60, 90, 20)}, OD, {NI, NI, OD, OD, PO, OD, AI, OD, NI}},
        {"AdjustmentIdle", {keyDown(KeyName::MetaCtrl)}, AI, {AD, AI, AI, AI, PI, AI, AI, NI, AI}},
        {"AdjustmentDragging", {keyDown(KeyName::MetaCtrl), leftDown(40, 90)}, AD,
         {AI, AI, AD, AD, PP, AD, AI, ND, AI}},
        {"PrecisionIdle", {keyDown(KeyName::MetaAlt)}, PI, {PP, PO, PI, PI, PI, NI, AI, PI, PI}},
        {"PrecisionPlayback", {keyDown(KeyName::MetaAlt), leftDown(40, 90)}, PP,
         {PI, PI, PP, PP, PI, ND, AD, PP, PI}},
        {"PrecisionOperation", {keyDown(KeyName::MetaAlt), rightDown(40, 90)}, PO,
         {PI, PI, PO, PO, PI, NI, AI, PO, PI}},
    };
    // The ready component is copied for each row, and each message below starts again from a copy
    // of that row's state and context, so the messages never affect one another.
    const DynamicWaveform start = ready();
    for (const Row& row : rows) {
        DynamicWaveform before = start;
        InputContext context = shared::presenter::defaultInputContext;
        for (const ViewToPresenter& message : row.leadingTo) {
            context = shared::presenter::trackInput(message, context);
            before.reactWithView(context);
        }
        // If the leading messages miss the state, the rest of the row would be meaningless, so the
        // test stops here.
        ASSERT_EQ(shared::presenter::currentStateOf(before.dynamicStateOf()), row.state) << row.name;
        for (std::size_t column = 0; column < columns.size(); ++column) {
            for (const ViewToPresenter& message : columns[column]) {
                SCOPED_TRACE(::testing::Message() << row.name << ", column " << column << ", message "
                                                  << message.index());
                DynamicWaveform after = before;
                const InputContext tracked = shared::presenter::trackInput(message, context);
                after.reactWithView(tracked);
                const DynamicState& expected = row.next[column];
                // When the state is unchanged the component must report it as Static. Otherwise it
                // reports a Transitioning from the row's state to the expected one.
                if (expected == row.state) {
                    EXPECT_EQ(after.dynamicStateOf(), DynamicWaveform::State{St{row.state}});
                } else {
                    EXPECT_EQ(after.dynamicStateOf(), (DynamicWaveform::State{T{row.state, expected}}));
                }
                // Apart from the state, only the stored input context may differ. Bounds, offsets,
                // segments, clips and columns stay as they were.
                EXPECT_EQ(after.dynamicInputOf(), tracked);
                EXPECT_EQ(after.dynamicBoundsOf(), before.dynamicBoundsOf());
                EXPECT_EQ(after.dynamicMarkingOffsetOf(), before.dynamicMarkingOffsetOf());
                EXPECT_EQ(after.dynamicSegmentsOf(), before.dynamicSegmentsOf());
                EXPECT_EQ(after.dynamicViewStartOf(), before.dynamicViewStartOf());
                EXPECT_EQ(after.dynamicClipsOf(), before.dynamicClipsOf());
                EXPECT_EQ(after.dynamicViewModelOf(), before.dynamicViewModelOf());
            }
        }
    }
}

TEST(DynamicWaveform, DrawsTheVisibleSegmentsFromTheViewStart) {
    // The drawing takes the segments and the view start 1000 from the status, and the clips and
    // columns from the component.
    const DynamicWaveform waveform = ready();
    const view::Waveform drawn = waveform.waveformOf();
    EXPECT_EQ(drawn.segments, visible);
    EXPECT_EQ(drawn.start, 1000);
    EXPECT_EQ(drawn.clips, waveform.dynamicClipsOf());
    EXPECT_EQ(drawn.viewModel, waveform.dynamicViewModelOf());
}

// The component against the real editing state: each request it sends is applied as the model applies it,
// and the status of the result comes back, as in the screen's frames (without a window or a device).
class EditingRun {
public:
    // The initial state is built from a 16-bit fixture file as long as the recording. The layout
    // is set before the first answer, so that status and columns arrive as in a frame.
    explicit EditingRun(const Segments& recording)
        : state_(model::initialAppState(model::fixtures::int16File(audio::totalLengthOf(recording)), recording,
                                        1024, std::nullopt)) {
        waveform_.reactWithLayout(paneLayout(), paneBounds);
        answer();
    }

    /// One view message: the component reacts, its request (if any) is applied, the status comes back.
    void send(const ViewToPresenter& message) {
        context_ = shared::presenter::trackInput(message, context_);
        waveform_.reactWithView(context_);
        // The request is applied at once, and the answer that follows makes the next message see
        // the edited status.
        if (const auto request = waveform_.productForModel()) apply(*request);
        answer();
    }
    /// An edit from elsewhere in the screen (undo and redo are keyboard commands).
    void edit(model::AppState (*operation)(const model::AppState&)) {
        state_ = operation(state_);
        answer();
    }

    const model::AppState& state() const { return state_; }
    const Status& status() const { return status_; }

private:
    void apply(const PresenterToModel& request) {
        // A single action only edits the state. A PerformActions also records whether playback
        // started, which answer reports as playbackActive. Any other kind of request fails the
        // test.
        if (const auto* action = std::get_if<PerformAction>(&request)) {
            state_ = action->edit(state_);
        } else if (const auto* actions = std::get_if<PerformActions>(&request)) {
            state_ = actions->edit(state_);
            playing_ = actions->action == AudioAction::StartPlayback;
        } else {
            ADD_FAILURE() << "the detail waveform asks only for edits";
        }
    }
    void answer() {
        // The status is made from the current state and its own saved status, using the last
        // recorded playback flag.
        status_ = model::statusOf(state_, playing_, model::savedStatusOf(state_), std::nullopt,
                                  std::make_shared<const view::waveform::WaveformRepresentation>());
        waveform_.reactWithModel(status_);
        // One column per sample from the view's start, as the detail view model lays out a span of 400 over 400
        // columns.
        waveform_.reactWithViewModel(ViewModelRecord{
            ViewModelRecord::DynamicWaveform{view::waveform::Samples{status_.viewStart, status_.viewSpan, 400}}});
    }

    model::AppState state_;
    DynamicWaveform waveform_;
    InputContext context_ = shared::presenter::defaultInputContext;
    Status status_;
    // The flag keeps its value until another PerformActions replaces it.
    bool playing_ = false;
};

TEST(DynamicWaveform, EditingRunThroughTheModelUndoesAndRedoesEachStep) {
    // 400 samples on view, one per column from x = 10: offsets 0 .. 19 gap, 20 .. 119 clip, 120 .. 149 gap,
    // 150 .. 349 clip, 350 .. 399 gap.
    const Segments recording{ReferenceGap{0, 20, 20}, Clip{20, 100}, ReferenceGap{120, 30, 30}, Clip{150, 200},
                             ReferenceGap{350, 50, 50}};
    // history holds the expected segments after each edit, starting with the recording.
    EditingRun run(recording);
    std::vector<Segments> history{recording};
    // After each step the model's invariants must hold, and undo must be available exactly when an
    // edit has been added to history.
    const auto settle = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(model::fixtures::invariantsHold(run.state()));
        EXPECT_EQ(run.status().undoAvailable, history.size() > 1);
    };

    // A click over the second clip plays it from its first sample; nothing to undo.
    run.send(leftDown(10 + 160, 90));
    run.send(leftUp(10 + 160, 90));
    EXPECT_TRUE(run.status().playbackActive);
    EXPECT_EQ(run.status().markingPosition, 150);
    EXPECT_EQ(run.status().playbackPosition, 150);
    EXPECT_EQ(run.state().model.segments, recording);
    settle("click");

    // A right click over the first clip removes it with the gap after it.
    run.send(rightDown(10 + 30, 90));
    run.send(rightUp(10 + 30, 90));
    history.push_back(Segments{ReferenceGap{0, 20, 20}, Clip{150, 200}, ReferenceGap{350, 50, 50}});
    EXPECT_EQ(run.state().model.segments, history.back());
    settle("right click");

    // A Ctrl-drag of 15 pixels to the right over the first gap lengthens it by 15 samples, as one edit.
    run.send(keyDown(KeyName::MetaCtrl));
    run.send(leftDown(10 + 10, 90));
    run.send(motion(10 + 18, 90, 8));
    EXPECT_EQ(run.state().model.segments[0], (audio::Segment{ReferenceGap{0, 28, 20}}));
    run.send(motion(10 + 25, 90, 7));
    EXPECT_EQ(run.state().model.segments[0], (audio::Segment{ReferenceGap{0, 35, 20}}));
    run.send(leftUp(10 + 25, 90));
    run.send(keyUp(KeyName::MetaCtrl));
    history.push_back(Segments{ReferenceGap{0, 35, 20}, Clip{150, 200}, ReferenceGap{350, 50, 50}});
    EXPECT_EQ(run.state().model.segments, history.back());
    settle("Ctrl-drag");

    // Alt and a right click 65 samples into the clip split it there.
    run.send(keyDown(KeyName::MetaAlt));
    run.send(rightDown(10 + 35 + 65, 90));
    run.send(rightUp(10 + 35 + 65, 90));
    run.send(keyUp(KeyName::MetaAlt));
    history.push_back(Segments{ReferenceGap{0, 35, 20}, Clip{150, 65}, InsertedGap{0}, Clip{215, 135},
                               ReferenceGap{350, 50, 50}});
    EXPECT_EQ(run.state().model.segments, history.back());
    settle("Alt-right click");

    // Undo walks back through every step and redo forward again.
    for (std::size_t step = history.size() - 1; step > 0; --step) {
        run.edit(model::undo);
        SCOPED_TRACE(::testing::Message() << "undo to step " << step - 1);
        EXPECT_EQ(run.state().model.segments, history[step - 1]);
        EXPECT_TRUE(model::fixtures::invariantsHold(run.state()));
    }
    EXPECT_FALSE(run.status().undoAvailable);
    for (std::size_t step = 1; step < history.size(); ++step) {
        run.edit(model::redo);
        SCOPED_TRACE(::testing::Message() << "redo to step " << step);
        EXPECT_EQ(run.state().model.segments, history[step]);
        EXPECT_TRUE(model::fixtures::invariantsHold(run.state()));
    }
    EXPECT_FALSE(run.status().redoAvailable);
}
}  // namespace
}  // namespace tavren::screens::editing::presenter::dynamicWaveformTest
