#pragma once
// How anything drawable is drawn: a render context built once per frame, and `Rendering`, a drawable
// value of any type paired with its drawing operation so that mixed values share one sequence.
#include <functional>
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

/// A drawable value of any renderable type with its operation. Copies share the value.
class Rendering {
public:
    template <Renderable T>
        requires(!std::same_as<std::remove_cvref_t<T>, Rendering>)
    Rendering(T value)  // NOLINT: any renderable value converts
        : draw_([held = std::move(value)](const RenderContext& context, const Rectangle& bounds) {
              render(context, held, bounds);
          }) {}

    /// Draws the value into the bounds.
    void operator()(const RenderContext& context, const Rectangle& bounds) const { draw_(context, bounds); }
    /// Draws a rendering into the bounds. A hidden friend, so that asking whether another type is
    /// renderable never considers converting it to a Rendering.
    friend void render(const RenderContext& context, const Rendering& rendering, const Rectangle& bounds) {
        rendering(context, bounds);
    }

private:
    std::function<void(const RenderContext&, const Rectangle&)> draw_;
};
}  // namespace tavren::graphics
