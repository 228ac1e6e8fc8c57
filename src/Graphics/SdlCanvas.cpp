/*
 * Puts the canvas operations on an SDL renderer, narrowing every value to the renderer's int form
 * before any joining or thinning. Fills, and lines the renderer would itself draw as fills,
 * collect in run_, and each other operation calls flush first, so calls reach the renderer in the
 * order they were made. The draw colour decides blending, and through opacity() it steers fill
 * joining and polyline thinning. Texture and output sizes are asked of SDL at each use.
 */
#include "Graphics/SdlCanvas.hpp"

#include <SDL.h>

#include <climits>
#include <cstdlib>

#include "Graphics/SdlCall.hpp"
#include "InvariantFailure.hpp"
#include "Primitive/Coverage.hpp"

namespace tavren::graphics {
namespace {
using primitive::Opacity;

SDL_Point toSdl(Coordinates c) { return {narrowCoordinate(c.x), narrowCoordinate(c.y)}; }
SDL_Rect toSdl(const Rectangle& r) {
    return {narrowCoordinate(r.coordinates.x), narrowCoordinate(r.coordinates.y),
            narrowCoordinate(r.dimensions.width), narrowCoordinate(r.dimensions.height)};
}
Rectangle fromSdl(const SDL_Rect& r) { return {{r.x, r.y}, {r.w, r.h}}; }
// Values as the renderer takes them, so that what is joined or thinned is what it draws.
Coordinates narrowed(Coordinates c) { return {narrowCoordinate(c.x), narrowCoordinate(c.y)}; }
// Round-trips through SDL_Rect, so the rectangle holds exactly the values the renderer would be
// given.
Rectangle narrowed(const Rectangle& r) { return fromSdl(toSdl(r)); }

// True unless SDL was told to draw lines other than as the points or fills they cover.
bool sdlDrawsLinesAsFills() {
    const char* method = SDL_GetHint(SDL_HINT_RENDER_LINE_METHOD);
    if (method == nullptr) return true;
    // A hint with no leading number reads as 0 through atoi, the same as the default method.
    const int chosen = std::atoi(method);
    return chosen == 0 || chosen == 1;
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

Dimensions getDimensions(SDL_Renderer* renderer) {
    int width = 0, height = 0;
    checkSdlCall(SDL_GetRendererOutputSize(renderer, &width, &height), "SDL.Video.getRendererOutputSize",
                 "SDL_GetRendererOutputSize");
    return {width, height};
}

// The hint is read once here; setting it later does not change how this canvas draws lines.
SdlCanvas::SdlCanvas(const GraphicsContext& context) : context_(context), linesAsFills_(sdlDrawsLinesAsFills()) {}

SdlCanvas::~SdlCanvas() = default;

Dimensions SdlCanvas::lowDensitySizeOf(const TextureName& name) const { return getLowDPITextureDims(context_, name); }

bool SdlCanvas::highDensity() const { return readHighDPIFlag(context_); }

Dimensions SdlCanvas::sizeOf(const TextureName& name) const { return getDimensions(getTexture(context_, name)); }

void SdlCanvas::setDrawColor(Color color) {
    // The held fills belong to the old colour and must reach the renderer before it changes;
    // setting the same colour again lets the run keep growing.
    if (!colorSet_ || color != color_) flush();
    checkSdlCall(SDL_SetRenderDrawColor(context_.renderer, color.red, color.green, color.blue, color.alpha),
                 "SDL.Video.setRenderDrawColor", "SDL_SetRenderDrawColor");
    // Opaque colours draw without blending; opacity() applies the same alpha test.
    setBlending(color.alpha != SDL_ALPHA_OPAQUE);
    color_ = color;
    colorSet_ = true;
}

void SdlCanvas::setBlending(bool blending) {
    checkSdlCall(SDL_SetRenderDrawBlendMode(context_.renderer, blending ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE),
                 "SDL.Video.setRenderDrawBlendMode", "SDL_SetRenderDrawBlendMode");
}

Opacity SdlCanvas::opacity() const {
    return colorSet_ && color_.alpha == SDL_ALPHA_OPAQUE ? Opacity::opaque : Opacity::translucent;
}

void SdlCanvas::fillRect(const Rectangle& rectangle) {
    const Rectangle drawn = narrowed(rectangle);
    // Only the last held fill is tried, so a fill that does not join it starts a new entry.
    if (!run_.empty()) {
        if (const auto both = primitive::joinedFill(fromSdl(run_.back()), drawn, opacity())) {
            run_.back() = toSdl(*both);
            return;
        }
    }
    run_.push_back(toSdl(drawn));
}

void SdlCanvas::drawLine(const Line& line) {
    const Line drawn{narrowed(line.lineStart), narrowed(line.lineEnd)};
    if (linesAsFills_) {
        // A line that fillOf turns into a fill joins the run like any fill instead of forcing a
        // flush.
        if (const auto covered = primitive::fillOf(drawn)) {
            // As the renderer itself turns such a line into a fill.
            fillRect(*covered);
            return;
        }
    }
    // Held fills go first, so a line drawn over them lands on top as it would if nothing were held
    // back.
    flush();
    // A line of one point is drawn blending whatever its colour: SDL's software renderer draws no pixel
    // for it when blending but one when not, and such lines have always been drawn blending.
    const bool unblended = drawn.lineStart == drawn.lineEnd && opacity() == Opacity::opaque;
    // An opaque colour means blending is off here, so it is switched on for this one call and off
    // again after it.
    if (unblended) setBlending(true);
    const SDL_Point start = toSdl(drawn.lineStart), end = toSdl(drawn.lineEnd);
    checkSdlCall(SDL_RenderDrawLine(context_.renderer, start.x, start.y, end.x, end.y), "SDL.Video.drawLine",
                 "SDL_RenderDrawLine");
    if (unblended) setBlending(false);
}

void SdlCanvas::flush() {
    if (run_.empty()) return;
    // Emptied also when the call fails, so a failed run is not handed on again; the storage stays for
    // the next run.
    struct Emptying {
        std::vector<SDL_Rect>& run;
        ~Emptying() { run.clear(); }
    } emptying{run_};
    // SDL takes the count as an int, so a longer run could not be passed.
    if (run_.size() > static_cast<std::size_t>(INT_MAX)) throw InvariantFailure("run of more than 2^31 fills");
    checkSdlCall(SDL_RenderFillRects(context_.renderer, run_.data(), static_cast<int>(run_.size())),
                 "SDL.Video.fillRect", "SDL_RenderFillRects");
}

void SdlCanvas::drawLines(std::span<const Coordinates> points) {
    flush();
    // The count SDL takes is an int; the check is made on the points as given, before any
    // thinning.
    if (points.size() > static_cast<std::size_t>(INT_MAX)) throw InvariantFailure("polyline of more than 2^31 points");
    points_.clear();
    // Thinning happens only for an opaque colour while lines are drawn as fills, on narrowed
    // points so the columns are those the renderer sees; any other polyline hands on every point.
    if (linesAsFills_ && opacity() == Opacity::opaque) {
        drawnPoints_.clear();
        for (const Coordinates& point : points) drawnPoints_.push_back(narrowed(point));
        for (const Coordinates& point : primitive::thinnedColumns(drawnPoints_)) points_.push_back(toSdl(point));
    } else {
        for (const Coordinates& point : points) points_.push_back(toSdl(point));
    }
    // SDL refuses a null array even for no points, and an empty vector may have one.
    const SDL_Point none{};
    const SDL_Point* first = points_.empty() ? &none : points_.data();
    checkSdlCall(SDL_RenderDrawLines(context_.renderer, first, static_cast<int>(points_.size())),
                 "SDL.Video.drawLines", "SDL_RenderDrawLines");
}

void SdlCanvas::copy(const TextureName& name, const std::optional<Rectangle>& source, const Rectangle& destination) {
    flush();
    SDL_Texture* texture = getTexture(context_, name);
    const SDL_Rect to = toSdl(destination);
    // No source means the whole texture: SDL gets a null source rectangle and from goes unused.
    const SDL_Rect from = source ? toSdl(*source) : SDL_Rect{};
    checkSdlCall(SDL_RenderCopy(context_.renderer, texture, source ? &from : nullptr, &to), "SDL.Video.copy",
                 "SDL_RenderCopy");
}

void SdlCanvas::setClip(const std::optional<Rectangle>& clip) {
    // Held fills go first, so they are clipped by the clip in force when they were drawn.
    flush();
    const SDL_Rect rect = clip ? toSdl(*clip) : SDL_Rect{};
    checkSdlCall(SDL_RenderSetClipRect(context_.renderer, clip ? &rect : nullptr), "SDL.Video.renderSetClipRect",
                 "SDL_RenderSetClipRect");
    // Stored only after SDL accepts it, so visibleArea follows the clip in force; nullopt turns
    // clipping off.
    clip_ = clip;
}

Rectangle SdlCanvas::visibleArea() const { return visibleAreaOf(clip_, getDimensions(context_.renderer)); }

void SdlCanvas::clear() {
    // Flushing first keeps held fills from being painted over the cleared frame.
    flush();
    checkSdlCall(SDL_RenderClear(context_.renderer), "SDL.Video.clear", "SDL_RenderClear");
}

void SdlCanvas::present() {
    flush();
    SDL_RenderPresent(context_.renderer);
}
}  // namespace tavren::graphics
