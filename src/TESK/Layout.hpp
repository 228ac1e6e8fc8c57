#pragma once
// The layout engine's core. A guide is one position along an axis (an x or a y in pixels) that
// edges of components follow: placed absolutely, relative to another guide, or between two. A design
// records guides and the order constraints between them; a built layout holds their positions and
// moves every dependent guide when one is moved.
#include <cstdint>
#include <iosfwd>
#include <utility>
#include <variant>
#include <vector>

#include "TESK/Internal/Sparse.hpp"

namespace tesk {
using internal::Matrix;
/// A guide's ID: 1 for the first guide added to a design, n for the n-th.
using GuideId = std::int64_t;

/// How a Relative guide and its reference follow each other.
enum class Coupling {
    Asymmetric,  ///< the new guide follows its reference
    Symmetric,   ///< each follows the other
};
/// A guide starting at x pixels.
struct Absolute {
    std::int64_t x = 0;
    friend bool operator==(const Absolute&, const Absolute&) = default;
};
/// A guide starting offset pixels from its reference, which it follows.
struct Relative {
    std::int64_t offset = 0;
    GuideId ref = 0;
    Coupling coupling = Coupling::Asymmetric;
    friend bool operator==(const Relative&, const Relative&) = default;
};
/// One side of a Between guide: a guide and the weight that multiplies the *other* side's position.
struct WeightedGuide {
    GuideId guide = 0;
    double weight = 0.0;
    friend bool operator==(const WeightedGuide&, const WeightedGuide&) = default;
};
/// A guide at w2 * P(g1) + w1 * P(g2): with w1 + w2 = 1, the fraction w1 of the way from g1 to g2.
struct Between {
    WeightedGuide first;
    WeightedGuide second;
    friend bool operator==(const Between&, const Between&) = default;
};
/// How a new guide's position follows from other guides.
using GuideSpec = std::variant<Absolute, Relative, Between>;

/// Guide a stays at or before guide b.
struct LTE {
    GuideId a = 0;
    GuideId b = 0;
    friend bool operator==(const LTE&, const LTE&) = default;
};
/// Guide a stays at or after guide b.
struct GTE {
    GuideId a = 0;
    GuideId b = 0;
    friend bool operator==(const GTE&, const GTE&) = default;
};
/// An ordering constraint between two guides.
using GuideConstraint = std::variant<LTE, GTE>;

/// Guides and constraints recorded so far; guide g is row g of every matrix.
struct LayoutDesign {
    Matrix links;            ///< (i, j) = 1: guide i follows guide j; (g, g) = 1 for every guide
    Matrix betweenWeights;   ///< row of a Between guide: its weight on each of its two guides
    Matrix lteConstraints;   ///< row a of LTE a b: (a, a) = 1, (a, b) = -1
    Matrix gteConstraints;   ///< the same for GTE
    Matrix positions;        ///< column 1: initial positions, absent when 0
    friend bool operator==(const LayoutDesign&, const LayoutDesign&) = default;
};
[[nodiscard]] inline const Matrix& linksOf(const LayoutDesign& d) { return d.links; }
[[nodiscard]] inline const Matrix& betweenWeightsOf(const LayoutDesign& d) { return d.betweenWeights; }
[[nodiscard]] inline const Matrix& lteConstraintsOf(const LayoutDesign& d) { return d.lteConstraints; }
[[nodiscard]] inline const Matrix& gteConstraintsOf(const LayoutDesign& d) { return d.gteConstraints; }
[[nodiscard]] inline const Matrix& positionsOf(const LayoutDesign& d) { return d.positions; }

/// The design with no guides and no constraints.
[[nodiscard]] LayoutDesign emptyLayoutDesign();
/// Adds a guide; returns its ID (the guide count + 1) and the new design. Pass the design as an
/// rvalue to build it in place; a copied-in design leaves the caller's unchanged.
[[nodiscard]] std::pair<GuideId, LayoutDesign> addGuide(const GuideSpec& spec, LayoutDesign design);
/// Records a constraint in the LTE or GTE matrix.
[[nodiscard]] LayoutDesign addGuideConstraint(const GuideConstraint& constraint, LayoutDesign design);

/// A built layout: its design, its constraint matrices, its propagation matrix and the current
/// guide positions. Reactions replace only the positions.
struct Layout {
    LayoutDesign design;
    Matrix lteMatrix;
    Matrix gteMatrix;
    Matrix propagationMatrix;  ///< (h, g): how far guide h moves when guide g moves by one
    Matrix guidePositions;     ///< column 1: current positions, absent when 0
    friend bool operator==(const Layout&, const Layout&) = default;
};
[[nodiscard]] inline const LayoutDesign& layoutDesignOf(const Layout& l) { return l.design; }
[[nodiscard]] inline const Matrix& lteMatrixOf(const Layout& l) { return l.lteMatrix; }
[[nodiscard]] inline const Matrix& gteMatrixOf(const Layout& l) { return l.gteMatrix; }
[[nodiscard]] inline const Matrix& propagationMatrixOf(const Layout& l) { return l.propagationMatrix; }
[[nodiscard]] inline const Matrix& guidePositionsOf(const Layout& l) { return l.guidePositions; }

/// Reflexive-transitive closure of the links: repeated squaring with `star` until the entry count
/// stops changing.
[[nodiscard]] Matrix linkClosure(const Matrix& links);
/// B + B·B + B·B·B + ... up to the last power with a stored entry, and never past the power
/// `guideCount` (a cycle of Between guides would otherwise never end).
[[nodiscard]] Matrix betweenChainSum(const Matrix& betweenWeights, std::int64_t guideCount);
/// The propagation matrix C + S + D·S + S·D + (D·S)·D of a design (C link closure, S Between
/// chain sum, D = C - I).
[[nodiscard]] Matrix propagationMatrix(const LayoutDesign& design);
/// Turns a finished design into a layout; positions are the design's, unconstrained.
[[nodiscard]] Layout build(const LayoutDesign& design);

/// A change for reactToChanges: (guide, signed pixels).
using GuideChange = std::pair<GuideId, std::int64_t>;
/// A change for doReactToChanges: ((guide, column), delta); callers use column 1.
using PositionChange = std::pair<internal::Position, double>;
/// Moves each (guide, delta) and its dependants, then pushes back violated constraints once.
[[nodiscard]] Layout reactToChanges(const std::vector<GuideChange>& changes, const Layout& layout);
/// As reactToChanges with double deltas; a later entry for one position replaces an earlier one.
[[nodiscard]] Layout doReactToChanges(const std::vector<PositionChange>& changes, const Layout& layout);
/// The guide's position rounded toward minus infinity; 0 when none is stored. NaN gives 0 and a
/// value outside the 64-bit range gives the nearest end of it.
[[nodiscard]] std::int64_t getGuide(GuideId guide, const Layout& layout);
/// getGuide of each ID, in order.
[[nodiscard]] std::vector<std::int64_t> getGuides(const std::vector<GuideId>& guides, const Layout& layout);

std::ostream& operator<<(std::ostream& out, const GuideSpec& spec);
std::ostream& operator<<(std::ostream& out, const GuideConstraint& constraint);
}  // namespace tesk
