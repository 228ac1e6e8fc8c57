/*
 * Checks that TextureName works as a std::map key for the asset maps. Names order by kind, then by
 * glyph character as a code point or by sample type, so glyph and sample-type names sit between
 * the neighbouring kinds. It also checks equality, that a glyph kind without its character is
 * refused with InvariantFailure, and that lookup of an absent name throws MissingKey with a fixed
 * message, for texture and font maps alike.
 */
#include "Graphics/TextureName.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

namespace tavren::graphics::textureNameTest {
namespace {
using audio::AudioSampleType;

/// Glyph characters in code point order, U+0000 and the last code point included.
using namespace std::string_view_literals;
// A string_view literal keeps the leading U+0000 that a plain pointer literal would end at. There
// are 12 characters, ascending from 0 to U+10FFFF.
constexpr std::u32string_view glyphs = U"\0 %.0129:x\u00e9\U0010FFFF"sv;

/// Every kind once, glyph kinds with the characters above and the sample type with every value, in key order.
std::vector<TextureName> namesInKeyOrder() {
    std::vector<TextureName> names;
    // Walks every kind from 0 up to EditScreenStatusBarStopped, which it takes as the last kind.
    for (int k = 0; k <= static_cast<int>(TextureKind::EditScreenStatusBarStopped); ++k) {
        const auto kind = static_cast<TextureKind>(k);
        switch (kind) {
            case TextureKind::AxisText:
                for (const char32_t c : glyphs) names.push_back(TextureName::axisText(c));
                break;
            case TextureKind::EditScreenStatusBarChar:
                for (const char32_t c : glyphs) names.push_back(TextureName::statusBarChar(c));
                break;
            case TextureKind::EditScreenStatusBarSampleType:
                for (const auto t : {AudioSampleType::Word8, AudioSampleType::Int16, AudioSampleType::Int24,
                                     AudioSampleType::Int32, AudioSampleType::Float})
                    names.push_back(TextureName::sampleType(t));
                break;
            default:
                names.emplace_back(kind);
        }
    }
    return names;
}

TEST(TextureName, MapsVisitNamesInKeyOrderWhateverTheOrderOfInsertion) {
    const std::vector<TextureName> expected = namesInKeyOrder();
    // 25 plain kinds, 12 axis glyphs, 12 status glyphs and 5 sample types: 54 names.
    ASSERT_EQ(expected.size(), 25u + 12u + 12u + 5u);
    std::vector<TextureName> shuffled = expected;
    std::reverse(shuffled.begin(), shuffled.end());
    // Reversing, then rotating by 17, makes the insertion order neither key order nor its reverse.
    std::rotate(shuffled.begin(), shuffled.begin() + 17, shuffled.end());
    std::map<TextureName, int> map;
    for (const TextureName& name : shuffled) map.emplace(name, 0);
    std::vector<TextureName> visited;
    for (const auto& [name, value] : map) visited.push_back(name);
    EXPECT_EQ(visited, expected) << "every name is its own key, sorted by kind, then character or sample type";
}

TEST(TextureName, OrdersAsTheAssetMapsNeed) {
    struct Case { const char* name; TextureName before, after; };
    const Case cases[] = {
        {"axis '1' before '2'", TextureName::axisText(U'1'), TextureName::axisText(U'2')},
        {"axis '.' before '0'", TextureName::axisText(U'.'), TextureName::axisText(U'0')},
        {"axis '9' before ':'", TextureName::axisText(U'9'), TextureName::axisText(U':')},
        {"status ' ' before '%'", TextureName::statusBarChar(U' '), TextureName::statusBarChar(U'%')},
        {"status '%' before '0'", TextureName::statusBarChar(U'%'), TextureName::statusBarChar(U'0')},
        {"code points compare unsigned", TextureName::axisText(U'~'), TextureName::axisText(U'\U0010FFFF')},
        {"every axis glyph before every status glyph", TextureName::axisText(U'\U0010FFFF'),
         TextureName::statusBarChar(U'\0')},
        {"axis glyphs after the visuals caption", TextureKind::LoadScreenVisualsStatusText,
         TextureName::axisText(U'\0')},
        {"axis glyphs before the config icon", TextureName::axisText(U'\U0010FFFF'), TextureKind::EditScreenConfigIcon},
        {"status glyphs after the sample-rate label", TextureKind::EditScreenStatusBarSampleRateLabel,
         TextureName::statusBarChar(U'\0')},
        {"status glyphs before hertz", TextureName::statusBarChar(U'\U0010FFFF'), TextureKind::EditScreenStatusBarHertz},
        {"sample types after their label", TextureKind::EditScreenStatusBarSampleTypeLabel,
         TextureName::sampleType(AudioSampleType::Word8)},
        {"Int24 before Int32", TextureName::sampleType(AudioSampleType::Int24),
         TextureName::sampleType(AudioSampleType::Int32)},
        {"sample types before the file-status label", TextureName::sampleType(AudioSampleType::Float),
         TextureKind::EditScreenStatusBarFileStatusLabel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Checking < both ways and != makes the order strict and consistent with equality.
        EXPECT_LT(c.before, c.after);
        EXPECT_FALSE(c.after < c.before);
        EXPECT_NE(c.before, c.after);
    }
    EXPECT_EQ(TextureName(TextureKind::EditScreenSaveIcon), TextureName(TextureKind::EditScreenSaveIcon));
    // The same character under two glyph kinds gives two distinct names.
    EXPECT_NE(TextureName::axisText(U'7'), TextureName::statusBarChar(U'7'));
    EXPECT_THROW(TextureName{TextureKind::AxisText}, InvariantFailure) << "a glyph name needs its character";
}

TEST(TextureName, InsertingReplacesAndLookingUpAnAbsentNameFails) {
    std::map<TextureName, int> map{{TextureName::axisText(U'1'), 1}, {TextureName::axisText(U'2'), 2}};
    // Assigning to an existing key replaces its value without adding an entry, so the size stays
    // 2.
    map.insert_or_assign(TextureName::axisText(U'1'), 10);
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(lookup(map, TextureName::axisText(U'1')), 10);
    EXPECT_EQ(lookup(map, TextureName::axisText(U'2')), 2);
    try {
        (void)lookup(map, TextureName::axisText(U'x'));
        FAIL() << "found a glyph that was never inserted";
    } catch (const MissingKey& failure) {
        EXPECT_STREQ(failure.what(), "Map.!: given key is not an element in the map");
    }
    // An empty map fails the same way, for texture and font names.
    EXPECT_THROW((void)lookup(std::map<TextureName, int>{}, TextureName(TextureKind::InstructionsScreen)), MissingKey);
    EXPECT_THROW((void)lookup(std::map<FontName, int>{}, FontName::Axis), MissingKey);
}

TEST(TextureName, FontsAreVisitedLoadScreenStatusBarAxis) {
    std::map<FontName, int> fonts;
    for (const FontName name : {FontName::Axis, FontName::LoadScreen, FontName::StatusBar}) fonts.emplace(name, 0);
    std::vector<FontName> visited;
    for (const auto& [name, font] : fonts) visited.push_back(name);
    // The visiting order matches the catalogue's order of areas: load screen, status bar, axis.
    EXPECT_EQ(visited, (std::vector<FontName>{FontName::LoadScreen, FontName::StatusBar, FontName::Axis}));
}
}  // namespace
}  // namespace tavren::graphics::textureNameTest
