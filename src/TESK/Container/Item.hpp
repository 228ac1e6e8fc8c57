#pragma once
// A child container of any type in a list of children of mixed types.
#include <memory>
#include <type_traits>
#include <utility>

#include "TESK/Container.hpp"

namespace tesk::container {
/// A child container of any type, boxed with its container implementation, so that children of
/// different types can share one list. K and Ctx are the list's component type and context.
template <class K, class Ctx>
class Item {
public:
    template <class C>
        requires(!std::is_same_v<std::decay_t<C>, Item>)
    explicit Item(C child) : self_(std::make_shared<const Model<C>>(std::move(child))) {}

    [[nodiscard]] OptionalSize minWidth(Ctx& ctx) const { return self_->minWidth(ctx); }
    [[nodiscard]] OptionalSize minHeight(Ctx& ctx) const { return self_->minHeight(ctx); }
    void addToLayout(const Bounds& bounds, RenderGroup group, LayoutOp<K, Ctx>& op) const {
        self_->addToLayout(bounds, group, op);
    }

private:
    struct Concept {
        virtual ~Concept() = default;
        virtual OptionalSize minWidth(Ctx& ctx) const = 0;
        virtual OptionalSize minHeight(Ctx& ctx) const = 0;
        virtual void addToLayout(const Bounds& bounds, RenderGroup group, LayoutOp<K, Ctx>& op) const = 0;
    };
    template <class C>
    struct Model final : Concept {
        explicit Model(C c) : child(std::move(c)) {}
        OptionalSize minWidth(Ctx& ctx) const override { return tesk::minWidth<K>(child, ctx); }
        OptionalSize minHeight(Ctx& ctx) const override { return tesk::minHeight<K>(child, ctx); }
        void addToLayout(const Bounds& bounds, RenderGroup group, LayoutOp<K, Ctx>& op) const override {
            tesk::addToLayout(child, bounds, group, op);
        }
        C child;
    };
    std::shared_ptr<const Concept> self_;
};
}  // namespace tesk::container

namespace tesk {
/// An Item is a container: it answers through the child it boxes.
template <class K, class Ctx>
struct Container<container::Item<K, Ctx>, K, Ctx> {
    using Item = container::Item<K, Ctx>;
    static OptionalSize minWidth(const Item& item, Ctx& ctx) { return item.minWidth(ctx); }
    static OptionalSize minHeight(const Item& item, Ctx& ctx) { return item.minHeight(ctx); }
    static void addToLayout(const Item& item, const Bounds& bounds, RenderGroup group, LayoutOp<K, Ctx>& op) {
        item.addToLayout(bounds, group, op);
    }
};
}  // namespace tesk
