#include "Graphics/SdlCanvas.hpp"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <cstdlib>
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

// The renderer takes its geometry as floats: within this bound every whole number, and every sum and
// difference of two of them, is exact, so a fill made of such numbers covers the same pixels however it
// was put together.
constexpr std::int64_t exactBound = std::int64_t{1} << 23;
bool exact(std::int64_t value) { return value > -exactBound && value < exactBound; }
bool exact(const SDL_Rect& r) { return exact(r.x) && exact(r.y) && exact(r.w) && exact(r.h); }

// True unless SDL was told to draw lines other than as the points or fills they cover.
bool sdlDrawsLinesAsFills() {
    const char* method = SDL_GetHint(SDL_HINT_RENDER_LINE_METHOD);
    if (method == nullptr) return true;
    const int chosen = std::atoi(method);
    return chosen == 0 || chosen == 1;
}

// The joined span of [a, a + aLength) and [b, b + bLength) when they overlap or touch (sharing
// `overlap` places, 0 when they only touch).
struct Span {
    int start;
    int length;
    int overlap;
};
std::optional<Span> joinSpans(int a, int aLength, int b, int bLength) {
    const int start = std::min(a, b), end = std::max(a + aLength, b + bLength);
    const int overlap = std::min(a + aLength, b + bLength) - std::max(a, b);
    if (overlap < 0) return std::nullopt;
    return Span{start, end - start, overlap};
}

// The one fill painting what `last` and then `next` paint, when there is one: they have the same rows
// and overlapping or touching columns, the same columns and overlapping or touching rows, or one covers
// the other. A translucent colour blends twice where fills overlap, so only fills that do not overlap
// are joined then.
std::optional<SDL_Rect> joined(const SDL_Rect& last, const SDL_Rect& next, bool opaque) {
    if (last.w <= 0 || last.h <= 0 || next.w <= 0 || next.h <= 0 || !exact(last) || !exact(next)) return std::nullopt;
    if (last.y == next.y && last.h == next.h) {
        const auto span = joinSpans(last.x, last.w, next.x, next.w);
        if (span && (opaque || span->overlap == 0)) return SDL_Rect{span->start, last.y, span->length, last.h};
    }
    if (last.x == next.x && last.w == next.w) {
        const auto span = joinSpans(last.y, last.h, next.y, next.h);
        if (span && (opaque || span->overlap == 0)) return SDL_Rect{last.x, span->start, last.w, span->length};
    }
    if (!opaque) return std::nullopt;
    const auto covers = [](const SDL_Rect& outer, const SDL_Rect& inner) {
        return outer.x <= inner.x && outer.y <= inner.y && inner.x + inner.w <= outer.x + outer.w &&
               inner.y + inner.h <= outer.y + outer.h;
    };
    if (covers(last, next)) return last;
    if (covers(next, last)) return next;
    return std::nullopt;
}

// The polyline through the same pixels in an opaque colour, with each run of more than four consecutive
// points in one pixel column (but the last run) reduced to its first, lowest, highest and last point. The
// renderer draws a step within a column as the fill of the pixels between its ends (some renderers leave
// out the upper end but on the polyline's last step), so the steps of a run paint the column from its
// lowest point to its highest whatever their order, and so do the four; the last run keeps its points, as
// its last step may be drawn otherwise. The steps between columns keep their ends. A waveform zoomed in has
// dozens of samples a column, and a renderer that makes each step a primitive of its own takes longer than
// a frame for them.
std::vector<SDL_Point> thinnedColumns(const std::vector<SDL_Point>& points) {
    const auto exactPoint = [](const SDL_Point& p) { return exact(p.x) && exact(p.y); };
    if (!std::all_of(points.begin(), points.end(), exactPoint)) return points;
    std::size_t lastRun = points.size();
    while (lastRun > 0 && points[lastRun - 1].x == points.back().x) --lastRun;
    std::vector<SDL_Point> thinned;
    thinned.reserve(points.size());
    for (std::size_t first = 0; first < lastRun;) {
        std::size_t last = first;
        int lowest = points[first].y, highest = points[first].y;
        while (last + 1 < lastRun && points[last + 1].x == points[first].x) {
            ++last;
            lowest = std::min(lowest, points[last].y);
            highest = std::max(highest, points[last].y);
        }
        if (last - first + 1 > 4) {
            const int x = points[first].x;
            thinned.insert(thinned.end(), {points[first], SDL_Point{x, lowest}, SDL_Point{x, highest}, points[last]});
        } else {
            thinned.insert(thinned.end(), points.begin() + static_cast<std::ptrdiff_t>(first),
                           points.begin() + static_cast<std::ptrdiff_t>(last + 1));
        }
        first = last + 1;
    }
    thinned.insert(thinned.end(), points.begin() + static_cast<std::ptrdiff_t>(lastRun), points.end());
    return thinned;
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

SdlCanvas::SdlCanvas(const GraphicsContext& context) : context_(context), linesAsFills_(sdlDrawsLinesAsFills()) {}

SdlCanvas::~SdlCanvas() = default;

Dimensions SdlCanvas::lowDensitySizeOf(const TextureName& name) const { return getLowDPITextureDims(context_, name); }

bool SdlCanvas::highDensity() const { return readHighDPIFlag(context_); }

Dimensions SdlCanvas::sizeOf(const TextureName& name) const { return getDimensions(getTexture(context_, name)); }

void SdlCanvas::setDrawColor(Color color) {
    if (!colorSet_ || color != color_) flush();
    checkSdlCall(SDL_SetRenderDrawColor(context_.renderer, color.red, color.green, color.blue, color.alpha),
                 "SDL.Video.setRenderDrawColor", "SDL_SetRenderDrawColor");
    setBlending(color.alpha != SDL_ALPHA_OPAQUE);
    color_ = color;
    colorSet_ = true;
}

void SdlCanvas::setBlending(bool blending) {
    checkSdlCall(SDL_SetRenderDrawBlendMode(context_.renderer, blending ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE),
                 "SDL.Video.setRenderDrawBlendMode", "SDL_SetRenderDrawBlendMode");
}

void SdlCanvas::fill(const SDL_Rect& rect) {
    if (!run_.empty()) {
        if (const auto both = joined(run_.back(), rect, colorSet_ && color_.alpha == SDL_ALPHA_OPAQUE)) {
            run_.back() = *both;
            return;
        }
    }
    run_.push_back(rect);
}

void SdlCanvas::fillRect(const Rectangle& rectangle) { fill(toSdl(rectangle)); }

void SdlCanvas::drawLine(const Line& line) {
    const SDL_Point start = toSdl(line.lineStart), end = toSdl(line.lineEnd);
    const bool point = start.x == end.x && start.y == end.y;
    const bool straight = start.x == end.x || start.y == end.y;
    if (linesAsFills_ && straight && !point && exact(start.x) && exact(start.y) && exact(end.x) && exact(end.y)) {
        // Both end points included, as the renderer itself turns such a line into a fill.
        fill({std::min(start.x, end.x), std::min(start.y, end.y), std::abs(end.x - start.x) + 1,
              std::abs(end.y - start.y) + 1});
        return;
    }
    flush();
    // A line of one point is drawn blending whatever its colour: SDL's software renderer draws no pixel
    // for it when blending but one when not, and such lines have always been drawn blending.
    const bool unblended = point && colorSet_ && color_.alpha == SDL_ALPHA_OPAQUE;
    if (unblended) setBlending(true);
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
    if (run_.size() > static_cast<std::size_t>(INT_MAX)) throw InvariantFailure("run of more than 2^31 fills");
    checkSdlCall(SDL_RenderFillRects(context_.renderer, run_.data(), static_cast<int>(run_.size())),
                 "SDL.Video.fillRect", "SDL_RenderFillRects");
}

void SdlCanvas::drawLines(std::span<const Coordinates> points) {
    flush();
    if (points.size() > static_cast<std::size_t>(INT_MAX)) throw InvariantFailure("polyline of more than 2^31 points");
    std::vector<SDL_Point> narrowed;
    narrowed.reserve(points.size());
    for (const Coordinates& point : points) narrowed.push_back(toSdl(point));
    if (linesAsFills_ && colorSet_ && color_.alpha == SDL_ALPHA_OPAQUE) narrowed = thinnedColumns(narrowed);
    // SDL refuses a null array even for no points, and an empty vector may have one.
    const SDL_Point none{};
    const SDL_Point* first = narrowed.empty() ? &none : narrowed.data();
    checkSdlCall(SDL_RenderDrawLines(context_.renderer, first, static_cast<int>(narrowed.size())),
                 "SDL.Video.drawLines", "SDL_RenderDrawLines");
}

void SdlCanvas::copy(const TextureName& name, const std::optional<Rectangle>& source, const Rectangle& destination) {
    flush();
    SDL_Texture* texture = getTexture(context_, name);
    const SDL_Rect to = toSdl(destination);
    const SDL_Rect from = source ? toSdl(*source) : SDL_Rect{};
    checkSdlCall(SDL_RenderCopy(context_.renderer, texture, source ? &from : nullptr, &to), "SDL.Video.copy",
                 "SDL_RenderCopy");
}

void SdlCanvas::setClip(const std::optional<Rectangle>& clip) {
    flush();
    const SDL_Rect rect = clip ? toSdl(*clip) : SDL_Rect{};
    checkSdlCall(SDL_RenderSetClipRect(context_.renderer, clip ? &rect : nullptr), "SDL.Video.renderSetClipRect",
                 "SDL_RenderSetClipRect");
    clip_ = clip;
}

Rectangle SdlCanvas::visibleArea() const { return visibleAreaOf(clip_, getDimensions(context_.renderer)); }

void SdlCanvas::clear() {
    flush();
    checkSdlCall(SDL_RenderClear(context_.renderer), "SDL.Video.clear", "SDL_RenderClear");
}

void SdlCanvas::present() {
    flush();
    SDL_RenderPresent(context_.renderer);
}
}  // namespace tavren::graphics
