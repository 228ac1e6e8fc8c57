#include "Graphics/Draw.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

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

namespace {
// Wide enough that no sum or product of two 64-bit coordinates here can overflow.
using Wide = __int128;

/// One tile's place along an axis: where it starts and how long it is.
struct TileSpan {
    std::int64_t start;
    std::int64_t length;
};

// Along one axis: the tiles of a grid that starts at `start`, `step` apart and cut at `end`, that meet the
// visible stretch [from, to). The first is found by division, so a stretch far from `start` costs nothing.
std::vector<TileSpan> tilesAlong(Wide start, Wide end, std::int64_t step, Wide from, Wide to) {
    std::vector<TileSpan> tiles;
    const Wide low = std::max(start, from);
    // No coordinate beyond the 64-bit range can be drawn at.
    const Wide high = std::min({end, to, Wide{std::numeric_limits<std::int64_t>::max()}});
    for (Wide at = start + (low - start) / step * step; at < high; at += step)
        tiles.push_back({static_cast<std::int64_t>(at), static_cast<std::int64_t>(std::min<Wide>(step, end - at))});
    return tiles;
}
}  // namespace

std::vector<TileCopy> tileCopies(Dimensions tile, const Rectangle& rectangle, const Rectangle& visible) {
    std::vector<TileCopy> copies;
    const auto [x, y] = rectangle.coordinates;
    const auto [w, h] = rectangle.dimensions;
    const auto [vx, vy] = visible.coordinates;
    const auto [vw, vh] = visible.dimensions;
    // A tile without area would never advance.
    if (tile.width <= 0 || tile.height <= 0 || w <= 0 || h <= 0 || vw <= 0 || vh <= 0) return copies;
    const std::vector<TileSpan> columns = tilesAlong(x, Wide{x} + w, tile.width, vx, Wide{vx} + vw);
    const std::vector<TileSpan> rows = tilesAlong(y, Wide{y} + h, tile.height, vy, Wide{vy} + vh);
    copies.reserve(columns.size() * rows.size());
    for (const TileSpan& column : columns)
        for (const TileSpan& row : rows)
            copies.push_back({Rectangle{{0, 0}, {column.length, row.length}},
                              Rectangle{{column.start, row.start}, {column.length, row.length}}});
    return copies;
}

void tilePattern(Canvas& canvas, const TextureName& texture, const Rectangle& rectangle) {
    const Dimensions tile = canvas.sizeOf(texture);
    for (const TileCopy& copy : tileCopies(tile, rectangle, canvas.visibleArea()))
        canvas.copy(texture, copy.source, copy.destination);
}
}  // namespace tavren::graphics
