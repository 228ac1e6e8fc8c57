/*
 * Makes a texture name something a layout can draw and measure. render copies the texture to its
 * bounds' corner, and the size queries return the texture store's low-density size.
 */
#include "Screens/Shared/View/Texture.hpp"

#include "Graphics/Draw.hpp"

namespace tavren::graphics {
void render(const RenderContext& context, const TextureName& name, const Rectangle& bounds) {
    draw(context.canvas, Positioned<TextureName>{bounds.coordinates, name});
}
}  // namespace tavren::graphics

namespace tesk {
using tavren::graphics::TextureName;
using tavren::screens::shared::presenter::LayoutContext;

// Width and height are separate queries, each answered by its own lookup in the store.
OptionalSize Component<TextureName, LayoutContext>::requiredWidth(const TextureName& name, LayoutContext& context) {
    return context.textures.lowDensitySizeOf(name).width;
}

OptionalSize Component<TextureName, LayoutContext>::requiredHeight(const TextureName& name, LayoutContext& context) {
    return context.textures.lowDensitySizeOf(name).height;
}
}  // namespace tesk
