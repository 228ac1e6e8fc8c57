#include "Screens/Editing/View/Divider.hpp"

#include <optional>

#include "Graphics/Draw.hpp"

namespace tavren::screens::editing::view {
void render(const graphics::RenderContext& context, const Divider&, const primitive::Rectangle& bounds) {
    if (bounds.dimensions.width <= 0 || bounds.dimensions.height <= 0) return;
    // A bar larger than the renderer's 32-bit geometry would lose its fill there; what is seen of it does not.
    const std::optional<primitive::Rectangle> seen = primitive::intersection(bounds, context.canvas.visibleArea());
    if (!seen) return;
    graphics::draw(context.canvas, resizeBarBackgroundColorOf(context.style), *seen);
    graphics::tilePattern(context.canvas, graphics::TextureKind::EditScreenResizeBarPattern, bounds);
}
}  // namespace tavren::screens::editing::view
