/*
 * Checks the divider presenter that lets a bar be dragged to move a layout guide. Each test gives
 * a Divider its bounds through reactWithLayout and its input through reactWithView. It then reads
 * back the grab offset, the pending shift and the adjustment offered by productForLayout. The drag
 * helper repeats that cycle once per frame: it applies each adjustment to the layout and hands the
 * new bounds back, so every expected shift is measured from wherever the layout actually left the
 * bar.
 */
#include "Screens/Editing/Presenter/Divider.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Screens/Shared/Fixtures.hpp"

namespace tavren::screens::editing::presenter::dividerTest {
namespace {
using namespace shared::fixtures;
using shared::MouseButton;
using shared::ViewToPresenter;
using Pixels = std::optional<std::int64_t>;
// Expected value wherever nothing is grabbed or no shift is asked for.
constexpr Pixels none = std::nullopt;

// A bar 10 pixels high across columns 0 .. 399 whose top guide (1) may go no further down than guide 5 (150):
// guides top, left, right, bottom (the bottom moves with the top), limit.
tesk::Layout barLayout() {
    tesk::LayoutDesign design = tesk::emptyLayoutDesign();
    // Each addGuide returns a pair whose second member is the updated design, which is threaded
    // into the next call; guides are then referred to by their 1-based order of addition.
    for (const tesk::GuideSpec& guide :
         std::vector<tesk::GuideSpec>{tesk::Absolute{100}, tesk::Absolute{0}, tesk::Absolute{400},
                                      tesk::Relative{10, 1, tesk::Coupling::Symmetric}, tesk::Absolute{150}})
        design = tesk::addGuide(guide, std::move(design)).second;
    // Keeps guide 1 at or above guide 5, so a drag that asks for a top past 150 leaves the bar at
    // 150, which the drag test depends on.
    design = tesk::addGuideConstraint(tesk::LTE{1, 5}, std::move(design));
    return tesk::build(design);
}
// Guide numbers in the order top, left, right, bottom, so the bar spans x 0 .. 399 and y 100 ..
// 109; the upright test reorders the same guides.
const tesk::Bounds barBounds{1, 2, 3, 4};

// A motion to (x, y) with a zero delta; the expected shifts in these tests follow from the
// position alone.
ViewToPresenter motionTo(std::int64_t x, std::int64_t y) { return mouse(shared::Position{shared::Movement{{x, y}, {0, 0}}}); }

/// One message and what follows it in the frame: the shift asked for, and where the bar's top then is.
struct Step {
    const char* name;
    ViewToPresenter message;
    // Expected grab offset after the message: the pointer's distance below the bar top at the
    // moment of the press.
    Pixels grab;
    // Expected pending shift; the adjustment from productForLayout must exist exactly when this
    // does.
    Pixels shift;
    // Expected bar top after any adjustment has been applied and the bounds read again.
    std::int64_t barTop;
};

// Runs the frames as the presenter does: input, then the layout change on offer, then the new bounds.
void drag(Divider divider, const std::vector<Step>& steps) {
    // Every run starts from the unmoved layout, top at 100, and the divider sees those bounds
    // before any input.
    tesk::Layout layout = barLayout();
    divider.reactWithLayout(layout, barBounds);
    // One input context is threaded through all steps, each message tracked onto the context left
    // by the previous one.
    shared::presenter::InputContext context = shared::presenter::defaultInputContext;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        context = shared::presenter::trackInput(step.message, context);
        divider.reactWithView(context);
        EXPECT_EQ(divider.grabOffsetOf(), step.grab);
        EXPECT_EQ(divider.pendingShiftOf(), step.shift);
        // The adjustment is applied before the bounds are handed back, so the next step's shift is
        // measured from where the layout put the bar, e.g. 183 − 3 − 150 = 30 once the limit has
        // held it.
        const auto adjustment = divider.productForLayout();
        EXPECT_EQ(adjustment.has_value(), step.shift.has_value());
        if (adjustment) layout = (*adjustment)(layout);
        divider.reactWithLayout(layout, barBounds);
        EXPECT_EQ(divider.dividerBoundsOf().coordinates.y, step.barTop);
        // The symmetric relative bottom guide keeps the bar 10 pixels high however far the top
        // moves.
        EXPECT_EQ(divider.dividerBoundsOf().dimensions.height, 10);
    }
}

// A grab needs the left button, x in 0 .. 399 and y in 100 .. 109, with the right and bottom edges
// excluded; the offset is y minus the top, e.g. 105 − 100 = 5.
TEST(PresenterDivider, GrabsOnlyWithALeftPressInsideTheBar) {
    struct Case {
        const char* name;
        ViewToPresenter message;
        Pixels grab;
    };
    const Case cases[] = {
        {"left edge", leftDown(0, 105), 5},
        {"top edge", leftDown(200, 100), 0},
        {"last row", leftDown(200, 109), 9},
        {"left of the bar", leftDown(-1, 105), none},
        {"at x + w", leftDown(400, 105), none},
        {"just below the bar", leftDown(200, 110), none},
        {"right button", press(MouseButton::RightButton, 200, 105), none},
        {"a motion over the bar", moveTo(200, 105), none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh divider for each case, so no grab carries over from an earlier case.
        Divider divider(Orientation::Horizontal, 1);
        divider.reactWithLayout(barLayout(), barBounds);
        divider.reactWithView(tracked({c.message}));
        EXPECT_EQ(divider.grabOffsetOf(), c.grab);
        // A new grab asks for a shift of 0 rather than none, so productForLayout offers an
        // adjustment from the press on.
        EXPECT_EQ(divider.pendingShiftOf(), c.grab ? Pixels{0} : none);
        EXPECT_EQ(divider.productForLayout().has_value(), c.grab.has_value());
    }
}

// Each shift is pointer y − grab − current top: 113 − 3 − 100 = 10, then 118 − 3 − 110 = 5. At 173
// the ask of 55 would put the top at 170, but guide 5 holds it at 150. A step without motion asks
// for 0, and a release anywhere ends the drag.
TEST(PresenterDivider, DragMovesTheGuideUntilTheLayoutHoldsIt) {
    drag(Divider(Orientation::Horizontal, 1),
         {
             {"a motion while idle asks nothing", moveTo(200, 103), none, none, 100},
             {"press 3 pixels below the top", leftDown(200, 103), 3, 0, 100},
             {"a frame without motion asks for 0", renderMessage(), 3, 0, 100},
             {"10 pixels down", motionTo(200, 113), 3, 10, 110},
             {"5 more", motionTo(200, 118), 3, 5, 115},
             {"a key changes nothing", keyDown(shared::KeyName::KeyQ), 3, 0, 115},
             {"past the limit the layout holds the bar", motionTo(200, 173), 3, 55, 150},
             {"further on it asks again from the held bar", motionTo(200, 183), 3, 30, 150},
             {"back above the grab point moves it again", motionTo(200, 143), 3, -10, 140},
             {"the release, outside the bar, lets go", leftUp(500, 500), none, none, 140},
             {"later motions move nothing", motionTo(200, 120), none, none, 140},
         });
}

// The layout takes the shift it is offered: a frame made twice for one message (the frame behind a box, then the one
// after it) moves the bar once, and the bar stays grabbed.
TEST(PresenterDivider, AFrameMadeAgainMovesTheBarNoFurther) {
    Divider divider(Orientation::Horizontal, 1);
    tesk::Layout layout = barLayout();
    divider.reactWithLayout(layout, barBounds);
    divider.reactWithView(tracked({leftDown(200, 103)}));
    // The motion is tracked together with the earlier press; against a top of 100 and a grab of 3
    // it asks for 10.
    divider.reactWithView(tracked({leftDown(200, 103), motionTo(200, 113)}));
    // After the first adjustment is applied and the bounds are read again, the second offer must
    // come to 0 against the moved bar; offering the same 10 again would put the top at 120.
    for (const char* frame : {"behind the box", "after it"}) {
        SCOPED_TRACE(frame);
        const auto adjustment = divider.productForLayout();
        ASSERT_TRUE(adjustment);
        layout = (*adjustment)(layout);
        divider.reactWithLayout(layout, barBounds);
        EXPECT_EQ(divider.dividerBoundsOf().coordinates.y, 110);
        EXPECT_EQ(divider.grabOffsetOf(), Pixels{3});
    }
}

// Losing the pointer ends the grab just as a release does, and a later motion asks for nothing,
// leaving the top at 100.
TEST(PresenterDivider, PointerLeavingTheWindowEndsTheDrag) {
    drag(Divider(Orientation::Horizontal, 1),
         {
             {"press", leftDown(10, 105), 5, 0, 100},
             {"lost", pointerLost(), none, none, 100},
             {"a motion after it moves nothing", motionTo(10, 140), none, none, 100},
         });
}

TEST(PresenterDivider, UprightBarMovesAlongX) {
    // The same guides read as left 100 .. 110 of an upright bar: bounds (top, left, right, bottom).
    Divider divider(Orientation::Vertical, 1);
    // Top guide 2 (0), left guide 1 (100), right guide 4 (110) and bottom guide 3 (400) make the
    // bar span x 100 .. 109. The press at x 104 therefore grabs at 4, and a motion to x 124 asks
    // for 124 − 4 − 100 = 20; y plays no part.
    const tesk::Bounds upright{2, 1, 4, 3};
    divider.reactWithLayout(barLayout(), upright);
    divider.reactWithView(tracked({leftDown(104, 50)}));
    EXPECT_EQ(divider.grabOffsetOf(), Pixels{4});
    divider.reactWithView(tracked({leftDown(104, 50), motionTo(124, 70)}));
    EXPECT_EQ(divider.pendingShiftOf(), Pixels{20});
}

TEST(PresenterDivider, LooksTheSameIdleAndDragging) {
    Divider divider(Orientation::Horizontal, 1);
    divider.reactWithLayout(barLayout(), barBounds);
    // The view product is compared whole, so grabbing must change nothing the view draws.
    const view::Divider idle = divider.productForView();
    divider.reactWithView(tracked({leftDown(10, 105)}));
    EXPECT_EQ(divider.productForView(), idle);
    using Types = shared::presenter::ScreenTypes<int, int, int, int>;
    // A reactor from makeDividerReactor, with int for all four type parameters, offers a view
    // product before any layout is given but no layout adjustment.
    const auto reactor = makeDividerReactor<Types>(Orientation::Vertical, 7);
    EXPECT_TRUE(reactor.productForView());
    EXPECT_FALSE(reactor.productForLayout());
}
}  // namespace
}  // namespace tavren::screens::editing::presenter::dividerTest
