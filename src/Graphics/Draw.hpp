#pragma once
// The drawing forms every view uses: filled rectangles, lines and polylines in a colour, whole textures
// and portions of them at a position, and a texture tiled over a rectangle.
#include <span>
#include <utility>
#include <vector>

#include "Graphics/Canvas.hpp"

namespace tavren::graphics {
/// A value drawn with its top-left corner at a position.
template <class T>
struct Positioned {
    Coordinates drawPosition;
    T drawnValue;
    friend bool operator==(const Positioned&, const Positioned&) = default;
};
template <class T>
[[nodiscard]] Coordinates drawPositionOf(const Positioned<T>& p) { return p.drawPosition; }
template <class T>
[[nodiscard]] const T& drawnValueOf(const Positioned<T>& p) { return p.drawnValue; }

/// A region of a texture, drawn at the region's size.
struct Portion {
    Rectangle region;
    TextureName texture;
    friend bool operator==(const Portion&, const Portion&) = default;
};
[[nodiscard]] inline Rectangle regionOf(const Portion& p) { return p.region; }
[[nodiscard]] inline TextureName textureOf(const Portion& p) { return p.texture; }

/// Sets the colour, then fills the rectangle.
void draw(Canvas& canvas, Color color, const Rectangle& rectangle);
/// Sets the colour, then draws the line.
void draw(Canvas& canvas, Color color, const Line& line);
/// Sets the colour, then draws the polyline through the points (also when there are none).
void draw(Canvas& canvas, Color color, std::span<const Coordinates> points);
/// Copies the whole texture in force, unscaled, with its top-left corner at the position.
void draw(Canvas& canvas, const Positioned<TextureName>& texture);
/// Copies the portion's region of the texture in force to the position, at the region's size.
void draw(Canvas& canvas, const Positioned<Portion>& portion);

/// One copy of a tiling: the source region of the tile and where it lands.
struct TileCopy {
    Rectangle source;
    Rectangle destination;
    friend bool operator==(const TileCopy&, const TileCopy&) = default;
};
/// The copies of a tile of the given size, laid from the rectangle's top-left corner, that cover the part of
/// the rectangle inside the visible area: column by column from the left, top to bottom within a column;
/// the last column and row of the rectangle are cut to it, and tiles wholly outside the visible area are
/// left out, so their number follows the visible area, never the rectangle. No copies for an empty
/// rectangle or visible area, or a tile of zero or negative size.
[[nodiscard]] std::vector<TileCopy> tileCopies(Dimensions tile, const Rectangle& rectangle, const Rectangle& visible);
/// Covers the rectangle with unscaled copies of the texture in force (its size read once), as far as the
/// canvas's visible area reaches.
void tilePattern(Canvas& canvas, const TextureName& texture, const Rectangle& rectangle);
}  // namespace tavren::graphics
