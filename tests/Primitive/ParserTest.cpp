/*
 * Checks the parser combinators by running them over UTF-32 text and reading the reply's value,
 * consumed flag, rest and rendered error. The tests cover five rules. An alternative runs only
 * after an empty failure. Error merging prefers the later position and joins equal ones. Labels
 * apply only when nothing was consumed. Repetition rejects failing runs that consumed and parsers
 * that consume nothing. Positions follow lines and tab stops, and UTF-8 decoding puts U+FFFD in
 * place of broken sequences.
 */
#include "Primitive/Parser.hpp"

#include <gtest/gtest.h>

#include "InvariantFailure.hpp"

namespace tavren::primitive::parser::parserTest {
namespace {

// Runs p, requires that it produced no value, and returns the rendered error, so each assertion
// compares the whole text: position, unexpected input and expectations.
template <class T>
std::string errorText(const Parser<T>& p, std::u32string_view text) {
    const auto reply = run(p, text);
    EXPECT_FALSE(reply.value.has_value());
    return show(reply.error);
}

template <class T>
Parser<Unit> unit(Parser<T> p) {
    // Drops the parsed value by binding it to pure Unit, so only success or failure of p matters
    // to what follows.
    return bind(std::move(p), [](T) { return pure(Unit{}); });
}

TEST(Parser, ChoiceRunsTheAlternativeOnlyAfterAnEmptyFailure) {
    const auto ab = literal(U"ab");
    const auto ac = literal(U"ac");
    // "ab" consumed "a" before failing, so "ac" never runs.
    EXPECT_EQ(errorText(choice(ab, ac), U"ac"), "(line 1, column 1):\nunexpected \"c\"\nexpecting \"ab\"");
    // Given back by the attempt, the input goes to "ac".
    const auto reply = run(choice(attempt(ab), ac), U"ac");
    ASSERT_TRUE(reply.value);
    EXPECT_EQ(*reply.value, U"ac");
    // consumed is true because attempt turned ab's consuming failure into an empty one, which let
    // ac run and take both characters.
    EXPECT_TRUE(reply.consumed);
}

TEST(Parser, LaterErrorWinsAndEqualPositionsJoin) {
    const SourcePos at1{"", 1, 1}, at2{"", 1, 2}, line2{"", 2, 1};
    const ParseError a{at1, {Message{MessageKind::Expected, "a"}}};
    const ParseError b{at2, {Message{MessageKind::Expected, "b"}}};
    const ParseError c{line2, {Message{MessageKind::Expected, "c"}}};
    const ParseError emptyLater{line2, {}};
    EXPECT_EQ(mergeErrors(a, b), b);
    EXPECT_EQ(mergeErrors(b, a), b);
    EXPECT_EQ(mergeErrors(b, c), c);  // lines before columns
    // An error with no messages loses even when its position is later; between two message-less
    // errors the later one still wins, as the last check shows.
    EXPECT_EQ(mergeErrors(a, emptyLater), a);
    EXPECT_EQ(mergeErrors(emptyLater, a), a);
    // Equal positions join by keeping both copies of the message, with no deduplication.
    EXPECT_EQ(mergeErrors(a, a).messages.size(), 2u);
    EXPECT_EQ(mergeErrors(ParseError{at1, {}}, emptyLater), emptyLater);
}

TEST(Parser, LabelReplacesExpectationsOnlyWithoutConsumedInput) {
    const auto digitsThenX = then(many(digit()), character(U'x'));
    // Nothing consumed: the label stands alone among the expectations.
    EXPECT_EQ(errorText(label(digitsThenX, "number"), U"y"), "(line 1, column 1):\nunexpected \"y\"\nexpecting number");
    // Consumed: the label changes nothing.
    EXPECT_EQ(errorText(label(digitsThenX, "number"), U"1y"),
              "(line 1, column 2):\nunexpected \"y\"\nexpecting digit or \"x\"");
    // An empty success with pending messages gets the label too; without messages it stays without.
    const auto spacesReply = run(spaces(), U"a");
    // spaces succeeds on "a" without consuming, yet its reply keeps the white space expectation
    // for later merging.
    EXPECT_EQ(spacesReply.error.messages.front(), (Message{MessageKind::Expected, "white space"}));
    EXPECT_TRUE(run(label(pure(Unit{}), "nothing"), U"a").error.messages.empty());
}

TEST(Parser, RepetitionFailsWhenARunFailsAfterConsuming) {
    const auto pairs = many(attempt(literal(U"ab")));
    // The two ab runs consume offsets 0 to 3; the third attempt fails on the lone a at offset 4
    // and gives it back, so many stops with rest at 4.
    EXPECT_EQ(run(pairs, U"ababa").rest.offset, 4u);
    // Without attempt, the third run consumes the a and fails at column 5, so many fails instead
    // of stopping.
    EXPECT_EQ(errorText(many(literal(U"ab")), U"ababa"),
              "(line 1, column 5):\nunexpected end of input\nexpecting \"ab\"");
    // A parser that succeeds without consuming makes many throw InvariantFailure rather than
    // repeat endlessly.
    EXPECT_THROW((void)run(many(pure(U'x')), U"x"), tavren::InvariantFailure);
}

TEST(Parser, PositionsFollowLinesAndTabStops) {
    struct Case {
        std::u32string text;
        std::int64_t line, column;
    };
    // Tabs move to the next column of the form 8k+1: "abc" ends at column 4 and the tab takes it
    // to 9, and eight letters end at 9 and the tab takes it to 17. A newline resets the column to
    // 1, and each non-ASCII character counts as one column.
    const Case cases[] = {{U"", 1, 1},       {U"ab", 1, 3},          {U"\t", 1, 9},
                          {U"abc\t", 1, 9},  {U"abcdefgh\t", 1, 17}, {U"a\nb", 2, 2},
                          {U"\n\n\t", 3, 9}, {U"\u00e9\u3000", 1, 3}};
    for (const auto& c : cases) {
        SourcePos position;
        for (const char32_t ch : c.text) position = advance(position, ch);
        EXPECT_EQ(position.line, c.line);
        EXPECT_EQ(position.column, c.column);
    }
    EXPECT_EQ(errorText(then(unit(many1(space())), endOfInput()), U"\t \nx"),
              "(line 2, column 1):\nunexpected 'x'\nexpecting space or end of input");
}

TEST(Parser, Utf8DecodingReplacesBrokenSequences) {
    EXPECT_EQ(decodeUtf8("a\xc3\xa9\xe3\x80\x80\xf0\x9f\x98\x80"), U"a\u00e9\u3000\U0001F600");
    // A lone 0xff byte and a lead byte with nothing after it each give one replacement character.
    EXPECT_EQ(decodeUtf8("\xff"), U"\uFFFD");
    EXPECT_EQ(decodeUtf8("\xc3"), U"\uFFFD");
    EXPECT_EQ(decodeUtf8("\xc0\xaf"), U"\uFFFD");      // overlong
    EXPECT_EQ(decodeUtf8("\xed\xa0\x80"), U"\uFFFD");  // surrogate
    // The cut sequence gives a single replacement, and decoding resumes at z.
    EXPECT_EQ(decodeUtf8("\xe3\x80z"), U"\uFFFDz");    // cut short
}

}  // namespace
}  // namespace tavren::primitive::parser::parserTest
