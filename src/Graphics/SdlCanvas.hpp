#pragma once
// The canvas of the program's window: the draw forms on the graphics context's renderer, with the
// textures of the density in force; fills gathered into as few renderer calls as draw the same pixels.
#include <vector>

#include "Graphics/Canvas.hpp"
#include "Graphics/Context.hpp"
#include "Primitive/Coverage.hpp"

struct SDL_Point;
struct SDL_Rect;
struct SDL_Renderer;

namespace tavren::graphics {
/// A texture's size in its own pixels, asked of SDL at every call. Throws SdlCallFailure
/// ("SDL.Video.queryTexture", "SDL_QueryTexture").
[[nodiscard]] Dimensions getDimensions(SDL_Texture* texture);
/// The window's size in window units, asked of SDL at every call.
[[nodiscard]] Dimensions getDimensions(SDL_Window* window);
/// The renderer's output size in pixels, asked of SDL at every call. Throws SdlCallFailure
/// ("SDL.Video.getRendererOutputSize", "SDL_GetRendererOutputSize").
[[nodiscard]] Dimensions getDimensions(SDL_Renderer* renderer);

/// Draws on the context's renderer; textures by name from the map the context's flag selects. A failing
/// call throws SdlCallFailure with its label (e.g. "SDL.Video.fillRect", "SDL_RenderFillRects"); the calls
/// before it have taken effect. Keeps a reference to the context, which must outlive it.
///
/// Drawing a frame of thousands of narrow fills one renderer call at a time costs more than the frame
/// may take, so the canvas holds fills back: a run of fills (and of horizontal or vertical lines, which
/// the renderer draws as fills of the pixels they cover) in one colour goes to the renderer as one call,
/// each fill joined to the one before it where together they cover a rectangle and the joined fill
/// paints the same pixels. Every other call, a change of colour, present and flush hand the run on
/// first, so the pixels come out as if each call had been made at once; a failing fill throws from the
/// call that hands its run on. Opaque colours are drawn without blending, translucent ones blended: the
/// same pixels, as blending an opaque colour replaces what lies beneath, at a fraction of the cost. For
/// the same reason a polyline in an opaque colour goes to the renderer with many points in one pixel
/// column thinned to the four that paint the same pixels.
class SdlCanvas final : public Canvas {
public:
    explicit SdlCanvas(const GraphicsContext& context);
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;
    /// Fills still held back are dropped, as the renderer drops what it has queued when it goes: a frame
    /// ends with present (or flush).
    ~SdlCanvas() override;

    [[nodiscard]] Dimensions lowDensitySizeOf(const TextureName& name) const override;
    [[nodiscard]] bool highDensity() const override;
    [[nodiscard]] Dimensions sizeOf(const TextureName& name) const override;
    void setDrawColor(Color color) override;
    void fillRect(const Rectangle& rectangle) override;
    void drawLine(const Line& line) override;
    /// Hands SDL every point in one array, with a valid pointer also when there are none.
    void drawLines(std::span<const Coordinates> points) override;
    void copy(const TextureName& name, const std::optional<Rectangle>& source, const Rectangle& destination) override;
    void setClip(const std::optional<Rectangle>& clip) override;
    /// The clip as it was given, cut to the renderer's output.
    [[nodiscard]] Rectangle visibleArea() const override;
    void clear() override;
    void present() override;
    /// Hands the fills held back to the renderer, for code that reads or draws on it directly.
    void flush();

private:
    void setBlending(bool blending);
    // Whether the draw colour replaces what lies beneath; translucent until a colour is set.
    [[nodiscard]] primitive::Opacity opacity() const;

    const GraphicsContext& context_;
    Color color_{};
    bool colorSet_ = false;
    // Whether a horizontal or vertical line is drawn as the fill of the pixels it covers; true unless
    // SDL is told to draw lines some other way.
    bool linesAsFills_;
    // The fills held back, each joined to the one before it where that paints the same pixels.
    std::vector<SDL_Rect> run_;
    std::optional<Rectangle> clip_;
    // A polyline's points on their way to the renderer, kept for the next one's storage.
    std::vector<Coordinates> drawnPoints_;
    std::vector<SDL_Point> points_;
};
}  // namespace tavren::graphics
