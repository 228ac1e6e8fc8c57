#pragma once
// The two densities every texture exists in, and which one a window's display calls for.
#include <cstdint>

#include "Primitive/Geometry.hpp"

namespace tavren::graphics {
/// Low: items at their size in window units. High: the same items at twice the resolution, for displays
/// whose renderer has more pixels than the window has units.
enum class Density : std::uint8_t { Low, High };

/// True when the renderer's drawing area (its viewport) is not the window's size: either dimension
/// differs, compared exactly (no ratio, rounding or threshold).
[[nodiscard]] bool isHighDensity(primitive::Dimensions window, primitive::Dimensions viewport);
}  // namespace tavren::graphics
