#pragma once
// The interface of every presenter component (four reactions, five products), the wrapper that keeps
// components of different types side by side in a layout, and the form of a component's interaction state
// that records whether the latest reaction moved it.
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <type_traits>
#include <utility>
#include <variant>

#include "Graphics/Renderable.hpp"
#include "Screens/Shared/Presenter/InputContext.hpp"
#include "Screens/Shared/Presenter/LayoutContext.hpp"
#include "TESK/Component.hpp"
#include "TESK/Layout.hpp"

namespace tavren::screens::shared::presenter {
/// The four message types one screen fixes for all of its components.
template <class ModelMessageT, class ModelRequestT, class ViewModelT, class PresenterOutputT>
struct ScreenTypes {
    /// What the model answers to each request.
    using ModelMessage = ModelMessageT;
    /// What the presenter asks of the model.
    using ModelRequest = ModelRequestT;
    /// A value one component offers and every component receives in the same frame.
    using ViewModel = ViewModelT;
    /// What a component asks of the presenter itself.
    using PresenterOutput = PresenterOutputT;
};

/// A change of the layout's guides, such as the window control's answer to a resize.
using LayoutAdjustment = std::function<tesk::Layout(const tesk::Layout&)>;

/// Base of every presenter component with behaviour of its own. A component hides the members it needs
/// and keeps these defaults for the rest: reactions change nothing, products offer nothing. Reactions change
/// only the component's own state; products only read it. A product may return its value directly, as an
/// optional, or std::nullopt; whatever converts to the screen's type.
struct Reactable {
    template <class Message>
    void reactWithModel(const Message&) {}
    void reactWithView(const InputContext&) {}
    template <class Update>
    void reactWithViewModel(const Update&) {}
    void reactWithLayout(const tesk::Layout&, const tesk::Bounds&) {}
    [[nodiscard]] std::nullopt_t productForModel() const { return std::nullopt; }
    [[nodiscard]] std::nullopt_t productForView() const { return std::nullopt; }
    [[nodiscard]] std::nullopt_t productForViewModel() const { return std::nullopt; }
    [[nodiscard]] std::nullopt_t productForPresenter() const { return std::nullopt; }
    [[nodiscard]] std::nullopt_t productForLayout() const { return std::nullopt; }
};

/// A component with behaviour of its own.
template <class T>
concept ReactiveComponent = std::derived_from<T, Reactable>;
/// A component that only draws itself: it never changes and offers its rendering every frame.
template <class T>
concept DrawnComponent = !ReactiveComponent<T> && graphics::Renderable<T>;

/// One component of a screen with its size queries and its reactive operations, so that components of
/// different types sit in one layout. Copies are independent; only the component value inside ever changes,
/// never the operations of its type. Its sizes are those of the component's tesk::Component implementation.
template <class S>
class Reactor {
public:
    using ModelMessage = typename S::ModelMessage;
    using ModelRequest = typename S::ModelRequest;
    using ViewModel = typename S::ViewModel;
    using PresenterOutput = typename S::PresenterOutput;

    template <class T>
    requires(ReactiveComponent<T> || DrawnComponent<T>) && (!std::same_as<T, Reactor>)explicit Reactor(T component)
        : self_(std::make_unique<Model<T>>(std::move(component))) {}
    Reactor(const Reactor& other) : self_(other.self_->clone()) {}
    Reactor& operator=(const Reactor& other) {
        if (this != &other) self_ = other.self_->clone();
        return *this;
    }
    Reactor(Reactor&&) noexcept = default;
    Reactor& operator=(Reactor&&) noexcept = default;
    ~Reactor() = default;

    void reactWithModel(const ModelMessage& message) { self_->reactWithModel(message); }
    void reactWithView(const InputContext& input) { self_->reactWithView(input); }
    void reactWithViewModel(const ViewModel& update) { self_->reactWithViewModel(update); }
    void reactWithLayout(const tesk::Layout& layout, const tesk::Bounds& bounds) {
        self_->reactWithLayout(layout, bounds);
    }
    [[nodiscard]] std::optional<ModelRequest> productForModel() const { return self_->productForModel(); }
    [[nodiscard]] std::optional<graphics::Rendering> productForView() const { return self_->productForView(); }
    [[nodiscard]] std::optional<ViewModel> productForViewModel() const { return self_->productForViewModel(); }
    [[nodiscard]] std::optional<PresenterOutput> productForPresenter() const { return self_->productForPresenter(); }
    [[nodiscard]] std::optional<LayoutAdjustment> productForLayout() const { return self_->productForLayout(); }
    /// The component's own size queries, in window units; none means no requirement.
    [[nodiscard]] tesk::OptionalSize requiredWidth(LayoutContext& context) const {
        return self_->requiredWidth(context);
    }
    [[nodiscard]] tesk::OptionalSize requiredHeight(LayoutContext& context) const {
        return self_->requiredHeight(context);
    }

private:
    struct Concept {
        virtual ~Concept() = default;
        [[nodiscard]] virtual std::unique_ptr<Concept> clone() const = 0;
        virtual void reactWithModel(const ModelMessage& message) = 0;
        virtual void reactWithView(const InputContext& input) = 0;
        virtual void reactWithViewModel(const ViewModel& update) = 0;
        virtual void reactWithLayout(const tesk::Layout& layout, const tesk::Bounds& bounds) = 0;
        [[nodiscard]] virtual std::optional<ModelRequest> productForModel() const = 0;
        [[nodiscard]] virtual std::optional<graphics::Rendering> productForView() const = 0;
        [[nodiscard]] virtual std::optional<ViewModel> productForViewModel() const = 0;
        [[nodiscard]] virtual std::optional<PresenterOutput> productForPresenter() const = 0;
        [[nodiscard]] virtual std::optional<LayoutAdjustment> productForLayout() const = 0;
        [[nodiscard]] virtual tesk::OptionalSize requiredWidth(LayoutContext& context) const = 0;
        [[nodiscard]] virtual tesk::OptionalSize requiredHeight(LayoutContext& context) const = 0;
    };
    template <class T>
    struct Model;

    std::unique_ptr<Concept> self_;
};

/// Hands the model's message to the component inside a reactor: the change for Context::addReactant.
template <class Message>
[[nodiscard]] auto mixInModel(Message message) {
    return [message = std::move(message)](auto& reactor) { reactor.reactWithModel(message); };
}

/// A component's interaction state after a reaction that did not move it.
template <class State>
struct Static {
    State state;
    friend bool operator==(const Static&, const Static&) = default;
};
/// A component's interaction state after a reaction that moved it (or announced a move) from one state to
/// another; the current state is the second.
template <class State>
struct Transitioning {
    State from;
    State to;
    friend bool operator==(const Transitioning&, const Transitioning&) = default;
};
/// An interaction state with what the latest reaction did to it. Products that stand for a change are
/// offered only while it is Transitioning, so the next reaction that leaves the state alone ends them.
template <class State>
using ReactorState = std::variant<Static<State>, Transitioning<State>>;

/// The state a component is in now: that of Static, the second of Transitioning.
template <class State>
[[nodiscard]] const State& currentStateOf(const ReactorState<State>& state) {
    if (const auto* still = std::get_if<Static<State>>(&state)) return still->state;
    return std::get<Transitioning<State>>(state).to;
}

/// Readable forms for test failures, e.g. "Transitioning{Enabled, Hovered}".
template <class State>
std::ostream& operator<<(std::ostream& out, const Static<State>& s) {
    return out << "Static{" << s.state << '}';
}
template <class State>
std::ostream& operator<<(std::ostream& out, const Transitioning<State>& t) {
    return out << "Transitioning{" << t.from << ", " << t.to << '}';
}
template <class State>
std::ostream& operator<<(std::ostream& out, const ReactorState<State>& state) {
    std::visit([&](const auto& alternative) { out << alternative; }, state);
    return out;
}

// ---- Implementation details ----

template <class S>
template <class T>
struct Reactor<S>::Model final : Concept {
    explicit Model(T component) : value(std::move(component)) {}

    [[nodiscard]] std::unique_ptr<Concept> clone() const override { return std::make_unique<Model>(value); }
    void reactWithModel(const ModelMessage& message) override {
        if constexpr (ReactiveComponent<T>) value.reactWithModel(message);
    }
    void reactWithView(const InputContext& input) override {
        if constexpr (ReactiveComponent<T>) value.reactWithView(input);
    }
    void reactWithViewModel(const ViewModel& update) override {
        if constexpr (ReactiveComponent<T>) value.reactWithViewModel(update);
    }
    void reactWithLayout(const tesk::Layout& layout, const tesk::Bounds& bounds) override {
        if constexpr (ReactiveComponent<T>) value.reactWithLayout(layout, bounds);
    }
    [[nodiscard]] std::optional<ModelRequest> productForModel() const override {
        if constexpr (ReactiveComponent<T>)
            return std::optional<ModelRequest>(value.productForModel());
        else
            return std::nullopt;
    }
    [[nodiscard]] std::optional<graphics::Rendering> productForView() const override {
        if constexpr (ReactiveComponent<T>)
            return std::optional<graphics::Rendering>(value.productForView());
        else
            return graphics::Rendering(value);
    }
    [[nodiscard]] std::optional<ViewModel> productForViewModel() const override {
        if constexpr (ReactiveComponent<T>)
            return std::optional<ViewModel>(value.productForViewModel());
        else
            return std::nullopt;
    }
    [[nodiscard]] std::optional<PresenterOutput> productForPresenter() const override {
        if constexpr (ReactiveComponent<T>)
            return std::optional<PresenterOutput>(value.productForPresenter());
        else
            return std::nullopt;
    }
    [[nodiscard]] std::optional<LayoutAdjustment> productForLayout() const override {
        if constexpr (ReactiveComponent<T>)
            return std::optional<LayoutAdjustment>(value.productForLayout());
        else
            return std::nullopt;
    }
    [[nodiscard]] tesk::OptionalSize requiredWidth(LayoutContext& context) const override {
        return tesk::requiredWidth<T, LayoutContext>(value, context);
    }
    [[nodiscard]] tesk::OptionalSize requiredHeight(LayoutContext& context) const override {
        return tesk::requiredHeight<T, LayoutContext>(value, context);
    }

    T value;
};
}  // namespace tavren::screens::shared::presenter

namespace tesk {
/// A reactor placed in a layout answers with its component's own sizes.
template <class S>
struct Component<tavren::screens::shared::presenter::Reactor<S>, tavren::screens::shared::presenter::LayoutContext> {
    using Reactor = tavren::screens::shared::presenter::Reactor<S>;
    using LayoutContext = tavren::screens::shared::presenter::LayoutContext;
    static OptionalSize requiredWidth(const Reactor& reactor, LayoutContext& context) {
        return reactor.requiredWidth(context);
    }
    static OptionalSize requiredHeight(const Reactor& reactor, LayoutContext& context) {
        return reactor.requiredHeight(context);
    }
};
}  // namespace tesk
