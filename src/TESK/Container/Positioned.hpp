#pragma once
// A container that places one child at its minimum size at one of nine placements.
#include <iosfwd>
#include <utility>

#include "TESK/Container.hpp"
#include "TESK/Internal/Util.hpp"

namespace tesk::container {
/// Where a positioned child sits: row (top, middle, bottom) then column (left, middle, right).
enum class Placement {
    TopLeft,
    TopMiddle,
    TopRight,
    MiddleLeft,
    MiddleMiddle,
    MiddleRight,
    BottomLeft,
    BottomMiddle,
    BottomRight,
};
std::ostream& operator<<(std::ostream& out, Placement placement);

/// Places one child at its minimum size at one of nine placements within its bounds; along an
/// axis where the child has no minimum it spans the whole extent.
template <class C>
struct Positioned {
    Placement placement = Placement::TopLeft;
    C child;
};
template <class C>
[[nodiscard]] Placement placementOf(const Positioned<C>& p) {
    return p.placement;
}
template <class C>
[[nodiscard]] const C& placedChildOf(const Positioned<C>& p) {
    return p.child;
}

/// The guides of a child's two edges along one axis, near edge first.
struct EdgePair {
    GuideId nearEdge = 0;
    GuideId farEdge = 0;
};

/// Where a placement anchors the child along one axis.
enum class Anchor { Near, Centre, Far };
/// The vertical anchor of a placement (its row).
[[nodiscard]] Anchor verticalAnchorOf(Placement placement);
/// The horizontal anchor of a placement (its column).
[[nodiscard]] Anchor horizontalAnchorOf(Placement placement);
/// The child's edges along one axis between the container's guides nearGuide and farGuide, adding
/// the guides an anchor needs for a child of the given size (none when the size is absent).
/// Near: far edge at +size from near. Centre: the midpoint, then the near edge at -(size div 2)
/// from it, then the far edge at +size from the near edge, linked both ways. Far: near edge at
/// -size from far.
template <class K, class Ctx>
EdgePair adhere(Anchor anchor, GuideId nearGuide, GuideId farGuide, OptionalSize size, LayoutOp<K, Ctx>& op);
template <class K, class Ctx>
EdgePair adhere(Anchor anchor, GuideId nearGuide, GuideId farGuide, OptionalSize size, LayoutOp<K, Ctx>& op) {
    if (!size) return {nearGuide, farGuide};
    const std::int64_t s = *size;
    switch (anchor) {
        case Anchor::Near: return {nearGuide, op.addGuideToLayout(Relative{s, nearGuide, Coupling::Asymmetric})};
        case Anchor::Centre: {
            const GuideId middle = op.addGuideToLayout(Between{{nearGuide, 0.5}, {farGuide, 0.5}});
            const GuideId nearEdge =
                op.addGuideToLayout(Relative{-internal::floorDiv(s, 2), middle, Coupling::Asymmetric});
            const GuideId farEdge = op.addGuideToLayout(Relative{s, nearEdge, Coupling::Symmetric});
            return {nearEdge, farEdge};
        }
        case Anchor::Far: return {op.addGuideToLayout(Relative{-s, farGuide, Coupling::Asymmetric}), farGuide};
    }
    return {nearGuide, farGuide};
}
}  // namespace tesk::container

namespace tesk {
template <class C, class K, class Ctx>
struct Container<container::Positioned<C>, K, Ctx> {
    using Positioned = container::Positioned<C>;
    static OptionalSize minWidth(const Positioned& p, Ctx& ctx) { return tesk::minWidth<K>(p.child, ctx); }
    static OptionalSize minHeight(const Positioned& p, Ctx& ctx) { return tesk::minHeight<K>(p.child, ctx); }
    /// Asks the child's width, then its height, then adds the vertical guides before the
    /// horizontal ones; the child gets the container's clip and render group.
    static void addToLayout(const Positioned& p, const Bounds& bounds, RenderGroup group, LayoutOp<K, Ctx>& op) {
        const OptionalSize w = op.liftToLayoutOp([&](Ctx& ctx) { return tesk::minWidth<K>(p.child, ctx); });
        const OptionalSize h = op.liftToLayoutOp([&](Ctx& ctx) { return tesk::minHeight<K>(p.child, ctx); });
        const auto [top, bottom] =
            container::adhere(container::verticalAnchorOf(p.placement), bounds.top, bounds.bottom, h, op);
        const auto [left, right] =
            container::adhere(container::horizontalAnchorOf(p.placement), bounds.left, bounds.right, w, op);
        tesk::addToLayout(p.child, withEdges(bounds, top, left, right, bottom), group, op);
    }
};
}  // namespace tesk
