#include "Graphics/Draw.hpp"

#include <algorithm>
#include <cstdint>

namespace tavren::graphics {
void draw(Canvas& canvas, Color color, const Rectangle& rectangle) {
    canvas.setDrawColor(color);
    canvas.fillRect(rectangle);
}

void draw(Canvas& canvas, Color color, const Line& line) {
    canvas.setDrawColor(color);
    canvas.drawLine(line);
}

void draw(Canvas& canvas, Color color, std::span<const Coordinates> points) {
    canvas.setDrawColor(color);
    canvas.drawLines(points);
}

void draw(Canvas& canvas, const Positioned<TextureName>& texture) {
    const Dimensions size = canvas.sizeOf(texture.drawnValue);
    canvas.copy(texture.drawnValue, std::nullopt, Rectangle{texture.drawPosition, size});
}

void draw(Canvas& canvas, const Positioned<Portion>& portion) {
    const Rectangle& region = portion.drawnValue.region;
    canvas.copy(portion.drawnValue.texture, region, Rectangle{portion.drawPosition, region.dimensions});
}

std::vector<TileCopy> tileCopies(Dimensions tile, const Rectangle& rectangle) {
    std::vector<TileCopy> copies;
    const auto [x, y] = rectangle.coordinates;
    const auto [w, h] = rectangle.dimensions;
    // A tile without area would never advance.
    if (tile.width <= 0 || tile.height <= 0 || w <= 0 || h <= 0) return copies;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
    if (__builtin_add_overflow(x, w, &right) || __builtin_add_overflow(y, h, &bottom))
        throw InvariantFailure("tiled rectangle reaches beyond the coordinate range");
    for (std::int64_t tx = x; tx < right;) {
        const std::int64_t cw = std::min(tile.width, right - tx);
        for (std::int64_t ty = y; ty < bottom;) {
            const std::int64_t ch = std::min(tile.height, bottom - ty);
            copies.push_back({Rectangle{{0, 0}, {cw, ch}}, Rectangle{{tx, ty}, {cw, ch}}});
            if (__builtin_add_overflow(ty, tile.height, &ty)) break;
        }
        if (__builtin_add_overflow(tx, tile.width, &tx)) break;
    }
    return copies;
}

void tilePattern(Canvas& canvas, const TextureName& texture, const Rectangle& rectangle) {
    const Dimensions tile = canvas.sizeOf(texture);
    for (const TileCopy& copy : tileCopies(tile, rectangle)) canvas.copy(texture, copy.source, copy.destination);
}
}  // namespace tavren::graphics
