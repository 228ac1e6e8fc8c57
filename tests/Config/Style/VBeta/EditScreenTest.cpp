/*
 * Tests the edit-screen section codec by decoding YAML texts with the shared helpers. failureOf
 * decodes from an empty Path and returns the StyleDecodeError message; decoded returns the decoded
 * value. The tests cover the clip styles record, the four-state mapping it belongs to, and the
 * whole EditScreenStyle. Each check compares the exact failure text, including the location after
 * "Error in". Encoding is checked both as a Value equal to parsed YAML and as compact JSON text.
 * Round trips check that decoding what encode produced gives the same record back.
 */
#include "Config/Style/VBeta/EditScreen.hpp"

#include <gtest/gtest.h>

#include "Config/Style/VBeta/SectionsTestSupport.hpp"

namespace tavren::config::style::vbeta::editScreenTest {
namespace {
using testing::decoded;
using testing::failureOf;

// Qualified type names as they appear inside the failure messages, so each expected text is built
// by concatenation rather than repeated in full.
const std::string clipStyles = "Config.Style.VBeta.EditScreen.ClipStyles";
const std::string clipStyle = "Config.Style.VBeta.EditScreen.ClipStyle";
// A well-formed clip style used to fill every key a case is not about, so each case carries
// exactly one fault.
const std::string validClip = "{background-color: '#010203', foreground-color: '#040506'}";

TEST(EditScreenStyle, ClipStylesFailures) {
    const std::string mismatch =
        "When parsing the constructor ClipStyles of type " + clipStyles + " expected Object but got ";
    const std::string missing = "When parsing the record ClipStyles of type " + clipStyles + " the key ";
    struct Case {
        std::string yaml;
        std::string failure;
    };
    // The missing-key cases fix the order in which keys are checked. {} reports active. Active,
    // hover and neutral present reports removing. Active and removing present reports hover. So
    // the order is active, hover, neutral, removing. The last case shows that key matching is
    // case-sensitive: Active does not count as active.
    const Case cases[] = {
        {"[1, 2]", "$: " + mismatch + "Array."},
        {"", "$: " + mismatch + "Null."},
        {"{}", "$: " + missing + "active was not present."},
        {"{active: " + validClip + ", hover: " + validClip + ", neutral: " + validClip + "}",
         "$: " + missing + "removing was not present."},
        {"{active: " + validClip + ", removing: " + validClip + "}", "$: " + missing + "hover was not present."},
        {"{active: 'x'}",
         "$.active: When parsing the constructor ClipStyle of type " + clipStyle + " expected Object but got String."},
        {"{active: {background-color: '#000'}}", "$.active: When parsing the record ClipStyle of type " + clipStyle +
                                                     " the key foreground-color was not present."},
        {"{active: {background-color: nope}}",
         "$.active['background-color']: Could not parse color: (line 1, column 1):\nunexpected \"n\"\n"
         "expecting \"rgba(\", \"rgb(\" or \"#\""},
        {"{active: " + validClip + ", hover: {background-color: '#000', foreground-color: [1]}}",
         "$.hover['foreground-color']: parsing Color failed, expected String, but encountered Array"},
        {"{active: " + validClip + ", hover: " + validClip + ", neutral: {background-color: ~}}",
         "$.neutral['background-color']: parsing Color failed, expected String, but encountered Null"},
        {"{Active: " + validClip + "}", "$: " + missing + "active was not present."},
    };
    for (const auto& c : cases) {
        // Labels any mismatch with the YAML text of the case, since all cases share one EXPECT
        // line.
        SCOPED_TRACE(c.yaml);
        // failureOf records its own failure and returns an empty string when decoding succeeds, so
        // an unexpectedly accepted case fails twice.
        EXPECT_EQ(failureOf(decodeClipStyles, c.yaml), "Error in " + c.failure);
    }
}

// The border-color key inside removing and the zooming key at the top are unknown keys. Both are
// skipped without error, even though their values (1 and 7) are not valid styles.
TEST(EditScreenStyle, ClipStylesIgnoreUnknownKeysAndRoundTrip) {
    const std::string all =
        "{active: " + validClip + ", hover: " + validClip + ", neutral: " + validClip +
        ", removing: {background-color: 'rgba(0, 0, 0, 0)', foreground-color: '#fff', border-color: 1}" +
        ", zooming: 7}";
    const ClipStyles styles = decoded(decodeClipStyles, all);
    // Six hex digits give an opaque colour: '#010203' becomes {1, 2, 3, 255}.
    EXPECT_EQ(styles.active, (ClipStyle{{1, 2, 3, 255}, {4, 5, 6, 255}}));
    // The zero-alpha rgba text decodes to primitive::invisible and the three-digit '#fff' to
    // primitive::white.
    EXPECT_EQ(styles.removing, (ClipStyle{primitive::invisible, primitive::white}));
    // The round trip is run both on the value just decoded and on the defaults. Each decode starts
    // from its own empty Path, the root location.
    for (const ClipStyles& s : {styles, defaultClipStyles}) {
        Path path;
        EXPECT_EQ(decodeClipStyles(*encode(s), path), s);
    }
}

TEST(EditScreenStyle, DefaultClipStylesEncodings) {
    // encode yields a Value tree compared against parsed YAML, so key order and quoting do not
    // matter here, only the values. Colours come out as six lowercase hex digits.
    const ValuePtr value = encode(defaultClipStyles);
    EXPECT_EQ(*value, *parseYaml("active: {background-color: '#2e2e2e', foreground-color: '#00ff00'}\n"
                                 "hover: {background-color: '#2e2e2e', foreground-color: '#00c000'}\n"
                                 "neutral: {background-color: '#222222', foreground-color: '#00b000'}\n"
                                 "removing: {background-color: '#2e2e2e', foreground-color: '#808080'}\n"));
    const std::string json = toEncoding(defaultClipStyles);
    // The length is checked before the text, so a mismatch first shows up as a size difference.
    EXPECT_EQ(json.size(), 279u);
    EXPECT_EQ(json,
              "{\"active\":{\"background-color\":\"#2e2e2e\",\"foreground-color\":\"#00ff00\"},"
              "\"hover\":{\"background-color\":\"#2e2e2e\",\"foreground-color\":\"#00c000\"},"
              "\"neutral\":{\"background-color\":\"#222222\",\"foreground-color\":\"#00b000\"},"
              "\"removing\":{\"background-color\":\"#2e2e2e\",\"foreground-color\":\"#808080\"}}");
    // A zero-alpha colour is written in rgba form with spaces after the commas, while opaque white
    // is written as six hex digits.
    EXPECT_EQ(toEncoding(ClipStyle{primitive::invisible, primitive::white}),
              "{\"background-color\":\"rgba(0, 0, 0, 0)\",\"foreground-color\":\"#ffffff\"}");
}

TEST(EditScreenStyle, SectionFailures) {
    const std::string type = "Config.Style.VBeta.EditScreen.EditScreenStyle";
    // With an empty mapping, clip-styles is the first key reported missing.
    EXPECT_EQ(failureOf(decodeEditScreenStyle, "{}"), "Error in $: When parsing the record EditScreenStyle of type " +
                                                          type + " the key clip-styles was not present.");
    EXPECT_EQ(
        failureOf(decodeEditScreenStyle, "- a"),
        "Error in $: When parsing the constructor EditScreenStyle of type " + type + " expected Object but got Array.");
    // Every key but navigation-bar-height.
    const ValuePtr full = encode(defaultEditScreenStyle);
    // Builds the encoded default minus one key, so navigation-bar-height is the only missing key.
    // This shows it is required and reported by name.
    Mapping without;
    for (const auto& [key, value] : std::get<Mapping>(full->data).entries())
        if (key != "navigation-bar-height") without.set(key, value);
    Path path;
    // Decoded directly with try/catch because failureOf only takes YAML text, while this input is
    // an already built Value.
    try {
        (void)decodeEditScreenStyle(*makeMapping(without), path);
        // Reached only if decoding wrongly succeeds.
        ADD_FAILURE() << "decoded";
    } catch (const StyleDecodeError& error) {
        EXPECT_EQ(std::string(error.what()), "Error in $: When parsing the record EditScreenStyle of type " + type +
                                                 " the key navigation-bar-height was not present.");
    }
}

// The encoded mapping holds exactly eleven keys, and its entries come out in byte order. The
// compact JSON text instead keeps declaration order, as the next test shows.
TEST(EditScreenStyle, DefaultEncodesToElevenKeysAndBack) {
    const ValuePtr value = encode(defaultEditScreenStyle);
    const auto& mapping = std::get<Mapping>(value->data);
    std::vector<std::string> keys;
    for (const auto& entry : mapping.entries()) keys.push_back(entry.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"axis", "clip-styles", "dead-space-color", "gap-styles",
                                              "marking-cursor-color", "navigation-bar-height", "playback-cursor",
                                              "precision-cursor", "resize-bar", "status-bar", "view-window"}));
    // The height is stored as an integer number, not as text: 65, not '65'.
    EXPECT_EQ(*mapping.find("navigation-bar-height"), *makeNumber(Number::fromInteger(65)));
    EXPECT_EQ(*mapping.find("dead-space-color"), *makeText("#000000"));
    EXPECT_EQ(*mapping.find("marking-cursor-color"), *makeText("#ff0000"));
    // A gap style carries only a background colour.
    EXPECT_EQ(*std::get<Mapping>(mapping.find("gap-styles")->data).find("neutral"),
              *parseYaml("background-color: '#404040'"));
    Path path;
    EXPECT_EQ(decodeEditScreenStyle(*value, path), defaultEditScreenStyle);
}

TEST(EditScreenStyle, CompactEncodingKeepsDeclarationOrder) {
    const std::string json = toEncoding(defaultEditScreenStyle);
    // rfind with start position 0 matches only at the very start, so this is a prefix check.
    // Clip-styles comes first in declaration order, not axis as in byte order.
    EXPECT_EQ(json.rfind("{\"clip-styles\":{", 0), 0u);
    const auto at = [&json](const char* key) { return json.find(std::string("\"") + key + "\":"); };
    EXPECT_LT(at("precision-cursor"), at("axis"));
    EXPECT_LT(at("axis"), at("resize-bar"));
    // The trailing comma shows the integer is written without a decimal point and is not the last
    // key.
    EXPECT_NE(json.find("\"navigation-bar-height\":65,"), std::string::npos);
    EXPECT_NE(json.find("\"resize-bar\":{\"background-color\":\"#404040\",\"size\":10}"), std::string::npos);
    // The compact encoding is a single line.
    EXPECT_EQ(json.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace tavren::config::style::vbeta::editScreenTest
