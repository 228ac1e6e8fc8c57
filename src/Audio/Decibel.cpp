#include "Audio/Decibel.hpp"

#include <bit>
#include <cmath>

namespace tavren::audio {
namespace {
constexpr std::uint32_t signBit = 0x80000000u;
float computeDBCoeff() {
    const float ln10 = std::log(10.0f);  // logf: the float overload
    return 20.0f / ln10;
}
}  // namespace

const float dBCoeff = computeDBCoeff();

float dBDownFrom(float reference, float x) {
    float a = std::fabs(x);
    if (reference <= a) a = reference;  // false for NaN, which stays NaN
    const float q = a / reference;
    const float d = dBCoeff * std::log(q);
    return std::copysign(d, x);  // magnitude of d, sign bit of x
}

float scaleForDisplay(float x, float floor) {
    // x clamped to [floor, |floor|], divided by the floor. At or beyond either end the quotient is exactly +-1,
    // as floor / floor and |floor| / floor are for a finite floor; written out, it holds for an infinite floor
    // too, where the division would give NaN.
    const float magnitude = std::fabs(floor);
    float ratio = 0.0f;
    if (floor >= x) {
        ratio = 1.0f;
    } else if (x >= magnitude) {
        ratio = -1.0f;
    } else {
        ratio = x / floor;  // NaN stays NaN: both comparisons are false for it
    }
    const float s = std::bit_cast<float>(one | (std::bit_cast<std::uint32_t>(x) & signBit));
    return ratio + s;
}
}  // namespace tavren::audio
