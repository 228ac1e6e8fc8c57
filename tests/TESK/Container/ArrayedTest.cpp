/*
 * Tests ArrayedM, a row or column of Leaf items separated by horizontal and vertical gaps. It
 * checks the minimum sizes and the guides added per child on layout. It also checks that widths
 * are asked before heights, that moving the box's top-left guides moves the whole row, and
 * nesting. Layout cases start from absolute guides 1 (top) and 2 (left) and compare every new
 * guide position and each child's bounds by guide id.
 */
#include "TESK/Container/Arrayed.hpp"

#include <gtest/gtest.h>

#include "../TestSupport.hpp"

namespace tesk::container::arrayedTest {
namespace {
using config::Orientation;
using fixtures::Ctx;
using fixtures::LayoutRun;
using fixtures::Leaf;
using Arrayed = ArrayedM<Leaf, Ctx>;
using LeafItem = Item<Leaf, Ctx>;
const auto none = std::nullopt;

// Names the children A, B, C and so on by index, each a Leaf with the given minimum width and
// height.
std::vector<LeafItem> leaves(const std::vector<std::pair<OptionalSize, OptionalSize>>& sizes) {
    std::vector<LeafItem> items;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        items.emplace_back(Leaf{std::string(1, static_cast<char>('A' + i)), sizes[i].first, sizes[i].second});
    return items;
}

TEST(Arrayed, MinimumSizes) {
    struct Case {
        const char* name;
        Orientation orientation;
        std::int64_t h, v;
        std::vector<std::pair<OptionalSize, OptionalSize>> children;
        OptionalSize width, height;
    };
    // Row: 20 + 40 + 20 + 0 + 20 = 100 (a gap before, between and after), and max(10, 12) + 2 * 5
    // = 22. Column: 40 + 2 * 20 = 80, and 5 + 10 + 5 + 12 + 5 = 37. Negative gaps subtract: -2 +
    // 10 - 2 + 10 - 2 = 14.
    const Case cases[] = {
        {"row example", Orientation::Horizontal, 20, 5, {{40, 10}, {none, 12}}, 100, 22},
        {"column sums heights", Orientation::Vertical, 20, 5, {{40, 10}, {none, 12}}, 80, 37},
        {"empty with gaps", Orientation::Horizontal, 20, 5, {}, none, none},
        {"no child has a minimum", Orientation::Vertical, 20, 5, {{none, none}, {none, none}}, none, none},
        {"one child in a row", Orientation::Horizontal, 3, 4, {{10, 20}}, 16, 28},
        {"negative gaps", Orientation::Horizontal, -2, -1, {{10, 20}, {10, 20}}, 14, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ctx ctx;
        const Arrayed arrayed{c.h, c.v, c.orientation, leaves(c.children)};
        EXPECT_EQ(minWidth<Leaf>(arrayed, ctx), c.width);
        EXPECT_EQ(minHeight<Leaf>(arrayed, ctx), c.height);
    }
}

TEST(Arrayed, LayoutOfRowsAndColumns) {
    struct Case {
        const char* name;
        Orientation orientation;
        std::int64_t h, v;
        std::vector<std::pair<OptionalSize, OptionalSize>> children;
        std::vector<std::int64_t> newGuides;       // positions of the guides added after 1 and 2
        std::vector<std::vector<GuideId>> bounds;  // per child: top, left, right, bottom
    };
    // The box: guide 1 (top) at y = 100, guide 2 (left) at x = 0.
    const Case cases[] = {
        {"row example", Orientation::Horizontal, 20, 5, {{40, 10}, {none, 12}},
         {105, 20, 60, 115, 80, 80, 117}, {{3, 4, 5, 6}, {3, 7, 8, 9}}},
        {"column", Orientation::Vertical, 20, 5, {{40, 10}, {none, 12}},
         {20, 105, 60, 115, 120, 20, 132}, {{4, 3, 5, 6}, {7, 3, 8, 9}}},
        {"row with no gap shares edges", Orientation::Horizontal, 0, 0, {{40, 10}, {30, 12}},
         {100, 40, 110, 70, 112}, {{3, 2, 4, 5}, {3, 4, 6, 7}}},
        {"column with no gap shares edges", Orientation::Vertical, 0, 0, {{40, 10}, {30, 12}},
         {0, 40, 110, 30, 122}, {{1, 3, 4, 5}, {5, 3, 6, 7}}},
        {"negative gaps overlap", Orientation::Horizontal, -5, -3, {{40, 10}, {30, 12}},
         {97, -5, 35, 107, 30, 60, 109}, {{3, 4, 5, 6}, {3, 7, 8, 9}}},
        {"children without minimums get zero size", Orientation::Horizontal, 2, 2, {{none, none}},
         {102, 2, 2, 102}, {{3, 4, 5, 6}}},
    };
    const Bounds clip(7, 7, 7, 7);
    // Row example traced: A's top is 100 + 5 = 105, left 0 + 20 = 20, right 20 + 40 = 60, bottom
    // 105 + 10 = 115. B shares top guide 3, with left 60 + 20 = 80, right 80 + 0 (it has no
    // minimum width) and bottom 105 + 12 = 117.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutRun run;
        run.absolutes({100, 0});
        addToLayout(Arrayed{c.h, c.v, c.orientation, leaves(c.children)}, Bounds(1, 2, 98, 99, clip), 5, run.op);
        std::vector<std::int64_t> expected = {100, 0};
        expected.insert(expected.end(), c.newGuides.begin(), c.newGuides.end());
        // With zero gaps, edges along the arrangement are shared: in the row, A's left is guide 2
        // and B's left is A's right, guide 4. The cross-axis edge still gets a new guide at 100.
        EXPECT_EQ(run.positions(), expected);
        ASSERT_EQ(run.output().size(), c.bounds.size());
        for (std::size_t i = 0; i < c.bounds.size(); ++i) {
            const auto& b = c.bounds[i];
            EXPECT_EQ(run.output()[i].bounds, Bounds(b[0], b[1], b[2], b[3], clip));
            EXPECT_EQ(run.output()[i].renderGroup, 5);
        }
        // Every child's width is asked before its height, and both before its own guides.
        if (c.children.size() == 2) {
            EXPECT_EQ(run.ctx.log[0], "w A@3");
            EXPECT_EQ(run.ctx.log[1], "h A@3");
            EXPECT_EQ(run.ctx.log[2].substr(0, 4), "w B@");
        }
    }
}

TEST(Arrayed, EmptyListAddsNothing) {
    LayoutRun run;
    run.absolutes({0, 0});
    addToLayout(Arrayed{5, 5, Orientation::Vertical, {}}, Bounds(1, 2, 1, 2), none, run.op);
    // Only the two absolute guides remain: an empty list adds none, even with gaps of 5.
    EXPECT_EQ(run.design().positions.rows(), 2);
    EXPECT_TRUE(run.output().empty());
}

TEST(Arrayed, WholeRowFollowsTheTopLeftCorner) {
    LayoutRun run;
    run.absolutes({100, 0, 500, 300});
    addToLayout(Arrayed{20, 5, Orientation::Horizontal, leaves({{40, 10}, {none, 12}})}, Bounds(1, 2, 3, 4), none,
                run.op);
    // Guide 1 changes by 10 and guide 2 by 3, and each child guide follows its axis (105 to 115,
    // 20 to 23). Changing the box's right and bottom guides, 3 and 4, moves nothing.
    const Layout moved = reactToChanges({{1, 10}, {2, 3}, {3, 99}, {4, 99}}, build(run.design()));
    EXPECT_EQ(getGuides({5, 6, 7, 8, 9, 10, 11}, moved), (std::vector<std::int64_t>{115, 23, 63, 125, 83, 83, 127}));
}

TEST(Arrayed, NestedArrayedIsPlacedAtItsOwnMinimum) {
    Ctx ctx;
    const Arrayed inner{2, 3, Orientation::Vertical, leaves({{10, 5}, {12, 6}})};
    const Arrayed outer{1, 1, Orientation::Horizontal, {LeafItem(Leaf{"x", 4, 4}), LeafItem(inner)}};
    // Inner column: 12 + 2 * 2 = 16 wide and 3 + 5 + 3 + 6 + 3 = 20 high. The outer row is 1 + 4 +
    // 1 + 16 + 1 = 23 wide and max(4, 20) + 2 = 22 high.
    EXPECT_EQ(minWidth<Leaf>(inner, ctx), 16);
    EXPECT_EQ(minHeight<Leaf>(inner, ctx), 20);
    EXPECT_EQ(minWidth<Leaf>(outer, ctx), 4 + 16 + 3);
    EXPECT_EQ(minHeight<Leaf>(outer, ctx), 22);
    LayoutRun run;
    run.absolutes({0, 0});
    addToLayout(outer, Bounds(1, 2, 1, 2), none, run.op);
    // Inner box: left at 1 + 4 + 1 = 6, right at 22, top at 1, bottom at 21.
    ASSERT_EQ(run.output().size(), 3u);
    const Layout layout = build(run.design());
    const Bounds a = run.output()[1].bounds;
    // Output 1 is the inner column's first child: top 1 + 3 = 4, left 6 + 2 = 8, right 8 + 10 =
    // 18, bottom 4 + 5 = 9.
    EXPECT_EQ(getGuides({a.top, a.left, a.right, a.bottom}, layout), (std::vector<std::int64_t>{4, 8, 18, 9}));
}
}  // namespace
}  // namespace tesk::container::arrayedTest
