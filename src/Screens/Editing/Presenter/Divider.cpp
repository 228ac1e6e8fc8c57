#include "Screens/Editing/Presenter/Divider.hpp"

namespace tavren::screens::editing::presenter {
using shared::presenter::InputClass;

void Divider::reactWithView(const shared::presenter::InputContext& input) {
    const InputClass inputClass = shared::presenter::inputClassOf(lastInputOf(input));
    const auto& position = mousePositionOf(mouseStateOf(input));
    const bool horizontal = orientation_ == Orientation::Horizontal;
    const std::int64_t edge = horizontal ? bounds_.coordinates.y : bounds_.coordinates.x;
    if (inputClass == InputClass::LeftButtonDown && primitive::contains(bounds_, position)) {
        grabOffset_ = (horizontal ? position->y : position->x) - edge;
        pendingShift_ = 0;
    } else if (inputClass == InputClass::LeftButtonUp || !position) {
        grabOffset_.reset();
        pendingShift_.reset();
    } else if (inputClass == InputClass::PointerMotion) {
        if (grabOffset_) pendingShift_ = (horizontal ? position->y : position->x) - (edge + *grabOffset_);
    } else if (pendingShift_) {
        pendingShift_ = 0;
    }
}

void Divider::reactWithLayout(const tesk::Layout& layout, const tesk::Bounds& bounds) {
    bounds_ = primitive::makeBoundsRect(layout, bounds);
    // The layout has taken the shift: the grabbed point is under the pointer, or as near as the layout lets it
    // come. A frame made again before the next message (the one behind a box, then the one after it) asks for
    // no second move.
    if (pendingShift_) pendingShift_ = 0;
}

std::optional<shared::presenter::LayoutAdjustment> Divider::productForLayout() const {
    if (!pendingShift_) return std::nullopt;
    return [guide = guide_, shift = *pendingShift_](const tesk::Layout& layout) {
        return tesk::reactToChanges({{guide, shift}}, layout);
    };
}
}  // namespace tavren::screens::editing::presenter
