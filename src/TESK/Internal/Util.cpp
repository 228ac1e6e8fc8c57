/*
 * Reduces lists of optional sizes: the absent sizes are dropped, then the largest or the sum of
 * the rest is taken. The result is absent only when nothing is present.
 */
#include "TESK/Internal/Util.hpp"

namespace tesk::internal {
namespace {
std::vector<Size> presentSizes(const std::vector<OptionalSize>& sizes) {
    std::vector<Size> present;
    for (const auto& size : sizes)
        if (size) present.push_back(*size);
    return present;
}
}  // namespace

OptionalSize getMaxSize(const std::vector<OptionalSize>& sizes) {
    const std::vector<Size> present = presentSizes(sizes);
    if (present.empty()) return std::nullopt;
    // The first present size seeds the comparison, so the result can be negative; for example,
    // {-3, absent, -7} gives -3.
    return largestSize(present.front(), std::vector<Size>(present.begin() + 1, present.end()));
}

OptionalSize getTotalSize(const std::vector<OptionalSize>& sizes) {
    const std::vector<Size> present = presentSizes(sizes);
    if (present.empty()) return std::nullopt;
    return totalSize(0, present);
}

Size largestSize(Size start, const std::vector<Size>& sizes) {
    Size current = start;
    for (const Size size : sizes)
        if (!(size < current)) current = size;
    return current;
}

Size totalSize(Size start, const std::vector<Size>& sizes) {
    Size total = start;
    for (const Size size : sizes) total += size;
    return total;
}
}  // namespace tesk::internal
