#pragma once
// The root container of a screen's layout: the window's edges as guides, a control component and the
// content.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "TESK/Container.hpp"

namespace tesk::container {
/// The root of a screen's layout: the window's four edges as guides, a control component over
/// the whole window, and the content laid out over the whole window. Never a child itself.
template <class C, class K>
struct Window {
    std::int64_t width = 0;
    std::int64_t height = 0;
    /// Builds the control component from the right-edge and bottom-edge guides.
    std::function<K(GuideId right, GuideId bottom)> control;
    C content;
};
template <class C, class K>
[[nodiscard]] std::int64_t windowWidthOf(const Window<C, K>& w) {
    return w.width;
}
template <class C, class K>
[[nodiscard]] std::int64_t windowHeightOf(const Window<C, K>& w) {
    return w.height;
}
template <class C, class K>
[[nodiscard]] const std::function<K(GuideId, GuideId)>& windowControlOf(const Window<C, K>& w) {
    return w.control;
}
template <class C, class K>
[[nodiscard]] const C& windowContentOf(const Window<C, K>& w) {
    return w.content;
}

/// A Window of these values, a negative width or height replaced by 0. The component type is
/// what the control function returns.
template <class C, class Control>
[[nodiscard]] auto window(std::int64_t width, std::int64_t height, Control control, C content) {
    using K = std::decay_t<std::invoke_result_t<Control&, GuideId, GuideId>>;
    return Window<C, K>{std::max<std::int64_t>(width, 0), std::max<std::int64_t>(height, 0),
                        std::function<K(GuideId, GuideId)>(std::move(control)), std::move(content)};
}

/// Adds the edges top, left, right, bottom (on a fresh run guides 1 to 4), emits the control over
/// the whole window with no render group, then lays the content out over the same bounds.
template <class C, class K, class Ctx>
void makeLayoutOp(const Window<C, K>& w, LayoutOp<K, Ctx>& op) {
    const GuideId top = op.addGuideToLayout(Absolute{0});
    const GuideId left = op.addGuideToLayout(Absolute{0});
    const GuideId right = op.addGuideToLayout(Absolute{w.width});
    const GuideId bottom = op.addGuideToLayout(Absolute{w.height});
    const Bounds whole(top, left, right, bottom);
    op.emitComponentInfo(ComponentInfo<K>{whole, w.control(right, bottom), std::nullopt});
    tesk::addToLayout(w.content, whole, std::nullopt, op);
}

/// Lays the window out from the empty design and builds the layout; returns it with every
/// laid-out leaf, the control first.
template <class C, class K, class Ctx>
[[nodiscard]] std::pair<Layout, std::vector<ComponentInfo<K>>> layoutM(const Window<C, K>& w, Ctx& ctx) {
    auto [design, infos] = runLayoutOp<K>([&](LayoutOp<K, Ctx>& op) { makeLayoutOp(w, op); }, ctx);
    return {build(design), std::move(infos)};
}
}  // namespace tesk::container
