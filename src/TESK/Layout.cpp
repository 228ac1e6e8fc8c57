/*
 * Builds a design one guide or constraint at a time, turns it into a propagation matrix, and moves
 * guides through that matrix. addGuide fills the new guide's row in every matrix of the design.
 * build combines the link closure with the Between chain sum. Each reaction multiplies the deltas
 * by that matrix, then pulls guides back once from broken LTE and GTE constraints. Positions are
 * kept as doubles in column 1 and floored to pixels only when read.
 */
#include "TESK/Layout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

namespace tesk {
using internal::add;
using internal::eye;
using internal::get;
using internal::mul;
using internal::Position;
using internal::set;
using internal::star;
using internal::sub;

namespace {
template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

double positionIn(const LayoutDesign& design, GuideId guide) { return get({guide, 1}, design.positions); }

/// Squaring a closed link matrix only adds positions, so its count settles after about log2 of the
/// longest chain. A link to a guide that was never added lacks its diagonal entry, and then the
/// counts need not settle; no chain can need more squarings than this.
constexpr int maxClosureSquarings = 64;
}  // namespace

LayoutDesign emptyLayoutDesign() { return LayoutDesign{}; }

std::pair<GuideId, LayoutDesign> addGuide(const GuideSpec& spec, LayoutDesign design) {
    // The guide count is the row count of positions, which set grows even when the stored value is
    // 0. So an Absolute{0} guide still takes an ID, and the first guide of an empty design gets 1.
    const GuideId n = design.positions.rows() + 1;
    const double position = std::visit(
        Overloaded{
            [](const Absolute& s) { return static_cast<double>(s.x); },
            [&](const Relative& s) { return static_cast<double>(s.offset) + positionIn(design, s.ref); },
            [&](const Between& s) {
                // Each weight multiplies the other side's position. first {g1, 0.25} and second
                // {g2, 0.75}, with P(g1) = 0 and P(g2) = 100, give 0.75 * 0 + 0.25 * 100 = 25.
                const double near = s.second.weight * positionIn(design, s.first.guide);
                const double far = s.first.weight * positionIn(design, s.second.guide);
                return near + far;
            },
        },
        spec);
    design.positions = set({n, 1}, position, std::move(design.positions));

    if (const auto* relative = std::get_if<Relative>(&spec)) {
        if (relative->coupling == Coupling::Symmetric)
            design.links = set({relative->ref, n}, 1.0, std::move(design.links));
        design.links = set({n, relative->ref}, 1.0, std::move(design.links));
    }
    // The diagonal 1 makes every squaring in linkClosure keep the entries it already has, since
    // (i, i) * (i, j) reproduces (i, j).
    design.links = set({n, n}, 1.0, std::move(design.links));

    // Resized explicitly because set only grows a matrix to cover what it stores, and a guide that
    // is not Between stores nothing here.
    design.betweenWeights = std::move(design.betweenWeights).withDimensions({n, n});
    if (const auto* between = std::get_if<Between>(&spec)) {
        // Row n pairs each guide with the weight it gets in the position formula above, so
        // multiplying this row by the positions reproduces that formula.
        design.betweenWeights = set({n, between->second.guide}, between->first.weight, std::move(design.betweenWeights));
        design.betweenWeights = set({n, between->first.guide}, between->second.weight, std::move(design.betweenWeights));
    }
    design.lteConstraints = std::move(design.lteConstraints).withDimensions({n, n});
    design.gteConstraints = std::move(design.gteConstraints).withDimensions({n, n});
    return {n, std::move(design)};
}

LayoutDesign addGuideConstraint(const GuideConstraint& constraint, LayoutDesign design) {
    std::visit(Overloaded{
                   [&](const LTE& c) {
                       // Row a multiplied by the positions gives P(a) - P(b), which is positive
                       // exactly when LTE a b is broken.
                       design.lteConstraints = set({c.a, c.b}, -1.0, std::move(design.lteConstraints));
                       design.lteConstraints = set({c.a, c.a}, 1.0, std::move(design.lteConstraints));
                   },
                   [&](const GTE& c) {
                       design.gteConstraints = set({c.a, c.b}, -1.0, std::move(design.gteConstraints));
                       design.gteConstraints = set({c.a, c.a}, 1.0, std::move(design.gteConstraints));
                   },
               },
               constraint);
    return design;
}

Matrix linkClosure(const Matrix& links) {
    Matrix x = links;
    for (int squaring = 1;; ++squaring) {
        Matrix y = star(x, x);
        // Links store only 1, and products of 1 stay 1, so the count is a fair test for stopping.
        // Links 3->2 and 2->1 gain (3,1) on the first squaring and nothing on the second.
        if (y.storedCount() == x.storedCount() || squaring == maxClosureSquarings) return y;
        x = std::move(y);
    }
}

Matrix betweenChainSum(const Matrix& betweenWeights, std::int64_t guideCount) {
    Matrix total = betweenWeights;
    Matrix power = mul(betweenWeights, betweenWeights);
    // Without cycles a chain of Between relations visits each guide once, so B^guideCount is
    // already empty; the bound only stops a cyclic design.
    for (std::int64_t exponent = 2; power.storedCount() != 0 && exponent <= guideCount; ++exponent) {
        total = add(total, power);
        power = mul(betweenWeights, power);
    }
    return total;
}

Matrix propagationMatrix(const LayoutDesign& design) {
    const Matrix c = linkClosure(design.links);
    const Matrix s = betweenChainSum(design.betweenWeights, design.positions.rows());
    // Subtracting the identity leaves stored zeros on the diagonal, so D marks only links between
    // distinct guides.
    const Matrix d = sub(c, eye(design.links.rows()));
    const Matrix ds = mul(d, s);
    // The mixed terms carry Between weights through links. D·S at (h, g) gives h the weight on g
    // of the Between guide it follows. S·D applies a Between guide's weight to a guide that
    // follows g, and D·S·D does both.
    return add(add(add(add(c, s), ds), mul(s, d)), mul(ds, d));
}

Layout build(const LayoutDesign& design) {
    return Layout{design, design.lteConstraints, design.gteConstraints, propagationMatrix(design), design.positions};
}

Layout reactToChanges(const std::vector<GuideChange>& changes, const Layout& layout) {
    std::vector<PositionChange> entries;
    entries.reserve(changes.size());
    for (const auto& [guide, delta] : changes) entries.push_back({{guide, 1}, static_cast<double>(delta)});
    return doReactToChanges(entries, layout);
}

Layout doReactToChanges(const std::vector<PositionChange>& changes, const Layout& layout) {
    const Matrix& p = layout.propagationMatrix;
    const Matrix& p0 = layout.guidePositions;
    const Matrix d = Matrix::fromList(p0.dimensions(), changes);
    // If guide 2 is Relative{10, 1} to guide 1 at 0, then P(·,1) = {1, 1}, and moving guide 1 by 5
    // gives positions 5 and 15.
    const Matrix p1 = add(mul(p, d), p0);
    // NaN fails both tests and is dropped, like 0.
    const Matrix excess = internal::filterEntries([](double v) { return v > 0.0; }, mul(layout.lteMatrix, p1));
    const Matrix shortfall = internal::filterEntries([](double v) { return v < 0.0; }, mul(layout.gteMatrix, p1));
    Layout result = layout;
    // Each excess or shortfall is taken from the guide that breaks its constraint and from that
    // guide's dependants, weighted by the propagation matrix. LTE 1 2 with P(1) = 30 and P(2) = 20
    // leaves 10 in row 1, which moves guide 1 back to 20. A negative shortfall moves a GTE guide
    // forward.
    result.guidePositions = sub(sub(p1, mul(p, excess)), mul(p, shortfall));
    return result;
}

std::int64_t getGuide(GuideId guide, const Layout& layout) {
    const double value = get({guide, 1}, layout.guidePositions);
    // Converting NaN or an out-of-range double to an integer is undefined; clamp instead.
    constexpr double twoTo63 = 9223372036854775808.0;
    // NaN is checked first because it fails every comparison below.
    if (std::isnan(value)) return 0;
    // 2^63 is exactly representable as a double, so values from it upward cannot fit, while -2^63
    // itself still converts.
    if (value >= twoTo63) return std::numeric_limits<std::int64_t>::max();
    if (value < -twoTo63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::floor(value));
}

std::vector<std::int64_t> getGuides(const std::vector<GuideId>& guides, const Layout& layout) {
    std::vector<std::int64_t> positions;
    positions.reserve(guides.size());
    for (const GuideId guide : guides) positions.push_back(getGuide(guide, layout));
    return positions;
}

std::ostream& operator<<(std::ostream& out, const GuideSpec& spec) {
    std::visit(Overloaded{
                   [&](const Absolute& s) { out << "Absolute{" << s.x << '}'; },
                   [&](const Relative& s) {
                       out << "Relative{" << s.offset << ", " << s.ref << ", "
                           << (s.coupling == Coupling::Symmetric ? "Symmetric" : "Asymmetric") << '}';
                   },
                   [&](const Between& s) {
                       out << "Between{(" << s.first.guide << ", " << s.first.weight << "), (" << s.second.guide
                           << ", " << s.second.weight << ")}";
                   },
               },
               spec);
    return out;
}

std::ostream& operator<<(std::ostream& out, const GuideConstraint& constraint) {
    std::visit(Overloaded{
                   [&](const LTE& c) { out << "LTE{" << c.a << ", " << c.b << '}'; },
                   [&](const GTE& c) { out << "GTE{" << c.a << ", " << c.b << '}'; },
               },
               constraint);
    return out;
}
}  // namespace tesk
