/*
 * Renders a colour view by passing the context's canvas, the colour and the bounds to draw.
 */
#include "Screens/Shared/View/ColorFill.hpp"

#include "Graphics/Draw.hpp"

namespace tavren::graphics {
void render(const RenderContext& context, const Color& color, const Rectangle& bounds) {
    draw(context.canvas, color, bounds);
}
}  // namespace tavren::graphics
