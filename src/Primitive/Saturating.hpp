#pragma once
// Arithmetic on 64-bit integers that stops at the ends of the range instead of wrapping: where a
// value this far out can only come from an absurd setting or input, the nearest representable
// value keeps every later step defined and still means "as far as it goes".
#include <cstdint>

namespace tavren::primitive {
/// a + b, or the end of the range the sum lies beyond.
[[nodiscard]] std::int64_t saturatingAdd(std::int64_t a, std::int64_t b);
/// a * b, or the end of the range the product lies beyond.
[[nodiscard]] std::int64_t saturatingMul(std::int64_t a, std::int64_t b);
/// -a; the lowest value, whose negation does not fit, gives the highest.
[[nodiscard]] std::int64_t saturatingNegate(std::int64_t a);
/// The integer a float holds, its fraction dropped (round it first for any other rounding); NaN
/// gives 0, and values beyond the range the nearest end.
[[nodiscard]] std::int64_t saturatingToInt64(float value);
}  // namespace tavren::primitive
