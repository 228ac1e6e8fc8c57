#include "Screens/Editing/Presenter/Divider.hpp"

#include <variant>


namespace tavren::screens::editing::presenter {
namespace {
// The left button's event in a message, if it is one.
std::optional<shared::InputState> leftButtonEventOf(const shared::ViewToPresenter& message) {
    const auto* interactivity = std::get_if<shared::fromview::Interactivity>(&message);
    if (!interactivity) return std::nullopt;
    const auto* mouse = std::get_if<shared::Mouse>(&interactivity->input);
    if (!mouse) return std::nullopt;
    const auto* button = std::get_if<shared::Button>(&mouse->input);
    if (!button || button->button != shared::MouseButton::LeftButton) return std::nullopt;
    return button->state;
}

bool isMotion(const shared::ViewToPresenter& message) {
    const auto* interactivity = std::get_if<shared::fromview::Interactivity>(&message);
    if (!interactivity) return false;
    const auto* mouse = std::get_if<shared::Mouse>(&interactivity->input);
    return mouse && std::holds_alternative<shared::Position>(mouse->input);
}
}  // namespace

void Divider::reactWithView(const shared::presenter::InputContext& input) {
    const shared::ViewToPresenter& message = lastInputOf(input);
    const auto& position = mousePositionOf(mouseStateOf(input));
    const auto left = leftButtonEventOf(message);
    const bool horizontal = orientation_ == Orientation::Horizontal;
    const std::int64_t edge = horizontal ? bounds_.coordinates.y : bounds_.coordinates.x;
    if (left == shared::InputState::Down && primitive::contains(bounds_, position)) {
        grabOffset_ = (horizontal ? position->y : position->x) - edge;
        pendingShift_ = 0;
    } else if (left == shared::InputState::Up || !position) {
        grabOffset_.reset();
        pendingShift_.reset();
    } else if (isMotion(message)) {
        if (grabOffset_) pendingShift_ = (horizontal ? position->y : position->x) - (edge + *grabOffset_);
    } else if (pendingShift_) {
        pendingShift_ = 0;
    }
}

void Divider::reactWithLayout(const tesk::Layout& layout, const tesk::Bounds& bounds) {
    bounds_ = primitive::makeBoundsRect(layout, bounds);
}

std::optional<shared::presenter::LayoutAdjustment> Divider::productForLayout() const {
    if (!pendingShift_) return std::nullopt;
    return [guide = guide_, shift = *pendingShift_](const tesk::Layout& layout) {
        return tesk::reactToChanges({{guide, shift}}, layout);
    };
}
}  // namespace tavren::screens::editing::presenter
