#pragma once
// Points, sizes, offsets, rectangles and lines in window pixels (x to the right, y downward).
// No field has a range limit: zero and negative sizes pass through every operation unchanged.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <vector>

#include "TESK/Component.hpp"
#include "TESK/Layout.hpp"

namespace tavren::primitive {
/// Pixels: a count or a position on screen. Signed and wide like SampleCount, so differences never
/// wrap and the mapping between samples and pixels stays in one integer type.
using Pixels = std::int64_t;

/// A point.
struct Coordinates {
    Pixels x = 0;
    Pixels y = 0;
    friend bool operator==(const Coordinates&, const Coordinates&) = default;
};
/// A size.
struct Dimensions {
    Pixels width = 0;
    Pixels height = 0;
    friend bool operator==(const Dimensions&, const Dimensions&) = default;
};
/// A change along both axes: pixels for pointer motion, wheel steps for scrolling.
struct Deltas {
    std::int64_t dx = 0;
    std::int64_t dy = 0;
    friend bool operator==(const Deltas&, const Deltas&) = default;
};
/// An axis-aligned rectangle covering columns x to x + w - 1 and rows y to y + h - 1.
struct Rectangle {
    Coordinates coordinates;  ///< top-left corner
    Dimensions dimensions;
    friend bool operator==(const Rectangle&, const Rectangle&) = default;
};
/// A line segment from its start to its end point.
struct Line {
    Coordinates lineStart;
    Coordinates lineEnd;
    friend bool operator==(const Line&, const Line&) = default;
};

[[nodiscard]] constexpr Pixels xOf(Coordinates c) { return c.x; }
[[nodiscard]] constexpr Pixels yOf(Coordinates c) { return c.y; }
[[nodiscard]] constexpr Pixels widthOf(Dimensions d) { return d.width; }
[[nodiscard]] constexpr Pixels heightOf(Dimensions d) { return d.height; }
[[nodiscard]] constexpr std::int64_t dxOf(Deltas d) { return d.dx; }
[[nodiscard]] constexpr std::int64_t dyOf(Deltas d) { return d.dy; }
[[nodiscard]] constexpr Coordinates coordinatesOf(const Rectangle& r) { return r.coordinates; }
[[nodiscard]] constexpr Dimensions dimensionsOf(const Rectangle& r) { return r.dimensions; }
[[nodiscard]] constexpr Coordinates lineStartOf(const Line& l) { return l.lineStart; }
[[nodiscard]] constexpr Coordinates lineEndOf(const Line& l) { return l.lineEnd; }

/// The point (0, 0).
inline constexpr Coordinates origin{0, 0};
/// The empty rectangle at the origin, held until a first layout arrives.
inline constexpr Rectangle zeroRect{origin, {0, 0}};

/// True when the point is known and lies in the rectangle: x <= px < x + w and y <= py < y + h, so the left
/// and top edges belong to it and the right and bottom edges do not; an empty rectangle holds no point.
[[nodiscard]] bool contains(const Rectangle& rectangle, const std::optional<Coordinates>& point);
/// The overlap of two rectangles; none when they share no pixel (touching edges share none).
[[nodiscard]] std::optional<Rectangle> intersection(const Rectangle& a, const Rectangle& b);
/// The overlap of all rectangles, in list order; none for an empty list; a single one as it is.
[[nodiscard]] std::optional<Rectangle> totalIntersection(const std::vector<Rectangle>& rectangles);
/// The closed outline along the covered edge pixels: top-left, top-right, bottom-right,
/// bottom-left and top-left again.
[[nodiscard]] std::array<Coordinates, 5> rectToPoly(const Rectangle& rectangle);
/// The rectangle between a laid-out component's four guides, as they stand in the layout.
[[nodiscard]] Rectangle makeBoundsRect(const tesk::Layout& layout, const tesk::Bounds& bounds);
/// The component's rectangle followed by those of its chain of clipping bounds.
[[nodiscard]] std::vector<Rectangle> makeBoundsRects(const tesk::Layout& layout, const tesk::Bounds& bounds);

/// Readable forms for test failures, e.g. "Rectangle{(5, 10), 100x50}".
std::ostream& operator<<(std::ostream& out, Coordinates c);
std::ostream& operator<<(std::ostream& out, Dimensions d);
std::ostream& operator<<(std::ostream& out, Deltas d);
std::ostream& operator<<(std::ostream& out, const Rectangle& r);
std::ostream& operator<<(std::ostream& out, const Line& l);
}  // namespace tavren::primitive
