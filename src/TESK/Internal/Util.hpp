#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace tesk::internal {
/// A size in pixels.
using Size = std::int64_t;
/// A minimum size, or none: absent means no minimum, unlike a present 0.
using OptionalSize = std::optional<Size>;

/// The largest present size; absent when none is present.
[[nodiscard]] OptionalSize getMaxSize(const std::vector<OptionalSize>& sizes);
/// The sum of the present sizes; absent when none is present.
[[nodiscard]] OptionalSize getTotalSize(const std::vector<OptionalSize>& sizes);
/// The largest of start and every size of the list (signed comparison).
[[nodiscard]] Size largestSize(Size start, const std::vector<Size>& sizes);
/// start plus every size of the list.
[[nodiscard]] Size totalSize(Size start, const std::vector<Size>& sizes);
/// Integer division rounded toward minus infinity (C++ `/` rounds toward zero).
[[nodiscard]] std::int64_t floorDiv(std::int64_t a, std::int64_t b);
}  // namespace tesk::internal
