#include "Graphics/Canvas.hpp"

namespace tavren::graphics {
TextureSizes::~TextureSizes() = default;
Canvas::~Canvas() = default;
}  // namespace tavren::graphics
