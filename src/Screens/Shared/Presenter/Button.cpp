/*
 * Computes the state a button moves to on one view message, which reactWithView stores. Outside
 * its bounds, a button that is not disabled is reported as Transitioning to Enabled even when it
 * is already Enabled, so its triggers are asked with (Enabled, Enabled) on each such message.
 * Inside, only an actual change is Transitioning.
 */
#include "Screens/Shared/Presenter/Button.hpp"

namespace tavren::screens::shared::presenter {
ReactorState<ButtonState> buttonViewReaction(ButtonState current, const Rectangle& bounds, const InputContext& input) {
    using T = Transitioning<ButtonState>;
    if (!primitive::contains(bounds, input.mouseState.mousePosition)) {
        if (current == ButtonState::Disabled) return Static<ButtonState>{current};
        return T{current, ButtonState::Enabled};
    }
    switch (current) {
        case ButtonState::Enabled: return T{current, ButtonState::Hovered};
        case ButtonState::Hovered:
            if (leftButtonEventOf(input.lastInput) == InputState::Down) return T{current, ButtonState::Pressed};
            break;
        case ButtonState::Pressed:
            if (leftButtonEventOf(input.lastInput) == InputState::Up) return T{current, ButtonState::Hovered};
            break;
        case ButtonState::Disabled: break;
    }
    return Static<ButtonState>{current};
}
}  // namespace tavren::screens::shared::presenter
