#pragma once
// How anything drawable is drawn: a render context built once per frame, and `Rendering`, a drawable
// value of any type paired with its drawing operation so that mixed values share one sequence.
#include <concepts>
#include <memory>
#include <typeinfo>
#include <utility>

#include "Config/Style.hpp"
#include "Graphics/Canvas.hpp"

namespace tavren::graphics {
/// What a drawing operation may use: the canvas of the frame and the style in force.
struct RenderContext {
    Canvas& canvas;
    const config::Style& style;
};

/// A type is renderable when a free `render(context, value, bounds)` draws it into the bounds.
template <class T>
concept Renderable = requires(const RenderContext& context, const T& value, const Rectangle& bounds) {
    render(context, value, bounds);
};

/// A drawable value of any renderable type with its operation. Copies share the value. Two renderings are
/// equal when they hold values of one type that compare equal: drawn into the same bounds in the same
/// context, they paint the same pixels (a value's `render` depends on nothing but the value, the bounds,
/// the style, the density and the textures).
class Rendering {
public:
    template <Renderable T>
        requires(!std::same_as<std::remove_cvref_t<T>, Rendering> && std::equality_comparable<T>)
    Rendering(T value)  // NOLINT: any renderable value converts
        : held_(std::make_shared<const Held<T>>(std::move(value))) {}

    /// Draws the value into the bounds.
    void operator()(const RenderContext& context, const Rectangle& bounds) const { held_->draw(context, bounds); }
    /// Draws a rendering into the bounds. A hidden friend, so that asking whether another type is
    /// renderable never considers converting it to a Rendering.
    friend void render(const RenderContext& context, const Rendering& rendering, const Rectangle& bounds) {
        rendering(context, bounds);
    }
    /// A template, so that comparing values of other types (iterators over renderings, say) never
    /// considers converting them to renderings.
    template <std::same_as<Rendering> R>
    friend bool operator==(const R& a, const R& b) {
        return a.held_ == b.held_ || a.held_->equals(*b.held_);
    }

private:
    struct Value {
        virtual ~Value() = default;
        virtual void draw(const RenderContext& context, const Rectangle& bounds) const = 0;
        [[nodiscard]] virtual bool equals(const Value& other) const = 0;
    };
    template <class T>
    struct Held final : Value {
        explicit Held(T v) : value(std::move(v)) {}
        void draw(const RenderContext& context, const Rectangle& bounds) const override {
            render(context, value, bounds);
        }
        [[nodiscard]] bool equals(const Value& other) const override {
            return typeid(other) == typeid(Held) && static_cast<const Held&>(other).value == value;
        }
        T value;
    };

    std::shared_ptr<const Value> held_;
};
}  // namespace tavren::graphics
