/*
 * Checks the sample-type item: label, separator and the single texture named for the type, over
 * all five types and both densities.
 */
#include "Screens/Editing/View/SampleType.hpp"

#include <gtest/gtest.h>

#include "Screens/Editing/View/StatusBarFixtures.hpp"
#include "Screens/Editing/View/ViewFixtures.hpp"

namespace tavren::screens::editing::view::sampleTypeTest {
namespace {
using namespace tavren::testing;
using audio::AudioSampleType;
using graphics::TextureKind;
using graphics::TextureName;

TEST(SampleType, DrawsTheTypesNameAndAsksForTheRoomOfTheEightBitOne) {
    for (const bool highDensity : {false, true}) {
        for (const AudioSampleType type : {AudioSampleType::Word8, AudioSampleType::Int16, AudioSampleType::Int24,
                                           AudioSampleType::Int32, AudioSampleType::Float}) {
            SCOPED_TRACE(::testing::PrintToString(type) + (highDensity ? ", high density" : ""));
            RecordingCanvas canvas = statusBarCanvas(highDensity);
            const graphics::TEXT expected{TextureKind::EditScreenStatusBarSampleTypeLabel,
                                          TextureKind::EditScreenStatusBarNameValueSeparator,
                                          TextureName::sampleType(type)};
            EXPECT_EQ(rowDrawn(drawn(canvas, SampleType{type}, {{3, 4}, {1, 1}}), {3, 4}), expected);
            // Measured on "8-bit unsigned int" even where "32-bit float" is wider; as high as "Hz".
            EXPECT_EQ(requiredWidth(SampleType{type}, canvas), 110 + 20 + 180);
            // Every texture this row draws is 16 high, so the 18 does not come from the row
            // itself.
            EXPECT_EQ(requiredHeight(SampleType{type}, canvas), 18);
        }
    }
}

}  // namespace
}  // namespace tavren::screens::editing::view::sampleTypeTest
