/*
 * Implements the saturating helpers with the compiler's checked-overflow builtins, clamping to the
 * int64 ends instead of wrapping; the float conversion clamps too and maps NaN to 0.
 */
#include "Primitive/Saturating.hpp"

#include <cmath>
#include <limits>

namespace tavren::primitive {
namespace {
constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
}  // namespace

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    // An overflowing sum needs both operands of one sign, so b's sign tells the end: highest + 1
    // gives highest, lowest + -1 gives lowest.
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? highest : lowest;
    return sum;
}

std::int64_t saturatingMul(std::int64_t a, std::int64_t b) {
    std::int64_t product = 0;
    // An overflowing product is negative exactly when the signs differ: lowest * -1 gives highest.
    if (__builtin_mul_overflow(a, b, &product)) return (a < 0) != (b < 0) ? lowest : highest;
    return product;
}

std::int64_t saturatingNegate(std::int64_t a) { return a == lowest ? highest : -a; }

std::int64_t saturatingToInt64(float value) {
    if (std::isnan(value)) return 0;
    // 2^63 is exactly representable; anything at or beyond it would not convert.
    constexpr float limit = 9223372036854775808.0f;
    // Casting a float at or past 2^63 is undefined; -2^63 itself still converts exactly.
    if (value >= limit) return highest;
    if (value < -limit) return lowest;
    return static_cast<std::int64_t>(value);
}
}  // namespace tavren::primitive
