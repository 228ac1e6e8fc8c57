/*
 * Checks Unreckoned, which lays its child out at the child's own size from the given top-left
 * corner. It adds a right guide at the width from the left and a bottom guide at the height from
 * the top. Its minimum sizes report none on the withheld axis: Horizontal withholds width,
 * Vertical withholds height, and no orientation withholds both.
 */
#include "TESK/Container/Unreckoned.hpp"

#include <gtest/gtest.h>

#include "../TestSupport.hpp"

namespace tesk::container::unreckonedTest {
namespace {
using config::Orientation;
using fixtures::box;
using fixtures::boxSpecs;
using fixtures::concat;
using fixtures::Ctx;
using fixtures::designOf;
using fixtures::LayoutRun;
using fixtures::Leaf;

constexpr auto asym = Coupling::Asymmetric;
const auto none = std::nullopt;

TEST(Unreckoned, WithheldAxesAnswerNoneWithoutAskingTheChild) {
    struct Case {
        const char* name;
        std::optional<Orientation> orientation;
        OptionalSize width, height;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {"both withheld", none, none, none, {}},
        {"width withheld", Orientation::Horizontal, none, 18, {"h c"}},
        {"height withheld", Orientation::Vertical, 120, none, {"w c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ctx ctx;
        const Unreckoned<Leaf> u{c.orientation, Leaf{"c", 120, 18}};
        // A withheld axis is answered without asking the child, as the log shows.
        EXPECT_EQ(minWidth<Leaf>(u, ctx), c.width);
        EXPECT_EQ(minHeight<Leaf>(u, ctx), c.height);
        EXPECT_EQ(ctx.log, c.asked);
    }
    // unreckonedHoriz withholds the width.
    EXPECT_EQ(unreckonedHoriz(Leaf{"c"}).orientation, Orientation::Horizontal);
}

TEST(Unreckoned, ChildGetsItsOwnSizeAtTheTopLeftWhateverTheOrientation) {
    struct Case {
        const char* name;
        std::optional<Orientation> orientation;
        OptionalSize width, height;
        std::int64_t rightOffset, bottomOffset;
    };
    const Case cases[] = {
        {"horizontal", Orientation::Horizontal, 120, 18, 120, 18},
        {"vertical", Orientation::Vertical, 120, 18, 120, 18},
        {"both", none, 120, 18, 120, 18},
        {"no sizes: a box of 0 by 0", Orientation::Horizontal, none, none, 0, 0},
        {"reaches past the given box", none, 500, 300, 500, 300},
    };
    const Bounds clip(9, 9, 9, 9);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutRun run;
        run.absolutes(box);
        // The given bounds name 1 (top) and 2 (left); right and bottom are guides it must not read.
        addToLayout(Unreckoned<Leaf>{c.orientation, Leaf{"c", c.width, c.height}}, Bounds(1, 2, 99, 98, clip), none,
                    run.op);
        // Guide 5 is left plus width and guide 6 is top plus height, whatever the orientation. A
        // missing size gives 0, and the given guides 99 and 98 are never referenced.
        EXPECT_EQ(run.design(),
                  designOf(concat(boxSpecs, {Relative{c.rightOffset, 2, asym}, Relative{c.bottomOffset, 1, asym}})));
        ASSERT_EQ(run.output().size(), 1u);
        EXPECT_EQ(run.output()[0].bounds, Bounds(1, 2, 5, 6, clip));
        EXPECT_EQ(run.output()[0].renderGroup, none);
        EXPECT_EQ(run.ctx.log, (std::vector<std::string>{"w c@4", "h c@4"}));
    }
}

TEST(Unreckoned, ChildFollowsTheTopLeftCornerAndKeepsItsSize) {
    LayoutRun run;
    run.absolutes(box);
    addToLayout(unreckonedHoriz(Leaf{"c", 120, 18}), Bounds(1, 2, 3, 4), 4, run.op);
    EXPECT_EQ(run.output()[0].renderGroup, 4);
    // The top moves to 30 and the left to 7. The right edge's change of -150 has no effect, so
    // guide 5 is 7 + 120 = 127 and guide 6 is 30 + 18 = 48.
    const Layout moved = reactToChanges({{1, 30}, {2, 7}, {3, -150}}, build(run.design()));
    EXPECT_EQ(getGuides({5, 6}, moved), (std::vector<std::int64_t>{127, 48}));
}
}  // namespace
}  // namespace tesk::container::unreckonedTest
