/*
 * Tests the generic Button presenter component with a model that is true while undo is available.
 * A button is Disabled, Enabled, Hovered or Pressed, and it reports either a Static state or a
 * Transitioning from one state to another. In each cycle the view reaction runs first and the
 * model reaction after it, and a click is the Pressed-to-Hovered transition. That one transition
 * yields both the request for the model and the action for the presenter. The layout reaction
 * places the button from guide IDs, and rendering picks a frame of the icon for the current state.
 */
#include "Screens/Shared/Presenter/Button.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Screens/Shared/Fixtures.hpp"
#include "Support/RecordingCanvas.hpp"

namespace tavren::screens::shared::presenter::buttonTest {
namespace {
using namespace fixtures;
using graphics::TextureKind;
using testing::RecordingCanvas;
using BS = ButtonState;
using State = ReactorState<ButtonState>;
using T = Transitioning<ButtonState>;
using St = Static<ButtonState>;

/// The model says whether undo is available; the button asks for "undo" and offers the action "clicked".
using UndoButton = Button<bool, std::string, std::string>;
using S = ScreenTypes<bool, std::string, std::monostate, std::string>;

// The bounds cover columns 10 to 39 and rows 20 to 59.
const Rectangle bounds{{10, 20}, {30, 40}};

UndoButton undoButton(BS initial) {
    const auto onClick = [](const char* what) {
        // Yields its label only on the step from Pressed to Hovered, so the model request and the
        // presenter action fire in the same cycle.
        return [what](BS from, BS to) -> std::optional<std::string> {
            if (from == BS::Pressed && to == BS::Hovered) return what;
            return std::nullopt;
        };
    };
    return UndoButton(
        bounds,
        [](BS s) {
            return ButtonIcon{TextureKind::EditScreenUndoIcon, s};
        },
        St{initial}, enableOn([](bool undoAvailable) { return undoAvailable; }), onClick("undo"), onClick("clicked"));
}

TEST(PresenterButton, ViewReactionByStatePointerAndLeftButton) {
    struct Situation {
        const char* name;
        InputContext input;
    };
    const Situation inside{"inside", tracked({moveTo(20, 30)})};
    const Situation leftPress{"left press inside", tracked({leftDown(20, 30)})};
    const Situation leftRelease{"left release inside", tracked({leftUp(20, 30)})};
    const Situation rightPress{"right press inside", tracked({press(MouseButton::RightButton, 20, 30)})};
    const Situation rightRelease{"right release inside", tracked({release(MouseButton::RightButton, 20, 30)})};
    const Situation wheelInside{"wheel inside", tracked({moveTo(20, 30), wheel(0, 1)})};
    const Situation outside{"outside", tracked({moveTo(5, 30)})};
    const Situation leftPressOutside{"left press outside", tracked({leftDown(5, 30)})};
    // The pointer first moves inside and is then lost, so the context holds no pointer position.
    const Situation nowhere{"no pointer position", tracked({moveTo(20, 30), pointerLost()})};
    struct Case {
        BS current;
        Situation situation;
        State expected;
    };
    // A Disabled button ignores all input. An Enabled button that stays put still reports a
    // transition to Enabled, not a Static state. Only a left press over a Hovered button presses
    // it. Only a left release inside brings Pressed back to Hovered. Leaving, or losing the
    // pointer, drops Hovered or Pressed to Enabled.
    const Case cases[] = {
        {BS::Disabled, inside, St{BS::Disabled}},
        {BS::Disabled, leftPress, St{BS::Disabled}},
        {BS::Disabled, outside, St{BS::Disabled}},
        {BS::Disabled, nowhere, St{BS::Disabled}},
        {BS::Enabled, inside, T{BS::Enabled, BS::Hovered}},
        // A press over an enabled button only hovers it; a second press is needed.
        {BS::Enabled, leftPress, T{BS::Enabled, BS::Hovered}},
        {BS::Enabled, outside, T{BS::Enabled, BS::Enabled}},
        {BS::Enabled, nowhere, T{BS::Enabled, BS::Enabled}},
        {BS::Hovered, inside, St{BS::Hovered}},
        {BS::Hovered, leftPress, T{BS::Hovered, BS::Pressed}},
        {BS::Hovered, leftRelease, St{BS::Hovered}},
        {BS::Hovered, rightPress, St{BS::Hovered}},
        {BS::Hovered, wheelInside, St{BS::Hovered}},
        {BS::Hovered, outside, T{BS::Hovered, BS::Enabled}},
        {BS::Hovered, leftPressOutside, T{BS::Hovered, BS::Enabled}},
        {BS::Pressed, inside, St{BS::Pressed}},
        {BS::Pressed, leftRelease, T{BS::Pressed, BS::Hovered}},
        {BS::Pressed, leftPress, St{BS::Pressed}},
        {BS::Pressed, rightRelease, St{BS::Pressed}},
        {BS::Pressed, outside, T{BS::Pressed, BS::Enabled}},
        {BS::Pressed, nowhere, T{BS::Pressed, BS::Enabled}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.current << ", " << c.situation.name);
        EXPECT_EQ(buttonViewReaction(c.current, bounds, c.situation.input), c.expected);
    }
}

TEST(PresenterButton, PointerTestIncludesTheTopLeftEdgesOnly) {
    struct Case {
        const char* name;
        Rectangle bounds;
        std::int64_t x, y;
        bool inside;
    };
    // The containment test is half-open: (39, 59) is inside, while column 40 and row 60 are
    // outside. The zero rectangle contains not even (0, 0).
    const Case cases[] = {
        {"top-left corner", bounds, 10, 20, true},
        {"last pixel", bounds, 39, 59, true},
        {"right edge", bounds, 40, 20, false},
        {"bottom edge", bounds, 10, 60, false},
        {"left of it", bounds, 9, 30, false},
        {"above it", bounds, 20, 19, false},
        {"before the first layout", primitive::zeroRect, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const State expected = c.inside ? State(T{BS::Enabled, BS::Hovered}) : State(T{BS::Enabled, BS::Enabled});
        EXPECT_EQ(buttonViewReaction(BS::Enabled, c.bounds, tracked({moveTo(c.x, c.y)})), expected);
    }
}

TEST(PresenterButton, EnableOnDisablesAtOnceAndEnablesOnlyADisabledButton) {
    struct Case {
        BS current;
        bool available;
        State expected;
    };
    // An unavailable model disables the button from any state, and even an already Disabled button
    // reports a transition. An available model enables only a Disabled button and leaves every
    // other state Static.
    const Case cases[] = {
        {BS::Disabled, false, T{BS::Disabled, BS::Disabled}},
        {BS::Enabled, false, T{BS::Enabled, BS::Disabled}},
        {BS::Pressed, false, T{BS::Pressed, BS::Disabled}},
        {BS::Disabled, true, T{BS::Disabled, BS::Enabled}},
        {BS::Enabled, true, St{BS::Enabled}},
        {BS::Hovered, true, St{BS::Hovered}},
        {BS::Pressed, true, St{BS::Pressed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.current << (c.available ? " available" : " unavailable"));
        UndoButton button = undoButton(c.current);
        button.reactWithModel(c.available);
        EXPECT_EQ(button.buttonStateOf(), c.expected);
    }
}

// Each step is one presenter cycle: the view message, the model's reply, then the products.
struct Step {
    const char* name;
    ViewToPresenter message;
    bool undoAvailable;
    State state;
    std::optional<std::string> request;
};

void runScript(const std::vector<Step>& steps) {
    UndoButton button = undoButton(BS::Enabled);
    InputContext input = defaultInputContext;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // The model reacts after the view. This lets a disabling reply in the same cycle replace
        // the view's transition and drop its click.
        input = trackInput(step.message, input);
        button.reactWithView(input);
        button.reactWithModel(step.undoAvailable);
        EXPECT_EQ(button.buttonStateOf(), step.state);
        EXPECT_EQ(button.productForModel(), step.request);
        // The presenter action "clicked" appears exactly when a model request does.
        EXPECT_EQ(button.productForPresenter(), step.request ? std::optional<std::string>("clicked") : std::nullopt);
    }
}

TEST(PresenterButton, AClickFiresOnceOnTheReleaseOverIt) {
    // The release at (16, 26) is still inside, so it fires. The next frame is Static and does not
    // fire again.
    runScript({
        {"pointer enters", moveTo(15, 25), true, T{BS::Enabled, BS::Hovered}, std::nullopt},
        {"left press", leftDown(15, 25), true, T{BS::Hovered, BS::Pressed}, std::nullopt},
        {"left release", leftUp(16, 26), true, T{BS::Pressed, BS::Hovered}, "undo"},
        {"next frame", renderMessage(), true, St{BS::Hovered}, std::nullopt},
        {"pointer leaves", pointerLost(), true, T{BS::Hovered, BS::Enabled}, std::nullopt},
    });
}

TEST(PresenterButton, APressThatLeavesTheButtonNeverFires) {
    // Dragging out drops the button to Enabled, so it is no longer Pressed at the release and
    // nothing fires.
    runScript({
        {"pointer enters", moveTo(15, 25), true, T{BS::Enabled, BS::Hovered}, std::nullopt},
        {"left press", leftDown(15, 25), true, T{BS::Hovered, BS::Pressed}, std::nullopt},
        {"drag out", moveTo(100, 25), true, T{BS::Pressed, BS::Enabled}, std::nullopt},
        {"drag back", moveTo(15, 25), true, T{BS::Enabled, BS::Hovered}, std::nullopt},
        {"release over it", leftUp(15, 25), true, St{BS::Hovered}, std::nullopt},
    });
}

TEST(PresenterButton, ADisablingReplyInTheReleasesCycleCancelsTheClick) {
    // The release turns Pressed into Hovered, and then the reply of false replaces that with
    // Hovered to Disabled, with no request. Later presses keep reporting Disabled to Disabled
    // while the model stays false.
    runScript({
        {"pointer enters", moveTo(15, 25), true, T{BS::Enabled, BS::Hovered}, std::nullopt},
        {"left press", leftDown(15, 25), true, T{BS::Hovered, BS::Pressed}, std::nullopt},
        {"release, undo gone", leftUp(15, 25), false, T{BS::Hovered, BS::Disabled}, std::nullopt},
        {"a press on the disabled button", leftDown(15, 25), false, T{BS::Disabled, BS::Disabled}, std::nullopt},
    });
}

TEST(PresenterButton, FollowsItsGuidesAndDrawsTheCurrentLook) {
    UndoButton button = undoButton(BS::Enabled);

    // The guides 5, 100, 124 and 29 (IDs 1 to 4) give x 100 and y 5, with a width of 124 - 100 =
    // 24 and a height of 29 - 5 = 24. The pointer at (110, 10) falls inside, so the button is
    // hovered.
    button.reactWithLayout(layoutOf({tesk::Absolute{5}, tesk::Absolute{100}, tesk::Absolute{124}, tesk::Absolute{29}}),
                           tesk::Bounds(1, 2, 3, 4));
    button.reactWithView(tracked({moveTo(110, 10)}));

    EXPECT_EQ(button.buttonBoundsOf(), (Rectangle{{100, 5}, {24, 24}}));
    EXPECT_EQ(button.buttonStateOf(), State(T{BS::Enabled, BS::Hovered}));
    RecordingCanvas canvas(false, {{TextureKind::EditScreenUndoIcon, {96, 24}}});
    render(graphics::RenderContext{canvas, config::defaultStyle()}, button.productForView(),
           Rectangle{{100, 5}, {24, 24}});
    // In the 96-wide icon, the Hovered look is the 24-column frame that starts at source column
    // 48.
    EXPECT_EQ(canvas.calls(),
              (std::vector<testing::DrawCall>{testing::Copy{
                  TextureKind::EditScreenUndoIcon, Rectangle{{48, 0}, {24, 24}}, Rectangle{{100, 5}, {24, 24}}}}));
}

TEST(PresenterButton, IsOneFrameOfItsDisabledIconLarge) {
    // A 97 x 24 icon on a high-density canvas still yields 24 x 24, even for a button that is
    // currently Pressed.
    RecordingCanvas textures(true, {{TextureKind::EditScreenUndoIcon, {97, 24}}});
    LayoutContext context{textures, config::defaultStyle()};
    const Reactor<S> reactor(undoButton(BS::Pressed));
    EXPECT_EQ(reactor.requiredWidth(context), 24);
    EXPECT_EQ(reactor.requiredHeight(context), 24);
}
}  // namespace
}  // namespace tavren::screens::shared::presenter::buttonTest
