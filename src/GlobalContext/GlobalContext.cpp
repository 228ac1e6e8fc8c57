/*
 * Builds changed copies of a context, replacing only the style or the graphics context and leaving
 * the given value untouched.
 */
#include "GlobalContext/GlobalContext.hpp"

namespace tavren::globalcontext {
GlobalContext updateStyle(const config::Style& style, const GlobalContext& context) {
    GlobalContext updated = context;
    updated.config.style = style;
    return updated;
}

GlobalContext withGraphicsContext(const graphics::GraphicsContext& graphics, const GlobalContext& context) {
    GlobalContext updated = context;
    updated.graphicsContext = graphics;
    return updated;
}
}  // namespace tavren::globalcontext
