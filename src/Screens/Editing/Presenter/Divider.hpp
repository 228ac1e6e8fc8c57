#pragma once
// The draggable bar between two panes: a left press on it grabs it, every pointer motion asks the layout to
// move its guide so that the grabbed point stays under the pointer, and the release lets go.
#include <cstdint>
#include <optional>

#include "Primitive/Geometry.hpp"
#include "Screens/Editing/View/Divider.hpp"
#include "Screens/Shared/Presenter/InputContext.hpp"
#include "Screens/Shared/Presenter/Reactor.hpp"
#include "TESK/Container/Config/Orientation.hpp"
#include "TESK/Layout.hpp"

namespace tavren::screens::editing::presenter {
using tesk::container::config::Orientation;

class Divider : public shared::presenter::Reactable {
public:
    /// Idle, with no bounds until the first layout. A Horizontal bar lies across and moves along y, a Vertical
    /// one stands upright and moves along x; `guide` is the guide it moves.
    Divider(Orientation orientation, tesk::GuideId guide) : orientation_(orientation), guide_(guide) {}

    /// A left press inside the bar grabs it at the pointer's distance from its leading edge; a left release
    /// anywhere, or the pointer leaving the window, lets go; while grabbed, a motion asks for the shift that
    /// brings the grabbed point under the pointer, measured from where the bar is now, and any other message
    /// asks for a shift of 0.
    void reactWithView(const shared::presenter::InputContext& input);
    /// Takes the bar's rectangle from the layout, which has taken the pending shift: while grabbed, 0 is pending
    /// until the next message.
    void reactWithLayout(const tesk::Layout& layout, const tesk::Bounds& bounds);

    /// The bar, the same whether grabbed or not.
    [[nodiscard]] view::Divider productForView() const { return view::Divider{}; }
    /// While grabbed, the move of the guide by the pending shift (0 included), which the layout's own constraints
    /// may limit; nothing while idle.
    [[nodiscard]] std::optional<shared::presenter::LayoutAdjustment> productForLayout() const;

    [[nodiscard]] const primitive::Rectangle& dividerBoundsOf() const { return bounds_; }
    /// The pointer's distance from the bar's leading edge where it was grabbed; none while idle.
    [[nodiscard]] std::optional<std::int64_t> grabOffsetOf() const { return grabOffset_; }
    /// The shift of the guide asked for in this frame, in pixels; none while idle.
    [[nodiscard]] std::optional<std::int64_t> pendingShiftOf() const { return pendingShift_; }
    [[nodiscard]] Orientation dividerOrientationOf() const { return orientation_; }
    [[nodiscard]] tesk::GuideId dividerGuideOf() const { return guide_; }

private:
    primitive::Rectangle bounds_ = primitive::zeroRect;
    std::optional<std::int64_t> grabOffset_;
    std::optional<std::int64_t> pendingShift_;
    Orientation orientation_;
    tesk::GuideId guide_;
};

/// The bar factory of a movable split: the divider for the orientation and guide the layout supplies, in a
/// reactor of the screen's types.
template <class ScreenTypes>
[[nodiscard]] shared::presenter::Reactor<ScreenTypes> makeDividerReactor(Orientation orientation,
                                                                         tesk::GuideId guide) {
    return shared::presenter::Reactor<ScreenTypes>(Divider(orientation, guide));
}
}  // namespace tavren::screens::editing::presenter
