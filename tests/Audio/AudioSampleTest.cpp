/*
 * Checks the per-type helpers of AudioSample for unsigned 8-bit, 16-bit, Int24, 32-bit and float
 * samples: the signed level of a sample, the sample value of a level, mirroring about silence, and
 * the per-type constants. The integer expectations are exact, so they also pin down truncation,
 * saturation and wrap-around at each type's edges.
 */
#include "Audio/AudioSample.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavren::audio::audioSampleTest {
namespace {
constexpr float inf = std::numeric_limits<float>::infinity();

// The sign bits are compared first because EXPECT_EQ treats -0.0 and 0.0 as equal. Infinities and
// zeros are then compared exactly, since EXPECT_NEAR with infinite operands would take inf - inf
// and fail.
void expectLevel(float actual, float expected) {
    EXPECT_EQ(std::signbit(actual), std::signbit(expected)) << actual << " vs " << expected;
    if (std::isinf(expected) || expected == 0.0f) {
        EXPECT_EQ(actual, expected);
    } else {
        EXPECT_NEAR(actual, expected, 1e-3f);
    }
}

TEST(AudioSample, LevelsOfSamples) {
    using W = AudioSample<std::uint8_t>;
    using S = AudioSample<std::int16_t>;
    // The expected levels fit 20·log10(full scale / distance from silence), carrying the sample's
    // sign. For unsigned 8-bit, 129 is one step above silence at 128, so 20·log10(127) ≈ 42.076;
    // 127 gives the negative of that, and silence itself gives +inf.
    expectLevel(W::dBFS(128), inf);
    expectLevel(W::dBFS(129), 42.076f);
    expectLevel(W::dBFS(127), -42.076f);
    expectLevel(W::dBFS(255), 0.0f);
    expectLevel(W::dBFS(0), -0.0f);
    expectLevel(S::dBFS(0), inf);
    expectLevel(S::dBFS(16384), 6.0203f);
    // A negative full-scale sample yields -0.0, so negative samples are measured against the
    // magnitude of the minimum (32768) rather than the maximum (32767).
    expectLevel(S::dBFS(-32768), -0.0f);
    expectLevel(S::dBFS(32767), 0.0f);
    expectLevel(AudioSample<std::int32_t>::dBFS(2147483647), 0.0f);
    expectLevel(AudioSample<Int24>::dBFS(Int24{-8388608}), -0.0f);
    // Float full scale is 1.0, so 0.5 gives 20·log10(2) ≈ 6.0206. -1.5, beyond full scale, still
    // gives -0.0, and -0.0 gives -inf, keeping the sign of zero.
    expectLevel(AudioSample<float>::dBFS(0.5f), 6.0206f);
    expectLevel(AudioSample<float>::dBFS(-1.5f), -0.0f);
    expectLevel(AudioSample<float>::dBFS(-0.0f), -inf);
}

TEST(AudioSample, SampleValuesOfThresholds) {
    // Results are truncated. -60 dB is a factor of 0.001, so 16-bit gives 32767 × 0.001 = 32.767 →
    // 32, and unsigned 8-bit gives 128 + 0.127 → 128, which is still silence. At -20 dB, 128 +
    // 12.7 → 140.
    EXPECT_EQ(AudioSample<std::uint8_t>::dBFSToSample(-60.0f), 128);
    EXPECT_EQ(AudioSample<std::int16_t>::dBFSToSample(-60.0f), 32);
    EXPECT_EQ(AudioSample<Int24>::dBFSToSample(-60.0f), Int24{8388});
    EXPECT_EQ(AudioSample<std::int32_t>::dBFSToSample(-60.0f), 2147483);
    EXPECT_EQ(AudioSample<float>::dBFSToSample(-60.0f), std::pow(10.0f, -3.0f));
    EXPECT_EQ(AudioSample<std::uint8_t>::dBFSToSample(-20.0f), 140);
    EXPECT_EQ(AudioSample<std::int16_t>::dBFSToSample(-20.0f), 3276);
    EXPECT_EQ(AudioSample<Int24>::dBFSToSample(-20.0f), Int24{838860});
    EXPECT_EQ(AudioSample<float>::dBFSToSample(-20.0f), 0.1f);
    // Full scale reaches the largest value of each type; 32-bit saturates rather than wrapping to the minimum.
    EXPECT_EQ(AudioSample<std::uint8_t>::dBFSToSample(0.0f), 255);
    EXPECT_EQ(AudioSample<std::int16_t>::dBFSToSample(0.0f), 32767);
    EXPECT_EQ(AudioSample<Int24>::dBFSToSample(0.0f), Int24{8388607});
    EXPECT_EQ(AudioSample<std::int32_t>::dBFSToSample(0.0f), 2147483647);
    EXPECT_EQ(AudioSample<std::int32_t>::dBFSToSample(-0.0000001f), 2147483647);
    // Far below: underflow to silence.
    EXPECT_EQ(AudioSample<std::int16_t>::dBFSToSample(-1000.0f), 0);
    EXPECT_EQ(AudioSample<std::uint8_t>::dBFSToSample(-1000.0f), 128);
}

TEST(AudioSample, NegationMirrorsAboutSilenceInTheTypesArithmetic) {
    // Unsigned samples mirror about 128: 140 becomes 256 − 140 = 116, and 0 would become 256,
    // which wraps to 0 in 8 bits.
    EXPECT_EQ(AudioSample<std::uint8_t>::negateSample(140), 116);
    EXPECT_EQ(AudioSample<std::uint8_t>::negateSample(128), 128);
    EXPECT_EQ(AudioSample<std::uint8_t>::negateSample(129), 127);
    EXPECT_EQ(AudioSample<std::uint8_t>::negateSample(255), 1);
    EXPECT_EQ(AudioSample<std::uint8_t>::negateSample(0), 0);
    // The most negative 16-bit and 32-bit values have no positive counterpart and come back
    // unchanged, while the Int24 case expects 8388608.
    EXPECT_EQ(AudioSample<std::int16_t>::negateSample(-32768), -32768);
    EXPECT_EQ(AudioSample<Int24>::negateSample(Int24{-8388608}), Int24{8388608});
    EXPECT_EQ(AudioSample<std::int32_t>::negateSample(INT32_MIN), INT32_MIN);
    EXPECT_EQ(AudioSample<float>::negateSample(-1.0f), 1.0f);
    // Negating either zero gives +0.0, so negation never produces -0.0.
    EXPECT_FALSE(std::signbit(AudioSample<float>::negateSample(0.0f)));
    EXPECT_FALSE(std::signbit(AudioSample<float>::negateSample(-0.0f)));
}

TEST(AudioSample, ConstantsPerType) {
    EXPECT_EQ(AudioSample<std::uint8_t>::sizeInBytes, 1u);
    EXPECT_EQ(AudioSample<std::int16_t>::sizeInBytes, 2u);
    EXPECT_EQ(AudioSample<Int24>::sizeInBytes, 3u);
    EXPECT_EQ(AudioSample<std::int32_t>::sizeInBytes, 4u);
    EXPECT_EQ(AudioSample<float>::sizeInBytes, 4u);
    // zeroValue is the silence level that the level and negation tests measure from.
    EXPECT_EQ(AudioSample<std::uint8_t>::zeroValue, 128);
    EXPECT_EQ(AudioSample<Int24>::minValue, Int24{-8388608});
    EXPECT_EQ(AudioSample<float>::minValue, -1.0f);
}
}  // namespace
}  // namespace tavren::audio::audioSampleTest
