/*
 * Rasterises pictures from shapes that are inside-or-outside predicates in logical units. A
 * Picture keeps premultiplied colour for each pixel of its logical size times its scale. fill
 * tests a shape at 16 points per pixel to get coverage, asks the Paint for a colour at the pixel
 * centre, and blends it over what is already there. blendMask does the same from a byte mask, and
 * toImage undoes the premultiplication into 8-bit RGBA. The shape builders return closures over
 * their parameters, and unite, subtract, mirrored and shifted combine them.
 */
#include "asset-generator/Painting.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace tavren::tools::assetgenerator {
namespace {

// Sampling uses 4 x 4 points per pixel, so coverage comes in steps of 1/16.
constexpr int samplesPerAxis = 4;

[[nodiscard]] std::uint8_t toByte(float unit) {
    // Clamps to the range 0 to 1, then rounds: 0.5 gives 128, and anything above 1 gives 255.
    return static_cast<std::uint8_t>(std::clamp(unit, 0.0f, 1.0f) * 255.0f + 0.5f);
}

[[nodiscard]] float distanceToSegment(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax;
    const float dy = by - ay;
    const float lengthSquared = dx * dx + dy * dy;
    // Projects p onto the segment and clamps to its ends. A zero-length segment measures the
    // distance to point a.
    float t = lengthSquared > 0.0f ? ((px - ax) * dx + (py - ay) * dy) / lengthSquared : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = px - (ax + t * dx);
    const float ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

Rgba hex(std::uint32_t rgb, float alpha) {
    // Splits 0xRRGGBB into channels from 0 to 1. Alpha is passed separately.
    return Rgba{static_cast<float>((rgb >> 16) & 0xFFu) / 255.0f, static_cast<float>((rgb >> 8) & 0xFFu) / 255.0f,
                static_cast<float>(rgb & 0xFFu) / 255.0f, alpha};
}

// A linear blend. t is not clamped here; any out-of-range channel is clamped later by toByte.
Rgba mix(Rgba from, Rgba to, float t) {
    const float s = 1.0f - t;
    return Rgba{from.r * s + to.r * t, from.g * s + to.g * t, from.b * s + to.b * t, from.a * s + to.a * t};
}

Picture::Picture(int logicalWidth, int logicalHeight, int scale)
    : scale_(scale), width_(logicalWidth * scale), height_(logicalHeight * scale),
      premultiplied_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Rgba{0, 0, 0, 0}) {
    // Throws for any non-positive size or scale.
    if (logicalWidth <= 0 || logicalHeight <= 0 || scale <= 0) throw std::invalid_argument("empty picture");
}

void Picture::blendPixel(int x, int y, Rgba colour, float coverage) {
    Rgba& dst = premultiplied_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                               static_cast<std::size_t>(x)];
    // Premultiplied "over". With a colour alpha of 0.14 and full coverage, 0.14 of the colour is
    // added and 0.86 of the existing pixel is kept.
    const float alpha = colour.a * coverage;
    const float keep = 1.0f - alpha;
    dst = Rgba{colour.r * alpha + dst.r * keep, colour.g * alpha + dst.g * keep, colour.b * alpha + dst.b * keep,
               alpha + dst.a * keep};
}

void Picture::fill(const Box& bounds, const Shape& shape, const Paint& paint) {
    const auto scale = static_cast<float>(scale_);
    // Bounds are logical and clipped to the picture. At scale 2, a frame whose left is 24 starts
    // at pixel 48.
    const int x0 = std::max(0, static_cast<int>(std::floor(bounds.left * scale)));
    const int y0 = std::max(0, static_cast<int>(std::floor(bounds.top * scale)));
    const int x1 = std::min(width_, static_cast<int>(std::ceil(bounds.right * scale)));
    const int y1 = std::min(height_, static_cast<int>(std::ceil(bounds.bottom * scale)));
    // Sample points sit at the centres of a 4 x 4 grid of sub-pixels, converted to logical units.
    const auto sample = [scale](int pixel, int sub) {
        // At scale 2, pixel 48 with sub 0 samples x = (48 + 0.125) / 2 = 24.0625.
        return (static_cast<float>(pixel) + (static_cast<float>(sub) + 0.5f) / samplesPerAxis) / scale;
    };
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            int inside = 0;
            for (int j = 0; j < samplesPerAxis; ++j) {
                for (int i = 0; i < samplesPerAxis; ++i) {
                    if (shape(sample(x, i), sample(y, j))) ++inside;
                }
            }
            // Pixels with no sample inside are left untouched, and paint is never called for them.
            if (inside == 0) continue;
            const Rgba colour = paint((static_cast<float>(x) + 0.5f) / scale, (static_cast<float>(y) + 0.5f) / scale);
            // For example, 8 of 16 samples inside blends the colour at half its alpha.
            blendPixel(x, y, colour, static_cast<float>(inside) / (samplesPerAxis * samplesPerAxis));
        }
    }
}

void Picture::fill(const Box& bounds, const Shape& shape, Rgba colour) {
    // Wraps the colour in a Paint that returns it for every point.
    fill(bounds, shape, [colour](float, float) { return colour; });
}

void Picture::blendMask(int x, int y, int maskWidth, const std::vector<std::uint8_t>& mask, Rgba colour) {
    if (maskWidth <= 0) return;
    // The mask height comes from its size. Mask values of 0 and pixels off the picture are
    // skipped.
    const int maskHeight = static_cast<int>(mask.size()) / maskWidth;
    for (int my = 0; my < maskHeight; ++my) {
        for (int mx = 0; mx < maskWidth; ++mx) {
            const int px = x + mx;
            const int py = y + my;
            const std::uint8_t value = mask[static_cast<std::size_t>(my * maskWidth + mx)];
            if (value == 0 || px < 0 || py < 0 || px >= width_ || py >= height_) continue;
            blendPixel(px, py, colour, static_cast<float>(value) / 255.0f);
        }
    }
}

Image Picture::toImage() const {
    // Pixels whose alpha rounds to byte 0 stay all zero. The division by p.a therefore only
    // happens when p.a is at least about 1/510.
    Image image{width_, height_, std::vector<std::uint8_t>(premultiplied_.size() * 4, 0)};
    for (std::size_t i = 0; i < premultiplied_.size(); ++i) {
        const Rgba& p = premultiplied_[i];
        const std::uint8_t alpha = toByte(p.a);
        if (alpha == 0) continue;
        // Un-premultiplies: p.r 0.25 at p.a 0.5 gives 0.5, which is byte 128.
        image.rgba[i * 4 + 0] = toByte(p.r / p.a);
        image.rgba[i * 4 + 1] = toByte(p.g / p.a);
        image.rgba[i * 4 + 2] = toByte(p.b / p.a);
        image.rgba[i * 4 + 3] = alpha;
    }
    return image;
}

Shape roundedRect(Box box, float radius) {
    return [box, radius](float x, float y) {
        // The box is half-open: its right and bottom edges are excluded.
        if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) return false;
        // Distance from the rectangle shrunk by the radius must not exceed the radius.
        const float dx = std::max({box.left + radius - x, 0.0f, x - (box.right - radius)});
        const float dy = std::max({box.top + radius - y, 0.0f, y - (box.bottom - radius)});
        // For a box from 4 to 20 with radius 2, the point (4.5, 4.5) has dx = dy = 1.5. Since 4.5
        // > 4, it lies outside the rounded corner.
        return dx * dx + dy * dy <= radius * radius;
    };
}

Shape disc(float cx, float cy, float radius) {
    return [cx, cy, radius](float x, float y) {
        const float dx = x - cx;
        const float dy = y - cy;
        return dx * dx + dy * dy <= radius * radius;
    };
}

Shape stroke(std::vector<float> points, float halfWidth) {
    if (points.size() < 4 || points.size() % 2 != 0) {
        throw std::invalid_argument("a stroke needs two points or more");
    }
    return [points = std::move(points), halfWidth](float x, float y) {
        for (std::size_t i = 0; i + 3 < points.size(); i += 2) {
            // The stroke is a polyline. A point is inside when it is within halfWidth of any
            // segment, which gives round ends and round joins.
            if (distanceToSegment(x, y, points[i], points[i + 1], points[i + 2], points[i + 3]) <= halfWidth) {
                return true;
            }
        }
        return false;
    };
}

Shape rightHalfRing(float cx, float cy, float radius, float halfWidth) {
    return [cx, cy, radius, halfWidth](float x, float y) {
        // Keeps only the half with x >= cx, an arc that opens to the left.
        if (x < cx) return false;
        const float dx = x - cx;
        const float dy = y - cy;
        return std::abs(std::sqrt(dx * dx + dy * dy) - radius) <= halfWidth;
    };
}

Shape convexPolygon(std::vector<float> points) {
    if (points.size() < 6 || points.size() % 2 != 0) {
        throw std::invalid_argument("a polygon needs three points or more");
    }
    return [points = std::move(points)](float x, float y) {
        bool anyLeft = false;
        bool anyRight = false;
        const std::size_t n = points.size();
        for (std::size_t i = 0; i < n; i += 2) {
            const float ax = points[i];
            const float ay = points[i + 1];
            const float bx = points[(i + 2) % n];
            const float by = points[(i + 3) % n];
            // The sign of the cross product tells which side of the edge the point lies on. A
            // point is inside unless two edges disagree, so both windings work and points on an
            // edge count as inside.
            const float cross = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
            anyLeft = anyLeft || cross < 0.0f;
            anyRight = anyRight || cross > 0.0f;
        }
        return !(anyLeft && anyRight);
    };
}

Shape unite(Shape a, Shape b) {
    // Both shapes are moved into the closure and tested again at every sample.
    return [a = std::move(a), b = std::move(b)](float x, float y) { return a(x, y) || b(x, y); };
}

Shape subtract(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) { return a(x, y) && !b(x, y); };
}

Shape mirrored(Shape shape, float axis) {
    // Reflects x about `axis`, so x becomes 2 * axis - x.
    return [shape = std::move(shape), axis](float x, float y) { return shape(2.0f * axis - x, y); };
}

Shape shifted(Shape shape, float dx, float dy) {
    // Moves the shape by (dx, dy) by shifting each test point back before testing it.
    return [shape = std::move(shape), dx, dy](float x, float y) { return shape(x - dx, y - dy); };
}

}  // namespace tavren::tools::assetgenerator
