/*
 * Checks the sample-rate item: label, separator, the rate's decimal digits as glyphs, then the
 * hertz word. It asks for one fixed size whatever the rate or density.
 */
#include "Screens/Editing/View/SampleRate.hpp"

#include <gtest/gtest.h>

#include "Screens/Editing/View/StatusBarFixtures.hpp"
#include "Screens/Editing/View/ViewFixtures.hpp"

namespace tavren::screens::editing::view::sampleRateTest {
namespace {
using namespace tavren::testing;
using graphics::TextureKind;

TEST(SampleRate, DrawsTheDigitsThenHertzAndAsksForSevenDigits) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {44100, "44100"}, {0, "0"}, {1000000, "1000000"}, {4294967295, "4294967295"}};
    for (const bool highDensity : {false, true}) {
        for (const auto& [hertz, digits] : cases) {
            SCOPED_TRACE(std::string(digits) + (highDensity ? ", high density" : ""));
            RecordingCanvas canvas = statusBarCanvas(highDensity);
            graphics::TEXT expected{TextureKind::EditScreenStatusBarSampleRateLabel,
                                    TextureKind::EditScreenStatusBarNameValueSeparator};
            const graphics::TEXT value = glyphs(digits);
            expected.insert(expected.end(), value.begin(), value.end());
            expected.push_back(TextureKind::EditScreenStatusBarHertz);
            EXPECT_EQ(rowDrawn(drawn(canvas, SampleRate{hertz}, {{3, 4}, {1, 1}}), {3, 4}), expected);
            // "Sample rate: 1000000Hz" whatever the rate: 110 + 20 + 5 + 6 * 7 + 20.
            EXPECT_EQ(requiredWidth(SampleRate{hertz}, canvas), 197);
            // 18 is the hertz word's height, the tallest texture in the row.
            EXPECT_EQ(requiredHeight(SampleRate{hertz}, canvas), 18);
        }
    }
}

}  // namespace
}  // namespace tavren::screens::editing::view::sampleRateTest
