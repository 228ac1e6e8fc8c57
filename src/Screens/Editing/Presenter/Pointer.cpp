/*
 * Tests a pointer position, which may be unknown, against a laid-out rectangle with half-open
 * edges.
 */
#include "Screens/Editing/Presenter/Pointer.hpp"

namespace tavren::screens::editing::presenter {
bool pointerInside(const primitive::Rectangle& bounds, const std::optional<primitive::Coordinates>& position) {
    if (!position) return false;
    const auto [x, y] = bounds.coordinates;
    const auto [w, h] = bounds.dimensions;
    // For example, x 10 with width 5 holds 10 through 14.
    return x <= position->x && position->x < x + w && y <= position->y && position->y < y + h;
}
}  // namespace tavren::screens::editing::presenter
