/*
 * Decides density by an exact size mismatch between window and renderer viewport.
 */
#include "Graphics/Density.hpp"

namespace tavren::graphics {
bool isHighDensity(primitive::Dimensions window, primitive::Dimensions viewport) { return window != viewport; }
}  // namespace tavren::graphics
