/*
 * Maps a Placement to its row and column anchors and prints a Placement by name; both rely on the
 * enumerators being listed row by row, three per row.
 */
#include "TESK/Container/Positioned.hpp"

#include <ostream>

namespace tesk::container {
namespace {
Anchor anchorAt(int index) {
    switch (index) {
        case 0: return Anchor::Near;
        case 1: return Anchor::Centre;
        default: return Anchor::Far;
    }
}
}  // namespace

// MiddleRight is 5, so 5 / 3 = 1 gives a Centre vertical anchor and 5 % 3 = 2 gives a Far
// horizontal anchor.
Anchor verticalAnchorOf(Placement placement) { return anchorAt(static_cast<int>(placement) / 3); }
Anchor horizontalAnchorOf(Placement placement) { return anchorAt(static_cast<int>(placement) % 3); }

std::ostream& operator<<(std::ostream& out, Placement placement) {
    static const char* const names[] = {"TopLeft",    "TopMiddle",    "TopRight",   "MiddleLeft", "MiddleMiddle",
                                        "MiddleRight", "BottomLeft", "BottomMiddle", "BottomRight"};
    return out << names[static_cast<int>(placement)];
}
}  // namespace tesk::container
