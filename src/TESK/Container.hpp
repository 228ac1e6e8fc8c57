#pragma once
// The container interface: how any container type reports its minimum size and adds itself and its
// children to a layout run.
#include <type_traits>

#include "TESK/Component.hpp"
#include "TESK/LayoutOp.hpp"

namespace tesk {
/// How a container of type C lays out components of type K in the caller's context Ctx:
///   static OptionalSize minWidth(const C&, Ctx&);   // the least width it needs, or none
///   static OptionalSize minHeight(const C&, Ctx&);
///   static void addToLayout(const C&, const Bounds&, RenderGroup, LayoutOp<K, Ctx>&);
/// Each container type specialises it. This primary template is the leaf: a component is a
/// container of itself, sized by its Component implementation, and emits exactly one
/// ComponentInfo of the bounds and render group it is given, touching nothing else.
template <class C, class K, class Ctx>
struct Container {
    static_assert(std::is_same_v<C, K>, "a type that is not a container must be the component type itself");
    static OptionalSize minWidth(const C& component, Ctx& ctx) { return requiredWidth(component, ctx); }
    static OptionalSize minHeight(const C& component, Ctx& ctx) { return requiredHeight(component, ctx); }
    static void addToLayout(const C& component, const Bounds& bounds, RenderGroup group, LayoutOp<K, Ctx>& op) {
        op.emitComponentInfo(ComponentInfo<K>{bounds, component, group});
    }
};

/// The container's minimum width in pixels for component type K, or none.
template <class K, class C, class Ctx>
[[nodiscard]] OptionalSize minWidth(const C& container, Ctx& ctx) {
    return Container<C, K, Ctx>::minWidth(container, ctx);
}
/// The container's minimum height in pixels for component type K, or none.
template <class K, class C, class Ctx>
[[nodiscard]] OptionalSize minHeight(const C& container, Ctx& ctx) {
    return Container<C, K, Ctx>::minHeight(container, ctx);
}
/// Adds the container's guides and constraints to the run and emits its leaves, in order.
template <class C, class K, class Ctx>
void addToLayout(const C& container, const Bounds& bounds, RenderGroup group, LayoutOp<K, Ctx>& op) {
    Container<C, K, Ctx>::addToLayout(container, bounds, group, op);
}
}  // namespace tesk
