/*
 * Tests the view window presenter, the box over the full waveform that shows the main view and can
 * be dragged to move it. pointerSampleIn maps the pointer to a sample, grabOffset fixes where
 * inside the box the drag holds on, and moveViewStartTo makes the absolute edit. laidOutWindow
 * builds a window from layout, full columns and, if given, the box's status. runSteps feeds
 * messages one at a time, threading the input context, and after each checks the box state, the
 * grab offset and the view that the request produces. Further cases cover which input keeps a
 * drag, edges, missing columns or status, and the reactor.
 */
#include "Screens/Editing/Presenter/ViewWindow.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Screens/Editing/Presenter/Fixtures.hpp"

namespace tavren::screens::editing::presenter::viewWindowTest {
namespace {
using namespace fixtures;
using primitive::Coordinates;
using primitive::Rectangle;
using view::waveform::makeWaveformViewModel;
using view::waveform::Samples;

TEST(PresenterViewWindow, PointerSampleClampsLeftOfTheAreaOnly) {
    // Four columns from x 100, so x 100 to 103 are inside and 104 is not.
    const Rectangle bounds{{100, 50}, {4, 20}};
    // Ten samples over four columns: offsets 1 and 3 fall on halves (2.5 and 7.5), rounded to even.
    const view::waveform::WaveformColumns tenOverFour = Samples{0, 10, 4};
    // 1000 samples over four columns of 250.
    const auto zoomedOut = makeWaveformViewModel(4, 0, 1000, 32);
    // A negative column count is expected to give no sample anywhere.
    const view::waveform::WaveformColumns negativeWidth = Samples{0, 10, -4};
    struct Case {
        const char* name;
        std::optional<Coordinates> position;
        const view::waveform::WaveformColumns& model;
        std::optional<SampleCount> expected;
    };
    // tenOverFour gives 2.5 samples per column: offset 2 is 5, offset 1 is 2.5, which rounds to 2,
    // and offset 3 is 7.5, which rounds to 8. x 90 counts as column 0, and y is never checked.
    const Case cases[] = {
        {"left edge", Coordinates{100, 60}, tenOverFour, 0},
        {"a half rounds down to even", Coordinates{101, 60}, tenOverFour, 2},
        {"a half rounds up to even", Coordinates{103, 60}, tenOverFour, 8},
        {"left of the area counts as the first column", Coordinates{90, 60}, tenOverFour, 0},
        {"above the area still has a sample", Coordinates{102, 0}, tenOverFour, 5},
        {"right of the last column", Coordinates{104, 60}, tenOverFour, std::nullopt},
        {"no position", std::nullopt, tenOverFour, std::nullopt},
        {"a column's first sample when zoomed out", Coordinates{102, 60}, zoomedOut, 500},
        {"no column right of the last", Coordinates{104, 60}, zoomedOut, std::nullopt},
        {"an empty view model has no sample", Coordinates{100, 60}, view::waveform::emptyWaveformViewModel,
         std::nullopt},
        {"nor has one of negative width", Coordinates{100, 60}, negativeWidth, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pointerSampleIn(bounds, c.position, c.model), c.expected);
    }
}

TEST(PresenterViewWindow, GrabKeepsTheOffsetInsideTheBoxAndCentresOutside) {
    struct Case {
        const char* name;
        SampleCount sample, boxStart, boxLength, expected;
    };
    // Inside the box the offset is sample minus start, e.g. 150 - 100 = 50. Outside, it is half
    // the length rounded down: 100 gives 50 and 11 gives 5. A length of 0 gives 0.
    const Case cases[] = {
        {"box start", 100, 100, 100, 0},
        {"inside", 150, 100, 100, 50},
        {"last sample of the box", 199, 100, 100, 99},
        {"just past the box", 200, 100, 100, 50},
        {"before the box", 99, 100, 100, 50},
        {"odd length rounds half down", 500, 100, 11, 5},
        {"no box before the first status", 700, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(grabOffset(c.sample, c.boxStart, c.boxLength), c.expected);
    }
}

TEST(PresenterViewWindow, MoveSetsAnAbsoluteStartWithinTheRecording) {
    struct Case {
        const char* name;
        SampleCount target;
        MainView expected;
    };
    const Case cases[] = {
        {"forward", 3000, {3000, 1000}},
        {"backward", 250, {250, 1000}},
        {"its own start", 1000, {1000, 1000}},
        {"before the first sample", -5, {0, 1000}},
        {"past the last sample", 12000, {9999, 1000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AppState before = stateWithView(10000, {1000, 1000});
        // The edit names a start, not a shift, so applying it again gives the same view.
        const model::Edit edit = moveViewStartTo(c.target);
        const AppState once = edit(before);
        EXPECT_EQ(mainViewOf(once), c.expected);
        EXPECT_TRUE(onlyTheMainViewChanged(before, once));
        // Repeated every frame of a drag with the pointer held still, it moves nothing more.
        EXPECT_EQ(mainViewOf(edit(once)), c.expected);
    }
}

using view::ViewWindowState;
constexpr auto Active = ViewWindowState::ViewWindowActive;
constexpr auto Hover = ViewWindowState::ViewWindowHover;
constexpr auto Neutral = ViewWindowState::ViewWindowNeutral;

// The full waveform from x 100 to 199 and y 300 to 349, ten samples per column over 1000 samples; the
// box (the main view) covers samples 300 to 499, columns 130 to 149.
const Rectangle area{{100, 300}, {100, 50}};
const view::waveform::WaveformColumns tenPerColumn = Samples{0, 1000, 100};

// One message with the box state, grab offset and resulting view start expected after it.
struct Step {
    ViewToPresenter message;
    ViewWindowState state;
    std::optional<SampleCount> grab;
    std::optional<SampleCount> viewStart;  ///< where the request puts the main view, none for no request
};

// The box comes only from a status; with no box, no status is sent and the window keeps its
// initial empty box.
ViewWindow laidOutWindow(std::optional<MainView> box = MainView{300, 200},
                         const view::waveform::WaveformColumns& columns = tenPerColumn) {
    ViewWindow window;
    layOut(window, area);
    window.reactWithViewModel(ViewModelRecord{ViewModelRecord::FullWaveform{columns}});
    if (box) {
        Status status;
        status.viewStart = box->start;
        status.viewSpan = box->span;
        window.reactWithModel(status);
    }
    return window;
}

// The window is taken by value, so each run starts from the state laidOutWindow built.
void runSteps(ViewWindow window, const std::vector<Step>& steps) {
    InputContext input = shared::presenter::defaultInputContext;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(::testing::Message() << "step " << i << ": " << step.message);
        // The input context returned by each feed goes into the next, so a press stays known
        // across the later messages.
        input = feed(window, {step.message}, input);
        EXPECT_EQ(window.boxOf().state, step.state);
        EXPECT_EQ(window.grabOffsetOf(), step.grab);
        const auto request = window.productForModel();
        if (!step.viewStart) {
            EXPECT_FALSE(request);
            continue;
        }
        // Each request is applied to a 1000-sample recording with the view at 300 and span 200,
        // the same as the box.
        const AppState before = stateWithView(1000, {300, 200});
        if (const auto after = afterEdit(request, before)) {
            EXPECT_EQ(mainViewOf(*after), (MainView{*step.viewStart, 200}));
            EXPECT_TRUE(onlyTheMainViewChanged(before, *after));
        }
    }
}

TEST(PresenterViewWindow, DraggingTheBoxKeepsTheGrabbedSampleUnderThePointer) {
    // x 120 is sample 200, outside the box, so Neutral; x 140 is sample 400, so Hover. At x 160,
    // sample 600 less the offset of 100 gives 500. At x 50 the pointer counts as column 0, so 0 -
    // 100 is clamped to 0.
    runSteps(laidOutWindow(), {
                                  {moveTo(120, 310), Neutral, std::nullopt, std::nullopt},
                                  {moveTo(140, 310), Hover, std::nullopt, std::nullopt},
                                  // Grabbed at sample 400, 100 into the box: the view stays.
                                  {leftDown(140, 310), Active, 100, 300},
                                  {moveTo(160, 310), Active, 100, 500},
                                  // Held still: the same request every frame, moving nothing further.
                                  {renderMessage(), Active, 100, 500},
                                  // The pointer may leave the area while dragging; left of it is column 0.
                                  {moveTo(160, 400), Active, 100, 500},
                                  {moveTo(50, 310), Active, 100, 0},
                                  {leftUp(50, 310), Neutral, std::nullopt, std::nullopt},
                              });
}

TEST(PresenterViewWindow, PressBesideTheBoxCentresItOnThePointer) {
    // x 180 is sample 800, outside the box, so the offset is half of 200: 800 - 100 = 700. With
    // span 11, the offset is 5, so 795.
    runSteps(laidOutWindow(), {{leftDown(180, 310), Active, 100, 700}});
    runSteps(laidOutWindow(MainView{300, 11}), {{leftDown(180, 310), Active, 5, 795}});
}

TEST(PresenterViewWindow, RightOfTheLastColumnTheDragWaitsForThePointer) {
    // 1000 samples over 90 columns: column 95 at x 195 has no sample, so that frame gives no
    // request. The grab offset of 144 stays, so column 50 gives 556 - 144 = 412.
    runSteps(laidOutWindow(MainView{300, 200}, Samples{0, 1000, 90}),
             {
                 // Over 90 columns, column 40 holds sample 444 and column 50 sample 556.
                 {leftDown(140, 310), Active, 144, 300},
                 {moveTo(195, 310), Active, 144, std::nullopt},
                 {moveTo(150, 310), Active, 144, 412},
             });
}

TEST(PresenterViewWindow, OnlySpaceShiftTheWheelMotionAndRenderKeepADrag) {
    struct Case {
        const char* name;
        ViewToPresenter message;
        bool keeps;
    };
    const Case cases[] = {
        {"Space down", keyDown(KeyName::KeySpace), true},
        {"Space up", keyUp(KeyName::KeySpace), true},
        {"Shift down", keyDown(KeyName::MetaShift), true},
        {"Shift up", keyUp(KeyName::MetaShift), true},
        {"wheel", wheel(0, 1), true},
        {"motion", moveTo(140, 310), true},
        {"frame without input", renderMessage(), true},
        {"Ctrl", keyDown(KeyName::MetaCtrl), false},
        {"Cmd", keyDown(KeyName::MetaCmd), false},
        {"Alt", keyDown(KeyName::MetaAlt), false},
        {"another key", keyUp(KeyName::KeyQ), false},
        {"release", leftUp(140, 310), false},
        {"right press", press(shared::MouseButton::RightButton, 140, 310), false},
        {"a second left press outside", leftDown(300, 310), false},
        {"pointer leaves the window", pointerLost(), false},
        {"unspecified input", shared::fromview::Interactivity{shared::UnspecifiedInput{}}, false},
        {"window resized", windowResized(800, 600), false},
        {"close requested", closeRequested(), false},
        {"file dropped", fileDropped("/a.wav"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewWindow window = laidOutWindow();
        const InputContext input = feed(window, {leftDown(140, 310)});
        feed(window, {c.message}, input);
        EXPECT_EQ(window.grabOffsetOf().has_value(), c.keeps);
        // A kept drag asks for a move only while the pointer is over a column that has a sample.
        EXPECT_EQ(window.productForModel().has_value(), c.keeps && window.pointerSampleOf().has_value());
    }
}

TEST(PresenterViewWindow, EdgesOfTheArea) {
    // The last column is inside and starts a drag; the right edge is outside and starts none.
    runSteps(laidOutWindow(), {{leftDown(199, 310), Active, 100, 890}});
    runSteps(laidOutWindow(), {{leftDown(200, 310), Neutral, std::nullopt, std::nullopt}});
    runSteps(laidOutWindow(), {{leftDown(140, 350), Neutral, std::nullopt, std::nullopt}});
}

TEST(PresenterViewWindow, WithoutColumnsOrStatus) {
    // No full waveform columns yet: no sample, never hovered, no drag.
    runSteps(laidOutWindow(MainView{300, 200}, view::waveform::emptyWaveformViewModel),
             {{moveTo(140, 310), Neutral, std::nullopt, std::nullopt},
              {leftDown(140, 310), Neutral, std::nullopt, std::nullopt}});
    // No status yet: an empty box at 0 is never hovered; a press grabs at offset 0 and moves the view to
    // the pointer's sample.
    runSteps(laidOutWindow(std::nullopt), {{moveTo(100, 310), Neutral, std::nullopt, std::nullopt},
                                           {leftDown(140, 310), Active, 0, 400}});
}

TEST(PresenterViewWindow, TakesTheFullWaveformColumnsOnly) {
    ViewWindow window = laidOutWindow();
    const view::waveform::WaveformColumns other = Samples{5, 6, 7};
    window.reactWithViewModel(ViewModelRecord{ViewModelRecord::DynamicWaveform{other}});
    // Detail columns and precision-cursor records leave the full columns as they were; only
    // another full-waveform record replaces them.
    window.reactWithViewModel(ViewModelRecord{ViewModelRecord::PrecisionCursorState{}});
    EXPECT_EQ(window.fullViewModelOf(), tenPerColumn);
    window.reactWithViewModel(ViewModelRecord{ViewModelRecord::FullWaveform{other}});
    EXPECT_EQ(window.fullViewModelOf(), other);
}

TEST(PresenterViewWindow, BoxFollowsTheMainViewOfEveryStatus) {
    ViewWindow window = laidOutWindow();
    Status status;
    status.viewStart = 1234;
    status.viewSpan = 567;
    window.reactWithModel(status);
    const view::ViewWindow box = window.boxOf();
    EXPECT_EQ(box.boxStart, 1234);
    EXPECT_EQ(box.boxLength, 567);
    EXPECT_EQ(box.viewModel, tenPerColumn);
    EXPECT_EQ(box.state, Neutral);
    // The window asks for no width and no height.
    EXPECT_EQ(requiredSizes(window, testing::RecordingCanvas{}),
              std::make_pair(tesk::OptionalSize{}, tesk::OptionalSize{}));
}
TEST(PresenterViewWindow, ReactsThroughItsReactor) {
    // The press beside the box needs the layout, the columns and the box of the frame before.
    shared::presenter::Reactor<ComponentScreen> reactor{ViewWindow{}};
    Status reply;
    reply.viewStart = 300;
    reply.viewSpan = 200;
    const std::vector<ViewModelRecord> records = {ViewModelRecord{ViewModelRecord::FullWaveform{tenPerColumn}}};
    // The first frame only gives the window its layout, columns and box, so it makes no request.
    const auto first =
        runFrame(reactor, moveTo(120, 310), reply, area, records, shared::presenter::defaultInputContext);
    EXPECT_FALSE(first.request);
    // The press at x 180, sample 800, is beside the box of span 200, so the offset is 100 and the
    // view moves to 700.
    const auto second = runFrame(reactor, leftDown(180, 310), reply, area, records, first.input);
    const AppState before = stateWithView(1000, {300, 200});
    if (const auto after = afterEdit(second.request, before)) {
        EXPECT_EQ(mainViewOf(*after), (MainView{700, 200}));
    }
}

}  // namespace
}  // namespace tavren::screens::editing::presenter::viewWindowTest
