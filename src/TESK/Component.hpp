#pragma once
// What the layout engine lays out: a component's bounds as four guides, the laid-out leaves, and
// the sizes a component type may require.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <utility>

#include "TESK/Layout.hpp"

namespace tesk {
/// A render group, or none when no layered container encloses a leaf.
using RenderGroup = std::optional<std::int64_t>;
/// A minimum or required size in pixels, or none: absent means no minimum, unlike a present 0.
using OptionalSize = std::optional<std::int64_t>;

/// The box a container or component fills, as four guides, and the box that clips it, if any.
/// It names guides, not positions, so it stays valid when guides move.
struct Bounds {
    GuideId top = 0;
    GuideId left = 0;
    GuideId right = 0;
    GuideId bottom = 0;
    /// The clip chain's next link; null when nothing clips the box.
    std::shared_ptr<const Bounds> clip;

    Bounds() = default;
    Bounds(GuideId top, GuideId left, GuideId right, GuideId bottom, std::optional<Bounds> clip = std::nullopt);
    /// Compares the guides and, link by link, the whole clip chain.
    friend bool operator==(const Bounds& a, const Bounds& b);
};
[[nodiscard]] inline GuideId topOf(const Bounds& b) { return b.top; }
[[nodiscard]] inline GuideId leftOf(const Bounds& b) { return b.left; }
[[nodiscard]] inline GuideId rightOf(const Bounds& b) { return b.right; }
[[nodiscard]] inline GuideId bottomOf(const Bounds& b) { return b.bottom; }
/// The clipping box, or none.
[[nodiscard]] std::optional<Bounds> clippingOf(const Bounds& b);
/// The same clip with other guides.
[[nodiscard]] Bounds withEdges(const Bounds& b, GuideId top, GuideId left, GuideId right, GuideId bottom);
/// Readable form, e.g. "Bounds{1, 2, 3, 4, clip=Bounds{1, 2, 3, 4}}".
std::ostream& operator<<(std::ostream& out, const Bounds& bounds);

/// One laid-out leaf: its bounds, the component, its render group.
template <class K>
struct ComponentInfo {
    Bounds bounds;
    K component;
    RenderGroup renderGroup;
    friend bool operator==(const ComponentInfo&, const ComponentInfo&) = default;
};
template <class K>
[[nodiscard]] const Bounds& boundsOf(const ComponentInfo<K>& info) {
    return info.bounds;
}
template <class K>
[[nodiscard]] const K& componentOf(const ComponentInfo<K>& info) {
    return info.component;
}
template <class K>
[[nodiscard]] const RenderGroup& renderGroupOf(const ComponentInfo<K>& info) {
    return info.renderGroup;
}
/// Applies f to the component alone; bounds and render group stay.
template <class K, class F>
[[nodiscard]] auto mapComponent(F&& f, const ComponentInfo<K>& info) {
    using R = std::decay_t<decltype(f(info.component))>;
    return ComponentInfo<R>{info.bounds, std::forward<F>(f)(info.component), info.renderGroup};
}
template <class K>
std::ostream& operator<<(std::ostream& out, const ComponentInfo<K>& info) {
    out << "ComponentInfo{" << info.bounds << ", " << info.component << ", ";
    if (info.renderGroup) out << *info.renderGroup;
    else out << "none";
    return out << '}';
}

/// The sizes a leaf of type K requires in the caller's context Ctx. Specialise it for a component
/// type with size needs; this default answers none to both, with no effect on the context.
template <class K, class Ctx>
struct Component {
    static OptionalSize requiredWidth(const K&, Ctx&) { return std::nullopt; }
    static OptionalSize requiredHeight(const K&, Ctx&) { return std::nullopt; }
};
template <class K, class Ctx>
[[nodiscard]] OptionalSize requiredWidth(const K& component, Ctx& ctx) {
    return Component<K, Ctx>::requiredWidth(component, ctx);
}
template <class K, class Ctx>
[[nodiscard]] OptionalSize requiredHeight(const K& component, Ctx& ctx) {
    return Component<K, Ctx>::requiredHeight(component, ctx);
}
}  // namespace tesk
