/*
 * The clip is a chain of const links held by shared pointers. Copies of a Bounds, and results of
 * withEdges, share these links instead of duplicating them, while equality and printing walk the
 * whole chain.
 */
#include "TESK/Component.hpp"

#include <ostream>

namespace tesk {
// The optional clip is moved into a new shared link; none leaves the pointer null.
Bounds::Bounds(GuideId top, GuideId left, GuideId right, GuideId bottom, std::optional<Bounds> clip)
    : top(top), left(left), right(right), bottom(bottom),
      clip(clip ? std::make_shared<const Bounds>(std::move(*clip)) : nullptr) {}

bool operator==(const Bounds& a, const Bounds& b) {
    if (a.top != b.top || a.left != b.left || a.right != b.right || a.bottom != b.bottom) return false;
    // The same pointer, including both null, is equal without walking. Otherwise both links must
    // exist and are compared recursively.
    if (a.clip == b.clip) return true;
    return a.clip && b.clip && *a.clip == *b.clip;
}

std::optional<Bounds> clippingOf(const Bounds& b) {
    if (!b.clip) return std::nullopt;
    return *b.clip;
}

Bounds withEdges(const Bounds& b, GuideId top, GuideId left, GuideId right, GuideId bottom) {
    Bounds result = b;
    result.top = top;
    result.left = left;
    result.right = right;
    result.bottom = bottom;
    return result;
}

std::ostream& operator<<(std::ostream& out, const Bounds& bounds) {
    out << "Bounds{" << bounds.top << ", " << bounds.left << ", " << bounds.right << ", " << bounds.bottom;
    if (bounds.clip) out << ", clip=" << *bounds.clip;
    return out << '}';
}
}  // namespace tesk
