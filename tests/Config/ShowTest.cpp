/*
 * Tests the display helpers: quotedText writes a string as a double-quoted literal with escapes,
 * showFloat prints a float with the shortest digits that identify it, and decimalText places a
 * decimal point in a digit string, switching to exponent form outside a range.
 */
#include "Config/Show.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace showTest {

using namespace tavren::config;

TEST(Show, QuotedTextEscapes) {
    struct Case { std::string text; std::string quoted; };
    // Control characters become ASCII names or letter escapes, and non-ASCII characters become
    // their code points in decimal, so é is \233 and U+1F3B5 is \127925. A byte that is not valid
    // UTF-8 becomes 56320 plus its value, so 0xFF gives \56575. \& is added only where the next
    // character would extend the escape: \SO before H would read as \SOH, and \233 before 1 as
    // \2331.
    const Case cases[] = {
        {"", "\"\""},
        {"pulse", "\"pulse\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"~ and space", "\"~ and space\""},
        {"\a\b\t\n\v\f\r", "\"\\a\\b\\t\\n\\v\\f\\r\""},
        {std::string("\0", 1) + "\x01\x1b\x1f", "\"\\NUL\\SOH\\ESC\\US\""},
        {"\x7f", "\"\\DEL\""},
        {"\x0eH", "\"\\SO\\&H\""},
        {"\x0eI", "\"\\SOI\""},
        {"\x01H", "\"\\SOHH\""},
        {"caf\xC3\xA9", "\"caf\\233\""},
        {"\xC3\xA9" "1", "\"\\233\\&1\""},
        {"\xF0\x9F\x8E\xB5x", "\"\\127925x\""},
        {"\xff", "\"\\56575\""},
        {"\xC3", "\"\\56515\""},
        {"option `-x'\n", "\"option `-x'\\n\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quoted);
        EXPECT_EQ(quotedText(c.text), c.quoted);
    }
}

TEST(Show, FloatsByShortestDigits) {
    struct Case { float value; const char* text; };
    // Decimal notation is used for moderate magnitudes (-9999999.0, -0.1), with exponent form
    // beyond them (-1.0e7, -5.0e-2); the sign of -0.0 is kept, and infinities and NaN are written
    // by name.
    const Case cases[] = {
        {-60.0F, "-60.0"},        {-45.5F, "-45.5"},         {-0.5F, "-0.5"},       {-1234567.0F, "-1234567.0"},
        {-0.05F, "-5.0e-2"},      {-1e7F, "-1.0e7"},         {-0.1F, "-0.1"},       {-9999999.0F, "-9999999.0"},
        {-0.001F, "-1.0e-3"},     {-1.25e-2F, "-1.25e-2"},   {0.0F, "0.0"},         {-0.0F, "-0.0"},
        {1.0F, "1.0"},            {-1e20F, "-1.0e20"},       {-123.456F, "-123.456"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(showFloat(c.value), c.text);
    }
}

TEST(Show, DecimalTextSwitchesToExponentsOutsideTheFirstEightPlaces) {
    struct Case { const char* digits; std::int64_t point; const char* text; };
    // The value is 0.digits times ten to the power point, so "125" with point 1 is 1.25. Points 0
    // to 7 give plain decimals with at least one digit after the point ("2", 2 gives 20.0), while
    // -1 and 8 switch to exponents: "5", -1 gives 5.0e-2 and "1", 8 gives 1.0e7.
    const Case cases[] = {
        {"5", 0, "0.5"},         {"5", -1, "5.0e-2"},      {"125", 1, "1.25"},      {"2", 2, "20.0"},
        {"1234567", 7, "1234567.0"}, {"1", 8, "1.0e7"},    {"125", 9, "1.25e8"},    {"12345678", 7, "1234567.8"},
        {"3", std::numeric_limits<std::int64_t>::min(), "3.0e-9223372036854775808"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decimalText(c.digits, c.point), c.text);
    }
}
}  // namespace showTest
