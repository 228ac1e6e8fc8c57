#pragma once
// A colour as a view: it fills whatever bounds its container gives it and asks for no size of its own.
#include "Graphics/Renderable.hpp"

namespace tavren::graphics {
// Declared in the render context's namespace so that a Rendering of a Color finds it by argument-dependent
// lookup.

/// Sets the draw colour to the colour (it stays set afterwards) and fills the whole bounds, blended by the
/// renderer's blend mode: alpha 255 covers them, alpha 0 leaves them as they were.
void render(const RenderContext& context, const Color& color, const Rectangle& bounds);
}  // namespace tavren::graphics
