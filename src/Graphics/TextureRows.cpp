/*
 * Measures and draws rows of textures laid edge to edge by summing their widths from the left. The
 * canvas gives sizes in the density in force. TextureSizes gives the normal-density sizes that
 * count as window units.
 */
#include "Graphics/TextureRows.hpp"

#include <algorithm>

namespace tavren::graphics {
std::int64_t widthOfTEXT(const Canvas& canvas, const TEXT& row) {
    std::int64_t width = 0;
    for (const TextureName& name : row) width += canvas.sizeOf(name).width;
    return width;
}

void displayTEXT(Canvas& canvas, Coordinates position, const TEXT& row) {
    std::vector<Dimensions> sizes;
    sizes.reserve(row.size());
    for (const TextureName& name : row) sizes.push_back(canvas.sizeOf(name));
    std::int64_t x = position.x;
    for (std::size_t i = 0; i < row.size(); ++i) {
        // No source rectangle copies the whole texture, into a box of its own size, so nothing is
        // scaled. Example: widths 7, 5, 7 from x = 10 draw at x = 10, 17 and 22.
        canvas.copy(row[i], std::nullopt, Rectangle{{x, position.y}, sizes[i]});
        x += sizes[i].width;
    }
}

std::int64_t lowDPIWidthOfTEXT(const TextureSizes& sizes, const TEXT& row) {
    std::int64_t width = 0;
    for (const TextureName& name : row) width += sizes.lowDensitySizeOf(name).width;
    return width;
}

std::int64_t lowDPIHeightOfTEXT(const TextureSizes& sizes, const TEXT& row) {
    if (row.empty()) throw InvariantFailure("height of an empty row of textures");
    std::int64_t height = 0;
    // Height starts at 0 and keeps the largest. The empty-row check above keeps the result from
    // ever being that 0.
    for (const TextureName& name : row) height = std::max(height, sizes.lowDensitySizeOf(name).height);
    return height;
}
}  // namespace tavren::graphics
