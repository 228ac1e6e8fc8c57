/*
 * Tests the style codec, which turns YAML nodes into whole numbers, colors and text. Each decoder
 * takes a node and a Path and throws StyleDecodeError, whose message begins "Error in $" followed
 * by the location from showLocation. Refused numbers are shown in shortest decimal form, with
 * exact digits even beyond float range, and the tests bound the time spent on huge exponents and
 * long hex or octal numerals. The encoders build nodes that emitYaml writes and parseYaml reads
 * back to the same value.
 */
#include "Config/Style/VBeta/Codec.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace tavren::config::style::vbeta::codecTest {
namespace {

ValuePtr yaml(const std::string& text) { return parseYaml(text); }

// The failure text of decoding `value` with `decode`, at the location {"key"}.
template <class Decode>
std::string failureOf(Decode decode, const Value& value) {
    // Starting at {"key"} makes every failure message begin "Error in $.key: ".
    Path path{"key"};
    try {
        (void)decode(value, path);
    } catch (const StyleDecodeError& error) {
        // The thrown message is what the callers compare against.
        return error.what();
    }
    // Records a failure and returns empty text when the decoder does not throw, so the caller's
    // comparison fails too.
    ADD_FAILURE() << "decoded without failure";
    return {};
}

TEST(StyleCodec, LocationsUseDotsForPlainKeysAndBracketsForOthers) {
    struct Case {
        Path location;
        const char* text;
    };
    const Case cases[] = {
        {{}, ""},
        {{"edit-screen", "axis"}, "['edit-screen'].axis"},
        {{"edit-screen", "resize-bar", "size"}, "['edit-screen']['resize-bar'].size"},
        {{"a1", "1a", "A"}, ".a1['1a'].A"},
        {{"it's", "back\\slash", ""}, "['it\\'s']['back\\\\slash']['']"},
        {{"caf\xc3\xa9"}, "['caf\xc3\xa9']"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(showLocation(c.location), c.text);
        EXPECT_EQ(StyleDecodeError(c.location, "m").what(), "Error in $" + std::string(c.text) + ": m");
    }
}

TEST(StyleCodec, KindNames) {
    struct Case {
        const char* yaml;
        const char* kind;
    };
    // An empty document counts as Null, like ~.
    const Case cases[] = {{"{a: 1}", "Object"}, {"[1]", "Array"}, {"'x'", "String"}, {"12", "Number"},
                          {"true", "Boolean"},  {"~", "Null"},    {"", "Null"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaml);
        EXPECT_STREQ(kindNameOf(*yaml(c.yaml)), c.kind);
    }
}

TEST(StyleCodec, WordAcceptsWholeNumbersInRangeWhateverTheirForm) {
    struct Case {
        const char* yaml;
        std::uint64_t value;
    };
    // Any numeric form with a whole value in 0..2^64-1 is accepted, including a zero fraction,
    // positive or negative exponents (100e-1 is 10), -0 and hex up to 0xFFFFFFFFFFFFFFFF.
    const Case cases[] = {
        {"0", 0},
        {"10", 10},
        {"10.0", 10},
        {"1e1", 10},
        {"100e-1", 10},
        {"65.0", 65},
        {"-0", 0},
        {"0.0e5", 0},
        {"18446744073709551615", 18446744073709551615ull},
        {"1.8446744073709551615e19", 18446744073709551615ull},
        {"0x10", 16},
        {"0xFFFFFFFFFFFFFFFF", 18446744073709551615ull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaml);
        Path path;
        EXPECT_EQ(decodeWord(*yaml(c.yaml), path), c.value);
    }
}

TEST(StyleCodec, WordRefusesOtherNumbersShowingTheirValue) {
    const std::string prefix =
        "Error in $.key: parsing Word failed, value is either floating or will cause over or underflow ";
    struct Case {
        const char* yaml;
        const char* shown;
    };
    // The refused value is shown exactly in showFloat style: -1 becomes -1.0, 0.05 becomes 5.0e-2,
    // and 12345678.5 has eight integer digits and so becomes 1.23456785e7. 2^64 keeps all of its
    // digits and -1e-400 is not rounded to zero, so the value is not passed through a float first.
    const Case cases[] = {
        {"-1", "-1.0"},
        {"2.5", "2.5"},
        {"0.25", "0.25"},
        {"100.5", "100.5"},
        {"0.05", "5.0e-2"},
        {"-0.5", "-0.5"},
        {"1.5", "1.5"},
        {"65.5", "65.5"},
        {"18446744073709551616", "1.8446744073709551616e19"},
        {"1e30", "1.0e30"},
        {"12345678.5", "1.23456785e7"},
        {"1234567.5", "1234567.5"},
        {"-1e-400", "-1.0e-400"},
        {"0x10000000000000000", "1.8446744073709551616e19"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaml);
        EXPECT_EQ(failureOf(decodeWord, *yaml(c.yaml)), prefix + c.shown);
    }
}

TEST(StyleCodec, HugeExponentFailsAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    // An exponent of a billion must fail within a second, so the check cannot expand the number
    // into digits.
    const std::string text = failureOf(decodeWord, *yaml("1e1000000000"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_NE(text.find("value is either floating or will cause over or underflow 1.0e"), std::string::npos) << text;
}

TEST(StyleCodec, WordRefusalShowsExponentsBeyond64BitsAsWritten) {
    const std::string prefix =
        "Error in $.key: parsing Word failed, value is either floating or will cause over or underflow ";
    struct Case {
        std::string yaml;
        std::string shown;
    };
    const std::string longExponent(5000, '7');
    // Exponents beyond 64 bits are carried as digit strings: normalising 12.5 adds one to the
    // exponent, with the carry running through its digits, and -0.0015 subtracts three. Leading
    // zeros and a plus sign are dropped, and a 5000-digit exponent comes back as written.
    const Case cases[] = {
        {"1e99999999999999999999999999", "1.0e99999999999999999999999999"},
        {"12.5e99999999999999999999999999", "1.25e100000000000000000000000000"},
        {"-0.0015e-99999999999999999999999998", "-1.5e-100000000000000000000000001"},
        {"1e999999999999999999", "1.0e999999999999999999"},
        {"1e1000000000000000001", "1.0e1000000000000000001"},
        {"1e+009223372036854775808", "1.0e9223372036854775808"},
        {"0.1e-9223372036854775807", "1.0e-9223372036854775808"},
        {"1e" + longExponent, "1.0e" + longExponent},
    };
    for (const auto& c : cases) {
        // Cuts the trace to 40 characters so the 5000-digit case stays readable.
        SCOPED_TRACE(c.yaml.substr(0, 40));
        EXPECT_EQ(failureOf(decodeWord, *yaml(c.yaml)), prefix + c.shown);
    }
}

TEST(StyleCodec, LongHexadecimalAndOctalNumbersFailAtOnce) {
    // Converting to decimal takes time growing with the square of the length: only short numerals are shown in
    // decimal, longer ones as written.
    const std::string prefix =
        "Error in $.key: parsing Word failed, value is either floating or will cause over or underflow ";
    // 0x1 followed by 100 zeros is 16^100 = 2^400, short enough to be shown in full decimal.
    EXPECT_EQ(failureOf(decodeWord, *yaml("0x1" + std::string(100, '0'))),
              prefix + "2.582249878086908589655919172003011874329705792829223512830659356540647622016841194629645353"
                       "280137831435903171972747493376e120");
    // Thirty octal sevens are 8^30 - 1, about 1.238e27.
    EXPECT_EQ(failureOf(decodeWord, *yaml("0o" + std::string(30, '7'))), prefix + "1.237940039285380274899124223e27");
    for (const std::string radix : {"0x", "0o"}) {
        SCOPED_TRACE(radix);
        // A million-digit numeral must be echoed as written and fail within a second.
        const std::string numeral = radix + "1" + std::string(1'000'000, '0');
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(failureOf(decodeWord, *yaml(numeral)), prefix + numeral);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    }
}

TEST(StyleCodec, WordOfOtherKindsNamesTheKind) {
    struct Case {
        const char* yaml;
        const char* kind;
    };
    // Values of other kinds fail with the kind named by kindNameOf instead of a value.
    const Case cases[] = {
        {"'65'", "String"}, {"true", "Boolean"}, {"~", "Null"}, {"[1]", "Array"}, {"{a: 1}", "Object"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaml);
        EXPECT_EQ(failureOf(decodeWord, *yaml(c.yaml)),
                  std::string("Error in $.key: parsing Word failed, expected Number, but encountered ") + c.kind);
    }
}

TEST(StyleCodec, OptionalWordTreatsNullLikeAbsence) {
    Path path;
    // A missing node (nullptr) and a null node both give nullopt, 0 is a present value, and a
    // string still fails with Word's message.
    EXPECT_EQ(decodeOptionalWord(nullptr, path), std::nullopt);
    EXPECT_EQ(decodeOptionalWord(yaml("~").get(), path), std::nullopt);
    EXPECT_EQ(decodeOptionalWord(yaml("0").get(), path), std::optional<std::uint64_t>(0));
    EXPECT_EQ(failureOf([](const Value& v, Path& p) { return decodeOptionalWord(&v, p); }, *yaml("'2'")),
              "Error in $.key: parsing Word failed, expected Number, but encountered String");
}

TEST(StyleCodec, ColorDecoding) {
    struct Case {
        const char* yaml;
        const char* failure;
    };
    // A color must be a string; an unquoted #ff0000 starts a YAML comment, so the node is null.
    // Parse errors give a line and column within the string and list what the color syntax allows
    // there.
    const Case cases[] = {
        {"{a: 1}", "parsing Color failed, expected String, but encountered Object"},
        {"[1]", "parsing Color failed, expected String, but encountered Array"},
        {"12", "parsing Color failed, expected String, but encountered Number"},
        {"true", "parsing Color failed, expected String, but encountered Boolean"},
        {"false", "parsing Color failed, expected String, but encountered Boolean"},
        {"~", "parsing Color failed, expected String, but encountered Null"},
        {"#ff0000", "parsing Color failed, expected String, but encountered Null"},  // a comment: no value
        {"white",
         "Could not parse color: (line 1, column 1):\nunexpected \"w\"\nexpecting \"rgba(\", \"rgb(\" or \"#\""},
        {"''",
         "Could not parse color: (line 1, column 1):\nunexpected end of input\nexpecting \"rgba(\", \"rgb(\" or \"#\""},
        {"'rgb(1,2,3)x'", "Could not parse color: (line 1, column 11):\nunexpected 'x'\nexpecting end of input"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaml);
        EXPECT_EQ(failureOf(decodeColor, *yaml(c.yaml)), std::string("Error in $.key: ") + c.failure);
    }
    Path path;
    // A quoted hex color decodes to primitive::orange, and an unquoted rgba(...) is a plain string
    // holding four components.
    EXPECT_EQ(decodeColor(*yaml("'#ff8600'"), path), primitive::orange);
    EXPECT_EQ(decodeColor(*yaml("rgba(255, 255, 255, 64)"), path), (primitive::Color{255, 255, 255, 64}));
}

TEST(StyleCodec, ColorsWriteTheirTextForm) {
    struct Case {
        primitive::Color color;
        const char* text;
    };
    // Opaque colors are written as lowercase six-digit hex, and any alpha below 255 uses the rgba
    // form, so the text keeps every component.
    const Case cases[] = {{{255, 255, 255, 255}, "#ffffff"},
                          {{255, 134, 0, 255}, "#ff8600"},
                          {{142, 0, 255, 255}, "#8e00ff"},
                          {{0, 0, 0, 0}, "rgba(0, 0, 0, 0)"},
                          {{255, 255, 255, 64}, "rgba(255, 255, 255, 64)"},
                          {{10, 11, 12, 254}, "rgba(10, 11, 12, 254)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ValuePtr value = encodeColor(c.color);
        EXPECT_EQ(*value, *makeText(c.text));
        // Through the file and back.
        Path path;
        // Written by emitYaml and parsed again, each color must decode unchanged.
        EXPECT_EQ(decodeColor(*parseYaml(emitYaml(*value)), path), c.color);
    }
}

TEST(StyleCodec, TextDecoding) {
    Path path;
    EXPECT_EQ(decodeText(*yaml("beta2"), path), "beta2");
    // A quoted '1.0' is text, while a bare 1 is a number and fails; this message has no "parsing
    // ... failed" part.
    EXPECT_EQ(decodeText(*yaml("'1.0'"), path), "1.0");
    EXPECT_EQ(failureOf(decodeText, *yaml("1")), "Error in $.key: expected String, but encountered Number");
}

TEST(StyleCodec, OrderedMappingSortsKeysByBytesAndLaterEntriesReplace) {
    // Keys are sorted by bytes: "a" < "a-b" ('-' is below letters) < "ab" < "b" < é (its first
    // byte, 0xC3, is above ASCII), and the second "b" replaces the first.
    const ValuePtr mapping = makeOrderedMapping({{"b", makeText("1")},
                                                 {"a-b", makeText("2")},
                                                 {"ab", makeText("3")},
                                                 {"a", makeText("4")},
                                                 {"\xc3\xa9", makeText("5")},
                                                 {"b", makeText("6")}});
    std::vector<std::string> keys;
    for (const auto& [key, value] : std::get<Mapping>(mapping->data).entries()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "a-b", "ab", "b", "\xc3\xa9"}));
    EXPECT_EQ(*std::get<Mapping>(mapping->data).find("b"), *makeText("6"));
}

TEST(StyleCodec, SizesWriteAsPlainDigits) {
    EXPECT_EQ(emitYaml(*makeOrderedMapping({{"size", encodeWord(65)}})), "size: 65\n");
    // The largest word is written as plain digits rather than in exponent form, and it decodes
    // back exactly.
    EXPECT_EQ(emitYaml(*makeOrderedMapping({{"size", encodeWord(18446744073709551615ull)}})),
              "size: 18446744073709551615\n");
    Path path;
    // Encoding, emitting, parsing and decoding 2^64-1 must return the same value.
    EXPECT_EQ(decodeWord(*parseYaml(emitYaml(*encodeWord(18446744073709551615ull))), path), 18446744073709551615ull);
}

}  // namespace
}  // namespace tavren::config::style::vbeta::codecTest
