/*
 * Provides a test canvas that turns each canvas call into one SDL renderer call on its context's
 * renderer, and a pair of targets that draws one drawing through that canvas and through the
 * program's SdlCanvas. Every SDL call that reports a negative result becomes a std::runtime_error
 * carrying SDL's error text. The clip is kept in the canvas itself, so visibleArea needs no query
 * to the renderer. In BothWays, draw runs the same drawing on both canvases and flushes the
 * program's canvas, and differences then compares the two targets pixel by pixel.
 */
#include "SdlSupport/DirectCanvas.hpp"

#include <SDL.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Graphics/SdlCanvas.hpp"

namespace tavren::testing {
namespace {
using graphics::narrowCoordinate;

// SDL render calls report failure with a negative int, so zero and positive results pass.
void require(int result, const std::string& what) {
    if (result < 0) throw std::runtime_error(what + ": " + SDL_GetError());
}
// Narrowing goes through graphics::narrowCoordinate, which the included SdlCanvas header supplies,
// rather than a plain cast here.
SDL_Point toSdl(primitive::Coordinates c) { return {narrowCoordinate(c.x), narrowCoordinate(c.y)}; }
SDL_Rect toSdl(const primitive::Rectangle& r) {
    return {narrowCoordinate(r.coordinates.x), narrowCoordinate(r.coordinates.y),
            narrowCoordinate(r.dimensions.width), narrowCoordinate(r.dimensions.height)};
}
}  // namespace

primitive::Dimensions DirectCanvas::lowDensitySizeOf(const graphics::TextureName& name) const {
    return graphics::getLowDPITextureDims(context_, name);
}

bool DirectCanvas::highDensity() const { return graphics::readHighDPIFlag(context_); }

// The texture is the one the context returns for the name, and the density flag decides which map
// that comes from.
primitive::Dimensions DirectCanvas::sizeOf(const graphics::TextureName& name) const {
    return graphics::getDimensions(graphics::getTexture(context_, name));
}

void DirectCanvas::setDrawColor(primitive::Color c) {
    // The channels pass through unchanged, and any blending comes from the renderer's blend mode,
    // which SoftwareTarget sets to SDL_BLENDMODE_BLEND.
    require(SDL_SetRenderDrawColor(context_.renderer, c.red, c.green, c.blue, c.alpha), "SDL_SetRenderDrawColor");
}

void DirectCanvas::fillRect(const primitive::Rectangle& rectangle) {
    const SDL_Rect rect = toSdl(rectangle);
    require(SDL_RenderFillRect(context_.renderer, &rect), "SDL_RenderFillRect");
}

void DirectCanvas::drawLine(const primitive::Line& line) {
    const SDL_Point start = toSdl(line.lineStart), end = toSdl(line.lineEnd);
    require(SDL_RenderDrawLine(context_.renderer, start.x, start.y, end.x, end.y), "SDL_RenderDrawLine");
}

// The points are copied into SDL_Point form one by one, because SDL takes a contiguous int array.
void DirectCanvas::drawLines(std::span<const primitive::Coordinates> points) {
    std::vector<SDL_Point> narrowed;
    for (const primitive::Coordinates& point : points) narrowed.push_back(toSdl(point));
    // An empty vector's data() may be null, and SDL rejects a null point array whatever the count,
    // so an empty span passes a zero point with count 0 instead of throwing.
    const SDL_Point none{};
    require(SDL_RenderDrawLines(context_.renderer, narrowed.empty() ? &none : narrowed.data(),
                                static_cast<int>(narrowed.size())),
            "SDL_RenderDrawLines");
}

void DirectCanvas::copy(const graphics::TextureName& name, const std::optional<primitive::Rectangle>& source,
                        const primitive::Rectangle& destination) {
    const SDL_Rect to = toSdl(destination);
    // from is only read when a source is given; a null source makes SDL copy the whole texture.
    const SDL_Rect from = source ? toSdl(*source) : SDL_Rect{};
    require(SDL_RenderCopy(context_.renderer, graphics::getTexture(context_, name), source ? &from : nullptr, &to),
            "SDL_RenderCopy");
}

void DirectCanvas::setClip(const std::optional<primitive::Rectangle>& clip) {
    const SDL_Rect rect = clip ? toSdl(*clip) : SDL_Rect{};
    // A null rectangle turns clipping off.
    require(SDL_RenderSetClipRect(context_.renderer, clip ? &rect : nullptr), "SDL_RenderSetClipRect");
    // The clip is stored only after SDL accepted it, because require throws first, so clip_ always
    // matches the renderer.
    clip_ = clip;
}

primitive::Rectangle DirectCanvas::visibleArea() const {
    // The visible area is computed from the stored clip and the renderer's output size.
    return graphics::visibleAreaOf(clip_, graphics::getDimensions(context_.renderer));
}

void DirectCanvas::clear() { require(SDL_RenderClear(context_.renderer), "SDL_RenderClear"); }

// SDL_RenderPresent returns nothing, so there is no result to check.
void DirectCanvas::present() { SDL_RenderPresent(context_.renderer); }

// The targets are declared before the contexts and canvases, so they exist first. The canvases
// hold references to the contexts, so they see the renderers set in this body.
BothWays::BothWays(int width, int height) : plainTarget(width, height), programTarget(width, height) {
    plainContext.renderer = plainTarget.renderer();
    programContext.renderer = programTarget.renderer();
    // One shared bool, starting false, means both canvases start at low density and change density
    // together.
    plainContext.highDPIFlag = programContext.highDPIFlag = std::make_shared<bool>(false);
}

void BothWays::draw(const std::function<void(graphics::Canvas&)>& drawing) {
    drawing(plain_);
    // The program's canvas may hold calls back, so flush puts them on its target before any pixels
    // are read.
    drawing(program_);
    program_.flush();
}

// Both targets have the same size, so the row-major pixel vectors line up index for index. For
// example, with width 10, index 23 maps to x = 23 % 10 = 3 and y = 23 / 10 = 2. The loop stops
// after 20 entries.
std::vector<std::string> BothWays::differences() const {
    const std::vector<primitive::Color> plain = plainTarget.pixels(), program = programTarget.pixels();
    const int width = plainTarget.width();
    std::vector<std::string> found;
    for (std::size_t i = 0; i < plain.size() && found.size() < 20; ++i) {
        if (plain[i] == program[i]) continue;
        std::ostringstream line;
        line << '(' << static_cast<int>(i) % width << ", " << static_cast<int>(i) / width << ") " << plain[i] << " / "
             << program[i];
        found.push_back(line.str());
    }
    return found;
}
}  // namespace tavren::testing
