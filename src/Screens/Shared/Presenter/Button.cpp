#include "Screens/Shared/Presenter/Button.hpp"

namespace tavren::screens::shared::presenter {
namespace {
bool isLeftButton(const ViewToPresenter& message, InputState state) {
    const auto* interactivity = std::get_if<fromview::Interactivity>(&message);
    const auto* mouse = interactivity ? std::get_if<Mouse>(&interactivity->input) : nullptr;
    const auto* button = mouse ? std::get_if<shared::Button>(&mouse->input) : nullptr;
    return button && button->state == state && button->button == MouseButton::LeftButton;
}
}  // namespace

ReactorState<ButtonState> buttonViewReaction(ButtonState current, const Rectangle& bounds, const InputContext& input) {
    using T = Transitioning<ButtonState>;
    if (!primitive::contains(bounds, input.mouseState.mousePosition)) {
        if (current == ButtonState::Disabled) return Static<ButtonState>{current};
        return T{current, ButtonState::Enabled};
    }
    switch (current) {
        case ButtonState::Enabled: return T{current, ButtonState::Hovered};
        case ButtonState::Hovered:
            if (isLeftButton(input.lastInput, InputState::Down)) return T{current, ButtonState::Pressed};
            break;
        case ButtonState::Pressed:
            if (isLeftButton(input.lastInput, InputState::Up)) return T{current, ButtonState::Hovered};
            break;
        case ButtonState::Disabled: break;
    }
    return Static<ButtonState>{current};
}
}  // namespace tavren::screens::shared::presenter
