/*
 * Tests the text protocol between the program and its box helper process. A ButtonBox is written
 * as a list of argument strings and read back, and the helper's answer is one line that parses
 * back into a BoxAnswer. Round trips keep every byte but NUL, and any argument list or output that
 * breaks the format parses to nullopt.
 */
#include "Screens/Shared/View/BoxHelperProtocol.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Support/EveryByte.hpp"

namespace tavren::screens::shared::view::boxHelperProtocolTest {
namespace {
using testing::everyByteButNul;
// The extremes of a 32-bit id, used to check that both directions keep its full range.
constexpr std::int32_t lowestId = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t highestId = std::numeric_limits<std::int32_t>::max();

TEST(BoxHelperProtocol, ABoxIsWrittenAsArguments) {
    // The list is the kind as a decimal number, the title and the message, then three strings per
    // button: flags, id and text. With no buttons only three arguments are written.
    EXPECT_EQ(helperArgumentsOf(ButtonBox{BoxKind::Error, "Save failed!", "no space", {}}),
              (std::vector<std::string>{"16", "Save failed!", "no space"}));
    // The return-key default is written with flags 1 and the escape-key default with flags 2, each
    // followed by its id and label.
    EXPECT_EQ(helperArgumentsOf(ButtonBox{BoxKind::Warning,
                                          "Work unsaved!",
                                          "quit anyway?",
                                          {{returnKeyDefault, 0, "Quit"}, {escapeKeyDefault, -7, "Cancel"}}}),
              (std::vector<std::string>{"32", "Work unsaved!", "quit anyway?", "1", "0", "Quit", "2", "-7", "Cancel"}));
}

// Whatever a box holds comes back from its arguments as it was: every byte but NUL in its texts, empty texts, the
// extreme ids and flags, every kind.
TEST(BoxHelperProtocol, ABoxComesBackFromItsArguments) {
    // The third box mixes the highest and lowest ids, all-ones flags and an empty label, so every
    // field is tried at its limits.
    const ButtonBox boxes[] = {
        {BoxKind::Error, everyByteButNul(), everyByteButNul() + "\n\nno space", {}},
        {BoxKind::Information, "", "", {}},
        {BoxKind::Warning,
         "Work unsaved!\n" + everyByteButNul(),
         "You have unsaved work, quit anyway?",
         {{returnKeyDefault, highestId, "Qu\xc3\xaft"},
          {0, lowestId, everyByteButNul()},
          {std::numeric_limits<std::uint32_t>::max(), -1, ""},
          {escapeKeyDefault, 0, "Cancel"}}},
    };
    for (const ButtonBox& box : boxes) {
        SCOPED_TRACE(::testing::PrintToString(box.kind));
        EXPECT_EQ(boxOfHelperArguments(helperArgumentsOf(box)), box);
    }
}

TEST(BoxHelperProtocol, ArgumentsThatDescribeNoBox) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
    };
    // Parsing is strict. Kinds must be known numbers, and every number must be plain decimal with
    // no sign prefix, space or fraction. Flags must fit in 32 unsigned bits, ids in a signed
    // 32-bit int, and a partial button rejects the whole list.
    const Case cases[] = {
        {"none", {}},
        {"no message", {"16", "title"}},
        {"a button cut short", {"32", "title", "message", "1", "0"}},
        {"a kind that is none", {"17", "title", "message"}},
        {"a kind in hexadecimal", {"0x10", "title", "message"}},
        {"a negative kind", {"-16", "title", "message"}},
        {"a space before the kind", {" 16", "title", "message"}},
        {"negative flags", {"32", "title", "message", "-1", "0", "Quit"}},
        {"flags past 32 bits", {"32", "title", "message", "4294967296", "0", "Quit"}},
        {"an id past the highest", {"32", "title", "message", "1", "2147483648", "Quit"}},
        {"an id below the lowest", {"32", "title", "message", "1", "-2147483649", "Quit"}},
        {"an id with a plus", {"32", "title", "message", "1", "+1", "Quit"}},
        {"an id with a fraction", {"32", "title", "message", "1", "1.0", "Quit"}},
        {"an empty id", {"32", "title", "message", "1", "", "Quit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(boxOfHelperArguments(c.arguments), std::nullopt);
    }
}

TEST(BoxHelperProtocol, AnAnswerIsOneLineThatReadsBack) {
    struct Case {
        BoxAnswer answer;
        std::string line;
    };
    // A shown box answers "shown", a space, the id and a line break; a box not shown answers
    // "failed", a space and its reason, which may be empty.
    const Case cases[] = {
        {BoxClosed{0}, "shown 0\n"},
        {BoxClosed{-1}, "shown -1\n"},
        {BoxClosed{highestId}, "shown 2147483647\n"},
        {BoxClosed{lowestId}, "shown -2147483648\n"},
        {BoxNotShown{"No display"}, "failed No display\n"},
        {BoxNotShown{""}, "failed \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(answerLineOf(c.answer), c.line);
        // Each line must also read back as the answer it was written from.
        EXPECT_EQ(answerOfHelperOutput(c.line), c.answer);
    }
    // A reason keeps every byte but NUL, its line breaks written as spaces, so that the answer stays one line.
    std::string reason = everyByteButNul();
    std::string read = reason;
    // The reason reads back with each line break turned into a space, while every other byte
    // arrives as it was.
    std::replace(read.begin(), read.end(), '\n', ' ');
    EXPECT_EQ(answerOfHelperOutput(answerLineOf(BoxNotShown{reason})), BoxAnswer(BoxNotShown{read}));
}

TEST(BoxHelperProtocol, OutputThatIsNoAnswer) {
    // Output must be exactly one well-formed line. A missing final break, an extra space, a sign
    // or out-of-range id, another case or word, or an extra line each give nullopt.
    const char* const outputs[] = {
        "",
        "\n",
        "shown 1",  // cut short before its line break
        "shown\n",
        "shown \n",
        "shown 1 \n",
        "shown 1x\n",
        "shown +1\n",
        "shown 2147483648\n",
        "shown -2147483649\n",
        "Shown 1\n",
        " shown 1\n",
        "shown 1\nshown 2\n",
        "shown 1\n\n",
        "failed\n",
        "failed No display",
        "answered 1\n",
    };
    for (const char* output : outputs) {
        SCOPED_TRACE(output);
        EXPECT_EQ(answerOfHelperOutput(output), std::nullopt);
    }
}
}  // namespace
}  // namespace tavren::screens::shared::view::boxHelperProtocolTest
