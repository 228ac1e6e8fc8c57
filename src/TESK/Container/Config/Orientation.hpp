#pragma once
// The axis a container works along.
#include <iosfwd>

namespace tesk::container::config {
/// An axis; each container that takes one says what it applies to.
enum class Orientation { Horizontal, Vertical };
std::ostream& operator<<(std::ostream& out, Orientation orientation);
}  // namespace tesk::container::config
