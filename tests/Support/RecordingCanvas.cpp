/*
 * A Canvas for tests that draws nothing. Each drawing call becomes a DrawCall value appended to
 * calls_, and operator<< prints those values so a failed comparison shows which call differs.
 * Texture sizes come from a map of normal-density sizes, doubled while high density is on. copy
 * looks the name up too, so an unknown texture fails there as it does in sizeOf. setClip records
 * its call and also keeps the clip that visibleArea combines with the target size.
 */
#include "Support/RecordingCanvas.hpp"

#include <ostream>
#include <utility>

#include "Overloaded.hpp"

namespace tavren::testing {
namespace {
// Prints "none" for an absent rectangle, so Copy's source and SetClip's clip print the same way.
std::ostream& operator<<(std::ostream& out, const std::optional<Rectangle>& rectangle) {
    if (!rectangle) return out << "none";
    return out << *rectangle;
}
}  // namespace

std::ostream& operator<<(std::ostream& out, const DrawCall& call) {
    std::visit(Overloaded{
                   [&](const SetDrawColor& c) { out << "setDrawColor(" << c.color << ')'; },
                   [&](const FillRect& c) { out << "fillRect(" << c.rectangle << ')'; },
                   [&](const DrawLine& c) { out << "drawLine(" << c.line << ')'; },
                   [&](const DrawLines& c) {
                       out << "drawLines(";
                       // Puts ", " before every point but the first, so no points print as
                       // drawLines().
                       for (std::size_t i = 0; i < c.points.size(); ++i) out << (i ? ", " : "") << c.points[i];
                       out << ')';
                   },
                   [&](const Copy& c) {
                       out << "copy(" << c.texture << ", source " << c.source << ", to " << c.destination << ')';
                   },
                   [&](const SetClip& c) { out << "setClip(" << c.clip << ')'; },
                   [&](const Clear&) { out << "clear()"; },
                   [&](const Present&) { out << "present()"; },
               },
               call);
    return out;
}

RecordingCanvas::RecordingCanvas(bool highDensity, std::map<TextureName, Dimensions> lowDensitySizes)
    : highDensity_(highDensity), lowDensitySizes_(std::move(lowDensitySizes)) {}

void RecordingCanvas::setTextureSize(const TextureName& name, Dimensions lowDensitySize) {
    // A second size for the same name replaces the first.
    lowDensitySizes_.insert_or_assign(name, lowDensitySize);
}

Dimensions RecordingCanvas::lowDensitySizeOf(const TextureName& name) const {
    return graphics::lookup(lowDensitySizes_, name);
}

Dimensions RecordingCanvas::sizeOf(const TextureName& name) const {
    const Dimensions low = lowDensitySizeOf(name);
    // High density doubles each side: a 10 by 6 texture reports 20 by 12.
    return highDensity_ ? Dimensions{low.width * 2, low.height * 2} : low;
}

void RecordingCanvas::setDrawColor(Color color) { calls_.emplace_back(SetDrawColor{color}); }
void RecordingCanvas::fillRect(const Rectangle& rectangle) { calls_.emplace_back(FillRect{rectangle}); }
void RecordingCanvas::drawLine(const Line& line) { calls_.emplace_back(DrawLine{line}); }
void RecordingCanvas::drawLines(std::span<const Coordinates> points) {
    calls_.emplace_back(DrawLines{{points.begin(), points.end()}});
}
void RecordingCanvas::copy(const TextureName& name, const std::optional<Rectangle>& source, const Rectangle& destination) {
    (void)lowDensitySizeOf(name);  // an unknown texture fails as it would on the real canvas
    calls_.emplace_back(Copy{name, source, destination});
}
void RecordingCanvas::setClip(const std::optional<Rectangle>& clip) {
    calls_.emplace_back(SetClip{clip});
    // Kept after recording, so a later visibleArea reflects it; passing nullopt clears it.
    clip_ = clip;
}
Rectangle RecordingCanvas::visibleArea() const { return graphics::visibleAreaOf(clip_, target_); }
void RecordingCanvas::clear() { calls_.emplace_back(Clear{}); }
void RecordingCanvas::present() { calls_.emplace_back(Present{}); }
}  // namespace tavren::testing
