#pragma once
// What views draw through and presenters measure with: the renderer's primitives and the sizes of the
// pre-rendered textures, without SDL. One implementation runs over the window's renderer; tests record
// the calls instead.
#include <cstdint>
#include <optional>
#include <span>

#include "Graphics/TextureName.hpp"
#include "Primitive/Color.hpp"
#include "Primitive/Geometry.hpp"

namespace tavren::graphics {
using primitive::Color;
using primitive::Coordinates;
using primitive::Dimensions;
using primitive::Line;
using primitive::Rectangle;

/// A coordinate or size as the renderer's 32-bit geometry takes it: its low 32 bits (2^32 + 5 becomes 5,
/// 2^31 becomes -2^31), as the canvas hands every value on.
[[nodiscard]] constexpr std::int32_t narrowCoordinate(std::int64_t value) { return static_cast<std::int32_t>(value); }

/// The part of a target of the given size that a clip leaves visible: the overlap of the two, an empty
/// rectangle at the origin when they do not overlap, the whole target without a clip.
[[nodiscard]] Rectangle visibleAreaOf(const std::optional<Rectangle>& clip, Dimensions target);

/// The sizes of the textures of the normal-density set, in pixels, as layouts need them on any display.
class TextureSizes {
public:
    virtual ~TextureSizes();
    /// The normal-density texture's size. Throws MissingKey for a name without a texture.
    [[nodiscard]] virtual Dimensions lowDensitySizeOf(const TextureName& name) const = 0;
};

/// A surface to draw a frame on, in renderer pixels (twice the window's units on a high-density display).
/// Every primitive draws what one renderer call would draw (an implementation may hand runs of fills on
/// together); a failing call throws SdlCallFailure naming it. Coordinates wider than 32 bits keep their low
/// 32 bits on the way to the renderer. Main thread only.
class Canvas : public TextureSizes {
public:
    ~Canvas() override;

    /// True while the high-density textures are in force (the frame is drawn at twice the window's units).
    [[nodiscard]] virtual bool highDensity() const = 0;
    /// The size of the texture in force under the name (high or normal density). Throws MissingKey.
    [[nodiscard]] virtual Dimensions sizeOf(const TextureName& name) const = 0;

    /// Sets the colour of the fills, lines and clears that follow; it stays until set again.
    virtual void setDrawColor(Color color) = 0;
    /// Fills the rectangle in the draw colour; sizes of zero or less are handed on as they are.
    virtual void fillRect(const Rectangle& rectangle) = 0;
    /// Draws a line in the draw colour, both end points included.
    virtual void drawLine(const Line& line) = 0;
    /// Draws the connected lines through the points in the draw colour; an empty sequence draws nothing
    /// and is no error.
    virtual void drawLines(std::span<const Coordinates> points) = 0;
    /// Copies the texture in force under the name, or the source region of it, into the destination
    /// rectangle (scaled to it). Throws MissingKey for a name without a texture.
    virtual void copy(const TextureName& name, const std::optional<Rectangle>& source, const Rectangle& destination) = 0;
    /// Limits drawing to the rectangle; none draws everywhere.
    virtual void setClip(const std::optional<Rectangle>& clip) = 0;
    /// The part of the target that drawing reaches, in renderer pixels: the clip in force cut to the
    /// target, or the whole target without a clip (see visibleAreaOf). Nothing drawn outside it can be
    /// seen, so drawing whose work grows with its size bounds itself by it.
    [[nodiscard]] virtual Rectangle visibleArea() const = 0;
    /// Fills the whole target in the draw colour, whatever the clip.
    virtual void clear() = 0;
    /// Shows what was drawn since the last present.
    virtual void present() = 0;
};
}  // namespace tavren::graphics
