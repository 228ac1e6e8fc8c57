/*
 * Checks Divided, which splits its box along one axis into a sized part and a rest, with an
 * optional bar between them. It adds a divider guide placed the extent away from the sized side's
 * edge. For a dynamic bar it adds a second guide the bar's thickness further in. It then emits the
 * sized child, the bar and the rest, in that order. The tests cover the geometry of each side,
 * static splits, bar thickness clamping, minimum sizes, dragging within constraints and nesting.
 */
#include "TESK/Container/Divided.hpp"

#include <gtest/gtest.h>

#include "../TestSupport.hpp"

namespace tesk::container::dividedTest {
namespace {
using config::Orientation;
using fixtures::box;
using fixtures::Ctx;
using fixtures::LayoutRun;
using fixtures::Leaf;
using LeafDivided = Divided<Leaf, Leaf, Leaf>;
const auto none = std::nullopt;

/// A bar that names its orientation and guide.
DividerMode<Leaf> bar(std::int64_t thickness) {
    // The bar's name records the orientation and guide id it was built with, so tests can see
    // which guide the bar hangs from; a top split, for example, gives barHorizontal5.
    return dynamic([](Orientation o, GuideId g) { return Leaf{"bar" + ::testing::PrintToString(o) + std::to_string(g)}; },
                   thickness);
}

// Reads the positions of a bounds' four edge guides in the order top, left, right, bottom.
std::vector<std::int64_t> edges(const Bounds& b, const Layout& layout) {
    return getGuides({b.top, b.left, b.right, b.bottom}, layout);
}

TEST(Divided, GeometryOfEachSideWithABar) {
    // The box: top 0, left 0, right 200, bottom 100; extent 30, bar 4.
    struct Case {
        SizedSide side;
        std::int64_t dividerAt, barEdgeAt;
        std::vector<std::int64_t> sized, bar, rest;  // top, left, right, bottom
        std::string barName;
        LayoutDesign constraints;                    // the LTE and GTE rows expected
    };
    // Builds the expected design from six placeholder guides plus the listed constraints. Only its
    // LTE and GTE rows are compared, so the guide specs themselves do not matter.
    const auto constraintsOf = [](std::vector<GuideConstraint> cs) {
        LayoutDesign d = fixtures::designOf(std::vector<GuideSpec>(6, Absolute{0}));
        for (const auto& c : cs) d = addGuideConstraint(c, std::move(d));
        return d;
    };
    // The divider sits at the edge plus or minus 30, and the bar edge 4 further from the sized
    // side. Right gives 200 - 30 = 170 and 170 - 4 = 166; bottom gives 100 - 30 = 70 and 66.
    const Case cases[] = {
        {SizedSide::SizedTop, 30, 34, {0, 0, 200, 30}, {30, 0, 200, 34}, {34, 0, 200, 100}, "barHorizontal5",
         constraintsOf({LTE{6, 4}, GTE{5, 1}})},
        {SizedSide::SizedLeft, 30, 34, {0, 0, 30, 100}, {0, 30, 34, 100}, {0, 34, 200, 100}, "barVertical5",
         constraintsOf({LTE{6, 3}, GTE{5, 2}})},
        {SizedSide::SizedRight, 170, 166, {0, 170, 200, 100}, {0, 166, 170, 100}, {0, 0, 166, 100}, "barVertical5",
         constraintsOf({GTE{6, 2}, LTE{5, 3}})},
        {SizedSide::SizedBottom, 70, 66, {70, 0, 200, 100}, {66, 0, 200, 70}, {0, 0, 200, 66}, "barHorizontal5",
         constraintsOf({GTE{6, 1}, LTE{5, 4}})},
    };
    const Bounds clip(8, 8, 8, 8);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.side));
        LayoutRun run;
        run.absolutes(box);
        // Clipped bounds and render group 2 are given so the loop below can check that all three
        // outputs inherit both.
        addToLayout(LeafDivided{c.side, 30, bar(4), Leaf{"sized", 7, 7}, Leaf{"rest", 9, 9}}, Bounds(1, 2, 3, 4, clip),
                    2, run.op);
        const Layout layout = build(run.design());
        // Guide 5 is the divider and guide 6 the bar's far edge, the first ids after the box's
        // four.
        EXPECT_EQ(getGuides({5, 6}, layout), (std::vector<std::int64_t>{c.dividerAt, c.barEdgeAt}));
        ASSERT_EQ(run.output().size(), 3u);
        EXPECT_EQ(run.output()[0].component.name, "sized");
        EXPECT_EQ(run.output()[1].component.name, c.barName);
        EXPECT_EQ(run.output()[2].component.name, "rest");
        EXPECT_EQ(edges(run.output()[0].bounds, layout), c.sized);
        EXPECT_EQ(edges(run.output()[1].bounds, layout), c.bar);
        EXPECT_EQ(edges(run.output()[2].bounds, layout), c.rest);
        for (const auto& info : run.output()) {
            EXPECT_EQ(clippingOf(info.bounds), clip);
            EXPECT_EQ(info.renderGroup, 2);
        }
        EXPECT_EQ(lteConstraintsOf(run.design()), lteConstraintsOf(c.constraints));
        EXPECT_EQ(gteConstraintsOf(run.design()), gteConstraintsOf(c.constraints));
        // The sized child is asked for its extent along the axis although the extent is given.
        EXPECT_EQ(run.ctx.log.size(), 1u);
    }
}

TEST(Divided, StaticSplits) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> extent;
        OptionalSize sizedHeight;
        std::int64_t dividerAt;
    };
    const Case cases[] = {
        {"no extent, no minimum: the sized part is empty", none, none, 0},
        {"the child's minimum", none, 25, 25},
        {"the explicit extent wins", 40, 25, 40},
        {"a negative extent is used as it is", -10, 25, -10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutRun run;
        run.absolutes(box);
        addToLayout(LeafDivided{SizedSide::SizedTop, c.extent, Static{}, Leaf{"s", none, c.sizedHeight}, Leaf{"r"}},
                    Bounds(1, 2, 3, 4), none, run.op);
        // Static mode adds only the divider, guide 5. The sized child spans from the top to it and
        // the rest from it to the bottom, with no constraint rows.
        EXPECT_EQ(run.positions(), (std::vector<std::int64_t>{0, 0, 200, 100, c.dividerAt}));
        ASSERT_EQ(run.output().size(), 2u);
        EXPECT_EQ(run.output()[0].bounds, Bounds(1, 2, 3, 5));
        EXPECT_EQ(run.output()[1].bounds, Bounds(5, 2, 3, 4));
        EXPECT_EQ(lteConstraintsOf(run.design()).storedCount() + gteConstraintsOf(run.design()).storedCount(), 0u);
    }
}

TEST(Divided, BarOfThicknessZeroIsStillPlaced) {
    LayoutRun run;
    run.absolutes(box);
    addToLayout(LeafDivided{SizedSide::SizedBottom, 30, bar(-3), Leaf{"s"}, Leaf{"r"}}, Bounds(1, 2, 3, 4), none,
                run.op);
    // A negative thickness is clamped to 0, so the bar edge guide sits on the divider at 70. The
    // bar, from guide 6 down to guide 5, is empty.
    EXPECT_EQ(run.positions(), (std::vector<std::int64_t>{0, 0, 200, 100, 70, 70}));
    ASSERT_EQ(run.output().size(), 3u);
    EXPECT_EQ(run.output()[1].bounds, Bounds(6, 2, 3, 5));
    EXPECT_EQ(std::get<Dynamic<Leaf>>(bar(-3)).barThickness, 0);
}

TEST(Divided, MinimumSizesCountOnlyTheSizedPartAndTheBar) {
    struct Case {
        const char* name;
        SizedSide side;
        std::optional<std::int64_t> extent;
        bool withBar;
        OptionalSize width, height;
    };
    // The sized child is 50 by 20, the rest child 300 by 300; the bar is 4 thick.
    const Case cases[] = {
        {"top, static, child's minimum", SizedSide::SizedTop, none, false, 50, 20},
        {"top, dynamic, child's minimum", SizedSide::SizedTop, none, true, 50, 24},
        {"bottom, dynamic, explicit extent", SizedSide::SizedBottom, 70, true, 50, 74},
        {"left, static, explicit extent", SizedSide::SizedLeft, 70, false, 70, 20},
        {"right, dynamic", SizedSide::SizedRight, none, true, 54, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ctx ctx;
        const LeafDivided d{c.side, c.extent, c.withBar ? bar(4) : DividerMode<Leaf>(Static{}), Leaf{"s", 50, 20},
                            Leaf{"r", 300, 300}};
        // Along the split axis the minimum is the sized extent, explicit or the child's own, plus
        // the bar thickness; across the axis it is the sized child's minimum. For example, bottom,
        // dynamic, extent 70 gives a height of 70 + 4 = 74 and a width of 50; the rest child's 300
        // never counts.
        EXPECT_EQ(minWidth<Leaf>(d, ctx), c.width);
        EXPECT_EQ(minHeight<Leaf>(d, ctx), c.height);
        // Only the sized child is asked, once per query, even when an explicit extent makes its
        // answer unused.
        EXPECT_EQ(ctx.log, (std::vector<std::string>{"w s", "h s"}));
    }
    Ctx ctx;
    const LeafDivided empty{SizedSide::SizedTop, none, bar(4), Leaf{"s"}, Leaf{"r", 300, 300}};
    // With no extent and no child minimum, the sized part contributes nothing and only the bar's 4
    // remains. Without a bar the answer is none.
    EXPECT_EQ(minHeight<Leaf>(empty, ctx), 4);
    EXPECT_EQ(minWidth<Leaf>(empty, ctx), none);
    const LeafDivided staticEmpty{SizedSide::SizedTop, none, Static{}, Leaf{"s"}, Leaf{"r", 300, 300}};
    EXPECT_EQ(minHeight<Leaf>(staticEmpty, ctx), none);
}

TEST(Divided, DraggingMovesTheBarAndConstraintsKeepItInside) {
    struct Case {
        const char* name;
        std::int64_t drag;
        std::int64_t dividerAt, barEdgeAt;
    };
    // SizedBottom in a box of height 100: divider at 70, bar edge at 66.
    const Case cases[] = {
        {"drag up", -20, 50, 46},
        {"drag down", 10, 80, 76},
        {"past the top: the bar edge stops at the top", -80, 4, 0},
        {"past the bottom: the divider stops at the bottom", 50, 100, 96},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutRun run;
        run.absolutes(box);
        addToLayout(LeafDivided{SizedSide::SizedBottom, 30, bar(4), Leaf{"s"}, Leaf{"r"}}, Bounds(1, 2, 3, 4), none,
                    run.op);
        // Dragging guide 5 moves the bar edge with it at a fixed offset of 4, and the constraints
        // clamp the pair. A drag of -80 would put the bar edge at -14, so it stops at 0 and the
        // divider at 4. A drag of +50 would put the divider at 120, so it stops at 100.
        const Layout dragged = reactToChanges({{5, c.drag}}, build(run.design()));
        EXPECT_EQ(getGuides({1, 2, 3, 4, 5, 6}, dragged),
                  (std::vector<std::int64_t>{0, 0, 200, 100, c.dividerAt, c.barEdgeAt}));
    }
}

TEST(Divided, NestedDivisionHangsFromTheEdgeItWasGiven) {
    LayoutRun run;
    run.absolutes(box);
    using Inner = Divided<Leaf, Leaf, Leaf>;
    using Outer = Divided<Inner, Inner, Leaf>;
    addToLayout(Outer{SizedSide::SizedLeft, 80, Static{}, Inner{SizedSide::SizedTop, 10, Static{}, Leaf{"a"}, Leaf{"b"}},
                      Inner{SizedSide::SizedRight, 30, Static{}, Leaf{"c"}, Leaf{"d"}}},
                Bounds(1, 2, 3, 4), none, run.op);
    // Guide 5: outer divider (x 80); 6: left inner divider (y 10); 7: right inner divider (x 170).
    EXPECT_EQ(run.positions(), (std::vector<std::int64_t>{0, 0, 200, 100, 80, 10, 170}));
    ASSERT_EQ(run.output().size(), 4u);
    // Each inner division gets the outer part's bounds: the left part ends at guide 5 and the
    // right part starts at it. The sized child of each division is emitted before its rest.
    EXPECT_EQ(run.output()[0].bounds, Bounds(1, 2, 5, 6));
    EXPECT_EQ(run.output()[1].bounds, Bounds(6, 2, 5, 4));
    EXPECT_EQ(run.output()[2].bounds, Bounds(1, 7, 3, 4));
    EXPECT_EQ(run.output()[3].bounds, Bounds(1, 5, 7, 4));
    // Moving the left edge drags the outer divider; the right part's own divider hangs from the
    // right edge and stays.
    const Layout moved = reactToChanges({{2, 10}}, build(run.design()));
    EXPECT_EQ(getGuides({5, 6, 7}, moved), (std::vector<std::int64_t>{90, 10, 170}));
}
}  // namespace
}  // namespace tesk::container::dividedTest
