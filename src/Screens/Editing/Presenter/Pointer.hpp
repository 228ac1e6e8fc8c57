#pragma once
// Where the pointer stands relative to a component's laid-out rectangle.
#include <optional>

#include "Primitive/Geometry.hpp"

namespace tavren::screens::editing::presenter {
/// True when the position is known and lies in the rectangle: x <= px < x + w and y <= py < y + h, so
/// the left and top edges belong to it and the right and bottom edges do not; an empty rectangle holds
/// no point.
[[nodiscard]] bool pointerInside(const primitive::Rectangle& bounds,
                                 const std::optional<primitive::Coordinates>& position);
}  // namespace tavren::screens::editing::presenter
