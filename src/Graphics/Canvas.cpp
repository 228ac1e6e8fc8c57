/*
 * Out-of-line destructors for the drawing interfaces, and the part of a target a clip leaves
 * visible.
 */
#include "Graphics/Canvas.hpp"

namespace tavren::graphics {
TextureSizes::~TextureSizes() = default;
Canvas::~Canvas() = default;

Rectangle visibleAreaOf(const std::optional<Rectangle>& clip, Dimensions target) {
    // The target is framed at the origin, so clips are cut to it.
    const Rectangle whole{primitive::origin, target};
    if (!clip) return whole;
    return primitive::intersection(*clip, whole).value_or(primitive::zeroRect);
}
}  // namespace tavren::graphics
