#pragma once
// A container that keeps its child's minimum size out of the reckoning of the containers around it.
#include <optional>
#include <utility>

#include "TESK/Container.hpp"
#include "TESK/Container/Config/Orientation.hpp"

namespace tesk::container {
/// Keeps one child's minimum size out of the reckoning of the containers around it, on the
/// withheld axes (none given: both; Horizontal: the width; Vertical: the height). Laid out, the
/// child gets a box of its own minimum size at the top-left corner of the bounds.
template <class C>
struct Unreckoned {
    std::optional<config::Orientation> orientation;
    C child;
};
template <class C>
[[nodiscard]] const std::optional<config::Orientation>& unreckonedOrientationOf(const Unreckoned<C>& u) {
    return u.orientation;
}
template <class C>
[[nodiscard]] const C& unreckonedChildOf(const Unreckoned<C>& u) {
    return u.child;
}
/// The child with its width withheld.
template <class C>
[[nodiscard]] Unreckoned<C> unreckonedHoriz(C child) {
    return Unreckoned<C>{config::Orientation::Horizontal, std::move(child)};
}
}  // namespace tesk::container

namespace tesk {
template <class C, class K, class Ctx>
struct Container<container::Unreckoned<C>, K, Ctx> {
    using Unreckoned = container::Unreckoned<C>;
    using Orientation = container::config::Orientation;
    static OptionalSize minWidth(const Unreckoned& u, Ctx& ctx) {
        if (u.orientation != Orientation::Vertical) return std::nullopt;
        return tesk::minWidth<K>(u.child, ctx);
    }
    static OptionalSize minHeight(const Unreckoned& u, Ctx& ctx) {
        if (u.orientation != Orientation::Horizontal) return std::nullopt;
        return tesk::minHeight<K>(u.child, ctx);
    }
    /// Whatever the orientation: the child's right edge at its width from the left guide, then its
    /// bottom edge at its height from the top guide; the given right and bottom are not read.
    static void addToLayout(const Unreckoned& u, const Bounds& bounds, RenderGroup group, LayoutOp<K, Ctx>& op) {
        const OptionalSize w = op.liftToLayoutOp([&](Ctx& ctx) { return tesk::minWidth<K>(u.child, ctx); });
        const OptionalSize h = op.liftToLayoutOp([&](Ctx& ctx) { return tesk::minHeight<K>(u.child, ctx); });
        const GuideId right = op.addGuideToLayout(Relative{w.value_or(0), bounds.left, Coupling::Asymmetric});
        const GuideId bottom = op.addGuideToLayout(Relative{h.value_or(0), bounds.top, Coupling::Asymmetric});
        tesk::addToLayout(u.child, withEdges(bounds, bounds.top, bounds.left, right, bottom), group, op);
    }
};
}  // namespace tesk
