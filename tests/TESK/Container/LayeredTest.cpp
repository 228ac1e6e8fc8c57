/*
 * Checks Layered, which stacks its children on the same bounds. Each child is laid out in order
 * with the given bounds and one shared render group. When no group is given, a fresh one is taken
 * from the counter. Its minimum sizes are the largest present answers of the children.
 */
#include "TESK/Container/Layered.hpp"

#include <gtest/gtest.h>

#include "../TestSupport.hpp"
#include "TESK/Container/Unreckoned.hpp"

namespace tesk::container::layeredTest {
namespace {
using fixtures::box;
using fixtures::Ctx;
using fixtures::LayoutRun;
using fixtures::Leaf;
using Layered = LayeredM<Leaf, Ctx>;
using LeafItem = Item<Leaf, Ctx>;
const auto none = std::nullopt;

Layered layered(std::vector<LeafItem> items) { return Layered{std::move(items)}; }

TEST(Layered, MinimumSizesAreTheLargestOfTheChildren) {
    struct Case {
        const char* name;
        std::vector<std::pair<OptionalSize, OptionalSize>> children;  // (width, height)
        OptionalSize width, height;
    };
    // None answers are skipped, so a size is none only when every child answers none. Negatives
    // compare normally, so -3 beats -5.
    const Case cases[] = {
        {"no children", {}, none, none},
        {"30, none, 50", {{30, none}, {none, none}, {50, none}}, 50, none},
        {"all none", {{none, none}, {none, none}}, none, none},
        {"from different children", {{200, none}, {100, 40}}, 200, 40},
        {"negatives", {{-5, -1}, {-3, -7}}, -3, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LeafItem> items;
        for (std::size_t i = 0; i < c.children.size(); ++i)
            items.emplace_back(Leaf{std::to_string(i), c.children[i].first, c.children[i].second});
        Ctx ctx;
        EXPECT_EQ(minWidth<Leaf>(layered(items), ctx), c.width);
        EXPECT_EQ(minHeight<Leaf>(layered(items), ctx), c.height);
        EXPECT_EQ(ctx.log.size(), 2 * c.children.size());  // every child asked once per query
    }
}

TEST(Layered, ChildrenShareTheBoundsAndOneRenderGroup) {
    const Bounds clip(9, 9, 9, 9);
    const Bounds given(1, 2, 3, 4, clip);
    const Layered inner = layered({LeafItem(Leaf{"b1"}), LeafItem(Leaf{"b2"})});
    struct Case {
        const char* name;
        RenderGroup given;
        std::int64_t expectedGroup;
        std::int64_t counterAfter;
    };
    // With no group, the counter's 0 is taken and bumped to 1; the nested Layered then receives
    // group 0 and takes none of its own. A given group 3 leaves the counter at 0.
    const Case cases[] = {
        {"takes the next group when given none", none, 0, 1},
        {"keeps a given group", 3, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutRun run;
        run.absolutes(box);
        addToLayout(layered({LeafItem(Leaf{"a"}), LeafItem(inner)}), given, c.given, run.op);
        ASSERT_EQ(run.output().size(), 3u);
        const char* names[] = {"a", "b1", "b2"};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(run.output()[i].component.name, names[i]);
            EXPECT_EQ(run.output()[i].bounds, given);
            EXPECT_EQ(run.output()[i].renderGroup, c.expectedGroup);
        }
        EXPECT_EQ(run.op.state().renderGroupCounter, c.counterAfter);
        // Layering adds no guides, so only the box's four rows remain.
        EXPECT_EQ(run.design().positions.rows(), 4);
    }
}

TEST(Layered, EachUngroupedLayeredTakesOneNumberEvenWhenEmpty) {
    LayoutRun run;
    run.absolutes(box);
    // The empty container still takes group 0 though it emits nothing, so the next two get groups
    // 1 and 2.
    addToLayout(layered({}), Bounds(1, 2, 3, 4), none, run.op);
    addToLayout(layered({LeafItem(Leaf{"a"})}), Bounds(1, 2, 3, 4), none, run.op);
    addToLayout(layered({LeafItem(Leaf{"b"})}), Bounds(1, 2, 3, 4), none, run.op);
    ASSERT_EQ(run.output().size(), 2u);
    EXPECT_EQ(run.output()[0].renderGroup, 1);
    EXPECT_EQ(run.output()[1].renderGroup, 2);
}

TEST(Layered, LaterChildrenSeeTheGuidesOfEarlierOnes) {
    LayoutRun run;
    run.absolutes(box);
    addToLayout(layered({LeafItem(unreckonedHoriz(Leaf{"a", 10, 10})), LeafItem(unreckonedHoriz(Leaf{"b", 20, 20}))}),
                Bounds(1, 2, 3, 4), none, run.op);
    // The first child adds guides 5 and 6, so the second child's new guides are numbered 7 and 8.
    EXPECT_EQ(run.output()[0].bounds, Bounds(1, 2, 5, 6));
    EXPECT_EQ(run.output()[1].bounds, Bounds(1, 2, 7, 8));
}
}  // namespace
}  // namespace tesk::container::layeredTest
