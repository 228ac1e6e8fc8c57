/*
 * Checks Positioned, which places a child of known size inside its box at one of the placements.
 * For each axis with a size it adds guides. Most placements add one edge at the child's size from
 * a box edge. A middle placement adds a midpoint between two box edges, an edge half the size
 * before it and a symmetric edge the size after. An axis without a size adds nothing, so the child
 * spans the box along it.
 */
#include "TESK/Container/Positioned.hpp"

#include <gtest/gtest.h>

#include "TESK/Container/Clipped.hpp"
#include "../TestSupport.hpp"

namespace tesk::container::positionedTest {
namespace {
using fixtures::box;
using fixtures::boxSpecs;
using fixtures::concat;
using fixtures::Ctx;
using fixtures::designOf;
using fixtures::LayoutRun;
using fixtures::Leaf;

constexpr auto asym = Coupling::Asymmetric;
constexpr auto sym = Coupling::Symmetric;
const auto none = std::nullopt;

TEST(Positioned, GuidesAndChildBoundsOfEachPlacement) {
    struct Case {
        const char* name;
        Placement placement;
        OptionalSize width, height;
        std::vector<GuideSpec> added;  // after the box's guides 1 to 4, in order
        Bounds child;                  // without the clip
    };
    // Midpoints halfway between the top and bottom guides, and halfway between the left and right
    // guides.
    const Between vMid{{1, 0.5}, {4, 0.5}};
    const Between hMid{{2, 0.5}, {3, 0.5}};
    // Middle-middle, 10 by 5: midpoint 5, top 6 = 5 - 2, bottom 7 = 6 + 5; then midpoint 8, left 9
    // = 8 - 5, right 10 = 9 + 10. Vertical guides come before horizontal ones.
    const Case cases[] = {
        {"middle-middle", Placement::MiddleMiddle, 10, 5,
         {vMid, Relative{-2, 5, asym}, Relative{5, 6, sym}, hMid, Relative{-5, 8, asym}, Relative{10, 9, sym}},
         Bounds(6, 9, 10, 7)},
        {"top-left", Placement::TopLeft, 10, 5, {Relative{5, 1, asym}, Relative{10, 2, asym}}, Bounds(1, 2, 6, 5)},
        {"top-right, width only", Placement::TopRight, 40, none, {Relative{-40, 3, asym}}, Bounds(1, 5, 3, 4)},
        {"bottom-left", Placement::BottomLeft, 50, 30, {Relative{-30, 4, asym}, Relative{50, 2, asym}},
         Bounds(5, 2, 6, 4)},
        {"top-middle, height only", Placement::TopMiddle, none, 7, {Relative{7, 1, asym}}, Bounds(1, 2, 3, 5)},
        {"bottom-middle, height 0", Placement::BottomMiddle, none, 0, {Relative{0, 4, asym}}, Bounds(5, 2, 3, 4)},
        {"middle-right", Placement::MiddleRight, 6, 3,
         {vMid, Relative{-1, 5, asym}, Relative{3, 6, sym}, Relative{-6, 3, asym}}, Bounds(6, 8, 3, 7)},
        {"middle-left", Placement::MiddleLeft, 6, 3,
         {vMid, Relative{-1, 5, asym}, Relative{3, 6, sym}, Relative{6, 2, asym}}, Bounds(6, 2, 8, 7)},
        {"bottom-right", Placement::BottomRight, 6, 3, {Relative{-3, 4, asym}, Relative{-6, 3, asym}},
         Bounds(5, 6, 3, 4)},
        {"centre of a negative odd height rounds down", Placement::MiddleMiddle, none, -5,
         {vMid, Relative{3, 5, asym}, Relative{-5, 6, sym}}, Bounds(6, 2, 3, 7)},
    };
    const Bounds clip(9, 9, 9, 9);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutRun run;
        run.absolutes(box);
        addToLayout(Positioned<Leaf>{c.placement, Leaf{"child", c.width, c.height}}, Bounds(1, 2, 3, 4, clip), 2,
                    run.op);
        EXPECT_EQ(run.design(), designOf(concat(boxSpecs, c.added)));
        ASSERT_EQ(run.output().size(), 1u);
        // The child keeps the given clip; only its edges are replaced.
        EXPECT_EQ(run.output()[0].bounds, withEdges(Bounds(1, 2, 3, 4, clip), c.child.top, c.child.left,
                                                     c.child.right, c.child.bottom));
        EXPECT_EQ(run.output()[0].renderGroup, 2);
    }
}

TEST(Positioned, ChildWithoutSizesFillsTheBoxUnderEveryPlacement) {
    // Walks the placements numbered 0 to 8.
    for (int i = 0; i < 9; ++i) {
        const auto placement = static_cast<Placement>(i);
        SCOPED_TRACE(::testing::PrintToString(placement));
        LayoutRun run;
        run.absolutes(box);
        addToLayout(Positioned<Leaf>{placement, Leaf{"child"}}, Bounds(1, 2, 3, 4), std::nullopt, run.op);
        // With no sizes, no guide is added and the child gets the box itself.
        EXPECT_EQ(run.design().positions.rows(), 4);
        ASSERT_EQ(run.output().size(), 1u);
        EXPECT_EQ(run.output()[0].bounds, Bounds(1, 2, 3, 4));
        EXPECT_EQ(run.output()[0].renderGroup, std::nullopt);
    }
}

TEST(Positioned, CentredPositionsAndOddSizes) {
    LayoutRun run;
    run.absolutes(box);
    addToLayout(Positioned<Leaf>{Placement::MiddleMiddle, Leaf{"child", 41, 5}}, Bounds(1, 2, 3, 4), none, run.op);
    // Vertical midpoint 50, top 48, bottom 53; horizontal midpoint 100, left 80, right 121.
    EXPECT_EQ(run.positions(), (std::vector<std::int64_t>{0, 0, 200, 100, 50, 48, 53, 100, 80, 121}));
    // Widening the box by 40 moves the midpoint by 20 and keeps the child's size.
    const Layout wider = reactToChanges({{3, 40}}, build(run.design()));
    // The right edge grows to 240, so the midpoint is (0 + 240) / 2 = 120, the left edge 120 - 20
    // = 100 and the right edge 100 + 41 = 141.
    EXPECT_EQ(getGuides({8, 9, 10}, wider), (std::vector<std::int64_t>{120, 100, 141}));
}

TEST(Positioned, AsksWidthThenHeightBeforeAddingGuidesAndPassesThroughSizes) {
    LayoutRun run;
    run.absolutes(box);
    const Positioned<Leaf> positioned{Placement::MiddleMiddle, Leaf{"c", 4, 4}};
    addToLayout(positioned, Bounds(1, 2, 3, 4), none, run.op);
    // Width is asked before height, and both are asked before any guide is added.
    EXPECT_EQ(run.ctx.log, (std::vector<std::string>{"w c@4", "h c@4"}));
    Ctx ctx;
    EXPECT_EQ(minWidth<Leaf>(positioned, ctx), 4);
    // A missing height stays none rather than becoming 0.
    EXPECT_EQ(minHeight<Leaf>(Positioned<Leaf>{Placement::TopLeft, Leaf{"c", 4, none}}, ctx), none);
    // A nested container child passes its answers through as well.
    const Positioned<Clipped<Leaf>> nested{Placement::BottomRight, Clipped<Leaf>{Leaf{"c", 3, 8}}};
    // The nested Clipped passes its child's 3 and 8 through Positioned unchanged.
    EXPECT_EQ(minWidth<Leaf>(nested, ctx), 3);
    EXPECT_EQ(minHeight<Leaf>(nested, ctx), 8);
}
}  // namespace
}  // namespace tesk::container::positionedTest
