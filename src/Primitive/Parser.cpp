// src/Primitive/Parser.cpp
#include "Primitive/Parser.hpp"

#include <algorithm>
#include <array>
#include <ostream>

namespace tavren::primitive::parser {
namespace {

// Escape names for code points 0 to 31, indexed by the code point; appendEscaped puts a backslash
// before each.
constexpr std::array<const char*, 32> controlNames = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "a",   "b",   "t",  "n",   "v",   "f",  "r",  "SO", "SI",
    "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM", "SUB", "ESC", "FS", "GS", "RS", "US"};

// The escaped form of one character inside quotes; `next` is the character after it, if any,
// because an escape that the next character would extend is closed with "\&".
void appendEscaped(std::string& out, char32_t c, std::optional<char32_t> next) {
    // Above ASCII the escape is a backslash and the decimal code point, so U+00E9 gives "\233". A
    // digit after it would read as part of that number, so "\&" closes it: U+00E9 followed by '1'
    // gives "\233\&1".
    if (c > 127) {
        out += '\\';
        out += std::to_string(static_cast<std::uint32_t>(c));
        if (next && *next >= U'0' && *next <= U'9') out += "\\&";
    } else if (c == 127) {
        out += "\\DEL";
    } else if (c == U'\\') {
        out += "\\\\";
    } else if (c >= 32) {
        out += static_cast<char>(c);
    } else {
        out += '\\';
        out += controlNames[c];
        // Code point 14 escapes to "\SO". Followed by 'H' it would read as "\SOH", the name of
        // code point 1, so "\&" keeps them apart.
        if (c == 14 && next && *next == U'H') out += "\\&";
    }
}

// One item stays as it is, two give "a or b", and three give "a, b or c": the last separator is "
// or " and every earlier one is ", ".
std::string joinOr(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += i + 1 == items.size() ? " or " : ", ";
        out += items[i];
    }
    return out;
}

// Drops empty texts and repeats, keeping the first of each.
std::vector<std::string> clean(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const auto& text : texts)
        if (!text.empty() && std::find(out.begin(), out.end(), text) == out.end()) out.push_back(text);
    return out;
}

// An empty string comes back when every text is empty, so show's clean drops that part. An empty
// prefix, used for plain messages, leaves the joined list standing alone.
std::string showMany(const std::string& prefix, const std::vector<Message>& messages) {
    std::vector<std::string> texts;
    for (const auto& message : messages) texts.push_back(message.text);
    const auto items = clean(texts);
    if (items.empty()) return {};
    return prefix.empty() ? joinOr(items) : prefix + " " + joinOr(items);
}

}  // namespace

// Wraps the character in a one-element view, so a single character and a whole text escape the
// same way.
std::string doubleQuoted(char32_t c) { return doubleQuoted(std::u32string_view(&c, 1)); }

std::string doubleQuoted(std::u32string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::optional<char32_t> next;
        // The look-ahead lets appendEscaped close a numeric or "\SO" escape that the next
        // character would extend; the last character has none.
        if (i + 1 < text.size()) next.emplace(text[i + 1]);
        if (text[i] == U'"')
            out += "\\\"";
        else
            appendEscaped(out, text[i], next);
    }
    return out + "\"";
}

std::string singleQuoted(char32_t c) {
    // A single quote is escaped only here, because appendEscaped writes it bare.
    if (c == U'\'') return "'\\''";
    std::string out = "'";
    appendEscaped(out, c, std::nullopt);
    return out + "'";
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    // Each input byte yields at most one code point, so the output never needs more than this.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t value = 0;
        char32_t minimum = 0;
        if (byte < 0x80) {
            out += byte;
            ++i;
            continue;
        } else if ((byte & 0xE0) == 0xC0) {
            // The lead byte sets the sequence length and gives its payload bits. `minimum` is the
            // smallest value that needs this length, so an overlong encoding fails the check
            // below.
            length = 2, value = byte & 0x1F, minimum = 0x80;
        } else if ((byte & 0xF0) == 0xE0) {
            length = 3, value = byte & 0x0F, minimum = 0x800;
        } else if ((byte & 0xF8) == 0xF0) {
            length = 4, value = byte & 0x07, minimum = 0x10000;
        } else {
            // A stray continuation byte, or a lead byte from 0xF8 to 0xFF, becomes one U+FFFD, and
            // decoding moves on by a single byte.
            out += U'\uFFFD';
            ++i;
            continue;
        }
        int taken = 1;
        // Stops at the full length, at the end of the text, or at a byte that is not a
        // continuation. A cut-short sequence becomes one U+FFFD, and decoding resumes at the byte
        // that stopped it.
        while (taken < length && i + taken < text.size() &&
               (static_cast<unsigned char>(text[i + taken]) & 0xC0) == 0x80) {
            value = (value << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3F);
            ++taken;
        }
        // For example, C0 80 decodes to 0, which is below the minimum 0x80, so it becomes U+FFFD.
        const bool valid =
            taken == length && value >= minimum && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
        out += valid ? value : U'\uFFFD';
        i += static_cast<std::size_t>(taken);
    }
    return out;
}

ParseError mergeErrors(const ParseError& earlier, const ParseError& later) {
    // An error without messages gives way even when it stands further on. The empty error of a
    // success therefore never erases an earlier failure's messages.
    if (later.messages.empty() && !earlier.messages.empty()) return earlier;
    if (earlier.messages.empty() && !later.messages.empty()) return later;
    const auto& a = earlier.position;
    const auto& b = later.position;
    // Only line and column decide, and the source name is not compared. Whichever error stands
    // further on keeps its own messages alone.
    if (a.line != b.line) return a.line > b.line ? earlier : later;
    if (a.column != b.column) return a.column > b.column ? earlier : later;
    // Repeated messages are kept here; show later removes them through clean.
    ParseError merged = earlier;
    merged.messages.insert(merged.messages.end(), later.messages.begin(), later.messages.end());
    return merged;
}

std::string show(const ParseError& error) {
    std::string out;
    // The name is decoded from UTF-8 and quoted with the same escapes as the messages. An empty
    // name adds no prefix.
    if (!error.position.sourceName.empty()) {
        const auto name = decodeUtf8(error.position.sourceName);
        out += doubleQuoted(name) + " ";
    }
    out += "(line " + std::to_string(error.position.line) + ", column " + std::to_string(error.position.column) + "):";
    if (error.messages.empty()) return out + "unknown parse error";

    std::vector<Message> found, unexpected, expected, plain;
    for (const auto& message : error.messages) {
        switch (message.kind) {
            case MessageKind::Found:
                found.push_back(message);
                break;
            case MessageKind::Unexpected:
                unexpected.push_back(message);
                break;
            case MessageKind::Expected:
                expected.push_back(message);
                break;
            case MessageKind::Plain:
                plain.push_back(message);
                break;
        }
    }
    std::string foundPart;
    // Only the first Found message is used, and only when no step named an unexpected item itself.
    // Its empty text stands for end of input.
    if (unexpected.empty() && !found.empty())
        foundPart = "unexpected " + (found.front().text.empty() ? std::string("end of input") : found.front().text);
    // Parts run in the order found, unexpected, expecting, plain. clean drops empty and repeated
    // parts, so each kind adds at most one line.
    const std::vector<std::string> parts =
        clean({foundPart, showMany("unexpected", unexpected), showMany("expecting", expected), showMany("", plain)});
    for (const auto& part : parts) out += "\n" + part;
    return out;
}

std::ostream& operator<<(std::ostream& out, const ParseError& error) { return out << show(error); }

SourcePos advance(SourcePos position, char32_t c) {
    if (c == U'\n') {
        ++position.line;
        position.column = 1;
    } else if (c == U'\t') {
        // Tab stops fall every 8 columns from column 1: column 1 goes to 9, column 5 goes to 9,
        // and column 9 goes to 17.
        position.column = position.column + 8 - ((position.column - 1) % 8);
    } else {
        ++position.column;
    }
    return position;
}

bool isSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

Parser<char32_t> satisfy(std::function<bool(char32_t)> test) {
    // A failure consumes nothing and reports what it found. On success the error carries no
    // messages and stands after the character, so a later error at that point merges into it.
    return [test = std::move(test)](const Input& in) -> Reply<char32_t> {
        if (in.offset >= in.text.size())
            return {false, std::nullopt, in, ParseError{in.position, {Message{MessageKind::Found, ""}}}};
        const char32_t c = in.text[in.offset];
        if (!test(c))
            return {false, std::nullopt, in, ParseError{in.position, {Message{MessageKind::Found, doubleQuoted(c)}}}};
        Input rest{in.text, in.offset + 1, advance(in.position, c)};
        return {true, c, rest, ParseError{rest.position, {}}};
    };
}

// For example, character('x') failing reports expecting "\"x\"", because label replaces satisfy's
// expected messages.
Parser<char32_t> character(char32_t c) {
    return label(satisfy([c](char32_t x) { return x == c; }), doubleQuoted(c));
}

Parser<char32_t> digit() {
    return label(satisfy([](char32_t c) { return c >= U'0' && c <= U'9'; }), "digit");
}

Parser<char32_t> hexDigit() {
    return label(satisfy([](char32_t c) {
                     return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
                 }),
                 "hexadecimal digit");
}

Parser<char32_t> space() { return label(satisfy(isSpace), "space"); }

Parser<Unit> spaces() {
    // space never consumes before failing, so many never fails here and spaces always succeeds;
    // the characters are dropped.
    return label(bind(many(space()), [](std::vector<char32_t>) { return pure(Unit{}); }), "white space");
}

Parser<std::u32string> literal(std::u32string s) {
    return [s = std::move(s)](const Input& in) -> Reply<std::u32string> {
        const auto failure = [&](std::size_t at) {
            const std::string found = in.offset + at < in.text.size() ? doubleQuoted(in.text[in.offset + at]) : "";
            return ParseError{in.position,
                              {Message{MessageKind::Expected, doubleQuoted(s)}, Message{MessageKind::Found, found}}};
        };
        for (std::size_t i = 0; i < s.size(); ++i) {
            // A mismatch after the first character counts as consumed, so choice tries no
            // alternative unless attempt wraps this step. For example, "let" against "lex" fails
            // at i = 2, found "\"x\"", with the error where "let" starts.
            if (in.offset + i >= in.text.size() || in.text[in.offset + i] != s[i])
                return {i > 0, std::nullopt, in, failure(i)};
        }
        SourcePos position = in.position;
        for (const char32_t c : s) position = advance(position, c);
        Input rest{in.text, in.offset + s.size(), position};
        // An empty s succeeds without consuming.
        return {!s.empty(), s, rest, ParseError{position, {}}};
    };
}

Parser<Unit> endOfInput() {
    return [](const Input& in) -> Reply<Unit> {
        // At the end the step succeeds without consuming and with no messages. Otherwise it quotes
        // the next character as unexpected.
        if (in.offset >= in.text.size()) return {false, Unit{}, in, ParseError{in.position, {}}};
        return {false, std::nullopt, in,
                ParseError{in.position,
                           {Message{MessageKind::Expected, "end of input"},
                            Message{MessageKind::Unexpected, singleQuoted(in.text[in.offset])}}}};
    };
}

}  // namespace tavren::primitive::parser
