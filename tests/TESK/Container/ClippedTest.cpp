/*
 * Checks the Clipped wrapper. The child is emitted once with its given bounds, and the clip of
 * those bounds becomes the same bounds, with any clip already present moving one link down the
 * chain. The wrapper adds no guides, leaves the layout state alone and passes the render group
 * through. It reports the child's minimum sizes as they are.
 */
#include "TESK/Container/Clipped.hpp"

#include <gtest/gtest.h>

#include "../TestSupport.hpp"

namespace tesk::container::clippedTest {
namespace {
using fixtures::box;
using fixtures::Ctx;
using fixtures::LayoutRun;
using fixtures::Leaf;

TEST(Clipped, ChildIsClippedToTheWrapperWhoseClipStaysReachable) {
    struct Case {
        const char* name;
        Bounds given;
        Bounds expected;
    };
    const Bounds outerClip(5, 6, 7, 8);
    const Case cases[] = {
        {"no earlier clip", Bounds(1, 2, 3, 4), Bounds(1, 2, 3, 4, Bounds(1, 2, 3, 4))},
        {"an earlier clip moves one link down", Bounds(1, 2, 3, 4, outerClip),
         Bounds(1, 2, 3, 4, Bounds(1, 2, 3, 4, outerClip))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutRun run;
        run.absolutes(box);
        const LOS before = run.op.state();
        addToLayout(Clipped<Leaf>{Leaf{"c"}}, c.given, std::nullopt, run.op);
        // Clipping only rewrites the child's bounds, so the guide design and the render-group
        // counter must match the snapshot taken before the call.
        EXPECT_EQ(run.op.state(), before);
        ASSERT_EQ(run.output().size(), 1u);
        EXPECT_EQ(run.output()[0].bounds, c.expected);
        EXPECT_EQ(run.output()[0].renderGroup, std::nullopt);
    }
}

TEST(Clipped, NestedWrappersChainTheirClips) {
    LayoutRun run;
    run.absolutes(box);
    addToLayout(Clipped<Clipped<Leaf>>{Clipped<Leaf>{Leaf{"c"}}}, Bounds(1, 2, 3, 4), 6, run.op);
    ASSERT_EQ(run.output().size(), 1u);
    // Each wrapper pushes one link, so two wrappers around bounds without a clip give three nested
    // Bounds.
    EXPECT_EQ(run.output()[0].bounds, Bounds(1, 2, 3, 4, Bounds(1, 2, 3, 4, Bounds(1, 2, 3, 4))));
    EXPECT_EQ(run.output()[0].renderGroup, 6);
}

TEST(Clipped, SizesAreTheChilds) {
    Ctx ctx;
    EXPECT_EQ(minWidth<Leaf>(Clipped<Leaf>{Leaf{"c", 3, std::nullopt}}, ctx), 3);
    EXPECT_EQ(minHeight<Leaf>(Clipped<Leaf>{Leaf{"c", 3, std::nullopt}}, ctx), std::nullopt);
}
}  // namespace
}  // namespace tesk::container::clippedTest
