/*
 * Tests two text helpers: displayableUtf8 turns each byte outside a valid UTF-8 sequence into
 * U+FFFD, and elideToFit drops whole characters from the front behind three dots until the
 * caller's fit test passes.
 */
#include "Graphics/DisplayText.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tavren::graphics::displayTextTest {
namespace {
// The three UTF-8 bytes of U+FFFD, the replacement character.
const std::string replacement = "\xEF\xBF\xBD";

TEST(DisplayText, EachByteThatIsNotUtf8ShowsAsTheReplacementCharacter) {
    struct Case { const char* name; std::string bytes, shown; };
    // A broken sequence gives one replacement per byte, not one per sequence: the overlong
    // three-byte form and the encoded surrogate each give three, and a lead byte cut short leaves
    // the plain byte after it untouched.
    const Case cases[] = {
        {"plain path", "/home/reader/take 1.wav", "/home/reader/take 1.wav"},
        {"every length of sequence", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\x99", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\x99"},
        {"a Latin-1 byte", "caf\xE9.wav", "caf" + replacement + ".wav"},
        {"a stray continuation byte", "a\x80" "b", "a" + replacement + "b"},
        {"a sequence cut short at the end", "a\xE2\x82", "a" + replacement + replacement},
        {"a sequence cut short by a plain byte", "\xE2\x82" "a", replacement + replacement + "a"},
        {"an overlong slash", "\xC0\xAF", replacement + replacement},
        {"an overlong three-byte form", "\xE0\x80\xAF", replacement + replacement + replacement},
        {"an encoded surrogate", "\xED\xA0\x80", replacement + replacement + replacement},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},
        {"bytes that never occur", "\xFE\xFF", replacement + replacement},
        {"the last code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(displayableUtf8(c.bytes), c.shown);
    }
}

TEST(DisplayText, ElidesAtTheFrontKeepingWholeCharactersOfTheEnd) {
    struct Case { const char* name; std::string text; std::size_t widest; std::string shown; };
    const Case cases[] = {
        {"fits whole", "/a/b/c.wav", 10, "/a/b/c.wav"},
        {"one byte too many", "/a/b/c.wav", 9, ".../c.wav"},
        {"only the dots fit", "/a/b/c.wav", 3, "..."},
        {"not even the dots fit", "/a/b/c.wav", 2, "..."},
        {"never splits a character", "/x/\xE2\x82\xAC.wav", 8, "....wav"},
        {"keeps a character that fits", "/xy/\xE2\x82\xAC.wav", 10, "...\xE2\x82\xAC.wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fit test counts bytes: for "/x/€.wav" with widest 8, the dots leave room for 5
        // bytes, and the 7 bytes of "€.wav" do not fit, so the three-byte euro sign is dropped
        // whole and ".wav" remains.
        EXPECT_EQ(elideToFit(c.text, [&](std::string_view t) { return t.size() <= c.widest; }), c.shown);
    }
}
}  // namespace
}  // namespace tavren::graphics::displayTextTest
