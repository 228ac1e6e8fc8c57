/*
 * Tests the generic component functions. A type with no sizes answers none, and a Leaf's sizes
 * come from its fields and are logged in the Ctx. Adding a Leaf emits it unchanged, without
 * touching the layout state or the render-group counter. Bounds equality covers the whole clip
 * chain, and mapComponent replaces only the component.
 */
#include "TESK/Component.hpp"

#include <gtest/gtest.h>

#include "TESK/Container.hpp"
#include "TestSupport.hpp"

namespace tesk::componentTest {
namespace {
using fixtures::Ctx;
using fixtures::Leaf;
using fixtures::LayoutRun;

struct Plain {
    int id = 0;
    friend bool operator==(const Plain&, const Plain&) = default;
};

TEST(Component, TypeWithoutSizesAnswersNone) {
    int ctx = 0;
    EXPECT_EQ(requiredWidth(Plain{1}, ctx), std::nullopt);
    EXPECT_EQ(requiredHeight(Plain{1}, ctx), std::nullopt);
    EXPECT_EQ(minWidth<Plain>(Plain{1}, ctx), std::nullopt);
    EXPECT_EQ(minHeight<Plain>(Plain{1}, ctx), std::nullopt);
}

TEST(Component, LeafSizesAreItsRequiredSizes) {
    Ctx ctx;
    const Leaf leaf{"a", 12, std::nullopt};
    EXPECT_EQ(minWidth<Leaf>(leaf, ctx), 12);
    EXPECT_EQ(minHeight<Leaf>(leaf, ctx), std::nullopt);
    // Each query logs "w" or "h" with the leaf's name, in the order asked.
    EXPECT_EQ(ctx.log, (std::vector<std::string>{"w a", "h a"}));
}

TEST(Component, LeafEmitsExactlyItsBoundsAndGroupAndTouchesNothingElse) {
    const Bounds outer(5, 6, 7, 8);
    const Bounds clip(1, 2, 3, 4, outer);
    struct Case {
        const char* name;
        Bounds bounds;
        RenderGroup group;
    };
    const Case cases[] = {
        {"clip chain of two and a group", Bounds(1, 2, 3, 4, clip), 3},
        {"no clip, no group", Bounds(1, 2, 3, 4), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutRun run;
        run.absolutes({0, 0, 10, 10});
        // Taken before adding, so the test can check that adding leaves changes no layout state.
        const LOS before = run.op.state();
        addToLayout(Leaf{"a"}, c.bounds, c.group, run.op);
        addToLayout(Leaf{"b"}, c.bounds, c.group, run.op);
        EXPECT_EQ(run.op.state(), before);
        ASSERT_EQ(run.output().size(), 2u);
        EXPECT_EQ(run.output()[0], (ComponentInfo<Leaf>{c.bounds, Leaf{"a"}, c.group}));
        EXPECT_EQ(run.output()[1].component.name, "b");
        // The emitted bounds keep the clip chain they were given, whether two deep or absent.
        EXPECT_EQ(clippingOf(boundsOf(run.output()[0])), clippingOf(c.bounds));
        // No render group is drawn from the counter, even when the case passes group 3.
        EXPECT_EQ(run.op.nextRenderGroup(), 0);
    }
}

TEST(Component, BoundsCompareTheWholeClipChain) {
    const Bounds a(1, 2, 3, 4, Bounds(1, 2, 3, 4, Bounds(9, 9, 9, 9)));
    const Bounds b(1, 2, 3, 4, Bounds(1, 2, 3, 4, Bounds(9, 9, 9, 8)));
    // c differs from a only in chain depth; a chain of one still differs from bounds with no clip.
    const Bounds c(1, 2, 3, 4, Bounds(1, 2, 3, 4));
    EXPECT_EQ(a, Bounds(1, 2, 3, 4, Bounds(1, 2, 3, 4, Bounds(9, 9, 9, 9))));
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(c, Bounds(1, 2, 3, 4));
    EXPECT_EQ(clippingOf(Bounds(1, 2, 3, 4)), std::nullopt);
    EXPECT_EQ(withEdges(a, 5, 6, 7, 8), Bounds(5, 6, 7, 8, Bounds(1, 2, 3, 4, Bounds(9, 9, 9, 9))));
}

TEST(Component, MappingChangesOnlyTheComponent) {
    const ComponentInfo<Leaf> info{Bounds(1, 2, 3, 4, Bounds(5, 6, 7, 8)), Leaf{"abc"}, 2};
    // Maps "abc" to its length 3, while bounds and group pass through.
    const auto mapped = mapComponent([](const Leaf& leaf) { return leaf.name.size(); }, info);
    EXPECT_EQ(boundsOf(mapped), boundsOf(info));
    EXPECT_EQ(renderGroupOf(mapped), renderGroupOf(info));
    EXPECT_EQ(componentOf(mapped), 3u);
}
}  // namespace
}  // namespace tesk::componentTest
