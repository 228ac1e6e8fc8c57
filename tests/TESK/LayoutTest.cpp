/*
 * Tests the guide model. addGuide and addGuideConstraint grow the sparse matrices of a
 * LayoutDesign, build derives a propagation matrix from links and Between weights, and
 * reactToChanges moves guides, then applies one pass of LTE/GTE correction. Designs and layouts
 * are values: each call returns a new one and leaves its input as it was. Guides are numbered from
 * 1 in order of addition, matrix positions are 1-based (row, column), and zero entries are not
 * stored.
 */
#include "TESK/Layout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tesk::layoutTest {
namespace {
using internal::Entries;
using internal::get;
using internal::Index;

// Builds a rows-by-columns sparse matrix from (row, column) to value entries; empty entries give
// an all-zero matrix.
Matrix mat(Index rows, Index columns, Entries entries) { return Matrix({rows, columns}, std::move(entries)); }

/// Adds the guides in order and returns the design; the IDs must come out as 1, 2, 3, ...
LayoutDesign designOf(const std::vector<GuideSpec>& specs, const std::vector<GuideConstraint>& constraints = {}) {
    LayoutDesign design = emptyLayoutDesign();
    GuideId expected = 1;
    for (const auto& spec : specs) {
        auto [id, next] = addGuide(spec, std::move(design));
        EXPECT_EQ(id, expected++);
        design = std::move(next);
    }
    // Constraints are added only after every guide, so they may name any guide in the list.
    for (const auto& constraint : constraints) design = addGuideConstraint(constraint, std::move(design));
    return design;
}

constexpr auto asym = Coupling::Asymmetric;
constexpr auto sym = Coupling::Symmetric;

TEST(Layout, DesignWorkedExampleStepByStep) {
    LayoutDesign d0 = emptyLayoutDesign();
    auto [g1, d1] = addGuide(Absolute{0}, d0);
    EXPECT_EQ(g1, 1);
    EXPECT_EQ(positionsOf(d1), mat(1, 1, {}));
    // Each new guide gets a 1 on the diagonal of the links matrix; Absolute{0} stores no position
    // because the value is zero.
    EXPECT_EQ(linksOf(d1), mat(1, 1, {{{1, 1}, 1.0}}));
    EXPECT_EQ(betweenWeightsOf(d1), mat(1, 1, {}));
    EXPECT_EQ(lteConstraintsOf(d1), mat(1, 1, {}));
    EXPECT_EQ(gteConstraintsOf(d1), mat(1, 1, {}));

    auto [g2, d2] = addGuide(Absolute{800}, d1);
    EXPECT_EQ(g2, 2);
    EXPECT_EQ(positionsOf(d2), mat(2, 1, {{{2, 1}, 800.0}}));
    EXPECT_EQ(linksOf(d2), mat(2, 2, {{{1, 1}, 1.0}, {{2, 2}, 1.0}}));

    auto [g3, d3] = addGuide(Relative{10, 1, asym}, d2);
    EXPECT_EQ(g3, 3);
    EXPECT_EQ(get({3, 1}, positionsOf(d3)), 10.0);
    // Guide 3 sits 10 from guide 1 (at 0) and links one way: row 3 gains column 1 while row 1 is
    // unchanged.
    EXPECT_EQ(linksOf(d3), mat(3, 3, {{{1, 1}, 1.0}, {{2, 2}, 1.0}, {{3, 1}, 1.0}, {{3, 3}, 1.0}}));

    auto [g4, d4] = addGuide(Between{{1, 0.25}, {2, 0.75}}, d3);
    EXPECT_EQ(g4, 4);
    // With guide 1 at 0 and guide 2 at 800, the stored row weights guide 1 by 0.75 and guide 2 by
    // 0.25, and 0.75*0 + 0.25*800 = 200. A Between guide gets only its diagonal link, so the count
    // goes from 4 to 5.
    EXPECT_EQ(get({4, 1}, positionsOf(d4)), 200.0);
    EXPECT_EQ(betweenWeightsOf(d4), mat(4, 4, {{{4, 1}, 0.75}, {{4, 2}, 0.25}}));
    EXPECT_EQ(get({4, 4}, linksOf(d4)), 1.0);
    EXPECT_EQ(linksOf(d4).storedCount(), 5u);

    const LayoutDesign d5 = addGuideConstraint(LTE{3, 4}, d4);
    // LTE{3, 4} writes +1 at (3,3) and -1 at (3,4), a row reading guide 3 minus guide 4.
    EXPECT_EQ(lteConstraintsOf(d5), mat(4, 4, {{{3, 3}, 1.0}, {{3, 4}, -1.0}}));
    EXPECT_EQ(gteConstraintsOf(d5), gteConstraintsOf(d4));

    // Every earlier design is still what it was.
    EXPECT_EQ(d0, emptyLayoutDesign());
    EXPECT_EQ(positionsOf(d1), mat(1, 1, {}));
    EXPECT_EQ(linksOf(d3).storedCount(), 4u);
    EXPECT_EQ(lteConstraintsOf(d4), mat(4, 4, {}));
}

TEST(Layout, AddGuidePositionsAndEntries) {
    struct Case {
        const char* name;
        std::vector<GuideSpec> specs;  // the last one is examined
        double position;
        Entries newLinks;    // links of the last guide's row and column
        Entries newWeights;  // row of the last guide in the Between matrix
    };
    // Relative{15, 1, sym} on a guide at 5 lands at 20 and adds both (2,1) and (1,2), whereas the
    // asymmetric cases add only (2,1). "Relative cancelling its reference" ends at 30 - 30 = 0 and
    // so stores nothing.
    const Case cases[] = {
        {"absolute zero stores no position", {Absolute{0}}, 0.0, {{{1, 1}, 1.0}}, {}},
        {"relative cancelling its reference", {Absolute{30}, Relative{-30, 1, asym}}, 0.0,
         {{{2, 1}, 1.0}, {{2, 2}, 1.0}}, {}},
        {"relative on a reference at 0", {Absolute{0}, Relative{15, 1, asym}}, 15.0, {{{2, 1}, 1.0}, {{2, 2}, 1.0}}, {}},
        {"symmetric links both ways", {Absolute{5}, Relative{15, 1, sym}}, 20.0,
         {{{1, 2}, 1.0}, {{2, 1}, 1.0}, {{2, 2}, 1.0}}, {}},
        {"between midway", {Absolute{10}, Absolute{30}, Between{{1, 0.5}, {2, 0.5}}}, 20.0, {{{3, 3}, 1.0}},
         {{{3, 1}, 0.5}, {{3, 2}, 0.5}}},
        {"between weight 0 on the second", {Absolute{10}, Absolute{30}, Between{{1, 0.0}, {2, 1.0}}}, 10.0,
         {{{3, 3}, 1.0}}, {{{3, 1}, 1.0}}},
        {"between naming one guide twice keeps the second write", {Absolute{10}, Between{{1, 0.25}, {1, 0.5}}}, 7.5,
         {{{2, 2}, 1.0}}, {{{2, 1}, 0.5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LayoutDesign design = designOf(c.specs);
        const GuideId n = static_cast<GuideId>(c.specs.size());
        EXPECT_EQ(get({n, 1}, positionsOf(design)), c.position);
        // A zero position is left out of the stored entries, so the count is 0 exactly when the
        // expected position is 0.
        EXPECT_EQ(positionsOf(design).entries().count({n, 1}), c.position == 0.0 ? 0u : 1u);
        EXPECT_EQ(positionsOf(design).dimensions(), (internal::Position{n, 1}));
        Entries links;
        for (const auto& [position, value] : linksOf(design).entries())
            if (position.first == n || position.second == n) links.insert({position, value});
        EXPECT_EQ(links, c.newLinks);
        Entries weights;
        for (const auto& [position, value] : betweenWeightsOf(design).entries())
            if (position.first == n) weights.insert({position, value});
        EXPECT_EQ(weights, c.newWeights);
        EXPECT_EQ(betweenWeightsOf(design).dimensions(), (internal::Position{n, n}));
    }
}

TEST(Layout, ConstraintsFillRowsOfTheirFirstGuide) {
    const std::vector<GuideSpec> three = {Absolute{0}, Absolute{1}, Absolute{2}};
    // Each LTE{a, b} fills row a with +1 at (a,a) and -1 at (a,b), so two constraints from guide 1
    // share one +1 and a repeated constraint adds nothing. For LTE{2, 2} both writes land on
    // (2,2), and only 1.0 remains.
    EXPECT_EQ(lteConstraintsOf(designOf(three, {LTE{1, 2}, LTE{1, 3}})),
              mat(3, 3, {{{1, 1}, 1.0}, {{1, 2}, -1.0}, {{1, 3}, -1.0}}));
    EXPECT_EQ(lteConstraintsOf(designOf(three, {LTE{2, 2}})), mat(3, 3, {{{2, 2}, 1.0}}));
    EXPECT_EQ(lteConstraintsOf(designOf(three, {LTE{1, 2}, LTE{1, 2}})), mat(3, 3, {{{1, 1}, 1.0}, {{1, 2}, -1.0}}));
    const LayoutDesign gte = designOf(three, {GTE{3, 1}});
    EXPECT_EQ(gteConstraintsOf(gte), mat(3, 3, {{{3, 1}, -1.0}, {{3, 3}, 1.0}}));
    EXPECT_EQ(lteConstraintsOf(gte), mat(3, 3, {}));
}

TEST(Layout, AddGuideResetsSquareDimensionsAfterAnOutOfRangeReference) {
    // A reference beyond the guides widens the matrices; the next guide squares them again.
    const LayoutDesign design = designOf({Absolute{0}, Relative{4, 7, asym}, Absolute{9}});
    // Relative{4, 7, asym} names guide 7 while only two guides exist, widening links to 7 columns,
    // which stay after the third add. Guide 7 reads as 0, so guide 2 sits at 4.
    EXPECT_EQ(linksOf(design).dimensions(), (internal::Position{3, 7}));
    EXPECT_EQ(get({2, 1}, positionsOf(design)), 4.0);
    EXPECT_EQ(betweenWeightsOf(design).dimensions(), (internal::Position{3, 3}));
}

TEST(Layout, PropagationMatrices) {
    struct Case {
        const char* name;
        std::vector<GuideSpec> specs;
        Entries expected;
    };
    // Each row tells how far that guide moves per unit move of the column guide. Links pass a move
    // down chains (guide 3 follows 1 through 2), and a symmetric link passes it both ways. In
    // "between over a linked pair", guide 3 gets 0.5 from guide 1 directly plus 0.5 through guide
    // 2's link, giving (3,1) = 1.0.
    const Case cases[] = {
        {"empty design", {}, {}},
        {"one absolute guide", {Absolute{3}}, {{{1, 1}, 1.0}}},
        {"chain of links",
         {Absolute{0}, Relative{1, 1, asym}, Relative{1, 2, asym}},
         {{{1, 1}, 1.0}, {{2, 1}, 1.0}, {{2, 2}, 1.0}, {{3, 1}, 1.0}, {{3, 2}, 1.0}, {{3, 3}, 1.0}}},
        {"symmetric", {Absolute{0}, Relative{5, 1, sym}}, {{{1, 1}, 1.0}, {{1, 2}, 1.0}, {{2, 1}, 1.0}, {{2, 2}, 1.0}}},
        {"between with equal weights",
         {Absolute{0}, Absolute{100}, Between{{1, 0.5}, {2, 0.5}}},
         {{{1, 1}, 1.0}, {{2, 2}, 1.0}, {{3, 1}, 0.5}, {{3, 2}, 0.5}, {{3, 3}, 1.0}}},
        {"between over a linked pair",
         {Absolute{0}, Relative{100, 1, asym}, Between{{1, 0.5}, {2, 0.5}}},
         {{{1, 1}, 1.0}, {{2, 1}, 1.0}, {{2, 2}, 1.0}, {{3, 1}, 1.0}, {{3, 2}, 0.5}, {{3, 3}, 1.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LayoutDesign design = designOf(c.specs);
        const Layout layout = build(design);
        EXPECT_EQ(propagationMatrixOf(layout).entries(), c.expected);
        EXPECT_EQ(layoutDesignOf(layout), design);
        EXPECT_EQ(guidePositionsOf(layout), positionsOf(design));
    }
}

TEST(Layout, ShareOfBetweenDoesNotPassThroughALinkIntoAnotherBetween) {
    const LayoutDesign design = designOf(
        {Absolute{0}, Absolute{100}, Between{{1, 0.5}, {2, 0.5}}, Relative{0, 3, asym}, Between{{4, 0.5}, {1, 0.5}}});
    const Matrix p = propagationMatrixOf(build(design));
    // Were guide 4's share of guide 1 passed on through guide 5's weight, (5,1) would be 0.5 +
    // 0.5*0.5 = 0.75; it stays 0.5, guide 5's own weight.
    EXPECT_EQ(get({4, 1}, p), 0.5);
    EXPECT_EQ(get({5, 1}, p), 0.5);
}

TEST(Layout, LinkClosureStopsWhenTheCountSettles) {
    const Matrix chain = mat(3, 3, {{{1, 1}, 1.0}, {{2, 1}, 1.0}, {{2, 2}, 1.0}, {{3, 2}, 1.0}, {{3, 3}, 1.0}});
    // The chain 3 to 2 to 1 with its diagonal has five entries; closure adds (3,1) and stops once
    // the stored count stops growing.
    EXPECT_EQ(linkClosure(chain).storedCount(), 6u);
    EXPECT_EQ(linkClosure(chain).dimensions(), chain.dimensions());
}

TEST(Layout, CyclicBetweenDesignStillBuilds) {
    // Guide 2 lies between guide 1 and itself: its chain of powers never empties.
    const LayoutDesign design = designOf({Absolute{0}, Between{{2, 0.5}, {1, 0.5}}});
    const Layout layout = build(design);
    // Only three terms, 1 + 0.5 + 0.25, enter the diagonal, so building ends with 1.75.
    EXPECT_EQ(get({2, 2}, propagationMatrixOf(layout)), 1.0 + 0.5 + 0.25);
    // A three-guide cycle through two Between guides.
    const Layout three = build(designOf({Absolute{0}, Between{{3, 0.5}, {1, 0.5}}, Between{{2, 0.5}, {1, 0.5}}}));
    EXPECT_FALSE(propagationMatrixOf(three).entries().empty());
}

TEST(Layout, ReactionsMoveDependantsAndCorrectOnce) {
    struct Case {
        const char* name;
        std::vector<GuideSpec> specs;
        std::vector<GuideConstraint> constraints;
        std::vector<GuideChange> changes;
        std::vector<std::int64_t> expected;
    };
    const std::vector<GuideSpec> linked = {Absolute{100}, Relative{20, 1, asym}};
    // Each change moves its guide and all its followers by its delta, and for a repeated guide
    // only the later delta counts. In "one pass only", guide 3 drops to 150 and LTE{2,3} pulls
    // guide 2 from 250 to 150. GTE{2,1} is now broken (150 < 200) but is not checked again. In
    // "correction carries followers", guide 1 is pulled from 150 to 100 and guide 3 follows it to
    // 110.
    const Case cases[] = {
        {"reference drags its follower", linked, {}, {{1, 10}}, {110, 130}},
        {"follower moves alone", linked, {}, {{2, 10}}, {100, 130}},
        {"later duplicate wins", linked, {}, {{1, 5}, {1, 7}}, {107, 127}},
        {"LTE pushes back", {Absolute{100}, Absolute{300}}, {LTE{1, 2}}, {{1, 250}}, {300, 300}},
        {"GTE pushes back", {Absolute{100}, Absolute{300}}, {GTE{2, 1}}, {{2, -250}}, {100, 100}},
        {"one pass only",
         {Absolute{200}, Absolute{250}, Absolute{300}},
         {LTE{2, 3}, GTE{2, 1}},
         {{3, -150}},
         {200, 150, 150}},
        {"empty change list corrects a fresh layout", {Absolute{400}, Absolute{300}}, {LTE{1, 2}}, {}, {300, 300}},
        {"correction carries followers",
         {Absolute{0}, Absolute{100}, Relative{10, 1, asym}},
         {LTE{1, 2}},
         {{1, 150}},
         {100, 100, 110}},
        {"unknown guide moves nothing", linked, {}, {{9, 10}}, {100, 120}},
        {"zero delta moves nothing", linked, {}, {{1, 0}}, {100, 120}},
        {"between guide follows its share", {Absolute{0}, Absolute{100}, Between{{1, 0.5}, {2, 0.5}}}, {}, {{1, 10}},
         {10, 100, 55}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Layout layout = build(designOf(c.specs, c.constraints));
        std::vector<GuideId> ids;
        for (GuideId g = 1; g <= static_cast<GuideId>(c.specs.size()); ++g) ids.push_back(g);
        const Layout moved = reactToChanges(c.changes, layout);
        // Only guide positions change; the design and propagation matrix carry over.
        EXPECT_EQ(getGuides(ids, moved), c.expected);
        EXPECT_EQ(layoutDesignOf(moved), layoutDesignOf(layout));
        EXPECT_EQ(propagationMatrixOf(moved), propagationMatrixOf(layout));
    }
}

TEST(Layout, ReactionsAccumulateAndLeaveTheirInputUnchanged) {
    const Layout layout = build(designOf({Absolute{100}, Relative{20, 1, asym}}));
    const Layout once = reactToChanges({{1, 10}}, layout);
    const Layout twice = reactToChanges({{1, 10}}, once);
    EXPECT_EQ(getGuides({1, 2}, layout), (std::vector<std::int64_t>{100, 120}));
    EXPECT_EQ(getGuides({1, 2}, once), (std::vector<std::int64_t>{110, 130}));
    EXPECT_EQ(getGuides({1, 2}, twice), (std::vector<std::int64_t>{120, 140}));
    EXPECT_EQ(reactToChanges({}, layout), layout);
}

TEST(Layout, DoReactToChangesKeepsTheLaterEntryAndAcceptsFractions) {
    const Layout layout = build(designOf({Absolute{100}}));
    // Of the two entries for guide 1, the 0.5 is applied; the stored position keeps its fraction,
    // 100.5, while getGuide rounds down to 100.
    const Layout moved = doReactToChanges({{{1, 1}, 3.0}, {{1, 1}, 0.5}}, layout);
    EXPECT_EQ(get({1, 1}, guidePositionsOf(moved)), 100.5);
    EXPECT_EQ(getGuide(1, moved), 100);
}

TEST(Layout, CorrectionOfAGuideAtZeroEndsAtMinusTheCorrection) {
    // Guide 1 starts at 0 (nothing stored) and is only moved by the correction of guide 2.
    const Layout layout = build(designOf({Absolute{0}, Relative{50, 1, sym}, Absolute{20}}, {LTE{2, 3}}));
    const Layout corrected = reactToChanges({}, layout);
    // Guide 2 starts at 50 and LTE{2,3} pulls it to 20, a correction of -30, which the symmetric
    // link carries to guide 1.
    EXPECT_EQ(getGuides({1, 2, 3}, corrected), (std::vector<std::int64_t>{-30, 20, 20}));
}

TEST(Layout, GetGuideRoundsDownAndClamps) {
    struct Case {
        const char* name;
        double position;
        std::int64_t expected;
    };
    constexpr auto maxInt = std::numeric_limits<std::int64_t>::max();
    constexpr auto minInt = std::numeric_limits<std::int64_t>::min();
    // getGuide floors toward minus infinity, so -0.5 gives -1. NaN gives 0, and values beyond the
    // int64 range, infinities included, clamp to its ends.
    const Case cases[] = {
        {"fraction", 200.5, 200},
        {"negative fraction", -0.5, -1},
        {"whole", 7.0, 7},
        {"12.7", 12.7, 12},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), 0},
        {"plus infinity", std::numeric_limits<double>::infinity(), maxInt},
        {"minus infinity", -std::numeric_limits<double>::infinity(), minInt},
        {"beyond the range", 1e300, maxInt},
        {"below the range", -1e300, minInt},
        {"lowest int64", -9223372036854775808.0, minInt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Layout layout;
        // Positions are set directly on a default Layout, bypassing build, so any double can be
        // tried.
        layout.guidePositions = Matrix({1, 1}, {{{1, 1}, c.position}});
        EXPECT_EQ(getGuide(1, layout), c.expected);
    }
}

TEST(Layout, GetGuidesOfAbsentAndRepeatedGuides) {
    const Layout layout = build(designOf({Absolute{0}, Absolute{40}, Absolute{-3}, Absolute{9}}));
    // IDs may repeat and come back in the order asked; IDs 0 and 99 name no guide and read as 0.
    EXPECT_EQ(getGuides({4, 1, 4, 99, 0, 3}, layout), (std::vector<std::int64_t>{9, 0, 9, 0, 0, -3}));
}
}  // namespace
}  // namespace tesk::layoutTest
