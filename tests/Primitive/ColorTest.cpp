/*
 * Tests colour parsing and showing: parseColor turns text into a variant holding either a Color or
 * a ParseError, and show renders either one back to text. The two helpers below unwrap that
 * variant and record a failure when the other alternative comes back, so each case compares a
 * plain Color or a plain error string. The cases pin the round trip over every channel value, the
 * accepted rgb, rgba and hex forms, the exact error messages with their line and column, and how
 * characters are quoted inside those messages. Positions count characters rather than bytes, and
 * overlong numbers fail as too big rather than wrapping.
 */
#include "Primitive/Color.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace tavren::primitive::colorTest {
namespace {

// Gives the colour the text parses to; on a parse error it records a non-fatal failure with the
// shown error and returns invisible, so the caller's EXPECT still runs against a value.
Color parsed(const std::string& text) {
    auto result = parseColor(std::string_view(text));
    if (auto* error = std::get_if<ParseError>(&result)) {
        ADD_FAILURE() << "not a colour: " << show(*error);
        return invisible;
    }
    return std::get<Color>(result);
}

// Mirror of parsed: gives the shown error, and when the text is a colour it records a failure and
// returns an empty string, which no expected error text equals.
std::string errorText(const std::string& text) {
    auto result = parseColor(std::string_view(text));
    if (auto* color = std::get_if<Color>(&result)) {
        ADD_FAILURE() << "unexpectedly a colour: " << *color;
        return {};
    }
    return show(std::get<ParseError>(result));
}

TEST(Color, NamedColors) {
    EXPECT_EQ(black, (Color{0, 0, 0, 255}));
    EXPECT_EQ(white, (Color{255, 255, 255, 255}));
    EXPECT_EQ(red, (Color{255, 0, 0, 255}));
    EXPECT_EQ(orange, (Color{255, 134, 0, 255}));
    EXPECT_EQ(purple, (Color{142, 0, 255, 255}));
    EXPECT_EQ(magenta, (Color{255, 0, 255, 255}));
    EXPECT_EQ(invisible, (Color{0, 0, 0, 0}));
}

// The hex form, two lowercase digits per channel, is used only when alpha is exactly 255; any
// other alpha, even 254 or 0, gives rgba with decimal channels, e.g. Color{10, 11, 12, 255} shows
// as "#0a0b0c".
TEST(Color, ShowWritesHexWhenOpaqueElseRgba) {
    struct Case {
        Color color;
        const char* text;
    };
    const Case cases[] = {
        {orange, "#ff8600"},
        {black, "#000000"},
        {Color{10, 11, 12, 255}, "#0a0b0c"},
        {purple, "#8e00ff"},
        {invisible, "rgba(0, 0, 0, 0)"},
        {Color{1, 2, 3, 254}, "rgba(1, 2, 3, 254)"},
        {Color{255, 255, 255, 0}, "rgba(255, 255, 255, 0)"},
        {Color{255, 255, 255, 64}, "rgba(255, 255, 255, 64)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(show(c.color), c.text);
    }
}

TEST(Color, ShownTextParsesBackForEveryChannelValue) {
    // Every value in every channel, and alpha on both sides of opaque.
    for (int v = 0; v < 256; ++v) {
        const auto b = static_cast<std::uint8_t>(v);
        // The first three colours vary one channel alone while opaque; the last two put v in alpha
        // too, so v = 255 goes through the hex form and every smaller v through the rgba form.
        for (const Color c : {Color{b, 0, 0, 255}, Color{0, b, 0, 255}, Color{0, 0, b, 255}, Color{b, 7, 200, b},
                              Color{200, b, 7, b}}) {
            SCOPED_TRACE(show(c));
            EXPECT_EQ(parsed(show(c)), c);
        }
    }
}

// Short hex doubles each digit, so "#abc" gives 0xaa = 170, 0xbb = 187, 0xcc = 204, and a fourth
// digit is alpha ("#abcd" gives 221). Hex is case-blind, decimal parts may carry leading zeros
// ("0255" is 255), rgb gives alpha 255, and white space around numbers includes tabs, newlines and
// non-ASCII spaces such as U+00A0 and U+3000.
TEST(Color, TextsThatAreColors) {
    struct Case {
        const char* text;
        Color color;
    };
    const Case cases[] = {
        {"rgb(1,2,3)", {1, 2, 3, 255}},
        {"rgba(1,2,3,4)", {1, 2, 3, 4}},
        {"rgb( 1 , 2 , 3 )", {1, 2, 3, 255}},
        {"rgb(\t1\t,\t2\t,\t3\t)", {1, 2, 3, 255}},
        {"rgb(\n1\n,\n2\n,\n3\n)", {1, 2, 3, 255}},
        {"rgb(0255,007,0001)", {255, 7, 1, 255}},
        {"rgba(10,20,30,255)", {10, 20, 30, 255}},
        {"rgb(10,20,30)", {10, 20, 30, 255}},
        {"#abc", {170, 187, 204, 255}},
        {"#ABC", {170, 187, 204, 255}},
        {"#aBc", {170, 187, 204, 255}},
        {"#abcd", {170, 187, 204, 221}},
        {"#1a2B3c", {26, 43, 60, 255}},
        {"#1020304f", {16, 32, 48, 79}},
        {"#000", {0, 0, 0, 255}},
        {"#0000", {0, 0, 0, 0}},
        {"#fff", {255, 255, 255, 255}},
        {"#ffff", {255, 255, 255, 255}},
        {"#ffffff", {255, 255, 255, 255}},
        {"#ffffffff", {255, 255, 255, 255}},
        {"#ffffff00", {255, 255, 255, 0}},
        {"rgb(\u00a01,2,3\u3000)", {1, 2, 3, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parsed(c.text), c.color);
    }
}

// Each error is "(line L, column C):" then an unexpected item, an expecting list joined with
// commas and a final "or", then plain notes such as "Number too big". Once "r" matches, the list
// narrows from any to rgbOrHash, and a bad rgba form is reported at column 1 against its "a". A
// too-big number is reported after its last digit: 25 nines span columns 5 to 29, so the comma is
// at column 30. A tab moves to the next column after a multiple of 8: in "rgb(\t1,2,3)x" the "1"
// is at column 9 and the "x" at 15. Trailing text after a whole colour is single-quoted.
TEST(Color, TextsThatAreNotColorsGiveTheExactErrorText) {
    const std::string any = "\"rgba(\", \"rgb(\" or \"#\"";
    const std::string rgbOrHash = "\"rgb(\" or \"#\"";
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"", "(line 1, column 1):\nunexpected end of input\nexpecting " + any},
        {"x", "(line 1, column 1):\nunexpected \"x\"\nexpecting " + any},
        {"RGB(1,2,3)", "(line 1, column 1):\nunexpected \"R\"\nexpecting " + any},
        {" #abc", "(line 1, column 1):\nunexpected \" \"\nexpecting " + any},
        {"r", "(line 1, column 1):\nunexpected end of input\nexpecting " + rgbOrHash},
        {"rgb", "(line 1, column 1):\nunexpected end of input\nexpecting " + rgbOrHash},
        {"rgb (1,2,3)", "(line 1, column 1):\nunexpected \" \"\nexpecting " + rgbOrHash},
        {"rgba(1,2,3)", "(line 1, column 1):\nunexpected \"a\"\nexpecting " + rgbOrHash},
        {"rgba(300,0,0,0)", "(line 1, column 1):\nunexpected \"a\"\nexpecting " + rgbOrHash},
        {"rgb(300,0,0)", "(line 1, column 8):\nunexpected \",\"\nexpecting digit\nNumber too big"},
        {"rgb(1,2,300", "(line 1, column 12):\nunexpected end of input\nexpecting digit\nNumber too big"},
        {"rgb(" + std::string(25, '9') + ",0,0)",
         "(line 1, column 30):\nunexpected \",\"\nexpecting digit\nNumber too big"},
        {"rgb(1;2;3)", "(line 1, column 6):\nunexpected \";\"\nexpecting digit, white space or \",\""},
        {"rgb(1 2 3)", "(line 1, column 7):\nunexpected \"2\"\nexpecting space or \",\""},
        {"rgb(1,2)", "(line 1, column 8):\nunexpected \")\"\nexpecting digit, white space or \",\""},
        {"rgb(1,2,3,4)", "(line 1, column 10):\nunexpected \",\"\nexpecting digit, white space or \")\""},
        {"rgb(1,,2,3)", "(line 1, column 7):\nunexpected \",\"\nexpecting white space or digit"},
        {"rgb(1, ,2,3)", "(line 1, column 8):\nunexpected \",\"\nexpecting space or digit"},
        {"rgb(1,2,3", "(line 1, column 10):\nunexpected end of input\nexpecting digit, white space or \")\""},
        {"rgb(-1,0,0)", "(line 1, column 5):\nunexpected \"-\"\nexpecting white space or digit"},
        {"rgb(\u00e9", "(line 1, column 5):\nunexpected \"\\233\"\nexpecting white space or digit"},
        {"rgb(1,2,3)x", "(line 1, column 11):\nunexpected 'x'\nexpecting end of input"},
        {"rgb(1,2,3) ", "(line 1, column 11):\nunexpected ' '\nexpecting end of input"},
        {"rgb(1,2,3)\n", "(line 1, column 11):\nunexpected '\\n'\nexpecting end of input"},
        {"rgb(1,2,3)'", "(line 1, column 11):\nunexpected '\\''\nexpecting end of input"},
        {"rgba(1,2,3,4)x", "(line 1, column 14):\nunexpected 'x'\nexpecting end of input"},
        {"rgb(\t1,2,3)x", "(line 1, column 15):\nunexpected 'x'\nexpecting end of input"},
        {"rgb(1,\n2,3)x", "(line 2, column 5):\nunexpected 'x'\nexpecting end of input"},
        {"#abcde", "(line 1, column 6):\nunexpected 'e'\nexpecting end of input"},
        {"#abcdefa", "(line 1, column 8):\nunexpected 'a'\nexpecting end of input"},
        {"#123456789", "(line 1, column 10):\nunexpected '9'\nexpecting end of input"},
        {"#abcdeg", "(line 1, column 6):\nunexpected 'e'\nexpecting end of input"},
        {"#abc ", "(line 1, column 5):\nunexpected ' '\nexpecting end of input"},
        {"#12", "(line 1, column 4):\nunexpected end of input\nexpecting hexadecimal digit"},
        {"#", "(line 1, column 2):\nunexpected end of input\nexpecting hexadecimal digit"},
        {"#xyz", "(line 1, column 2):\nunexpected \"x\"\nexpecting hexadecimal digit"},
        {"#abg", "(line 1, column 4):\nunexpected \"g\"\nexpecting hexadecimal digit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(errorText(c.text), c.error);
    }
}

// With no messages the text after the colon is "unknown parse error", and a non-empty source name
// is double-quoted before the position.
TEST(Color, ParseErrorTextForms) {
    using parser::Message;
    using parser::MessageKind;
    EXPECT_EQ(show(ParseError{{"", 3, 4}, {}}), "(line 3, column 4):unknown parse error");
    EXPECT_EQ(show(ParseError{{"style", 1, 2}, {}}), "\"style\" (line 1, column 2):unknown parse error");
    // Repeated and empty texts are dropped; an unexpected item hides the found one.
    // The position built apart: GCC 12 at -O3 wrongly sees its name used uninitialized in the whole aggregate.
    const parser::SourcePos start{"", 1, 1};
    const ParseError error{start,
                           {Message{MessageKind::Expected, "a"}, Message{MessageKind::Found, "\"q\""},
                            Message{MessageKind::Unexpected, "'z'"}, Message{MessageKind::Expected, ""},
                            Message{MessageKind::Expected, "b"}, Message{MessageKind::Expected, "a"},
                            Message{MessageKind::Plain, "p"}, Message{MessageKind::Plain, "q"}}};
    // Expected items keep the order they were first seen, so "a", "", "b", "a" gives "a or b";
    // plain notes go on their own line, also joined with "or".
    EXPECT_EQ(show(error), "(line 1, column 1):\nunexpected 'z'\nexpecting a or b\np or q");
}

// Printable characters stand as themselves, with only the enclosing quote and the backslash
// escaped; control characters get short escapes (\a, \r) or names (\NUL, \SO, \US, \DEL); other
// characters beyond ASCII show their decimal code point, so U+1F600 becomes \128512.
TEST(Color, QuotedFormsOfCharacters) {
    struct Case {
        char32_t c;
        const char* dq;
        const char* sq;
    };
    const Case cases[] = {
        {U'a', "\"a\"", "'a'"},        {U'"', "\"\\\"\"", "'\"'"},    {U'\'', "\"'\"", "'\\''"},
        {U'\\', "\"\\\\\"", "'\\\\'"}, {7, "\"\\a\"", "'\\a'"},       {13, "\"\\r\"", "'\\r'"},
        {0, "\"\\NUL\"", "'\\NUL'"},   {14, "\"\\SO\"", "'\\SO'"},    {31, "\"\\US\"", "'\\US'"},
        {127, "\"\\DEL\"", "'\\DEL'"}, {233, "\"\\233\"", "'\\233'"}, {0x1F600, "\"\\128512\"", "'\\128512'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dq);
        EXPECT_EQ(parser::doubleQuoted(c.c), c.dq);
        EXPECT_EQ(parser::singleQuoted(c.c), c.sq);
    }
}

// Each of these characters takes one column even when UTF-8 gives it more bytes: in the last text
// "rgb(" is columns 1 to 4, the two U+3000 spaces are 5 and 6, "1,2,3)" runs from 7 to 12, so the
// "x" is at 13.
TEST(Color, PositionsCountCharactersNotBytes) {
    EXPECT_EQ(errorText("rgb(1,\u00e9"), "(line 1, column 7):\nunexpected \"\\233\"\nexpecting white space or digit");
    EXPECT_EQ(errorText("rgb(1,\u00e92"), "(line 1, column 7):\nunexpected \"\\233\"\nexpecting white space or digit");
    EXPECT_EQ(errorText("rgb(\u3000\u30001,2,3)x"), "(line 1, column 13):\nunexpected 'x'\nexpecting end of input");
}

// The number is read to its end rather than overflowing: 4 columns for "rgb(", then 100000 digits,
// puts the ")" at column 100005. Leading zeros do not count toward the size, so 100000 zeros
// before a 1 still give 1.
TEST(Color, HugeComponentFailsWithoutOverflow) {
    const std::string digits(100000, '9');
    EXPECT_EQ(errorText("rgb(" + digits + ")"),
              "(line 1, column 100005):\nunexpected \")\"\nexpecting digit\nNumber too big");
    EXPECT_EQ(parsed("rgb(" + std::string(100000, '0') + "1,2,3)"), (Color{1, 2, 3, 255}));
}

}  // namespace
}  // namespace tavren::primitive::colorTest
