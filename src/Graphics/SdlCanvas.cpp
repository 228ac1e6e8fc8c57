#include "Graphics/SdlCanvas.hpp"

#include <SDL.h>

#include <climits>
#include <vector>

#include "Graphics/SdlCall.hpp"
#include "InvariantFailure.hpp"

namespace tavren::graphics {
namespace {
SDL_Point toSdl(Coordinates c) { return {narrowCoordinate(c.x), narrowCoordinate(c.y)}; }
SDL_Rect toSdl(const Rectangle& r) {
    return {narrowCoordinate(r.coordinates.x), narrowCoordinate(r.coordinates.y),
            narrowCoordinate(r.dimensions.width), narrowCoordinate(r.dimensions.height)};
}
}  // namespace

Dimensions getDimensions(SDL_Texture* texture) {
    int width = 0, height = 0;
    checkSdlCall(SDL_QueryTexture(texture, nullptr, nullptr, &width, &height), "SDL.Video.queryTexture",
                 "SDL_QueryTexture");
    return {width, height};
}

Dimensions getDimensions(SDL_Window* window) {
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    return {width, height};
}

Dimensions SdlCanvas::lowDensitySizeOf(const TextureName& name) const { return getLowDPITextureDims(context_, name); }

bool SdlCanvas::highDensity() const { return readHighDPIFlag(context_); }

Dimensions SdlCanvas::sizeOf(const TextureName& name) const { return getDimensions(getTexture(context_, name)); }

void SdlCanvas::setDrawColor(Color color) {
    checkSdlCall(SDL_SetRenderDrawColor(context_.renderer, color.red, color.green, color.blue, color.alpha),
                 "SDL.Video.setRenderDrawColor", "SDL_SetRenderDrawColor");
}

void SdlCanvas::fillRect(const Rectangle& rectangle) {
    const SDL_Rect rect = toSdl(rectangle);
    checkSdlCall(SDL_RenderFillRect(context_.renderer, &rect), "SDL.Video.fillRect", "SDL_RenderFillRect");
}

void SdlCanvas::drawLine(const Line& line) {
    const SDL_Point start = toSdl(line.lineStart), end = toSdl(line.lineEnd);
    checkSdlCall(SDL_RenderDrawLine(context_.renderer, start.x, start.y, end.x, end.y), "SDL.Video.drawLine",
                 "SDL_RenderDrawLine");
}

void SdlCanvas::drawLines(std::span<const Coordinates> points) {
    if (points.size() > static_cast<std::size_t>(INT_MAX)) throw InvariantFailure("polyline of more than 2^31 points");
    std::vector<SDL_Point> narrowed;
    narrowed.reserve(points.size());
    for (const Coordinates& point : points) narrowed.push_back(toSdl(point));
    // SDL refuses a null array even for no points, and an empty vector may have one.
    const SDL_Point none{};
    const SDL_Point* first = narrowed.empty() ? &none : narrowed.data();
    checkSdlCall(SDL_RenderDrawLines(context_.renderer, first, static_cast<int>(narrowed.size())),
                 "SDL.Video.drawLines", "SDL_RenderDrawLines");
}

void SdlCanvas::copy(const TextureName& name, const std::optional<Rectangle>& source, const Rectangle& destination) {
    SDL_Texture* texture = getTexture(context_, name);
    const SDL_Rect to = toSdl(destination);
    const SDL_Rect from = source ? toSdl(*source) : SDL_Rect{};
    checkSdlCall(SDL_RenderCopy(context_.renderer, texture, source ? &from : nullptr, &to), "SDL.Video.copy",
                 "SDL_RenderCopy");
}

void SdlCanvas::setClip(const std::optional<Rectangle>& clip) {
    const SDL_Rect rect = clip ? toSdl(*clip) : SDL_Rect{};
    checkSdlCall(SDL_RenderSetClipRect(context_.renderer, clip ? &rect : nullptr), "SDL.Video.renderSetClipRect",
                 "SDL_RenderSetClipRect");
}

void SdlCanvas::clear() {
    checkSdlCall(SDL_RenderClear(context_.renderer), "SDL.Video.clear", "SDL_RenderClear");
}

void SdlCanvas::present() { SDL_RenderPresent(context_.renderer); }
}  // namespace tavren::graphics
