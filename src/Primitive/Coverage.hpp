#pragma once
// Draws that cover the same pixels as others in fewer renderer calls: two fills joined into one, a
// horizontal or vertical line as the fill of its pixels, a polyline thinned to four points a pixel column.
// A renderer takes its geometry as floats, so each applies only where every value, and every sum and
// difference of two of them, is exact in a float (within 2^23 of zero), and the draws cover the same pixels
// however they were put together; elsewhere the draws stay as given.
#include <optional>
#include <span>
#include <vector>

#include "Primitive/Geometry.hpp"

namespace tavren::primitive {
/// How a draw colour meets what lies beneath: an opaque one replaces it; a translucent one blends with
/// it, twice where two draws overlap.
enum class Opacity { opaque, translucent };

/// The one fill painting what `last` and then `next` paint, when there is one: they have the same rows
/// and overlapping or touching columns, the same columns and overlapping or touching rows, or one covers
/// the other. Translucent fills join only where they do not overlap. None when either has no or a
/// negative size.
[[nodiscard]] std::optional<Rectangle> joinedFill(const Rectangle& last, const Rectangle& next, Opacity opacity);

/// The fill of the pixels a horizontal or vertical line covers, both end points included; none for a
/// single point or a slanted line.
[[nodiscard]] std::optional<Rectangle> fillOf(const Line& line);

/// The polyline through the same pixels in an opaque colour, on a renderer that draws a step within a
/// pixel column as the fill between its ends: each run of more than four consecutive points in one column
/// (but the last run) becomes its first, lowest, highest and last point.
[[nodiscard]] std::vector<Coordinates> thinnedColumns(std::span<const Coordinates> points);
}  // namespace tavren::primitive
