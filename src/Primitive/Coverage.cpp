#include "Primitive/Coverage.hpp"

#include <algorithm>
#include <cstddef>

namespace tavren::primitive {
namespace {
constexpr Pixels exactBound = Pixels{1} << 23;
bool exact(Pixels value) { return value > -exactBound && value < exactBound; }
bool exact(Coordinates c) { return exact(c.x) && exact(c.y); }
bool exact(const Rectangle& r) { return exact(r.coordinates) && exact(r.dimensions.width) && exact(r.dimensions.height); }

// The joined span of [a, a + aLength) and [b, b + bLength) when they overlap or touch (sharing
// `overlap` places, 0 when they only touch).
struct Span {
    Pixels start;
    Pixels length;
    Pixels overlap;
};
std::optional<Span> joinSpans(Pixels a, Pixels aLength, Pixels b, Pixels bLength) {
    const Pixels start = std::min(a, b), end = std::max(a + aLength, b + bLength);
    const Pixels overlap = std::min(a + aLength, b + bLength) - std::max(a, b);
    if (overlap < 0) return std::nullopt;
    return Span{start, end - start, overlap};
}

bool covers(const Rectangle& outer, const Rectangle& inner) {
    const Coordinates o = outer.coordinates, i = inner.coordinates;
    return o.x <= i.x && o.y <= i.y && i.x + inner.dimensions.width <= o.x + outer.dimensions.width &&
           i.y + inner.dimensions.height <= o.y + outer.dimensions.height;
}
}  // namespace

std::optional<Rectangle> joinedFill(const Rectangle& last, const Rectangle& next, Opacity opacity) {
    const auto drawable = [](const Rectangle& r) {
        return r.dimensions.width > 0 && r.dimensions.height > 0 && exact(r);
    };
    if (!drawable(last) || !drawable(next)) return std::nullopt;
    const bool opaque = opacity == Opacity::opaque;
    const Coordinates l = last.coordinates, n = next.coordinates;
    const Dimensions ls = last.dimensions, ns = next.dimensions;
    if (l.y == n.y && ls.height == ns.height) {
        const auto span = joinSpans(l.x, ls.width, n.x, ns.width);
        if (span && (opaque || span->overlap == 0)) return Rectangle{{span->start, l.y}, {span->length, ls.height}};
    }
    if (l.x == n.x && ls.width == ns.width) {
        const auto span = joinSpans(l.y, ls.height, n.y, ns.height);
        if (span && (opaque || span->overlap == 0)) return Rectangle{{l.x, span->start}, {ls.width, span->length}};
    }
    if (!opaque) return std::nullopt;
    if (covers(last, next)) return last;
    if (covers(next, last)) return next;
    return std::nullopt;
}

std::optional<Rectangle> fillOf(const Line& line) {
    const Coordinates start = line.lineStart, end = line.lineEnd;
    const bool straight = start.x == end.x || start.y == end.y;
    if (start == end || !straight || !exact(start) || !exact(end)) return std::nullopt;
    return Rectangle{{std::min(start.x, end.x), std::min(start.y, end.y)},
                     {std::max(start.x, end.x) - std::min(start.x, end.x) + 1,
                      std::max(start.y, end.y) - std::min(start.y, end.y) + 1}};
}

// The steps of a run paint the column from its lowest point to its highest whatever their order, and so
// do the four kept (some renderers leave out the upper end of a step, but never on the polyline's last
// step); the last run keeps its points, as its last step may be drawn otherwise. The steps between
// columns keep their ends. A waveform zoomed in has dozens of samples a column, and a renderer that makes
// each step a primitive of its own takes longer than a frame for them.
std::vector<Coordinates> thinnedColumns(std::span<const Coordinates> points) {
    const auto exactPoint = [](Coordinates c) { return exact(c); };
    if (!std::all_of(points.begin(), points.end(), exactPoint)) return {points.begin(), points.end()};
    std::size_t lastRun = points.size();
    while (lastRun > 0 && points[lastRun - 1].x == points.back().x) --lastRun;
    std::vector<Coordinates> thinned;
    thinned.reserve(points.size());
    for (std::size_t first = 0; first < lastRun;) {
        std::size_t last = first;
        Pixels lowest = points[first].y, highest = points[first].y;
        while (last + 1 < lastRun && points[last + 1].x == points[first].x) {
            ++last;
            lowest = std::min(lowest, points[last].y);
            highest = std::max(highest, points[last].y);
        }
        if (last - first + 1 > 4) {
            const Pixels x = points[first].x;
            thinned.insert(thinned.end(), {points[first], Coordinates{x, lowest}, Coordinates{x, highest}, points[last]});
        } else {
            thinned.insert(thinned.end(), points.begin() + static_cast<std::ptrdiff_t>(first),
                           points.begin() + static_cast<std::ptrdiff_t>(last + 1));
        }
        first = last + 1;
    }
    thinned.insert(thinned.end(), points.begin() + static_cast<std::ptrdiff_t>(lastRun), points.end());
    return thinned;
}
}  // namespace tavren::primitive
