#pragma once
// Anti-aliased painting of shapes into an RGBA picture, in plain float arithmetic so that the same binary
// always draws the same pixels. Shapes are given in logical units; a picture of scale 2 samples them twice
// as finely, so one drawing serves both densities.
#include <cstdint>
#include <functional>
#include <vector>

namespace tavren::tools::assetgenerator {

/// A colour with straight (not premultiplied) alpha, each component 0 to 1.
struct Rgba {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};
/// An opaque colour from its 0xRRGGBB value, with alpha (0 to 1) applied.
[[nodiscard]] Rgba hex(std::uint32_t rgb, float alpha = 1.0f);
/// The straight mix of two colours, t = 0 gives `from`, t = 1 gives `to`.
[[nodiscard]] Rgba mix(Rgba from, Rgba to, float t);

/// Whether a point, in logical units, lies inside a shape.
using Shape = std::function<bool(float x, float y)>;
/// The colour of a shape at a point, in logical units (for gradients).
using Paint = std::function<Rgba(float x, float y)>;

/// A rectangle in logical units, left/top inclusive, right/bottom exclusive.
struct Box {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

/// An 8-bit RGBA image, rows top to bottom, 4 bytes per pixel in the order red, green, blue, alpha.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/// A transparent picture of a logical size drawn at a whole-number scale (pixels = logical units x scale).
class Picture {
public:
    Picture(int logicalWidth, int logicalHeight, int scale);
    [[nodiscard]] int scale() const { return scale_; }
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    /// Covers the shape with the paint, within `bounds` (logical units; the shape must not reach beyond it).
    /// Each pixel is sampled on a regular 4 x 4 grid and the paint is blended by the covered share.
    void fill(const Box& bounds, const Shape& shape, const Paint& paint);
    void fill(const Box& bounds, const Shape& shape, Rgba colour);
    /// Blends a coverage mask (0 to 255 per pixel, `maskWidth` pixels per row) in one colour, with its
    /// top-left pixel at (x, y) in pixels; parts outside the picture are cut.
    void blendMask(int x, int y, int maskWidth, const std::vector<std::uint8_t>& mask, Rgba colour);
    /// The picture in 8-bit straight alpha; fully transparent pixels are black.
    [[nodiscard]] Image toImage() const;

private:
    void blendPixel(int x, int y, Rgba colour, float coverage);

    int scale_;
    int width_;
    int height_;
    std::vector<Rgba> premultiplied_;
};

// Shapes, all in logical units.
/// A rectangle with corners rounded to `radius` (0 for sharp corners).
[[nodiscard]] Shape roundedRect(Box box, float radius);
/// A disc.
[[nodiscard]] Shape disc(float cx, float cy, float radius);
/// Points within `halfWidth` of a path of straight segments through `points` (x0, y0, x1, y1, ...).
[[nodiscard]] Shape stroke(std::vector<float> points, float halfWidth);
/// Points within `halfWidth` of the right half (x >= cx) of a circle.
[[nodiscard]] Shape rightHalfRing(float cx, float cy, float radius, float halfWidth);
/// A convex polygon through `points` (x0, y0, x1, y1, ...), in either winding.
[[nodiscard]] Shape convexPolygon(std::vector<float> points);
/// Points inside `a` or `b`.
[[nodiscard]] Shape unite(Shape a, Shape b);
/// Points inside `a` but not `b`.
[[nodiscard]] Shape subtract(Shape a, Shape b);
/// The shape mirrored across the vertical line x = axis.
[[nodiscard]] Shape mirrored(Shape shape, float axis);
/// The shape moved by (dx, dy).
[[nodiscard]] Shape shifted(Shape shape, float dx, float dy);

}  // namespace tavren::tools::assetgenerator
