#pragma once
// A container that splits its space in two along an axis: a sized part and the rest, optionally with
// a draggable bar between them.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "TESK/Container.hpp"
#include "TESK/Container/Config/Orientation.hpp"

namespace tesk::container {
/// The side of the space that holds the sized part.
enum class SizedSide { SizedTop, SizedLeft, SizedRight, SizedBottom };
std::ostream& operator<<(std::ostream& out, SizedSide side);

/// A draggable bar between the two parts: built from the division's orientation and the divider
/// guide, which the bar moves when dragged.
template <class K>
struct Dynamic {
    std::function<K(config::Orientation, GuideId)> makeBar;
    std::int64_t barThickness = 0;  ///< pixels along the division axis
};
template <class K>
[[nodiscard]] const std::function<K(config::Orientation, GuideId)>& makeBarOf(const Dynamic<K>& d) {
    return d.makeBar;
}
template <class K>
[[nodiscard]] std::int64_t barThicknessOf(const Dynamic<K>& d) {
    return d.barThickness;
}
/// No bar; the split only follows the parent's sized-side edge.
struct Static {
    friend bool operator==(const Static&, const Static&) = default;
};
template <class K>
using DividerMode = std::variant<Dynamic<K>, Static>;

/// The Dynamic mode with a negative thickness replaced by 0; the component type is what makeBar
/// returns.
template <class MakeBar>
[[nodiscard]] auto dynamic(MakeBar makeBar, std::int64_t thickness) {
    using K = std::decay_t<std::invoke_result_t<MakeBar&, config::Orientation, GuideId>>;
    return Dynamic<K>{std::function<K(config::Orientation, GuideId)>(std::move(makeBar)),
                      std::max<std::int64_t>(thickness, 0)};
}

/// Splits its space along one axis into a sized part on one side and the rest on the other,
/// optionally with a draggable bar between them.
template <class S, class R, class K>
struct Divided {
    SizedSide sizedSide = SizedSide::SizedTop;
    std::optional<std::int64_t> sizedExtent;  ///< pixels; none: the sized child's own minimum
    DividerMode<K> dividerMode = Static{};
    S sizedChild;
    R restChild;
};
template <class S, class R, class K>
[[nodiscard]] SizedSide sizedSideOf(const Divided<S, R, K>& d) {
    return d.sizedSide;
}
template <class S, class R, class K>
[[nodiscard]] const std::optional<std::int64_t>& sizedExtentOf(const Divided<S, R, K>& d) {
    return d.sizedExtent;
}
template <class S, class R, class K>
[[nodiscard]] const DividerMode<K>& dividerModeOf(const Divided<S, R, K>& d) {
    return d.dividerMode;
}
template <class S, class R, class K>
[[nodiscard]] const S& sizedChildOf(const Divided<S, R, K>& d) {
    return d.sizedChild;
}
template <class S, class R, class K>
[[nodiscard]] const R& restChildOf(const Divided<S, R, K>& d) {
    return d.restChild;
}

/// The geometry of one side: which edges the parts take from the parent and which way is inward.
struct DivisionConfig {
    Bounds (*restEdgeSetter)(GuideId, const Bounds&);  ///< the rest part's edge facing the divider
    GuideId (*restSideEdge)(const Bounds&);            ///< the parent's edge on the rest side
    Bounds (*sizedEdgeSetter)(GuideId, const Bounds&); ///< the sized part's edge facing the divider
    GuideId (*sizedSideEdge)(const Bounds&);           ///< the parent's edge on the sized side
    std::int64_t direction;                            ///< +1 inward toward larger coordinates, else -1
    config::Orientation orientation;                   ///< Horizontal when the parts are stacked
};
[[nodiscard]] const DivisionConfig& divisionConfigOf(SizedSide side);

/// Lays the division out: the divider guide D at the extent from the sized-side edge, the sized
/// child, then (Dynamic) the bar edge E linked both ways to D, the bar, a constraint keeping E
/// inside on the rest side and one keeping D inside on the sized side; then the rest child.
template <class S, class R, class K, class Ctx>
void makeDivided(const Divided<S, R, K>& divided, const Bounds& bounds, RenderGroup group,
                 const DivisionConfig& division, LayoutOp<K, Ctx>& op) {
    const bool stacked = division.orientation == config::Orientation::Horizontal;
    const OptionalSize minimum = op.liftToLayoutOp([&](Ctx& ctx) {
        return stacked ? tesk::minHeight<K>(divided.sizedChild, ctx) : tesk::minWidth<K>(divided.sizedChild, ctx);
    });
    const std::int64_t extent = divided.sizedExtent ? *divided.sizedExtent : minimum.value_or(0);
    const std::int64_t d = division.direction;
    const GuideId divider =
        op.addGuideToLayout(Relative{d * extent, division.sizedSideEdge(bounds), Coupling::Asymmetric});
    tesk::addToLayout(divided.sizedChild, division.sizedEdgeSetter(divider, bounds), group, op);
    GuideId restStart = divider;
    if (const auto* bar = std::get_if<Dynamic<K>>(&divided.dividerMode)) {
        const GuideId barEdge = op.addGuideToLayout(Relative{d * bar->barThickness, divider, Coupling::Symmetric});
        const Bounds barBounds = division.sizedEdgeSetter(barEdge, division.restEdgeSetter(divider, bounds));
        op.emitComponentInfo(ComponentInfo<K>{barBounds, bar->makeBar(division.orientation, divider), group});
        const GuideId restSide = division.restSideEdge(bounds);
        const GuideId sizedSide = division.sizedSideEdge(bounds);
        if (d == 1) {
            op.addGuideConstraintToLayout(LTE{barEdge, restSide});
            op.addGuideConstraintToLayout(GTE{divider, sizedSide});
        } else {
            op.addGuideConstraintToLayout(GTE{barEdge, restSide});
            op.addGuideConstraintToLayout(LTE{divider, sizedSide});
        }
        restStart = barEdge;
    }
    tesk::addToLayout(divided.restChild, division.restEdgeSetter(restStart, bounds), group, op);
}
}  // namespace tesk::container

namespace tesk {
template <class S, class R, class K, class Ctx>
struct Container<container::Divided<S, R, K>, K, Ctx> {
    using Divided = container::Divided<S, R, K>;
    using SizedSide = container::SizedSide;

    static OptionalSize minWidth(const Divided& d, Ctx& ctx) {
        const OptionalSize answer = tesk::minWidth<K>(d.sizedChild, ctx);
        const bool along = d.sizedSide == SizedSide::SizedLeft || d.sizedSide == SizedSide::SizedRight;
        return along ? alongAxis(d, answer) : answer;
    }
    static OptionalSize minHeight(const Divided& d, Ctx& ctx) {
        const OptionalSize answer = tesk::minHeight<K>(d.sizedChild, ctx);
        const bool along = d.sizedSide == SizedSide::SizedTop || d.sizedSide == SizedSide::SizedBottom;
        return along ? alongAxis(d, answer) : answer;
    }
    static void addToLayout(const Divided& d, const Bounds& bounds, RenderGroup group, LayoutOp<K, Ctx>& op) {
        container::makeDivided(d, bounds, group, container::divisionConfigOf(d.sizedSide), op);
    }

private:
    /// Only the sized part counts: its explicit extent or its child's minimum, plus a bar's
    /// thickness; the rest child's minimum never enters.
    static OptionalSize alongAxis(const Divided& d, OptionalSize sizedAnswer) {
        const auto* bar = std::get_if<container::Dynamic<K>>(&d.dividerMode);
        const OptionalSize sized = d.sizedExtent ? d.sizedExtent : sizedAnswer;
        if (!bar) return sized;
        return sized.value_or(0) + bar->barThickness;
    }
};
}  // namespace tesk
