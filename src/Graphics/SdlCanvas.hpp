#pragma once
// The canvas of the program's window: every draw form as one call on the graphics context's renderer,
// with the textures of the density in force.
#include "Graphics/Canvas.hpp"
#include "Graphics/Context.hpp"

namespace tavren::graphics {
/// A texture's size in its own pixels, asked of SDL at every call. Throws SdlCallFailure
/// ("SDL.Video.queryTexture", "SDL_QueryTexture").
[[nodiscard]] Dimensions getDimensions(SDL_Texture* texture);
/// The window's size in window units, asked of SDL at every call.
[[nodiscard]] Dimensions getDimensions(SDL_Window* window);

/// Draws on the context's renderer; textures by name from the map the context's flag selects. A failing
/// call throws SdlCallFailure with its label (e.g. "SDL.Video.fillRect", "SDL_RenderFillRect"); the calls
/// before it have taken effect. Keeps a reference to the context, which must outlive it.
class SdlCanvas final : public Canvas {
public:
    explicit SdlCanvas(const GraphicsContext& context) : context_(context) {}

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
    void clear() override;
    void present() override;

private:
    const GraphicsContext& context_;
};
}  // namespace tavren::graphics
