/*
 * Exercises the YAML reader and writer through parseYaml, emitYaml and the decode helpers. It
 * checks how plain scalars resolve to a Kind, which document shapes are accepted, how duplicate
 * keys and aliases are kept, and which reading, syntax and decode errors are raised and with what
 * text. The helpers wrap a scalar in a one-key document and turn a thrown YamlError or DecodeError
 * into its message, so each case compares plain strings. The writing tests emit a built Mapping
 * and check its exact text, then read it back and expect the same value, so the reader and the
 * writer are checked against each other.
 */
#include "Config/Yaml.hpp"

#include <gtest/gtest.h>

#include <string>

namespace yamlTest {

using namespace tavren::config;

namespace {
/// The value under "k" of a one-line document "k: SCALAR".
ValuePtr scalarOf(const std::string& scalar) {
    // The scalar is pasted after "k: " unchanged, so block forms such as "|\n  20" depend on their
    // continuation line being indented under the key.
    const ValuePtr document = parseYaml("k: " + scalar + "\n");
    const Value* value = topLevelMapping(*document).find("k");
    // A new Value is built from the one found because that one belongs to document, a local that
    // may not outlive this call. The result is nullptr when "k" is absent, and callers assert on
    // that.
    return value ? std::make_shared<const Value>(*value) : nullptr;
}

// Runs decode and returns the message of the DecodeError it throws, or "no error" when it returns
// normally. Any other exception type passes through and fails the test.
std::string decodeErrorOf(auto&& decode) {
    try {
        decode();
    } catch (const DecodeError& error) {
        return error.what();
    }
    return "no error";
}

/// What reading the bytes fails with, or "no error".
std::string readingErrorOf(const std::string& bytes) {
    // Only YamlError is caught, so a case that throws any other type fails the test instead of
    // yielding a message to compare.
    try {
        (void)parseYaml(bytes);
    } catch (const YamlError& error) {
        return error.what();
    }
    return "no error";
}
}  // namespace

// Null and Boolean words are accepted all lower-case, capitalised or all upper-case, while mixed
// spellings such as "nULL" or "yEs" stay Text. Quoted, !!str-tagged and block scalars are Text
// whatever they spell, and infinities and underscore digit groups are Text rather than Number.
TEST(Yaml, PlainScalarsResolveToTheirKind) {
    struct Case { const char* scalar; Kind kind; };
    const Case cases[] = {
        {"null", Kind::Null},    {"Null", Kind::Null},      {"NULL", Kind::Null},     {"~", Kind::Null},
        {"", Kind::Null},        {"nULL", Kind::Text},      {"y", Kind::Boolean},     {"Y", Kind::Boolean},
        {"yes", Kind::Boolean},  {"YES", Kind::Boolean},    {"On", Kind::Boolean},    {"off", Kind::Boolean},
        {"FALSE", Kind::Boolean}, {"True", Kind::Boolean},  {"N", Kind::Boolean},     {"yEs", Kind::Text},
        {"20", Kind::Number},    {"-6.5e1", Kind::Number},  {"0x400", Kind::Number},  {"0o17", Kind::Number},
        {"-inf", Kind::Text},    {"+inf", Kind::Text},      {".inf", Kind::Text},     {"1_000", Kind::Text},
        {"'20'", Kind::Text},    {"\"null\"", Kind::Text},  {"'yes'", Kind::Text},    {"''", Kind::Text},
        {"!!str 20", Kind::Text}, {"|\n  20", Kind::Text},  {"[1, 2]", Kind::Sequence}, {"{a: 1}", Kind::Mapping},
        {"beta", Kind::Text},
    };
    for (const auto& c : cases) {
        // Puts the scalar into every failure message of this iteration, since all cases otherwise
        // report from the same assertion.
        SCOPED_TRACE(c.scalar);
        const ValuePtr value = scalarOf(c.scalar);
        // An ASSERT failure returns from the whole test, before kindOf would dereference a null
        // pointer.
        ASSERT_TRUE(value);
        EXPECT_EQ(kindOf(*value), c.kind);
    }
    // Beyond the kind, the stored data holds the resolved bool, and a quoted 'off' keeps its text
    // without the quotes.
    EXPECT_EQ(std::get<bool>(scalarOf("off")->data), false);
    EXPECT_EQ(std::get<bool>(scalarOf("Y")->data), true);
    EXPECT_EQ(std::get<std::string>(scalarOf("'off'")->data), "off");
}

TEST(Yaml, DocumentsOfEveryShape) {
    // An empty input and one holding only a comment both read as a Null document rather than as an
    // error.
    EXPECT_EQ(kindOf(*parseYaml("")), Kind::Null);
    EXPECT_EQ(kindOf(*parseYaml("# only a comment\n")), Kind::Null);
    EXPECT_EQ(kindOf(*parseYaml("- a\n- b\n")), Kind::Sequence);
    // A bare scalar is accepted as a whole document; only topLevelMapping, used elsewhere, insists
    // on a mapping.
    EXPECT_EQ(kindOf(*parseYaml("just text")), Kind::Text);
    const ValuePtr document = parseYaml("b: 1\na: [x, {c: d}]\n");
    // entries() keeps the order of the text, so index 0 is the first key written.
    const auto& entries = topLevelMapping(*document).entries();
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries[0].first, "b");  // file order, not sorted
    EXPECT_EQ(entries[1].first, "a");
}

TEST(Yaml, DuplicateKeysKeepTheLastValueInTheFirstPlace) {
    // The repeated "a" replaces 1 by 3 but stays at index 0, where "a" first appeared, ahead of
    // "b", so two entries remain.
    const ValuePtr document = parseYaml("a: 1\nb: 2\na: 3\n");
    const auto& entries = topLevelMapping(*document).entries();
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries[0].first, "a");
    EXPECT_EQ(std::get<Number>(entries[0].second->data), Number::fromInteger(3));
}

TEST(Yaml, AliasesShareTheAnchoredValue) {
    // &x names the sequence and *x refers to it, so both keys are expected to hold one object,
    // compared by pointer rather than by value.
    const ValuePtr document = parseYaml("a: &x [1, 2]\nb: *x\n");
    const auto& entries = topLevelMapping(*document).entries();
    EXPECT_EQ(entries[0].second.get(), entries[1].second.get());
    // A doubling chain would be astronomically large if copied; shared, it stays small.
    std::string bomb = "a0: &a0 [x, x]\n";
    // Entry ai is a two-element sequence of aliases to entry i-1, so entry 63 would expand to 2^64
    // leaves if aliases were copied, while the input grows by only one line per entry.
    for (int i = 1; i < 64; ++i)
        bomb += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [*a" + std::to_string(i - 1) + ", *a" +
                std::to_string(i - 1) + "]\n";
    const ValuePtr bombDocument = parseYaml(bomb);
    EXPECT_EQ(topLevelMapping(*bombDocument).entries().size(), 64U);
    // Written back, the sharing stays: anchors and aliases, not copies.
    const std::string written = emitYaml(*bombDocument);
    // Four times the input size leaves room for the writer's own anchor names and layout but is
    // far below any copied expansion. On failure, the start of the output is printed.
    EXPECT_LT(written.size(), 4 * bomb.size()) << written.substr(0, 200);
    const ValuePtr reread = parseYaml(written);
    const auto& back = topLevelMapping(*reread).entries();
    // back.back() is entry a63. Its two elements must still be one object, and that object must be
    // entry a62 at index 62, so the anchors survived the write and the second read.
    const auto& last = std::get<Sequence>(back.back().second->data);
    EXPECT_EQ(last[0].get(), last[1].get());
    EXPECT_EQ(last[0].get(), back[62].second.get());
}

TEST(Yaml, ReadingErrors) {
    struct Case { const char* name; std::string bytes; const char* inMessage; };
    // Each case expects only a fragment of the message. The depth case nests 257 flow sequences,
    // one past the limit. Bytes that are not UTF-8 fail as invalid YAML rather than being read as
    // text.
    const Case cases[] = {
        {"not YAML", "a: [1, 2\n", "invalid YAML"},
        {"bad indentation", "a: 1\n b: 2\n", "line 2"},
        {"two documents", "a: 1\n---\nb: 2\n", "more than one document"},
        {"unknown alias", "a: *nothing\n", "unknown anchor"},
        {"collection as key", "? [1]\n: x\n", "key must be a scalar"},
        {"too deep", std::string(257, '[') + std::string(257, ']'), "nested deeper than 256"},
        {"not UTF-8", "a: \xff\xfe\n", "invalid YAML"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error = readingErrorOf(c.bytes);
        EXPECT_NE(error.find(c.inMessage), std::string::npos) << error;
    }
    // 256 levels is exactly the limit and must read without throwing; together with the 257 case
    // this pins the boundary.
    EXPECT_NO_THROW((void)parseYaml(std::string(256, '[') + std::string(256, ']')));
}

TEST(Yaml, SyntaxErrorsGiveCharacterLineAndColumn) {
    using namespace std::string_literals;
    // Characters, not bytes, are counted; "\r\n" is one line break, as are the Unicode line separators.
    // Faults of the bytes themselves are found before any syntax, yet lie where they are too.
    struct Case { const char* name; std::string bytes; std::string message; };
    const Case cases[] = {
        {"unclosed sequence", "\xC3\xA9\xC3\xA9: [1\n",
         "invalid YAML: did not find expected ',' or ']' while parsing a flow sequence at character 8 (line 2, column 1)"},
        {"bad indentation", "a:\n  - b\n - c\n",
         "invalid YAML: did not find expected key while parsing a block mapping at character 11 (line 3, column 2)"},
        {"control character", "ab\xC3\xA9: x\n\xC3\xA9\xC3\xA9: \x01",
         "invalid YAML: control characters are not allowed at character 12 (line 2, column 5)"},
        {"NUL", "key: value\nother: \0\n"s,
         "invalid YAML: control characters are not allowed at character 19 (line 2, column 8)"},
        {"invalid UTF-8 after line breaks", "a: b\r\n\xE2\x80\xA8 c: \xFF",
         "invalid YAML: invalid leading UTF-8 octet at character 12 (line 3, column 5)"},
        {"truncated UTF-8", "a: b\nc: \xC3",
         "invalid YAML: incomplete UTF-8 octet sequence at character 9 (line 2, column 4)"},
        {"after a byte order mark", "\xEF\xBB\xBF" "a: \x02",
         "invalid YAML: control characters are not allowed at character 4 (line 1, column 4)"},
        {"UTF-16", "\xFF\xFE" "a\0:\0 \0\n\0\x01\0"s,
         "invalid YAML: control characters are not allowed at character 5 (line 2, column 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole messages are compared, so both the wording and the position format are fixed by
        // these cases.
        EXPECT_EQ(readingErrorOf(c.bytes), c.message);
    }
}

TEST(Yaml, MissingFileIsAReadingError) {
    // A path that cannot be opened is reported as YamlError, the same type as bad content.
    EXPECT_THROW((void)readYamlFile("/nonexistent/dir/file.yaml"), YamlError);
}

TEST(Yaml, DecodeErrorsNameTheKeyAndTheReason) {
    // One key per kind: a text, a fractional number, a yes boolean, a ~ null, and a number too
    // large for a signed 64-bit integer.
    const ValuePtr document = parseYaml("t: text\nn: 20.5\nb: yes\nz: ~\nbig: 1e30\n");
    const Mapping& top = topLevelMapping(*document);
    // Each DecodeError message starts with the key in quotes, then says what was expected and what
    // was found.
    EXPECT_EQ(decodeErrorOf([&] { (void)requireKey(top, "missing"); }), "key \"missing\": not found");
    EXPECT_EQ(decodeErrorOf([&] { (void)decodeText(requireKey(top, "n"), "n"); }),
              "key \"n\": expected a text, found a number");
    EXPECT_EQ(decodeErrorOf([&] { (void)decodeInt64(requireKey(top, "t"), "t"); }),
              "key \"t\": expected a whole number, found a text");
    // 20.5 is a number but not whole, and 1e30 is whole but above the int64 range. Both get the
    // same message with the value printed, 1e30 being shown as 1.0e30.
    EXPECT_EQ(decodeErrorOf([&] { (void)decodeInt64(requireKey(top, "n"), "n"); }),
              "key \"n\": expected a whole number in the signed 64-bit range, found 20.5");
    EXPECT_EQ(decodeErrorOf([&] { (void)decodeInt64(requireKey(top, "big"), "big"); }),
              "key \"big\": expected a whole number in the signed 64-bit range, found 1.0e30");
    EXPECT_EQ(decodeErrorOf([&] { (void)decodeFloat(requireKey(top, "b"), "b"); }),
              "key \"b\": expected a number, found a boolean");
    EXPECT_EQ(decodeErrorOf([&] { (void)decodeMapping(requireKey(top, "z"), "z"); }),
              "key \"z\": expected a mapping, found null");
    EXPECT_EQ(decodeErrorOf([&] { (void)topLevelMapping(*parseYaml("[1]")); }),
              "the top level is not a mapping: expected a mapping, found a sequence");
    // findNonNull treats an explicit null like a missing key and returns nullptr for both.
    EXPECT_EQ(findNonNull(top, "z"), nullptr);
    EXPECT_EQ(findNonNull(top, "missing"), nullptr);
    EXPECT_NE(findNonNull(top, "t"), nullptr);
}

// Texts that would otherwise resolve to null, boolean or number, that start with "*", "- " or "#",
// that hold ": ", or that have leading or trailing spaces are single-quoted. "+inf" stays plain
// because it reads back as Text. Line breaks use block style, with |- when there is no final
// break. Control characters use escaped double quotes, and long texts are not folded.
TEST(Yaml, WrittenTextsReadBackAsTheSameText) {
    struct Case { std::string text; std::string written; };
    const Case cases[] = {
        {"beta", "beta"},
        {"", "''"},
        {"null", "'null'"},
        {"~", "'~'"},
        {"*", "'*'"},
        {"yes", "'yes'"},
        {"OFF", "'OFF'"},
        {"123", "'123'"},
        {"-1.5e3", "'-1.5e3'"},
        {"0x1F", "'0x1F'"},
        {"+inf", "+inf"},
        {"-inf", "-inf"},
        {"pulse audio", "pulse audio"},
        {"a: b", "'a: b'"},
        {"- x", "'- x'"},
        {"#hash", "'#hash'"},
        {" lead", "' lead'"},
        {"trail ", "'trail '"},
        {"it's", "it's"},
        {"two\nlines", "|-\n  two\n  lines"},
        {"ends with break\n", "|\n  ends with break"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"bell\a", "\"bell\\a\""},
        {"cr\rlf", "\"cr\\rlf\""},
        {"nel\xC2\x85x", "\"nel\\Nx\""},
        {std::string(300, 'w'), std::string(300, 'w')},
        {std::string("a b ") + std::string(200, 'c') + " d e f g h i j k l m n o p q r s t u v w x y z",
         std::string("a b ") + std::string(200, 'c') + " d e f g h i j k l m n o p q r s t u v w x y z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Mapping mapping;
        mapping.set("k", makeText(c.text));
        // Value{mapping} wraps the mapping as the whole document, and the output ends in a newline
        // after the single entry.
        const std::string yaml = emitYaml(Value{mapping});
        EXPECT_EQ(yaml, "k: " + c.written + "\n");
        const ValuePtr back = parseYaml(yaml);
        // Reading the written text must give back the original text, whatever quoting was chosen.
        EXPECT_EQ(decodeText(requireKey(topLevelMapping(*back), "k"), "k"), c.text);
    }
}

// Null and true are written as words, and the float keeps ".0" so it reads back as a float. The
// non-empty sequence goes in block form at its key's indentation, the empty one is written as [],
// and keys "n" and "yes" are quoted because plain they would read as booleans.
TEST(Yaml, WritesEveryKindWithoutMarkers) {
    Mapping inner;
    inner.set("x", makeNumber(Number::fromInteger(-3)));
    Mapping top;
    top.set("n", makeNull());
    top.set("b", makeBool(true));
    top.set("f", makeNumber(Number::fromFloat(-60.0F)));
    top.set("s", makeSequence({makeText("a"), makeNumber(Number::fromInteger(1))}));
    top.set("m", makeMapping(inner));
    top.set("e", makeSequence({}));
    top.set("yes", makeText("key is quoted"));
    const Value document{top};
    const std::string yaml = emitYaml(document);
    EXPECT_EQ(yaml, "'n': null\nb: true\nf: -60.0\ns:\n- a\n- 1\nm:\n  x: -3\ne: []\n'yes': key is quoted\n");
    // Reading the text back must give an equal Value, so every writing choice above survives being
    // read again.
    EXPECT_EQ(*parseYaml(yaml), document);
}

TEST(Yaml, TextThatIsNotUtf8CannotBeWritten) {
    Mapping mapping;
    // A text holding a byte that is not valid UTF-8 is refused at write time with YamlError
    // instead of being written out.
    mapping.set("k", makeText("\xff"));
    try {
        (void)emitYaml(Value{mapping});
        // Reached only if emitYaml returned normally, which counts as a failure.
        ADD_FAILURE() << "written";
    } catch (const YamlError& error) {
        EXPECT_STREQ(error.what(), "could not write YAML: a text is not valid UTF-8");
    }
}
}  // namespace yamlTest
