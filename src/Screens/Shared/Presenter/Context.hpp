#pragma once
// The state a running presenter keeps for the life of its screen: its laid-out components, the current
// layout and the input context, with the only operations by which the presenter reaches its components.
#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Primitive/Geometry.hpp"
#include "Screens/Shared/Messages.hpp"
#include "Screens/Shared/Presenter/InputContext.hpp"
#include "Screens/Shared/Presenter/Reactor.hpp"
#include "TESK/Component.hpp"
#include "TESK/Layout.hpp"

namespace tavren::screens::shared::presenter {
/// A presenter's laid-out components, in the order the layout emitted them: the order in which they react,
/// in which their products are listed and in which they are drawn. The number, order and bounds of the items
/// never change; the layout is never rebuilt, only its guides move.
template <class S>
class Context {
public:
    using Item = tesk::ComponentInfo<Reactor<S>>;

    /// The context of a finished layout and its items, with the default input context. No component reacts
    /// yet: each meets the input at the first integrateInput and the layout at the first renderViewOutput.
    Context(tesk::Layout layout, std::vector<Item> items);
    /// The same, from what the layout engine returns.
    explicit Context(std::pair<tesk::Layout, std::vector<Item>> laidOut);

    /// Folds the view's message into the input context, then every component, in item order, reacts to the
    /// new input context.
    void integrateInput(const ViewToPresenter& message);
    /// Applies the change to every component's reactor, in item order; input context and layout stay.
    template <std::invocable<Reactor<S>&> Change>
    void addReactant(Change&& change);
    /// The values select gives for the components, in item order, skipping those that give none.
    template <class Select>
    [[nodiscard]] auto getOutput(Select&& select) const;
    /// Makes the frame in three phases, each gathering every product before any reaction is applied:
    /// the layout adjustments on offer (the earliest item's applied last), then every component reacts to the
    /// new layout; the view-model updates on offer, then every component reacts to each, in producer order;
    /// last the drawings, each with its rectangles in this frame's layout.
    [[nodiscard]] DisplayContent renderViewOutput();

    [[nodiscard]] const InputContext& inputContextOf() const { return input_; }
    [[nodiscard]] const tesk::Layout& layoutOf() const { return layout_; }
    [[nodiscard]] const std::vector<Item>& itemsOf() const { return items_; }

private:
    std::vector<Item> items_;
    InputContext input_ = defaultInputContext;
    tesk::Layout layout_;
};

// ---- Implementation details ----

template <class S>
Context<S>::Context(tesk::Layout layout, std::vector<Item> items)
    : items_(std::move(items)), layout_(std::move(layout)) {}

template <class S>
Context<S>::Context(std::pair<tesk::Layout, std::vector<Item>> laidOut)
    : Context(std::move(laidOut.first), std::move(laidOut.second)) {}

template <class S>
void Context<S>::integrateInput(const ViewToPresenter& message) {
    input_ = trackInput(message, input_);
    for (Item& item : items_) item.component.reactWithView(input_);
}

template <class S>
template <std::invocable<Reactor<S>&> Change>
void Context<S>::addReactant(Change&& change) {
    for (Item& item : items_) change(item.component);
}

template <class S>
template <class Select>
auto Context<S>::getOutput(Select&& select) const {
    using Product = std::invoke_result_t<Select&, const Reactor<S>&>;
    std::vector<typename Product::value_type> values;
    for (const Item& item : items_)
        if (Product product = select(item.component)) values.push_back(std::move(*product));
    return values;
}

template <class S>
DisplayContent Context<S>::renderViewOutput() {
    // Layout: the adjustments come from the items as they stand when the frame begins.
    std::vector<LayoutAdjustment> adjustments;
    for (const Item& item : items_)
        if (auto adjustment = item.component.productForLayout()) adjustments.push_back(std::move(*adjustment));
    for (auto adjustment = adjustments.rbegin(); adjustment != adjustments.rend(); ++adjustment)
        layout_ = (*adjustment)(layout_);
    for (Item& item : items_) item.component.reactWithLayout(layout_, item.bounds);

    // View model: what a component offers is asked before any component has received this frame's updates.
    std::vector<typename S::ViewModel> updates;
    for (const Item& item : items_)
        if (auto update = item.component.productForViewModel()) updates.push_back(std::move(*update));
    for (const auto& update : updates)
        for (Item& item : items_) item.component.reactWithViewModel(update);

    DisplayContent content;
    for (const Item& item : items_)
        if (auto rendering = item.component.productForView())
            content.push_back(DrawItem{std::move(*rendering), primitive::makeBoundsRects(layout_, item.bounds)});
    return content;
}
}  // namespace tavren::screens::shared::presenter
