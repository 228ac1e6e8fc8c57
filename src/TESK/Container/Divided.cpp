/*
 * Holds the four DivisionConfig tables that makeDivided reads, one per SizedSide, built from small
 * edge getters and edge replacers, and prints a SizedSide by name. divisionConfigOf returns a
 * reference to a table of static storage duration, so a caller may keep it across the layout run.
 */
#include "TESK/Container/Divided.hpp"

#include <ostream>

namespace tesk::container {
namespace {
Bounds replaceTop(GuideId g, const Bounds& b) { return withEdges(b, g, b.left, b.right, b.bottom); }
Bounds replaceLeft(GuideId g, const Bounds& b) { return withEdges(b, b.top, g, b.right, b.bottom); }
Bounds replaceRight(GuideId g, const Bounds& b) { return withEdges(b, b.top, b.left, g, b.bottom); }
Bounds replaceBottom(GuideId g, const Bounds& b) { return withEdges(b, b.top, b.left, b.right, g); }
GuideId topEdge(const Bounds& b) { return b.top; }
GuideId leftEdge(const Bounds& b) { return b.left; }
GuideId rightEdge(const Bounds& b) { return b.right; }
GuideId bottomEdge(const Bounds& b) { return b.bottom; }

using config::Orientation;
// For SizedTop, an extent of 40 puts the divider 40 pixels below the top edge; the sized part
// takes the divider as its bottom, and the rest takes it as its top.
const DivisionConfig sizedTop{replaceTop, bottomEdge, replaceBottom, topEdge, 1, Orientation::Horizontal};
const DivisionConfig sizedLeft{replaceLeft, rightEdge, replaceRight, leftEdge, 1, Orientation::Vertical};
// The right and bottom sides count inward from the far edge, so direction is -1: an extent of 40
// puts the divider 40 pixels left of, or above, that edge.
const DivisionConfig sizedRight{replaceRight, leftEdge, replaceLeft, rightEdge, -1, Orientation::Vertical};
const DivisionConfig sizedBottom{replaceBottom, topEdge, replaceTop, bottomEdge, -1, Orientation::Horizontal};
}  // namespace

const DivisionConfig& divisionConfigOf(SizedSide side) {
    switch (side) {
        case SizedSide::SizedTop: return sizedTop;
        case SizedSide::SizedLeft: return sizedLeft;
        case SizedSide::SizedRight: return sizedRight;
        case SizedSide::SizedBottom: return sizedBottom;
    }
    // Reached only for a value outside the four enumerators, which gets the SizedTop table.
    return sizedTop;
}

std::ostream& operator<<(std::ostream& out, SizedSide side) {
    switch (side) {
        case SizedSide::SizedTop: return out << "SizedTop";
        case SizedSide::SizedLeft: return out << "SizedLeft";
        case SizedSide::SizedRight: return out << "SizedRight";
        case SizedSide::SizedBottom: return out << "SizedBottom";
    }
    return out;
}
}  // namespace tesk::container
