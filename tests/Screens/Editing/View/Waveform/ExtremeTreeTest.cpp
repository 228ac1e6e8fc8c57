/*
 * Checks the two plain steps behind waveform range queries. makeBlockExtremes cuts levels into
 * fixed-size blocks and keeps each block's maximum or minimum. makeExtremeTree builds a Cartesian
 * tree over those values: the extreme is on top, earlier positions hang to its left and later ones
 * to its right, and ties go to the later one. extremeOver answers an inclusive block range, drops
 * blocks outside the tree and gives 0.0 when none remain, while shapeOf prints a tree as
 * root(left,right) with - for no child. Trees of several blocks a node must answer bit for bit as
 * trees of one block a node do.
 */
#include "Screens/Editing/View/Waveform/ExtremeTree.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

namespace tavren::screens::editing::view::waveform::extremeTreeTest {
namespace {

TEST(ExtremeTree, BlockExtremesSplitLevelsIntoBlocksWithAShortLastOne) {
    std::vector<float> levels(33, 0.1F);
    levels[7] = 0.8F;
    levels[20] = -0.4F;
    levels[32] = -0.3F;
    // With blocks of 32, the 33 levels make block 0 of levels 0..31 (0.8 at 7 highest, -0.4 at 20
    // lowest) and a short block 1 holding level 32 alone, so both reductions end with -0.3.
    EXPECT_EQ(makeBlockExtremes(levels, BlockReduction::Maximum, 32), (std::vector<float>{0.8F, -0.3F}));
    EXPECT_EQ(makeBlockExtremes(levels, BlockReduction::Minimum, 32), (std::vector<float>{-0.4F, -0.3F}));
    // No levels give no blocks, one level gives one short block holding just that level, and a
    // block size of 0 is refused with WaveformInvariantError.
    EXPECT_TRUE(makeBlockExtremes({}, BlockReduction::Maximum, 32).empty());
    const std::vector<float> one{0.25F};
    EXPECT_EQ(makeBlockExtremes(one, BlockReduction::Minimum, 32), one);
    EXPECT_THROW((void)makeBlockExtremes(one, BlockReduction::Minimum, 0), WaveformInvariantError);
}

TEST(ExtremeTree, BlockExtremesFollowTheRunningComparisonWithNaN) {
    // The maximum never takes a NaN after the first level; the minimum takes any NaN it meets.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> laterNaN{0.5F, nan, 0.2F};
    EXPECT_EQ(makeBlockExtremes(laterNaN, BlockReduction::Maximum, 3)[0], 0.5F);
    // The minimum meets the NaN in the middle yet returns 0.2, the level after it; a NaN survives
    // only in last place, as the next case shows.
    EXPECT_EQ(makeBlockExtremes(laterNaN, BlockReduction::Minimum, 3)[0], 0.2F);
    const std::vector<float> lastNaN{0.5F, 0.2F, nan};
    EXPECT_TRUE(std::isnan(makeBlockExtremes(lastNaN, BlockReduction::Minimum, 3)[0]));
    EXPECT_EQ(makeBlockExtremes(lastNaN, BlockReduction::Maximum, 3)[0], 0.5F);
    const std::vector<float> firstNaN{nan, 0.2F};
    // A NaN in first place starts the running maximum and nothing later replaces it, while the
    // minimum drops it for 0.2.
    EXPECT_TRUE(std::isnan(makeBlockExtremes(firstNaN, BlockReduction::Maximum, 2)[0]));
    EXPECT_EQ(makeBlockExtremes(firstNaN, BlockReduction::Minimum, 2)[0], 0.2F);
}

TEST(ExtremeTree, ShapesFollowTheCartesianRuleWithLaterBlocksWinningTies) {
    struct Case {
        const char* name;
        Above above;
        std::vector<float> extremes;
        const char* shape;
    };
    // Shapes use block indexes. In "two peaks" the later 0.9 at 3 wins the tie and is the root,
    // blocks 0..2 form its left subtree under the 0.9 at 1, and 0.1 at 4 is its right child.
    // Above::Less puts the lowest on top, so the later -0.6 at 2 is the root of "minima with
    // ties".
    const Case cases[] = {
        {"no blocks", Above::Greater, {}, "-"},
        {"one block", Above::Greater, {0.3F}, "0"},
        {"equal pair", Above::Greater, {0.5F, 0.5F}, "1(0,-)"},
        {"falling pair", Above::Greater, {0.7F, 0.5F}, "0(-,1)"},
        {"two peaks", Above::Greater, {0.2F, 0.9F, 0.4F, 0.9F, 0.1F}, "3(1(0,2),4)"},
        {"rising", Above::Greater, {0.1F, 0.2F, 0.3F}, "2(1(0,-),-)"},
        {"falling", Above::Greater, {0.3F, 0.2F, 0.1F}, "0(-,1(-,2))"},
        {"minima with ties", Above::Less, {-0.2F, -0.6F, -0.6F}, "2(1(0,-),-)"},
        {"minima falling", Above::Less, {0.0F, -0.1F, -0.2F}, "2(1(0,-),-)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shapeOf(makeExtremeTree(c.above, c.extremes)), c.shape);
    }
}

TEST(ExtremeTree, DescentFindsTheExtremeOfABlockRange) {
    const auto tree = makeExtremeTree(Above::Greater, {0.2F, 0.9F, 0.4F, 0.9F, 0.1F});
    struct Case {
        std::int64_t lo, hi;
        float expected;
    };
    // {0, 2} covers 0.2, 0.9 and 0.4, so 0.9; a range with no block left, whether inverted or
    // wholly outside, gives 0.0.
    const Case cases[] = {{0, 2, 0.9F}, {2, 2, 0.4F}, {4, 4, 0.1F}, {0, 0, 0.2F}, {2, 4, 0.9F},
                          {-5, 0, 0.2F},  // blocks below 0 take no part
                          {4, 99, 0.1F},  // nor blocks past the last
                          {5, 9, 0.0F},   // nothing in range
                          {3, 2, 0.0F},   // inverted
                          {-3, -1, 0.0F}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lo << ".." << c.hi);
        EXPECT_EQ(tree.extremeOver(c.lo, c.hi), c.expected);
    }
    EXPECT_EQ(ExtremeTree{}.extremeOver(0, 10), 0.0F);
}

TEST(ExtremeTree, AgreesWithAScanOnRandomBlocks) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> level(-8, 8);  // few values, so ties are common
    for (int round = 0; round < 20; ++round) {
        std::vector<float> extremes(1 + round * 13);
        for (auto& e : extremes) e = static_cast<float>(level(random)) / 8.0F;
        const auto maxTree = makeExtremeTree(Above::Greater, extremes);
        const auto minTree = makeExtremeTree(Above::Less, extremes);
        const auto m = static_cast<std::int64_t>(extremes.size());
        for (std::int64_t lo = 0; lo < m; ++lo) {
            // hiValue and loValue are the running max and min of blocks lo..hi, widened by one
            // block as hi grows, giving the expected answer for every inclusive range without a
            // tree.
            float hiValue = extremes[lo];
            float loValue = extremes[lo];
            for (std::int64_t hi = lo; hi < m; ++hi) {
                hiValue = std::max(hiValue, extremes[hi]);
                loValue = std::min(loValue, extremes[hi]);
                ASSERT_EQ(maxTree.extremeOver(lo, hi), hiValue) << lo << ".." << hi;
                ASSERT_EQ(minTree.extremeOver(lo, hi), loValue) << lo << ".." << hi;
            }
        }
    }
}

// Trees of several blocks a node answer every range bit for bit as the tree of one node per block
// does: ties between blocks of equal value (and between 0.0 and -0.0, which compare equal) go to the
// later block, ranges reach past either end, and extremes holding a NaN get one block per node.
TEST(ExtremeTree, NodesOfSeveralBlocksAnswerAsSingleBlocksDo) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 0.25 appears twice, so ties are likely, and -0.0 and 0.0 compare equal but differ in bits,
    // so the block a tie goes to shows in the answer.
    const float palette[] = {-0.5F, -0.0F, 0.0F, 0.25F, 0.25F, 0.75F, -1.0F, 1.0F};
    std::mt19937 random(11);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(palette) - 1);
    for (const std::int64_t perNode : {2, 3, 8, 32}) {
        for (const std::size_t blocks : {1U, 2U, 7U, 31U, 32U, 33U, 97U, 200U}) {
            for (const bool withNaN : {false, true}) {
                std::vector<float> extremes(blocks);
                for (auto& e : extremes) e = palette[pick(random)];
                if (withNaN) extremes[blocks / 2] = nan;
                for (const Above above : {Above::Greater, Above::Less}) {
                    SCOPED_TRACE(::testing::Message() << perNode << " a node, " << blocks << " blocks, NaN "
                                                    << withNaN << ", above " << static_cast<int>(above));
                    const auto single = makeExtremeTree(above, extremes);
                    const auto grouped = makeExtremeTree(above, extremes, perNode);
                    const std::int64_t expectedPerNode = withNaN ? 1 : perNode;
                    ASSERT_EQ(grouped.blocksPerNode(), expectedPerNode);
                    // Node count rounds up: 97 blocks at 8 a node need (97 + 7) / 8 = 13 nodes,
                    // the last holding one block.
                    ASSERT_EQ(grouped.size(), (static_cast<std::int64_t>(blocks) + expectedPerNode - 1) / expectedPerNode);
                    ASSERT_EQ(grouped.blocks(), static_cast<std::int64_t>(blocks));
                    const auto m = static_cast<std::int64_t>(blocks);
                    // lo runs from two before the first block to one past the last, and hi starts
                    // one below lo, so inverted, empty and overhanging ranges are compared too.
                    for (std::int64_t lo = -2; lo <= m + 1; ++lo) {
                        for (std::int64_t hi = lo - 1; hi <= m + 1; ++hi) {
                            const float expected = single.extremeOver(lo, hi);
                            const float actual = grouped.extremeOver(lo, hi);
                            // Bits are compared rather than values, so -0.0 against 0.0 fails and
                            // a NaN matches only a NaN of the same bits.
                            ASSERT_EQ(std::bit_cast<std::uint32_t>(actual), std::bit_cast<std::uint32_t>(expected))
                                << lo << ".." << hi << ": " << actual << " for " << expected;
                        }
                    }
                }
            }
        }
    }
}

TEST(ExtremeTree, NodeValuesAreTheLastExtremeOfTheirBlocks) {
    // Blocks 0..2 in node 0, 3..5 in node 1, 6 alone in node 2.
    const std::vector<float> extremes{0.1F, 0.5F, 0.5F, 0.9F, -0.0F, 0.0F, 0.2F};
    // With 3 blocks a node, the node values 0.5, 0.9 and 0.2 make node 1 the root, with nodes 0
    // and 2 as its children.
    const auto tree = makeExtremeTree(Above::Greater, extremes, 3);
    EXPECT_EQ(shapeOf(tree), "1(0,2)");
    EXPECT_EQ(tree.value(0), 0.5F);
    EXPECT_EQ(tree.value(1), 0.9F);
    EXPECT_EQ(tree.value(2), 0.2F);
    EXPECT_EQ(tree.blockValue(4), -0.0F);
    const auto minTree = makeExtremeTree(Above::Less, extremes, 3);
    // Node 1's blocks are 0.9, -0.0 and 0.0; the minimum is a tie between the zeros, and the later
    // 0.0 wins.
    EXPECT_TRUE(std::signbit(minTree.value(1)) == false) << "0.0 comes after -0.0 in node 1";
    EXPECT_EQ(shapeOf(minTree), "1(0,2)");
    EXPECT_THROW((void)makeExtremeTree(Above::Less, extremes, 0), WaveformInvariantError);
}

TEST(ExtremeTree, MonotoneMillionsOfBlocksBuildAndDescendWithoutRecursion) {
    // A chain as deep as the number of blocks: recursion would overflow the stack here.
    const std::size_t count = 3'000'000;
    std::vector<float> falling(count);
    for (std::size_t i = 0; i < count; ++i) falling[i] = 1.0F - static_cast<float>(i) / count;
    const auto tree = makeExtremeTree(Above::Greater, falling);
    // Under Above::Greater each block is its successor's parent, so block 0 is the root of a right
    // chain with no left children.
    EXPECT_EQ(tree.root(), 0);
    EXPECT_EQ(tree.right(0), 1);
    EXPECT_EQ(tree.left(0), ExtremeTree::null);
    const auto last = static_cast<std::int64_t>(count - 1);
    EXPECT_EQ(tree.extremeOver(last, last), falling.back());
    // Under Above::Less the same falling values make the last and lowest block the root.
    const auto rising = makeExtremeTree(Above::Less, falling);
    EXPECT_EQ(rising.root(), last);
    EXPECT_EQ(rising.extremeOver(0, 0), falling.front());
}

}  // namespace
}  // namespace tavren::screens::editing::view::waveform::extremeTreeTest
