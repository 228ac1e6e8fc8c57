/*
 * Tests the text parsers behind settings commands and the per-key setter and getter tables. Each
 * parse function turns user text into a value or a fixed "Unable to parse" message naming its key.
 * cmdSettables maps each key to a setter that returns updated Settings or a validation message,
 * and cmdGettables maps each key to display text.
 */
#include "Config/SettingsCommands.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace settingsCommandsTest {

using namespace tavren::config;

TEST(SettingsCommands, IntegerParsers) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    struct Case { const char* text; std::optional<std::int64_t> value; };
    // Accepted: surrounding whitespace, any depth of balanced parentheses, a minus inside the
    // innermost parentheses (spaces allowed), 0x/0X hex and 0o/0O octal, and the full int64 range
    // including min written in hex; a leading zero stays decimal, so "017" is 17. Rejected: a plus
    // sign, a minus outside parentheses, fractions, exponents, underscores, unbalanced
    // parentheses, bare prefixes and one past max.
    const Case cases[] = {
        {"20", 20},        {" 20 ", 20},       {"(20)", 20},      {"((-5))", -5},      {"( ( - 5 ) )", -5},
        {"\t\n\v\f\r7", 7}, {"0x400", 1024},   {"0XfF", 255},     {"0o17", 15},        {"0O17", 15},
        {"017", 17},       {"-0", 0},          {"9223372036854775807", max},           {"-9223372036854775808", min},
        {"-0x8000000000000000", min},          {"9223372036854775808", std::nullopt},  {"0x8000000000000000", std::nullopt},
        {"", std::nullopt}, {" ", std::nullopt}, {"20.0", std::nullopt}, {"2e1", std::nullopt}, {"1_000", std::nullopt},
        {"+5", std::nullopt}, {"--5", std::nullopt}, {"-(5)", std::nullopt}, {"(5", std::nullopt}, {"5)", std::nullopt},
        {"()", std::nullopt}, {"5 5", std::nullopt}, {"0x", std::nullopt}, {"0o8", std::nullopt}, {"x5", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = parseMaxIntraclipSilenceInMs(c.text);
        if (c.value) {
            EXPECT_EQ(parsed, (std::variant<std::int64_t, std::string>{*c.value}));
        } else {
            EXPECT_EQ(parsed, (std::variant<std::int64_t, std::string>{"Unable to parse 'max-intraclip-silence-in-ms' value"}));
        }
    }
    // For the optional span, empty text means unset rather than a parse failure; other keys report
    // failures with their own key names.
    EXPECT_EQ(parseDefaultViewSpanInS(""), (std::variant<std::optional<std::int64_t>, std::string>{std::nullopt}));
    EXPECT_EQ(parsePlaybackBufferSampleCount("x"),
              (std::variant<std::int64_t, std::string>{"Unable to parse 'playback-buffer-sample-count' value"}));
}

TEST(SettingsCommands, FloatParser) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case { const char* text; std::optional<float> value; };
    // Decimal with optional exponent, hex or octal integers and exactly "Infinity" are accepted;
    // out-of-range values round, so -1e39 gives -inf and 1e-50 gives 0. Rejected: a fraction with
    // no digits on one side, lowercase inf or nan, a plus sign, a trailing unit and hex floats.
    const Case cases[] = {
        {"-60", -60.0F},      {"-60.0", -60.0F},  {"-6e1", -60.0F},   {"-0.6E+2", -60.0F}, {" ( -45.5 ) ", -45.5F},
        {"-0x10", -16.0F},    {"0o10", 8.0F},     {"1e3", 1000.0F},   {"-1e39", -inf},     {"Infinity", inf},
        {"-Infinity", -inf},  {"1e-50", 0.0F},    {"007.5", 7.5F},
        {"-.5", std::nullopt}, {"-60.", std::nullopt}, {"-60,0", std::nullopt}, {"-60dB", std::nullopt},
        {"inf", std::nullopt}, {"nan", std::nullopt}, {"infinity", std::nullopt}, {"+1", std::nullopt},
        {"1e", std::nullopt}, {"0x1.8p1", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = parseThresholdIndBDown(c.text);
        if (c.value) {
            ASSERT_TRUE(std::holds_alternative<float>(parsed));
            EXPECT_EQ(std::get<float>(parsed), *c.value);
        } else {
            EXPECT_EQ(parsed, (std::variant<float, std::string>{"Unable to parse 'threshold-in-dB-down' value"}));
        }
    }
    // NaN never compares equal to itself, so it is checked with isnan rather than in the table.
    const auto nan = parseThresholdIndBDown("NaN");
    ASSERT_TRUE(std::holds_alternative<float>(nan));
    EXPECT_TRUE(std::isnan(std::get<float>(nan)));
}

// Each setter must change only its own field. Empty text clears the driver, and "NaN" parses but
// fails threshold validation, returning the rule text without the "Using default" suffix that the
// file reader adds. The getter shows a set driver as Just "alsa".
TEST(SettingsCommands, SettersChangeOneFieldOnly) {
    Settings start = defaultSettings;
    start.audioDriverName = "alsa";
    const auto setters = cmdSettables(start);
    ASSERT_EQ(setters.size(), 5U);
    Settings expected = start;
    expected.playbackBufferSampleCount = 2048;
    EXPECT_EQ(std::get<Settings>(setters.at("playback-buffer-sample-count")("2048")), expected);
    expected = start;
    expected.audioDriverName.reset();
    EXPECT_EQ(std::get<Settings>(setters.at("audio-driver")("")), expected);
    EXPECT_EQ(std::get<std::string>(setters.at("threshold-in-dB-down")("NaN")),
              "threshold-in-dB-down setting should be a negative number");
    EXPECT_EQ(cmdGettables(start).at("audio-driver"), "Just \"alsa\"");
}
}  // namespace settingsCommandsTest
