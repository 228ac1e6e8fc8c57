#pragma once
// The clickable icon of a presenter: enabled, hovered and pressed as the pointer and the left button move
// over it, disabled by the model; a left press released over it fires its triggers once.
#include <functional>
#include <optional>
#include <utility>

#include "Graphics/Renderable.hpp"
#include "Primitive/Geometry.hpp"
#include "Screens/Shared/Presenter/InputContext.hpp"
#include "Screens/Shared/Presenter/LayoutContext.hpp"
#include "Screens/Shared/Presenter/Reactor.hpp"
#include "Screens/Shared/View/ButtonIcon.hpp"
#include "TESK/Component.hpp"

namespace tavren::screens::shared::presenter {
using view::ButtonIcon;
using view::ButtonState;

/// The state after a view message, from the current state, the button's rectangle and the input context
/// (the pointer position it tracks and its latest message). The pointer is inside when its position is known
/// and x0 <= x < x0 + w, y0 <= y < y0 + h. Disabled stays Static; outside, every other state moves to
/// Enabled; inside, Enabled moves to Hovered, Hovered to Pressed on a left press, Pressed to Hovered on a left
/// release; anything else stays Static.
[[nodiscard]] ReactorState<ButtonState> buttonViewReaction(ButtonState current, const Rectangle& bounds,
                                                           const InputContext& input);

/// The usual enabler from a question about the model's message: false disables the button from any state;
/// true enables a disabled button and leaves any other state alone (no answer).
template <class Predicate>
[[nodiscard]] auto enableOn(Predicate predicate) {
    return [predicate = std::move(predicate)](ButtonState current, const auto& message) -> std::optional<ButtonState> {
        if (!predicate(message)) return ButtonState::Disabled;
        if (current == ButtonState::Disabled) return ButtonState::Enabled;
        return std::nullopt;
    };
}

/// The trigger that never fires.
struct NoReaction {
    [[nodiscard]] std::nullopt_t operator()(ButtonState, ButtonState) const { return std::nullopt; }
};
inline constexpr NoReaction noReaction{};

/// A clickable icon, generic over the model's message (read by its enabler), the model request and the
/// presenter action its triggers offer. Its triggers are asked only while its state is Transitioning, so a
/// presenter collecting products once per view message sees each click once.
template <class ModelMessage, class ModelRequest, class PresenterAction>
class Button : public Reactable {
public:
    /// The icon drawn for a look; the Disabled one also gives the button's size.
    using Icon = std::function<ButtonIcon(ButtonState)>;
    /// Asked on every model message with the current state; an answer becomes the new state.
    using Enabler = std::function<std::optional<ButtonState>(ButtonState, const ModelMessage&)>;
    /// Asked with (old, new) while the state is Transitioning.
    using ModelTrigger = std::function<std::optional<ModelRequest>(ButtonState, ButtonState)>;
    using PresenterTrigger = std::function<std::optional<PresenterAction>(ButtonState, ButtonState)>;

    Button(Rectangle bounds, Icon icon, ReactorState<ButtonState> state, Enabler enabler, ModelTrigger modelTrigger,
           PresenterTrigger presenterTrigger)
        : bounds_(bounds),
          icon_(std::move(icon)),
          state_(std::move(state)),
          enabler_(std::move(enabler)),
          modelTrigger_(std::move(modelTrigger)),
          presenterTrigger_(std::move(presenterTrigger)) {}

    /// An answer of the enabler s' makes the state Transitioning(current, s'), even when s' is the current
    /// state; no answer leaves the button exactly as it was.
    void reactWithModel(const ModelMessage& message) {
        const ButtonState current = currentStateOf(state_);
        if (const auto next = enabler_(current, message)) state_ = Transitioning<ButtonState>{current, *next};
    }
    void reactWithView(const InputContext& input) {
        state_ = buttonViewReaction(currentStateOf(state_), bounds_, input);
    }
    /// The pointer test follows the bounds' guides as they move.
    void reactWithLayout(const tesk::Layout& layout, const tesk::Bounds& bounds) {
        bounds_ = primitive::makeBoundsRect(layout, bounds);
    }
    [[nodiscard]] std::optional<ModelRequest> productForModel() const { return fire(modelTrigger_); }
    [[nodiscard]] graphics::Rendering productForView() const { return icon_(currentStateOf(state_)); }
    [[nodiscard]] std::optional<PresenterAction> productForPresenter() const { return fire(presenterTrigger_); }

    /// The rectangle of the pointer test, in window units.
    [[nodiscard]] const Rectangle& buttonBoundsOf() const { return bounds_; }
    [[nodiscard]] const ReactorState<ButtonState>& buttonStateOf() const { return state_; }
    [[nodiscard]] ButtonIcon iconOf(ButtonState state) const { return icon_(state); }

private:
    template <class Trigger>
    [[nodiscard]] auto fire(const Trigger& trigger) const
        -> std::invoke_result_t<const Trigger&, ButtonState, ButtonState> {
        if (const auto* change = std::get_if<Transitioning<ButtonState>>(&state_))
            return trigger(change->from, change->to);
        return std::nullopt;
    }

    Rectangle bounds_;
    Icon icon_;
    ReactorState<ButtonState> state_;
    Enabler enabler_;
    ModelTrigger modelTrigger_;
    PresenterTrigger presenterTrigger_;
};
}  // namespace tavren::screens::shared::presenter

namespace tesk {
/// A button is one frame of its Disabled icon: a quarter of the image's width by its height.
template <class ModelMessage, class ModelRequest, class PresenterAction>
struct Component<tavren::screens::shared::presenter::Button<ModelMessage, ModelRequest, PresenterAction>,
                 tavren::screens::shared::presenter::LayoutContext> {
    using Button = tavren::screens::shared::presenter::Button<ModelMessage, ModelRequest, PresenterAction>;
    using LayoutContext = tavren::screens::shared::presenter::LayoutContext;
    static OptionalSize requiredWidth(const Button& button, LayoutContext& context) {
        return size(button, context).width;
    }
    static OptionalSize requiredHeight(const Button& button, LayoutContext& context) {
        return size(button, context).height;
    }

private:
    static tavren::primitive::Dimensions size(const Button& button, LayoutContext& context) {
        using tavren::screens::shared::view::ButtonState;
        return tavren::screens::shared::view::buttonIconSize(context.textures,
                                                             button.iconOf(ButtonState::Disabled).iconName);
    }
};
}  // namespace tesk
