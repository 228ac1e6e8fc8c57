#pragma once
// Rows of pre-rendered textures (words, separators, single glyphs) side by side on one line: measured in
// the density in force or in window units, and drawn.
#include <cstdint>
#include <vector>

#include "Graphics/Canvas.hpp"

namespace tavren::graphics {
/// A row of textures, leftmost first; a name may repeat (the digits of a number).
using TEXT = std::vector<TextureName>;

/// The row's width in the density in force: the sum of its textures' widths (0 when empty).
[[nodiscard]] std::int64_t widthOfTEXT(const Canvas& canvas, const TEXT& row);
/// Draws the row in the density in force, its first texture's top-left corner at the position, each
/// further texture where the previous one ends, all aligned at their tops. Every size is read before
/// anything is drawn, so a row with a name that has no texture draws nothing (MissingKey).
void displayTEXT(Canvas& canvas, Coordinates position, const TEXT& row);
/// The row's width in window units (the normal-density set), whatever the density in force.
[[nodiscard]] std::int64_t lowDPIWidthOfTEXT(const TextureSizes& sizes, const TEXT& row);
/// The row's height in window units: its tallest texture's. An empty row is an invariant failure.
[[nodiscard]] std::int64_t lowDPIHeightOfTEXT(const TextureSizes& sizes, const TEXT& row);
}  // namespace tavren::graphics
