#pragma once
// Size arithmetic of the containers: largest and total of optional sizes, and flooring division.
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

#include "TESK/Component.hpp"

namespace tesk::internal {
/// A size in pixels.
using Size = std::int64_t;

/// The largest present size; absent when none is present.
[[nodiscard]] OptionalSize getMaxSize(const std::vector<OptionalSize>& sizes);
/// The sum of the present sizes; absent when none is present.
[[nodiscard]] OptionalSize getTotalSize(const std::vector<OptionalSize>& sizes);
/// The largest of start and every size of the list (signed comparison).
[[nodiscard]] Size largestSize(Size start, const std::vector<Size>& sizes);
/// start plus every size of the list.
[[nodiscard]] Size totalSize(Size start, const std::vector<Size>& sizes);
/// Integer division rounded toward minus infinity (C++ `/` rounds toward zero), for any signed
/// integer type, 128-bit ones included (b is converted to a's type); b must not be 0.
template <class Integer>
[[nodiscard]] constexpr Integer floorDiv(Integer a, std::type_identity_t<Integer> b) {
    const Integer quotient = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? quotient - 1 : quotient;
}
}  // namespace tesk::internal
