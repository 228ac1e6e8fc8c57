#include "Screens/Shared/View/Display.hpp"

#include <optional>
#include <utility>

#include "InvariantFailure.hpp"

namespace tavren::screens::shared::view {
namespace {
// On a high-density display the renderer has two pixels per window unit.
Rectangle scaled(const Rectangle& r, bool highDensity) {
    if (!highDensity) return r;
    return {{r.coordinates.x * 2, r.coordinates.y * 2}, {r.dimensions.width * 2, r.dimensions.height * 2}};
}

bool empty(const Rectangle& r) { return r.dimensions.width <= 0 || r.dimensions.height <= 0; }

/// Where an item is drawn and what it is clipped to, in renderer pixels.
struct ItemPlacement {
    Rectangle draw;
    Rectangle clip;
};

// None when the item is not drawn: its own bounds or its visible part (the overlap of all its rectangles)
// is empty.
std::optional<ItemPlacement> placeItem(const std::vector<Rectangle>& rectangles, bool highDensity) {
    if (rectangles.empty()) throw InvariantFailure("a drawn item without its own bounds");
    const Rectangle draw = scaled(rectangles.front(), highDensity);
    if (empty(draw)) return std::nullopt;
    const std::optional<Rectangle> visible = primitive::totalIntersection(rectangles);
    const Rectangle clip = visible ? scaled(*visible, highDensity) : primitive::zeroRect;
    if (empty(clip)) return std::nullopt;
    return ItemPlacement{draw, clip};
}
}  // namespace

void display(const graphics::RenderContext& context, const DisplayContent& content) {
    graphics::Canvas& canvas = context.canvas;
    canvas.setDrawColor(primitive::black);
    canvas.clear();
    const bool highDensity = canvas.highDensity();
    for (const DrawItem& item : content) {
        const std::optional<ItemPlacement> placement = placeItem(item.rectangles, highDensity);
        if (!placement) continue;
        canvas.setClip(placement->clip);
        item.rendering(context, placement->draw);
    }
    canvas.present();
}

bool ShownFrame::show(const graphics::RenderContext& context, DisplayContent content, Dimensions windowSize) {
    Frame next{std::move(content), context.canvas.highDensity(), windowSize};
    if (shown_ == next) return false;
    display(context, next.content);
    shown_ = std::move(next);
    return true;
}
}  // namespace tavren::screens::shared::view
