/*
 * Prints an Orientation as its enumerator name; a value outside the two enumerators writes nothing
 * and returns the stream unchanged.
 */
#include "TESK/Container/Config/Orientation.hpp"

#include <ostream>

namespace tesk::container::config {
std::ostream& operator<<(std::ostream& out, Orientation orientation) {
    switch (orientation) {
        case Orientation::Horizontal: return out << "Horizontal";
        case Orientation::Vertical: return out << "Vertical";
    }
    return out;
}
}  // namespace tesk::container::config
