#pragma once
// A texture name as a view: placed in a layout, it asks for its texture's size and draws the texture.
#include "Graphics/Renderable.hpp"
#include "Graphics/TextureName.hpp"
#include "Screens/Shared/Presenter/LayoutContext.hpp"
#include "TESK/Component.hpp"

namespace tavren::graphics {
// Declared beside TextureName so that a Rendering finds it by argument-dependent lookup.

/// Copies the texture in force under the name whole and unscaled to the bounds' top-left corner; the
/// bounds' size is not used (the frame's clip keeps the texture inside the item's visible part).
void render(const RenderContext& context, const TextureName& name, const Rectangle& bounds);
}  // namespace tavren::graphics

namespace tesk {
/// A texture name asks for its normal-density texture's width and height, read anew at every query.
template <>
struct Component<tavren::graphics::TextureName, tavren::screens::shared::presenter::LayoutContext> {
    static OptionalSize requiredWidth(const tavren::graphics::TextureName& name,
                                      tavren::screens::shared::presenter::LayoutContext& context);
    static OptionalSize requiredHeight(const tavren::graphics::TextureName& name,
                                       tavren::screens::shared::presenter::LayoutContext& context);
};
}  // namespace tesk
