// src/Primitive/Geometry.cpp
#include "Primitive/Geometry.hpp"

#include <algorithm>
#include <ostream>

namespace tavren::primitive {
namespace {
using Wide = __int128;

// Pixel arithmetic wraps instead of overflowing: values this far out are never on screen, and
// wrapping keeps every operation defined for every input.
std::int64_t wrapping(std::int64_t a, std::int64_t b, bool subtract = false) {
    const auto ua = static_cast<std::uint64_t>(a);
    const auto ub = static_cast<std::uint64_t>(b);
    return static_cast<std::int64_t>(subtract ? ua - ub : ua + ub);
}

// Overlap of [start1, start1 + length1) and [start2, start2 + length2): its start and length,
// the length 0 or less when there is none.
std::pair<Wide, Wide> overlap(std::int64_t start1, std::int64_t length1, std::int64_t start2, std::int64_t length2) {
    const Wide start = std::max<Wide>(start1, start2);
    const Wide end = std::min<Wide>(Wide{start1} + length1, Wide{start2} + length2);
    return {start, end - start};
}
}  // namespace

bool contains(const Rectangle& rectangle, const std::optional<Coordinates>& point) {
    if (!point) return false;
    const auto [x, y] = rectangle.coordinates;
    const auto [w, h] = rectangle.dimensions;
    // Measured in the wide type, so a rectangle reaching past the 64-bit end still ends where its size says.
    return x <= point->x && Wide{point->x} < Wide{x} + w && y <= point->y && Wide{point->y} < Wide{y} + h;
}

std::optional<Rectangle> intersection(const Rectangle& a, const Rectangle& b) {
    const auto [x, w] = overlap(a.coordinates.x, a.dimensions.width, b.coordinates.x, b.dimensions.width);
    if (w <= 0) return std::nullopt;
    const auto [y, h] = overlap(a.coordinates.y, a.dimensions.height, b.coordinates.y, b.dimensions.height);
    if (h <= 0) return std::nullopt;
    // Each overlap lies inside both rectangles' spans; a span past 2^63 - 1 keeps its low bits.
    return Rectangle{{static_cast<std::int64_t>(x), static_cast<std::int64_t>(y)},
                     {static_cast<std::int64_t>(w), static_cast<std::int64_t>(h)}};
}

std::optional<Rectangle> totalIntersection(const std::vector<Rectangle>& rectangles) {
    if (rectangles.empty()) return std::nullopt;
    std::optional<Rectangle> result = rectangles.front();
    for (std::size_t i = 1; i < rectangles.size() && result; ++i) result = intersection(*result, rectangles[i]);
    return result;
}

std::array<Coordinates, 5> rectToPoly(const Rectangle& r) {
    const std::int64_t x = r.coordinates.x;
    const std::int64_t y = r.coordinates.y;
    const std::int64_t right = wrapping(wrapping(x, r.dimensions.width), 1, true);
    const std::int64_t bottom = wrapping(wrapping(y, r.dimensions.height), 1, true);
    return {Coordinates{x, y}, Coordinates{right, y}, Coordinates{right, bottom}, Coordinates{x, bottom},
            Coordinates{x, y}};
}

Rectangle makeBoundsRect(const tesk::Layout& layout, const tesk::Bounds& bounds) {
    const auto guides = tesk::getGuides(
        {tesk::topOf(bounds), tesk::leftOf(bounds), tesk::rightOf(bounds), tesk::bottomOf(bounds)}, layout);
    const std::int64_t top = guides[0], left = guides[1], right = guides[2], bottom = guides[3];
    return Rectangle{{left, top}, {wrapping(right, left, true), wrapping(bottom, top, true)}};
}

std::vector<Rectangle> makeBoundsRects(const tesk::Layout& layout, const tesk::Bounds& bounds) {
    std::vector<Rectangle> rectangles;
    for (const tesk::Bounds* link = &bounds; link; link = link->clip.get())
        rectangles.push_back(makeBoundsRect(layout, *link));
    return rectangles;
}

std::ostream& operator<<(std::ostream& out, Coordinates c) { return out << "(" << c.x << ", " << c.y << ")"; }
std::ostream& operator<<(std::ostream& out, Dimensions d) { return out << d.width << "x" << d.height; }
std::ostream& operator<<(std::ostream& out, Deltas d) { return out << "Deltas{" << d.dx << ", " << d.dy << "}"; }
std::ostream& operator<<(std::ostream& out, const Rectangle& r) {
    return out << "Rectangle{" << r.coordinates << ", " << r.dimensions << "}";
}
std::ostream& operator<<(std::ostream& out, const Line& l) {
    return out << "Line{" << l.lineStart << " to " << l.lineEnd << "}";
}
}  // namespace tavren::primitive
