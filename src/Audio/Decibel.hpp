#pragma once
// Levels in dB: a sample's signed level below a reference, and its scaling for display.
#include <cstdint>

namespace tavren::audio {
/// 20 / ln(10), both steps in single precision: turns a natural logarithm of an amplitude ratio into dB.
extern const float dBCoeff;
/// Bit pattern of the float 1.0; OR-ed with a sign bit it gives +1.0 or -1.0.
inline constexpr std::uint32_t one = 0x3F800000u;

/// Signed level in dB below `reference` of amplitude `x` (already centred on zero): the magnitude is the
/// attenuation (0 at or above the reference, +inf for zero), the sign is the sign bit of `x`. Single precision.
[[nodiscard]] float dBDownFrom(float reference, float x);
/// Display amplitude in [-1, 1] of a signed dB-down level `x` against a negative `floor`: +-1 at 0 dB, 0 at or
/// beyond the floor (an infinite level against an infinite floor too), carrying the sign bit of `x`. NaN gives NaN.
[[nodiscard]] float scaleForDisplay(float x, float floor);
}  // namespace tavren::audio
