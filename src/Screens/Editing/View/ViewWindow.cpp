/*
 * Draws, for one frame, the box that marks the detail span over the full waveform, and names its
 * states for streams. The state picks a fill and outline colour pair. The box's first and last
 * samples are mapped to pixel offsets through the view model, and those offsets fix the rectangle
 * that is filled and then outlined.
 */
#include "Screens/Editing/View/ViewWindow.hpp"

#include <algorithm>
#include <ostream>

#include "Graphics/Draw.hpp"

namespace tavren::screens::editing::view {
namespace {
struct BoxColors {
    primitive::Color fill;
    primitive::Color outline;
};
BoxColors colorsOf(const config::Style& style, ViewWindowState state) {
    switch (state) {
        case ViewWindowState::ViewWindowActive:
            return {activeViewWindowBackgroundColorOf(style), activeViewWindowBorderColorOf(style)};
        case ViewWindowState::ViewWindowHover:
            return {hoverViewWindowBackgroundColorOf(style), hoverViewWindowBorderColorOf(style)};
        case ViewWindowState::ViewWindowNeutral:
            return {neutralViewWindowBackgroundColorOf(style), neutralViewWindowBorderColorOf(style)};
    }
    // Reached only for a state value outside the three enumerators.
    throw InvariantFailure("view window state out of range");
}
}  // namespace

void render(const graphics::RenderContext& context, const ViewWindow& window, const primitive::Rectangle& bounds) {
    graphics::Canvas& canvas = context.canvas;
    const bool highDensity = canvas.highDensity();
    const BoxColors colors = colorsOf(context.style, window.state);
    // A first sample without a pixel offset puts the box at the pane's left edge.
    const std::int64_t x0 = waveform::sampleToPixelOffset(highDensity, window.boxStart, window.viewModel).value_or(0);
    const auto x1 =
        waveform::sampleToPixelOffset(highDensity, window.boxStart + window.boxLength - 1, window.viewModel);
    // With x0 = 10 and x1 = 40 the width is 30, so the last sample's column is left out. Without
    // x1, a bounds width of 200 gives 191, one column past the right edge. The minimum of 1 keeps
    // a box visible when both samples map to one column.
    const std::int64_t width = x1 ? std::max<std::int64_t>(1, *x1 - x0)
                                  : std::max<std::int64_t>(1, bounds.dimensions.width - x0 + 1);
    const std::int64_t left = bounds.coordinates.x + x0;
    const std::int64_t top = bounds.coordinates.y;
    const std::int64_t height = bounds.dimensions.height;
    graphics::draw(canvas, colors.fill, primitive::Rectangle{{left, top}, {width, height}});
    const auto outline = primitive::rectToPoly({{left, top}, {width, height}});
    graphics::draw(canvas, colors.outline, std::span<const primitive::Coordinates>(outline));
    if (highDensity) {
        // A border one window pixel wide: a second outline one renderer pixel inside the first.
        const auto inner = primitive::rectToPoly({{left + 1, top + 1}, {width - 2, height - 2}});
        canvas.drawLines(inner);
    }
}

std::ostream& operator<<(std::ostream& out, ViewWindowState state) {
    switch (state) {
        case ViewWindowState::ViewWindowActive: return out << "ViewWindowActive";
        case ViewWindowState::ViewWindowHover: return out << "ViewWindowHover";
        case ViewWindowState::ViewWindowNeutral: return out << "ViewWindowNeutral";
    }
    // Values outside the enumerators print as their number, e.g. "ViewWindowState(7)".
    return out << "ViewWindowState(" << static_cast<int>(state) << ')';
}
}  // namespace tavren::screens::editing::view
