/*
 * Tests Number, the YAML numeral type: which texts parse, when a value converts exactly to int64,
 * how it rounds to float, the canonical text it writes, and equality by value. A parse result is
 * dereferenced straight away only for inputs the first test shows to be valid.
 */
#include "Config/YamlNumber.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

namespace yamlNumberTest {

using tavren::config::Number;

TEST(YamlNumber, ParsesNumeralsAndRefusesEverythingElse) {
    struct Case { const char* text; bool isNumber; };
    // Accepted forms include signed decimals with optional fraction and exponent, and lowercase 0x
    // and 0o prefixes. Leading zeros stay decimal. A bare leading or trailing dot, underscores,
    // surrounding spaces, signed hex, infinities, NaN, colons and 0X are all refused.
    const Case cases[] = {{"0", true},      {"-0", true},     {"+5", true},    {"20.0", true},  {"2e1", true},
                          {"-6E+1", true},  {"0x1F", true},   {"0o17", true},  {"007", true},   {"1.5e-3", true},
                          {"", false},      {"-", false},     {".5", false},   {"5.", false},   {"1e", false},
                          {"1_000", false}, {" 1", false},    {"1 ", false},   {"0x", false},   {"0xg", false},
                          {"0o8", false},   {"-0x1", false},  {"inf", false},  {"-inf", false}, {".inf", false},
                          {"NaN", false},   {"12:30", false}, {"1e+", false},  {"--1", false},  {"0X1F", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Number::parse(c.text).has_value(), c.isNumber);
    }
}

TEST(YamlNumber, WholeNumbersInRangeGiveIntegers) {
    struct Case { const char* text; std::optional<std::int64_t> value; };
    // A value converts only if it is whole and fits in int64. "2000e-2" is exactly 20, but
    // "0x8000000000000000" is 2^63, one past the maximum, so it gives nullopt.
    const Case cases[] = {
        {"20", 20},
        {"20.0", 20},
        {"2e1", 20},
        {"2000e-2", 20},
        {"-0", 0},
        {"0.000", 0},
        {"0x400", 1024},
        {"0o17", 15},
        {"017", 17},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"0x8000000000000000", std::nullopt},
        {"0xffffffffffffffffff", std::nullopt},
        {"20.5", std::nullopt},
        {"1e19", std::nullopt},
        {"1e-1", std::nullopt},
        {"1e999999999", std::nullopt},
        {"1e-999999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Number::parse(c.text)->toInt64(), c.value);
    }
}

TEST(YamlNumber, FloatsRoundOnceToNearest32Bit) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case { const char* text; float value; };
    // Going straight from the decimal to float avoids the double rounding that would first land on
    // a tie. 0x1 followed by 16 zeros and 0o2 followed by 21 zeros are both 2^64. 1e-46 underflows
    // to zero, while 1e-40 is still representable as a subnormal.
    const Case cases[] = {
        {"-60", -60.0F},
        {"-60.0", -60.0F},
        {"-0.001", -0.001F},
        {"0.1", 0.1F},
        // Exactly halfway between two floats when rounded through double first; once, it rounds up.
        {"1.00000005960464477550", 1.0000001F},
        {"1e39", inf},
        {"-1e39", -inf},
        {"1e999999999", inf},
        {"1e-46", 0.0F},
        {"1e-40", 1e-40F},
        {"0xffffffffffffffffffffffffffffffffff", inf},
        {"0x10000000000000000", 18446744073709551616.0F},
        {"0o2000000000000000000000", 18446744073709551616.0F},
        {"0o1000000000000000000000", 9223372036854775808.0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Number::parse(c.text)->toFloat(), c.value);
    }
    // Underflow and negative zero keep the minus sign, even though EXPECT_EQ alone would treat -0
    // and 0 as equal.
    EXPECT_TRUE(std::signbit(Number::parse("-1e-999")->toFloat()));
    EXPECT_TRUE(std::signbit(Number::parse("-0.0")->toFloat()));
}

TEST(YamlNumber, HugeExponentsAreDecidedAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    // The 38-digit exponent must be judged by size, not expanded, so both conversions answer at
    // once and the text stays short.
    const auto number = Number::parse("1e99999999999999999999999999999999999999");
    ASSERT_TRUE(number);
    EXPECT_EQ(number->toFloat(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(number->toInt64(), std::nullopt);
    EXPECT_LT(number->text().size(), 40U);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(YamlNumber, TextFollowsTheWritingRule) {
    struct Case { float value; const char* text; };
    // In these cases whole values ending in a nonzero digit are written bare, as in -65. Those
    // ending in zero keep ".0", as in -100.0. From 1e7 up and below 0.1, exponent form with at
    // least one fraction digit is used, and both zeros give "0".
    const Case cases[] = {{-60.0F, "-60.0"},    {-65.0F, "-65"},        {-5.0F, "-5"},         {-100.0F, "-100.0"},
                          {-60.5F, "-60.5"},    {-0.5F, "-0.5"},        {-0.001F, "-1.0e-3"},  {-0.0125F, "-1.25e-2"},
                          {-1e8F, "-1.0e8"},    {0.0F, "0"},            {-0.0F, "0"},          {12345678.0F, "12345678"},
                          {1234567.5F, "1234567.5"}, {0.1F, "0.1"},     {1e7F, "1.0e7"},       {3.0e-45F, "3.0e-45"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Number number = Number::fromFloat(c.value);
        EXPECT_EQ(number.text(), c.text);
        // Every written text must parse back to the same float.
        EXPECT_EQ(Number::parse(number.text())->toFloat(), c.value);
    }
    EXPECT_EQ(Number::fromInteger(20).text(), "20");
    EXPECT_EQ(Number::fromInteger(-1000).text(), "-1000");
    EXPECT_EQ(Number::fromInteger(std::numeric_limits<std::int64_t>::min()).text(), "-9223372036854775808");
    EXPECT_EQ(Number::parse("20.0")->text(), "20.0");
    // Text is canonical rather than the input as written: "2e1" and "20.0" both give "20.0".
    EXPECT_EQ(Number::parse("2e1")->text(), "20.0");
    EXPECT_THROW((void)Number::fromFloat(std::nanf("")), std::invalid_argument);
}

TEST(YamlNumber, EqualityIsByValue) {
    // The same value written as an exponent, a fraction, in hex or as an integer compares equal,
    // as do -0 and 0.
    EXPECT_EQ(*Number::parse("20"), *Number::parse("2e1"));
    EXPECT_EQ(*Number::parse("20.00"), Number::fromInteger(20));
    EXPECT_EQ(*Number::parse("0x10"), Number::fromInteger(16));
    EXPECT_EQ(*Number::parse("-0"), *Number::parse("0"));
    EXPECT_NE(*Number::parse("20"), *Number::parse("-20"));
    EXPECT_NE(*Number::parse("20"), *Number::parse("2"));
}
}  // namespace yamlNumberTest
