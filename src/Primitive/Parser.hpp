#pragma once
// A small combinator parser over Unicode code points. Every step ends consumed or empty, ok or
// failed, and carries an error record; the combinators merge those records so that a failure
// reports everything that could have stood at the furthest position reached.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "InvariantFailure.hpp"

namespace tavren::primitive::parser {

/// Where an error stands: source name, line and column (both from 1; columns count code points).
struct SourcePos {
    std::string sourceName;
    std::int64_t line = 1;
    std::int64_t column = 1;
    friend bool operator==(const SourcePos&, const SourcePos&) = default;
};

/// Kinds of message, in their rank order.
enum class MessageKind {
    Found,       ///< what a character step found instead (empty text: end of input)
    Unexpected,  ///< an unexpected item a step names itself
    Expected,    ///< something that could have stood here
    Plain,       ///< a plain message
};

struct Message {
    MessageKind kind = MessageKind::Plain;
    std::string text;
    friend bool operator==(const Message&, const Message&) = default;
};

/// A failure, or the messages still pending after a success.
struct ParseError {
    SourcePos position;
    std::vector<Message> messages;
    friend bool operator==(const ParseError&, const ParseError&) = default;
};

/// The error's text: "(line L, column C):" and then its messages, one per line.
[[nodiscard]] std::string show(const ParseError& error);
std::ostream& operator<<(std::ostream& out, const ParseError& error);

/// Combines an earlier error with a later one: the later position wins; at equal positions both
/// message lists are kept, earlier first; an error without messages gives way to one with.
[[nodiscard]] ParseError mergeErrors(const ParseError& earlier, const ParseError& later);

/// A character in double quotes, escaped as in the error texts ("\"a\"", "\"\\n\"", "\"\\233\"").
[[nodiscard]] std::string doubleQuoted(char32_t c);
/// A character in single quotes, escaped the same way ("'a'", "'\\''").
[[nodiscard]] std::string singleQuoted(char32_t c);
/// A whole text in double quotes, escaped the same way.
[[nodiscard]] std::string doubleQuoted(std::u32string_view text);

/// Decodes UTF-8 into code points; an invalid byte sequence becomes U+FFFD.
[[nodiscard]] std::u32string decodeUtf8(std::string_view text);

/// The remaining input and the position of its first character.
struct Input {
    std::u32string_view text;
    std::size_t offset = 0;
    SourcePos position;
};

/// The outcome of one step.
template <class T>
struct Reply {
    bool consumed = false;
    std::optional<T> value;  ///< present exactly when the step succeeded
    Input rest;              ///< where the next step starts (on success)
    ParseError error;
};

template <class T>
using Parser = std::function<Reply<T>(const Input&)>;

/// Empty tag value for steps whose result does not matter.
struct Unit {};

/// Moves a position over one character: line feed to the next line, tab to the next tab stop.
[[nodiscard]] SourcePos advance(SourcePos position, char32_t c);

/// Runs a parser over a whole text from line 1, column 1.
template <class T>
[[nodiscard]] Reply<T> run(const Parser<T>& parser, std::u32string_view text, std::string sourceName = {}) {
    return parser(Input{text, 0, SourcePos{std::move(sourceName), 1, 1}});
}

/// Succeeds with value without consuming anything.
template <class T>
[[nodiscard]] Parser<T> pure(T value) {
    return [value](const Input& in) { return Reply<T>{false, value, in, ParseError{in.position, {}}}; };
}

/// A in sequence with the parser that f builds from A's value.
namespace detail {
template <class P>
struct ParserValue;
template <class U>
struct ParserValue<std::function<Reply<U>(const Input&)>> {
    using type = U;
};
}  // namespace detail

template <class T, class F>
[[nodiscard]] auto bind(Parser<T> a, F f) -> decltype(f(std::declval<T>())) {
    using Next = decltype(f(std::declval<T>()));
    using U = typename detail::ParserValue<Next>::type;
    return Next([a = std::move(a), f = std::move(f)](const Input& in) -> Reply<U> {
        Reply<T> first = a(in);
        if (!first.value) return Reply<U>{first.consumed, std::nullopt, first.rest, std::move(first.error)};
        Reply<U> second = f(std::move(*first.value))(first.rest);
        if (second.consumed) return second;
        second.consumed = first.consumed;
        if (!first.error.messages.empty()) second.error = mergeErrors(first.error, second.error);
        return second;
    });
}

/// A, then B; B's value.
template <class T, class U>
[[nodiscard]] Parser<U> then(Parser<T> a, Parser<U> b) {
    return bind(std::move(a), [b = std::move(b)](T) { return b; });
}

/// A, then B; A's value.
template <class T, class U>
[[nodiscard]] Parser<T> thenSkip(Parser<T> a, Parser<U> b) {
    return bind(std::move(a),
                [b = std::move(b)](T value) { return bind(b, [value = std::move(value)](U) { return pure(value); }); });
}

/// A, or else B when A failed without consuming.
template <class T>
[[nodiscard]] Parser<T> choice(Parser<T> a, Parser<T> b) {
    return [a = std::move(a), b = std::move(b)](const Input& in) -> Reply<T> {
        Reply<T> first = a(in);
        if (first.consumed || first.value) return first;
        Reply<T> second = b(in);
        if (second.consumed) return second;
        second.error = mergeErrors(first.error, second.error);
        return second;
    };
}

/// A, but a failure after consuming counts as a failure without consuming.
template <class T>
[[nodiscard]] Parser<T> attempt(Parser<T> a) {
    return [a = std::move(a)](const Input& in) -> Reply<T> {
        Reply<T> reply = a(in);
        if (!reply.value && reply.consumed) {
            reply.consumed = false;
            reply.rest = in;
        }
        return reply;
    };
}

namespace detail {
inline void setExpected(ParseError& error, const std::string& label) {
    std::vector<Message> messages{Message{MessageKind::Expected, label}};
    for (auto& message : error.messages)
        if (message.kind != MessageKind::Expected) messages.push_back(std::move(message));
    error.messages = std::move(messages);
}
}  // namespace detail

/// A, whose expected messages become the one label when A consumed nothing.
template <class T>
[[nodiscard]] Parser<T> label(Parser<T> a, std::string name) {
    return [a = std::move(a), name = std::move(name)](const Input& in) -> Reply<T> {
        Reply<T> reply = a(in);
        if (reply.consumed) return reply;
        if (!reply.value || !reply.error.messages.empty()) detail::setExpected(reply.error, name);
        return reply;
    };
}

/// Zero or more A, their values in order.
template <class T>
[[nodiscard]] Parser<std::vector<T>> many(Parser<T> a) {
    return [a = std::move(a)](const Input& in) -> Reply<std::vector<T>> {
        std::vector<T> values;
        Input at = in;
        bool consumed = false;
        for (;;) {
            Reply<T> reply = a(at);
            if (!reply.value) {
                if (reply.consumed)
                    return Reply<std::vector<T>>{true, std::nullopt, reply.rest, std::move(reply.error)};
                return Reply<std::vector<T>>{consumed, std::move(values), at, std::move(reply.error)};
            }
            // A step that succeeds without consuming would repeat forever.
            if (!reply.consumed) throw InvariantFailure("many: parser accepts empty input");
            consumed = true;
            values.push_back(std::move(*reply.value));
            at = reply.rest;
        }
    };
}

/// One or more A.
template <class T>
[[nodiscard]] Parser<std::vector<T>> many1(Parser<T> a) {
    return bind(a, [a](T first) {
        return bind(many(a), [first = std::move(first)](std::vector<T> rest) {
            rest.insert(rest.begin(), first);
            return pure(std::move(rest));
        });
    });
}

/// Exactly n A.
template <class T>
[[nodiscard]] Parser<std::vector<T>> count(std::size_t n, Parser<T> a) {
    Parser<std::vector<T>> result = pure(std::vector<T>{});
    for (std::size_t i = 0; i < n; ++i)
        result = bind(std::move(result), [a](std::vector<T> values) {
            return bind(a, [values = std::move(values)](T value) {
                auto next = values;
                next.push_back(std::move(value));
                return pure(std::move(next));
            });
        });
    return result;
}

/// One character that passes the test.
[[nodiscard]] Parser<char32_t> satisfy(std::function<bool(char32_t)> test);
/// The character c, labelled with its double-quoted form.
[[nodiscard]] Parser<char32_t> character(char32_t c);
/// An ASCII digit, labelled "digit".
[[nodiscard]] Parser<char32_t> digit();
/// An ASCII hexadecimal digit, labelled "hexadecimal digit".
[[nodiscard]] Parser<char32_t> hexDigit();
/// One white-space character, labelled "space".
[[nodiscard]] Parser<char32_t> space();
/// Zero or more white-space characters, labelled "white space".
[[nodiscard]] Parser<Unit> spaces();
/// The exact text s; its error stands where s starts.
[[nodiscard]] Parser<std::u32string> literal(std::u32string s);
/// Succeeds only at the end of the text.
[[nodiscard]] Parser<Unit> endOfInput();
/// Fails without consuming, with a plain message.
template <class T>
[[nodiscard]] Parser<T> failWith(std::string message) {
    return [message = std::move(message)](const Input& in) {
        return Reply<T>{false, std::nullopt, in, ParseError{in.position, {Message{MessageKind::Plain, message}}}};
    };
}

/// Whether c is a white-space character (the Unicode spaces, not U+0085, U+2028 or U+2029).
[[nodiscard]] bool isSpace(char32_t c);

}  // namespace tavren::primitive::parser
