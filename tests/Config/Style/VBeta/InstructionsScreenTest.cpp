/*
 * Tests the instructions-screen section: a record with the one required key background-color.
 * Unknown keys are ignored, and each wrong input gives an exact message. The default encodes to
 * that single key, decodes back to the default, and writes as compact JSON.
 */
#include "Config/Style/VBeta/InstructionsScreen.hpp"

#include <gtest/gtest.h>

#include "Config/Style/VBeta/SectionsTestSupport.hpp"

namespace tavren::config::style::vbeta::instructionsScreenTest {
namespace {
using testing::decoded;
using testing::failureOf;

TEST(InstructionsScreenStyle, Decoding) {
    EXPECT_EQ(decoded(decodeInstructionsScreenStyle, "{background-color: '#010203'}").backgroundColor,
              (primitive::Color{1, 2, 3, 255}));
    // The text-color key is unknown to this record and is skipped, even though 5 is not a colour.
    EXPECT_EQ(decoded(decodeInstructionsScreenStyle, "{background-color: '#010203', text-color: 5}").backgroundColor,
              (primitive::Color{1, 2, 3, 255}));

    const std::string type = "Config.Style.VBeta.InstructionsScreen.InstructionsScreenStyle";
    const std::string mismatch = "Error in $: When parsing the constructor InstructionsScreenStyle of type " + type +
                                 " expected Object but got ";
    struct Case {
        const char* yaml;
        std::string failure;
    };
    // The first three cases fault the colour: missing, null, or an unparseable word. The rest give
    // each non-mapping document kind, which the message names as String, Array, Number, Boolean or
    // Null. A quoted '#484848' is a String, not a colour record.
    const Case cases[] = {
        {"{}", "Error in $: When parsing the record InstructionsScreenStyle of type " + type +
                   " the key background-color was not present."},
        {"{background-color: ~}",
         "Error in $['background-color']: parsing Color failed, expected String, but encountered Null"},
        {"{background-color: grey}",
         "Error in $['background-color']: Could not parse color: (line 1, column 1):\n"
         "unexpected \"g\"\nexpecting \"rgba(\", \"rgb(\" or \"#\""},
        {"'#484848'", mismatch + "String."},
        {"[]", mismatch + "Array."},
        {"1", mismatch + "Number."},
        {"false", mismatch + "Boolean."},
        {"null", mismatch + "Null."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaml);
        EXPECT_EQ(failureOf(decodeInstructionsScreenStyle, c.yaml), c.failure);
    }
}

TEST(InstructionsScreenStyle, Encodings) {
    const ValuePtr value = encode(defaultInstructionsScreenStyle);
    EXPECT_EQ(*value, *parseYaml("background-color: '#484848'"));
    Path path;
    EXPECT_EQ(decodeInstructionsScreenStyle(*value, path), defaultInstructionsScreenStyle);
    // The compact form has no spaces and no newline.
    EXPECT_EQ(toEncoding(defaultInstructionsScreenStyle), "{\"background-color\":\"#484848\"}");
}

}  // namespace
}  // namespace tavren::config::style::vbeta::instructionsScreenTest
