/*
 * Tests the decibel helpers. dBDownFrom gives how far an amplitude lies below a reference in
 * decibels and carries the amplitude's sign onto that level. scaleForDisplay maps such a level to
 * a height in [-1, 1] that falls linearly from full scale down to a negative floor. Each case
 * table runs under SCOPED_TRACE, and expectSameFloat also checks sign bits so that signed zeros
 * and infinities count. The last test chains the two functions on 16-bit sample values.
 */
#include "Audio/Decibel.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavren::audio::decibelTest {
namespace {
// Expected level for a zero amplitude and for silence fed to the display scale.
constexpr float inf = std::numeric_limits<float>::infinity();
// Used only to check that NaN goes through both functions as NaN.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Compares value and sign bit, so +0.0 and -0.0 (and +inf and -inf) are told apart.
void expectSameFloat(float actual, float expected, float tolerance) {
    EXPECT_EQ(std::signbit(actual), std::signbit(expected)) << actual << " vs " << expected;
    // EXPECT_NEAR cannot compare infinities, because inf - inf is NaN. Exact equality also keeps a
    // zero from passing as a tiny nonzero value.
    if (std::isinf(expected) || expected == 0.0f) {
        EXPECT_EQ(actual, expected);
    } else {
        EXPECT_NEAR(actual, expected, tolerance);
    }
}

TEST(Decibel, CoefficientIsComputedInSinglePrecision) {
    // Exact equality requires the constant to match the single-precision expression bit for bit,
    // not a double rounded to float.
    EXPECT_EQ(dBCoeff, 20.0f / std::log(10.0f));
    // 20 / ln 10 is about 8.68589, so this catches a coefficient built from another base or
    // factor.
    EXPECT_NEAR(dBCoeff, 8.6858892f, 1e-6f);
}

TEST(Decibel, DBDownFromCarriesTheSignAndSaturatesAtTheReference) {
    struct Case { const char* name; float reference, amplitude, expected; };
    // Worked values: 32767 / 16384 is about 1.99994, and 20·log10 of that is about 6.0203 dB.
    // 20·log10(32767) is about 90.309 dB. An amplitude at or past the reference saturates at a
    // zero that keeps the amplitude's sign. 2147483647 rounds to 2147483648 as a float, so its
    // ratio is exactly 1.
    const Case cases[] = {
        {"half scale", 32767.0f, 16384.0f, 6.0203f},
        {"negative half scale", 32767.0f, -16384.0f, -6.0203f},
        {"one step", 32767.0f, 1.0f, 90.3087f},
        {"positive zero", 32767.0f, 0.0f, inf},
        {"negative zero", 1.0f, -0.0f, -inf},
        {"beyond the reference", 32767.0f, -32768.0f, -0.0f},
        {"float thousandth", 1.0f, -0.001f, -60.0f},
        {"8-bit most negative", 127.0f, -128.0f, -0.0f},
        {"32-bit max rounds to the reference", 2147483648.0f, 2147483647.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance applies only to finite nonzero expectations; zeros and infinities are
        // compared exactly.
        expectSameFloat(dBDownFrom(c.reference, c.amplitude), c.expected, 1e-3f);
    }
    EXPECT_TRUE(std::isnan(dBDownFrom(1.0f, nan)));
}

TEST(Decibel, ScaleForDisplayIsLinearInDecibelsDownToTheFloor) {
    struct Case { const char* name; float level, expected; };
    // With a floor of -60, a level L shows as 1 - |L|/60 carrying L's sign. So 30 gives 0.5 and 6
    // gives 0.9. A level at or beyond the floor, infinity included, shows as 0.
    const Case cases[] = {
        {"half way", 30.0f, 0.5f},     {"negative half way", -30.0f, -0.5f}, {"near full", 6.0f, 0.9f},
        {"at floor", 60.0f, 0.0f},     {"negative at floor", -60.0f, 0.0f},  {"beyond floor", 75.0f, 0.0f},
        {"beyond negative", -75.0f, 0.0f}, {"silence", inf, 0.0f},            {"negative silence", -inf, 0.0f},
        {"full scale", 0.0f, 1.0f},    {"negative full scale", -0.0f, -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // EXPECT_NEAR does not check the sign of a zero, so "negative full scale" (-0 to -1) is
        // what shows that the sign bit of the level is used.
        EXPECT_NEAR(scaleForDisplay(c.level, -60.0f), c.expected, 1e-6f);
    }
    EXPECT_TRUE(std::isnan(scaleForDisplay(nan, -60.0f)));
}

TEST(Decibel, ScaleForDisplayStaysWithinOneForEveryFloor) {
    // The settings accept any negative threshold, minus infinity included: silence (an infinite level) lies at
    // or beyond every floor and shows as 0, every other level within [-1, 1].
    constexpr float largest = std::numeric_limits<float>::max();
    constexpr float tiny = std::numeric_limits<float>::denorm_min();
    // The floors range from the smallest negative denormal, beyond which almost every level lies,
    // to minus infinity, which no finite level reaches.
    for (const float floor : {-60.0f, -tiny, -largest, -inf}) {
        for (const float level : {0.0f, -0.0f, tiny, -tiny, 30.0f, -30.0f, largest, -largest, inf, -inf}) {
            SCOPED_TRACE(::testing::Message() << "floor " << floor << ", level " << level);
            const float shown = scaleForDisplay(level, floor);
            // Extreme pairs such as a largest level over a largest floor must not yield NaN from
            // inf/inf or 0·inf.
            EXPECT_FALSE(std::isnan(shown));
            EXPECT_LE(std::fabs(shown), 1.0f);
            if (std::isinf(level)) {
                EXPECT_EQ(shown, 0.0f);
            }
        }
    }
    // With no floor at all, every finite level is shown at full height with its sign.
    expectSameFloat(scaleForDisplay(90.0f, -inf), 1.0f, 0.0f);
    // A level of 90 dB down still shows at full height when the floor is minus infinity, because
    // |L|/inf is 0.
    expectSameFloat(scaleForDisplay(-90.0f, -inf), -1.0f, 0.0f);
}

TEST(Decibel, SixteenBitSamplesShownAgainstTheDefaultFloor) {
    // Half scale is 6.0203 dB down, and 1 - 6.0203/60 gives 0.89966.
    EXPECT_NEAR(scaleForDisplay(dBDownFrom(32767.0f, 16384.0f), -60.0f), 0.89966f, 1e-5f);
    // One step is about 90.3 dB down, past the -60 floor, so it shows exactly 0.
    EXPECT_EQ(scaleForDisplay(dBDownFrom(32767.0f, 1.0f), -60.0f), 0.0f);
}
}  // namespace
}  // namespace tavren::audio::decibelTest
