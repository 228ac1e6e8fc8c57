#pragma once
// A container that clips what its child places to its own bounds.
#include <memory>

#include "TESK/Container.hpp"

namespace tesk::container {
/// Clips everything one child places to the wrapper's own bounds.
template <class C>
struct Clipped {
    C child;
};
template <class C>
[[nodiscard]] const C& clippedChildOf(const Clipped<C>& c) {
    return c.child;
}
}  // namespace tesk::container

namespace tesk {
template <class C, class K, class Ctx>
struct Container<container::Clipped<C>, K, Ctx> {
    using Clipped = container::Clipped<C>;
    static OptionalSize minWidth(const Clipped& c, Ctx& ctx) { return tesk::minWidth<K>(c.child, ctx); }
    static OptionalSize minHeight(const Clipped& c, Ctx& ctx) { return tesk::minHeight<K>(c.child, ctx); }
    /// The child fills the same guides, clipped to the wrapper's bounds; those keep their own clip,
    /// so an outer clip stays one link further down the chain.
    static void addToLayout(const Clipped& c, const Bounds& bounds, RenderGroup group, LayoutOp<K, Ctx>& op) {
        Bounds inner = bounds;
        inner.clip = std::make_shared<const Bounds>(bounds);
        tesk::addToLayout(c.child, inner, group, op);
    }
};
}  // namespace tesk
