#pragma once
// A container that packs its children in a row or a column, each at its minimum size.
#include <cstdint>
#include <vector>

#include "TESK/Container.hpp"
#include "TESK/Container/Config/Orientation.hpp"
#include "TESK/Container/Item.hpp"
#include "TESK/Internal/Util.hpp"

namespace tesk::container {
/// Children in a row (Horizontal, first leftmost) or a column (Vertical, first topmost), each at
/// its own minimum size, packed from the top-left corner with fixed gaps.
template <class K, class Ctx>
struct ArrayedM {
    std::int64_t horizontalSpacing = 0;  ///< pixels, the gap along x
    std::int64_t verticalSpacing = 0;    ///< pixels, the gap along y
    config::Orientation orientation = config::Orientation::Horizontal;
    std::vector<Item<K, Ctx>> items;
};
template <class K, class Ctx>
[[nodiscard]] std::int64_t horizontalSpacingOf(const ArrayedM<K, Ctx>& a) {
    return a.horizontalSpacing;
}
template <class K, class Ctx>
[[nodiscard]] std::int64_t verticalSpacingOf(const ArrayedM<K, Ctx>& a) {
    return a.verticalSpacing;
}
template <class K, class Ctx>
[[nodiscard]] config::Orientation arrayedOrientationOf(const ArrayedM<K, Ctx>& a) {
    return a.orientation;
}
template <class K, class Ctx>
[[nodiscard]] const std::vector<Item<K, Ctx>>& arrayedItemsOf(const ArrayedM<K, Ctx>& a) {
    return a.items;
}
}  // namespace tesk::container

namespace tesk {
template <class K, class Ctx>
struct Container<container::ArrayedM<K, Ctx>, K, Ctx> {
    using ArrayedM = container::ArrayedM<K, Ctx>;
    using Orientation = container::config::Orientation;

    /// Along the arrangement: the total of the present sizes plus a gap before each child and one
    /// after the last; across it: the largest plus a gap on each side. None when no child has one.
    static OptionalSize minWidth(const ArrayedM& a, Ctx& ctx) {
        std::vector<OptionalSize> sizes;
        for (const auto& item : a.items) sizes.push_back(item.minWidth(ctx));
        return combine(sizes, a.orientation == Orientation::Horizontal, a.horizontalSpacing);
    }
    static OptionalSize minHeight(const ArrayedM& a, Ctx& ctx) {
        std::vector<OptionalSize> sizes;
        for (const auto& item : a.items) sizes.push_back(item.minHeight(ctx));
        return combine(sizes, a.orientation == Orientation::Vertical, a.verticalSpacing);
    }

    /// The cross guide first (a gap from the leading side across the arrangement), then per child:
    /// its leading gap guide (none for a gap of 0), its right, its bottom, then the child itself.
    static void addToLayout(const ArrayedM& a, const Bounds& bounds, RenderGroup group, LayoutOp<K, Ctx>& op) {
        if (a.items.empty()) return;
        const bool row = a.orientation == Orientation::Horizontal;
        const GuideId cross = row ? op.addGuideToLayout(Relative{a.verticalSpacing, bounds.top, Coupling::Asymmetric})
                                  : op.addGuideToLayout(Relative{a.horizontalSpacing, bounds.left, Coupling::Asymmetric});
        const std::int64_t gap = row ? a.horizontalSpacing : a.verticalSpacing;
        GuideId previous = row ? bounds.left : bounds.top;
        for (const auto& item : a.items) {
            const std::int64_t w = op.liftToLayoutOp([&](Ctx& ctx) { return item.minWidth(ctx); }).value_or(0);
            const std::int64_t h = op.liftToLayoutOp([&](Ctx& ctx) { return item.minHeight(ctx); }).value_or(0);
            const GuideId leading =
                gap == 0 ? previous : op.addGuideToLayout(Relative{gap, previous, Coupling::Asymmetric});
            Bounds child;
            if (row) {
                const GuideId right = op.addGuideToLayout(Relative{w, leading, Coupling::Asymmetric});
                const GuideId bottom = op.addGuideToLayout(Relative{h, cross, Coupling::Asymmetric});
                child = withEdges(bounds, cross, leading, right, bottom);
                previous = right;
            } else {
                const GuideId right = op.addGuideToLayout(Relative{w, cross, Coupling::Asymmetric});
                const GuideId bottom = op.addGuideToLayout(Relative{h, leading, Coupling::Asymmetric});
                child = withEdges(bounds, leading, cross, right, bottom);
                previous = bottom;
            }
            item.addToLayout(child, group, op);
        }
    }

private:
    static OptionalSize combine(const std::vector<OptionalSize>& sizes, bool along, std::int64_t gap) {
        if (along) {
            const OptionalSize total = internal::getTotalSize(sizes);
            if (!total) return std::nullopt;
            return *total + (static_cast<std::int64_t>(sizes.size()) + 1) * gap;
        }
        const OptionalSize largest = internal::getMaxSize(sizes);
        if (!largest) return std::nullopt;
        return *largest + 2 * gap;
    }
};
}  // namespace tesk
