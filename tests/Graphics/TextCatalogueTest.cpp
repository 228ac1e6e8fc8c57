/*
 * Checks the catalogue buildTEXTureDefinitions derives from a style: each text's texture name,
 * string, font and colours, in a fixed order. Rows run 4 load-screen captions, then 28 status-bar
 * rows (16 labels and values, then 12 single-character glyphs), then 12 axis glyphs, 44 in all.
 * The colour test relies on the boundaries at rows 4 and 32.
 */
#include "Graphics/TextCatalogue.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavren::graphics::textCatalogueTest {
namespace {
using audio::AudioSampleType;

TEST(TextCatalogue, HoldsEveryTextOfTheScreensInRenderingOrder) {
    struct Row { TextureName name; std::string text; FontName font; };
    std::vector<Row> expected = {
        {TextureKind::LoadScreenLoadingText, "Loading file at path:", FontName::LoadScreen},
        {TextureKind::LoadScreenFileStatusText, "Reading file from disk...", FontName::LoadScreen},
        {TextureKind::LoadScreenClipsStatusText, "Segmenting into clips...", FontName::LoadScreen},
        {TextureKind::LoadScreenVisualsStatusText, "Creating visuals...", FontName::LoadScreen},
        {TextureKind::EditScreenStatusBarNameValueSeparator, ": ", FontName::StatusBar},
        {TextureKind::EditScreenStatusBarSampleRateLabel, "Sample rate", FontName::StatusBar},
        {TextureKind::EditScreenStatusBarHertz, "Hz", FontName::StatusBar},
        {TextureKind::EditScreenStatusBarSampleTypeLabel, "Sample type", FontName::StatusBar},
        {TextureName::sampleType(AudioSampleType::Word8), "8-bit unsigned int", FontName::StatusBar},
        {TextureName::sampleType(AudioSampleType::Int16), "16-bit signed int", FontName::StatusBar},
        {TextureName::sampleType(AudioSampleType::Int24), "24-bit signed int", FontName::StatusBar},
        {TextureName::sampleType(AudioSampleType::Int32), "32-bit signed int", FontName::StatusBar},
        {TextureName::sampleType(AudioSampleType::Float), "32-bit float", FontName::StatusBar},
        {TextureKind::EditScreenStatusBarFileStatusLabel, "File status", FontName::StatusBar},
        {TextureKind::EditScreenStatusBarSaved, "Saved", FontName::StatusBar},
        {TextureKind::EditScreenStatusBarSaveErrored, "Errored", FontName::StatusBar},
        {TextureKind::EditScreenStatusBarUnsaved, "Unsaved", FontName::StatusBar},
        {TextureKind::EditScreenStatusBarPlaybackStatusLabel, "Playback", FontName::StatusBar},
        {TextureKind::EditScreenStatusBarPlaying, "Playing", FontName::StatusBar},
        {TextureKind::EditScreenStatusBarStopped, "Stopped", FontName::StatusBar},
    };
    // Status-bar glyphs are space, percent and the ten digits, each a one-character string.
    for (const char c : std::string(" %0123456789"))
        expected.push_back({TextureName::statusBarChar(static_cast<char32_t>(c)), std::string(1, c), FontName::StatusBar});
    // Axis glyphs are the period, the colon and the ten digits.
    for (const char c : std::string(".:0123456789"))
        expected.push_back({TextureName::axisText(static_cast<char32_t>(c)), std::string(1, c), FontName::Axis});

    const std::vector<TEXTureDefinition> catalogue = buildTEXTureDefinitions(config::defaultStyle());
    // 20 named rows plus 12 status glyphs plus 12 axis glyphs; asserting the size stops the loop
    // before it indexes past the end.
    ASSERT_EQ(catalogue.size(), 44u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(catalogue[i].textureName, expected[i].name);
        EXPECT_EQ(catalogue[i].textureText, expected[i].text);
        EXPECT_EQ(catalogue[i].fontName, expected[i].font);
    }
}

TEST(TextCatalogue, ColoursEachTextFromItsAreaOfTheStyle) {
    config::Style style = config::defaultStyle();
    // Distinct colours per area make a wrong area visible; the status-bar alphas of 128 and 0 show
    // that alpha is carried through.
    style.loadScreenTextColor = {1, 2, 3, 255};
    style.loadScreenBackgroundColor = {4, 5, 6, 255};
    style.statusBarTextColor = {7, 8, 9, 128};
    style.statusBarBackgroundColor = {10, 11, 12, 0};
    style.axisTextColor = {13, 14, 15, 255};
    style.axisBackgroundColor = {16, 17, 18, 255};
    const std::vector<TEXTureDefinition> catalogue = buildTEXTureDefinitions(style);
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        SCOPED_TRACE(catalogue[i]);
        // Rows 0..3 take load-screen colours, 4..31 status-bar colours, and 32..43 axis colours.
        const auto [foreground, background] =
            i < 4 ? std::pair{style.loadScreenTextColor, style.loadScreenBackgroundColor}
            : i < 32 ? std::pair{style.statusBarTextColor, style.statusBarBackgroundColor}
                     : std::pair{style.axisTextColor, style.axisBackgroundColor};
        EXPECT_EQ(catalogue[i].foregroundColor, foreground);
        EXPECT_EQ(catalogue[i].backgroundColor, background) << "every text sits on its area's background";
    }

    config::Style otherAxis = style;
    otherAxis.axisTextColor = {99, 99, 99, 255};
    otherAxis.axisBackgroundColor = {98, 98, 98, 255};
    const std::vector<TEXTureDefinition> changed = buildTEXTureDefinitions(otherAxis);
    // With only the axis colours changed, rows below 32 must compare equal and the axis rows must
    // differ, so no row depends on another area's colours.
    for (std::size_t i = 0; i < catalogue.size(); ++i)
        EXPECT_EQ(changed[i] == catalogue[i], i < 32) << "only the axis glyphs follow the axis colours, row " << i + 1;
}
}  // namespace
}  // namespace tavren::graphics::textCatalogueTest
