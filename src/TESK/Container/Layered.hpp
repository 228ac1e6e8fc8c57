#pragma once
// A container that lays its children over one another on its whole area.
#include <utility>
#include <vector>

#include "TESK/Container.hpp"
#include "TESK/Container/Item.hpp"
#include "TESK/Internal/Util.hpp"

namespace tesk::container {
/// Children laid over one another on the container's whole area, all in one render group.
template <class K, class Ctx>
struct LayeredM {
    std::vector<Item<K, Ctx>> items;
};
template <class K, class Ctx>
[[nodiscard]] const std::vector<Item<K, Ctx>>& layeredItemsOf(const LayeredM<K, Ctx>& l) {
    return l.items;
}
}  // namespace tesk::container

namespace tesk {
template <class K, class Ctx>
struct Container<container::LayeredM<K, Ctx>, K, Ctx> {
    using LayeredM = container::LayeredM<K, Ctx>;
    /// The largest of the children's minimum widths; every child is asked, in order.
    static OptionalSize minWidth(const LayeredM& l, Ctx& ctx) {
        std::vector<OptionalSize> sizes;
        for (const auto& item : l.items) sizes.push_back(item.minWidth(ctx));
        return internal::getMaxSize(sizes);
    }
    static OptionalSize minHeight(const LayeredM& l, Ctx& ctx) {
        std::vector<OptionalSize> sizes;
        for (const auto& item : l.items) sizes.push_back(item.minHeight(ctx));
        return internal::getMaxSize(sizes);
    }
    /// Given no render group it takes the run's next one, even with no children; every child gets
    /// the same bounds and that group.
    static void addToLayout(const LayeredM& l, const Bounds& bounds, RenderGroup group, LayoutOp<K, Ctx>& op) {
        const std::int64_t shared = group ? *group : op.nextRenderGroup();
        for (const auto& item : l.items) item.addToLayout(bounds, shared, op);
    }
};
}  // namespace tesk
