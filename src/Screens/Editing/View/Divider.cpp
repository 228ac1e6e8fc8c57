#include "Screens/Editing/View/Divider.hpp"

#include "Graphics/Draw.hpp"

namespace tavren::screens::editing::view {
void render(const graphics::RenderContext& context, const Divider&, const primitive::Rectangle& bounds) {
    if (bounds.dimensions.width <= 0 || bounds.dimensions.height <= 0) return;
    graphics::draw(context.canvas, resizeBarBackgroundColorOf(context.style), bounds);
    graphics::tilePattern(context.canvas, graphics::TextureKind::EditScreenResizeBarPattern, bounds);
}
}  // namespace tavren::screens::editing::view
