/*
 * Tests the load-screen section. Progress bars are three required states, each with required
 * background and border colours and an optional padding-size. Padding-size must be a whole number
 * that fits in std::uint64_t. Cases cover failures for wrong kinds and out-of-range numbers,
 * encoding that leaves out an absent padding size, section-level failures, and round trips through
 * encode and decode.
 */
#include "Config/Style/VBeta/LoadScreen.hpp"

#include <gtest/gtest.h>

#include "Config/Style/VBeta/SectionsTestSupport.hpp"

namespace tavren::config::style::vbeta::loadScreenTest {
namespace {
using testing::decoded;
using testing::failureOf;

// A valid bar with no padding-size, since that key is optional. bars holds all three required
// states.
const std::string bar = "{background-color: '#000', border-color: '#fff'}";
const std::string bars = "{active: " + bar + ", complete: " + bar + ", inactive: " + bar + "}";

TEST(LoadScreenStyle, ProgressBarFailures) {
    const std::string stylesType = "Config.Style.VBeta.LoadScreen.ProgressBarStyles";
    const std::string styleType = "Config.Style.VBeta.LoadScreen.ProgressBarStyle";
    // Prefixes of the Word failure messages. The range message ends with the offending number,
    // printed in floating form.
    const std::string word = "parsing Word failed, ";
    const std::string range = word + "value is either floating or will cause over or underflow ";
    struct Case {
        std::string yaml;
        std::string failure;
    };
    // The missing-key cases fix the order active, complete, inactive. {active, inactive} reports
    // complete; {complete} reports active.
    const Case cases[] = {
        {"[1]",
         "$: When parsing the constructor ProgressBarStyles of type " + stylesType + " expected Object but got Array."},
        {"{active: " + bar + ", inactive: " + bar + "}",
         "$: When parsing the record ProgressBarStyles of type " + stylesType + " the key complete was not present."},
        {"{complete: " + bar + "}",
         "$: When parsing the record ProgressBarStyles of type " + stylesType + " the key active was not present."},
        {"{active: '#fff'}", "$.active: When parsing the constructor ProgressBarStyle of type " + styleType +
                                 " expected Object but got String."},
        {"{active: {padding-size: 1}}", "$.active: When parsing the record ProgressBarStyle of type " + styleType +
                                            " the key background-color was not present."},
        {"{active: {background-color: red}}",
         "$.active['background-color']: Could not parse color: (line 1, column 1):\nunexpected \"e\"\nexpecting "
         "\"rgb(\" or \"#\""},
        {"{active: {background-color: '#000', border-color: '#fff', padding-size: 'x'}}",
         "$.active['padding-size']: " + word + "expected Number, but encountered String"},
        {"{active: {background-color: '#000', border-color: '#fff', padding-size: false}}",
         "$.active['padding-size']: " + word + "expected Number, but encountered Boolean"},
        {"{active: {background-color: '#000', border-color: '#fff', padding-size: [2]}}",
         "$.active['padding-size']: " + word + "expected Number, but encountered Array"},
        {"{active: {background-color: '#000', border-color: '#fff', padding-size: {a: 2}}}",
         "$.active['padding-size']: " + word + "expected Number, but encountered Object"},
        {"{active: {background-color: '#000', border-color: '#fff', padding-size: -1}}",
         "$.active['padding-size']: " + range + "-1.0"},
        {"{active: {background-color: '#000', border-color: '#fff', padding-size: 2.5}}",
         "$.active['padding-size']: " + range + "2.5"},
        {"{active: {background-color: '#000', border-color: '#fff', padding-size: 18446744073709551616}}",
         "$.active['padding-size']: " + range + "1.8446744073709551616e19"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaml);
        EXPECT_EQ(failureOf(decodeProgressBarStyles, c.yaml), "Error in " + c.failure);
    }
}

TEST(LoadScreenStyle, PaddingSizeAbsentNullOrGiven) {
    struct Case {
        const char* padding;
        std::optional<std::uint64_t> expected;
    };
    // An absent key, ~, and an empty value all decode to nullopt. 2.0 is accepted as 2 because it
    // is integral. 18446744073709551615, the largest std::uint64_t, is accepted.
    const Case cases[] = {{"", std::nullopt},
                          {", padding-size: ~", std::nullopt},
                          {", padding-size: ", std::nullopt},
                          {", padding-size: 0", 0},
                          {", padding-size: 2.0", 2},
                          {", padding-size: 18446744073709551615", 18446744073709551615ull}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.padding);
        const auto style =
            decoded(decodeProgressBarStyle,
                    std::string("{background-color: '#000', border-color: '#fff', text-color: 1") + c.padding + "}");
        EXPECT_EQ(style.paddingSize, c.expected);
    }
}

TEST(LoadScreenStyle, ProgressBarEncodings) {
    const ProgressBarStyle without{primitive::black, primitive::white, std::nullopt};
    const ProgressBarStyle zero{primitive::black, primitive::white, 0};
    // An absent padding size leaves the key out entirely, not written as null. A padding size of
    // zero is written as 0.
    EXPECT_EQ(*encode(without), *parseYaml("{background-color: '#000000', border-color: '#ffffff'}"));
    EXPECT_EQ(*encode(zero), *parseYaml("{background-color: '#000000', border-color: '#ffffff', padding-size: 0}"));
    for (const auto& style : {without, zero}) {
        Path path;
        EXPECT_EQ(decodeProgressBarStyle(*encode(style), path), style);
    }
    EXPECT_EQ(toEncoding(without), "{\"background-color\":\"#000000\",\"border-color\":\"#ffffff\"}");
    // The compact form lists padding-size before the two colours, unlike the byte-ordered YAML
    // file, where it comes last.
    EXPECT_EQ(toEncoding(defaultProgressBarStyles),
              "{\"active\":{\"padding-size\":2,\"background-color\":\"#202020\",\"border-color\":\"#808080\"},"
              "\"complete\":{\"padding-size\":2,\"background-color\":\"#808080\",\"border-color\":\"#ffffff\"},"
              "\"inactive\":{\"padding-size\":2,\"background-color\":\"#202020\",\"border-color\":\"#808080\"}}");
}

TEST(LoadScreenStyle, SectionFailures) {
    const std::string type = "Config.Style.VBeta.LoadScreen.LoadScreenStyle";
    const std::string missing = "$: When parsing the record LoadScreenStyle of type " + type + " the key ";
    struct Case {
        std::string yaml;
        std::string failure;
    };
    // Background-color is checked before progress-bars. An empty text-color value reads as null
    // and fails as a colour. Unquoted yes reads as a Boolean, and ~ as Null.
    const Case cases[] = {
        {"{}", missing + "background-color was not present."},
        {"{background-color: '#000'}", missing + "progress-bars was not present."},
        {"{background-color: 'x'}",
         "$['background-color']: Could not parse color: (line 1, column 1):\n"
         "unexpected \"x\"\nexpecting \"rgba(\", \"rgb(\" or \"#\""},
        {"{background-color: '#000', progress-bars: " + bars + ", text-color: }",
         "$['text-color']: parsing Color failed, expected String, but encountered Null"},
        {"[]", "$: When parsing the constructor LoadScreenStyle of type " + type + " expected Object but got Array."},
        {"'#fff'",
         "$: When parsing the constructor LoadScreenStyle of type " + type + " expected Object but got String."},
        {"3", "$: When parsing the constructor LoadScreenStyle of type " + type + " expected Object but got Number."},
        {"yes",
         "$: When parsing the constructor LoadScreenStyle of type " + type + " expected Object but got Boolean."},
        {"~", "$: When parsing the constructor LoadScreenStyle of type " + type + " expected Object but got Null."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaml);
        EXPECT_EQ(failureOf(decodeLoadScreenStyle, c.yaml), "Error in " + c.failure);
    }
}

TEST(LoadScreenStyle, DefaultRoundTripsAndEncodesCompactly) {
    Path path;
    EXPECT_EQ(decodeLoadScreenStyle(*encode(defaultLoadScreenStyle), path), defaultLoadScreenStyle);
    // font is unknown to the record and ignored, while text-color '#ffffff' decodes to
    // primitive::white.
    const LoadScreenStyle extra =
        decoded(decodeLoadScreenStyle,
                "{background-color: '#404040', progress-bars: " + bars + ", text-color: '#ffffff', font: big}");
    EXPECT_EQ(extra.textColor, primitive::white);
    const std::string json = toEncoding(defaultLoadScreenStyle);
    // The compact default begins with background-color and then progress-bars, in declaration
    // order.
    EXPECT_EQ(json.rfind("{\"background-color\":\"#404040\",\"progress-bars\":{\"active\":", 0), 0u);
    // The last 25 characters show that text-color is the final key.
    EXPECT_EQ(json.substr(json.size() - 25), "},\"text-color\":\"#ffffff\"}");
    // The default holds no rgba colour, so its compact text has no space at all.
    EXPECT_EQ(json.find(' '), std::string::npos);
}

}  // namespace
}  // namespace tavren::config::style::vbeta::loadScreenTest
