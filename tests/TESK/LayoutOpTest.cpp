/*
 * Exercises LayoutOp, through which a layout run adds guides, guide constraints and render groups
 * and emits component infos. Runs start either from runLayoutOp with a fresh context or from the
 * LayoutRun fixture. The tests fix the numbering of guide IDs and render groups and show that
 * constraints leave guides and the counter alone. They also check that emitted infos keep their
 * order, and that a lifted context action runs in sequence without touching the run's state.
 */
#include "TESK/LayoutOp.hpp"

#include <gtest/gtest.h>

#include "TestSupport.hpp"

namespace tesk::layoutOpTest {
namespace {
using fixtures::Ctx;
using fixtures::Leaf;
using fixtures::LayoutRun;

// Bounds and render group are the same for every info; only the name differs, and the ordering
// test compares names alone.
ComponentInfo<Leaf> info(const char* name) { return {Bounds(1, 2, 3, 4), Leaf{name}, std::nullopt}; }

TEST(LayoutOp, RunOfAPlainValueYieldsTheEmptyDesign) {
    Ctx ctx;
    const auto [design, infos] = runLayoutOp<Leaf>([](LayoutOp<Leaf, Ctx>&) { return 42; }, ctx);
    EXPECT_EQ(design, emptyLayoutDesign());
    EXPECT_TRUE(infos.empty());
}

TEST(LayoutOp, GuidesAndRenderGroupsAreCountedApartFromOne) {
    Ctx ctx;
    std::vector<std::int64_t> seen;
    const auto [design, infos] = runLayoutOp<Leaf>(
        [&](LayoutOp<Leaf, Ctx>& op) {
            seen.push_back(op.addGuideToLayout(Absolute{5}));
            seen.push_back(op.nextRenderGroup());
            seen.push_back(op.addGuideToLayout(Absolute{6}));
            seen.push_back(op.nextRenderGroup());
            seen.push_back(op.nextRenderGroup());
            seen.push_back(op.addGuideToLayout(Relative{1, 1, Coupling::Asymmetric}));
        },
        ctx);
    // Guide IDs start at 1 and render groups at 0, and each counter advances only on its own kind
    // of call, so interleaving them gives 1, 0, 2, 1, 2, 3.
    EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 0, 2, 1, 2, 3}));
    EXPECT_EQ(design, fixtures::designOf({Absolute{5}, Absolute{6}, Relative{1, 1, Coupling::Asymmetric}}));
    // A second run starts again from 1 and 0.
    LayoutRun second;
    EXPECT_EQ(second.op.nextRenderGroup(), 0);
    EXPECT_EQ(second.op.addGuideToLayout(Absolute{0}), 1);
}

TEST(LayoutOp, ConstraintChangesNeitherGuidesNorCounter) {
    LayoutRun run;
    run.absolutes({0, 10});
    run.op.nextRenderGroup();
    run.op.addGuideConstraintToLayout(LTE{1, 2});
    EXPECT_EQ(run.design().positions.rows(), 2);
    EXPECT_EQ(run.op.state().renderGroupCounter, 1);
    EXPECT_EQ(lteConstraintsOf(run.design()).storedCount(), 2u);
}

TEST(LayoutOp, OutputKeepsTheOrderOfEmission) {
    Ctx ctx;
    const auto [design, infos] = runLayoutOp<Leaf>(
        [](LayoutOp<Leaf, Ctx>& op) {
            op.emitComponentInfo(info("A"));
            op.emitComponentInfo(std::vector{info("B"), info("C")});
            // An empty vector emits nothing and leaves no gap in the output.
            op.emitComponentInfo(std::vector<ComponentInfo<Leaf>>{});
            op.emitComponentInfo(info("D"));
        },
        ctx);
    std::vector<std::string> names;
    for (const auto& i : infos) names.push_back(i.component.name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "D"}));
}

TEST(LayoutOp, ContextActionsRunInSequenceAndChangeNothing) {
    LayoutRun run;
    run.op.addGuideToLayout(Absolute{0});
    const LOS before = run.op.state();
    const int answer = run.op.liftToLayoutOp([](Ctx& ctx) {
        ctx.record("asked");
        return 7;
    });
    EXPECT_EQ(run.op.state(), before);
    run.op.addGuideToLayout(Absolute{0});
    EXPECT_EQ(answer, 7);
    // The entry reads asked@1 because the action ran after the first guide and before the second,
    // and Ctx::record appends the design's row count at that moment.
    EXPECT_EQ(run.ctx.log, (std::vector<std::string>{"asked@1"}));
    EXPECT_TRUE(run.output().empty());
}
}  // namespace
}  // namespace tesk::layoutOpTest
