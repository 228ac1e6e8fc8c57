/*
 * Encodes a box as the helper's argument list and decodes it back, and encodes the helper's
 * one-line answer and decodes that back. The arguments run kind, title and message, then three per
 * button. Each decoder checks the count or line shape and every number before it builds anything.
 */
#include "Screens/Shared/View/BoxHelperProtocol.hpp"

#include <algorithm>
#include <charconv>
#include <variant>

namespace tavren::screens::shared::view {
namespace {
constexpr std::string_view shownWord = "shown ";
constexpr std::string_view failedWord = "failed ";

// The whole text as a decimal number of the type: no sign but a minus (and that only where the type has one), no
// space, nothing after it, within the type's range.
template <class Number>
std::optional<Number> numberOf(std::string_view text) {
    Number number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars stops at the first character that is not part of a number, so the end check
    // rejects trailing text such as "12x". An empty text, a leading space or plus, and an
    // out-of-range value such as "4294967296" for 32 unsigned bits all give none.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

std::optional<BoxKind> kindOf(std::string_view text) {
    const std::optional<std::uint32_t> value = numberOf<std::uint32_t>(text);
    if (!value) return std::nullopt;
    // A number within range that matches none of the three enumerators still gives none.
    for (const BoxKind kind : {BoxKind::Error, BoxKind::Warning, BoxKind::Information})
        if (*value == static_cast<std::uint32_t>(kind)) return kind;
    return std::nullopt;
}
}  // namespace

std::vector<std::string> helperArgumentsOf(const ButtonBox& box) {
    // The kind goes as its underlying number in decimal, while the title and message go unchanged.
    std::vector<std::string> arguments{std::to_string(static_cast<std::uint32_t>(box.kind)), box.title, box.message};
    for (const BoxButton& button : box.buttons) {
        arguments.push_back(std::to_string(button.flags));
        arguments.push_back(std::to_string(button.buttonId));
        arguments.push_back(button.text);
    }
    return arguments;
}

std::optional<ButtonBox> boxOfHelperArguments(const std::vector<std::string>& arguments) {
    // Three fixed arguments plus three per button: nine arguments mean two buttons, while four, or
    // none at all, are rejected.
    if (arguments.size() < 3 || arguments.size() % 3 != 0) return std::nullopt;
    const std::optional<BoxKind> kind = kindOf(arguments[0]);
    if (!kind) return std::nullopt;
    ButtonBox box{*kind, arguments[1], arguments[2], {}};
    // Because the count is a multiple of three, i + 1 and i + 2 always stay in range.
    for (std::size_t i = 3; i < arguments.size(); i += 3) {
        const std::optional<std::uint32_t> flags = numberOf<std::uint32_t>(arguments[i]);
        const std::optional<std::int32_t> id = numberOf<std::int32_t>(arguments[i + 1]);
        if (!flags || !id) return std::nullopt;
        box.buttons.push_back(BoxButton{*flags, *id, arguments[i + 2]});
    }
    return box;
}

std::string answerLineOf(const BoxAnswer& answer) {
    if (const auto* closed = std::get_if<BoxClosed>(&answer))
        return std::string(shownWord) + std::to_string(closed->buttonId) + '\n';
    std::string reason = std::get<BoxNotShown>(answer).reason;
    // Replacing line breaks keeps the answer on one line, which answerOfHelperOutput requires.
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    return std::string(failedWord) + reason + '\n';
}

std::optional<BoxAnswer> answerOfHelperOutput(std::string_view output) {
    const std::size_t end = output.find('\n');
    // The only line break must be the last character, so "shown 1" without one and "shown 1\nx"
    // are both rejected.
    if (end == std::string_view::npos || end + 1 != output.size()) return std::nullopt;
    const std::string_view line = output.substr(0, end);
    // The word includes its space: "shown -1" gives BoxClosed{-1}, "shown " with no number gives
    // none, and "shown" alone matches neither word.
    if (line.starts_with(shownWord)) {
        if (const std::optional<std::int32_t> id = numberOf<std::int32_t>(line.substr(shownWord.size())))
            return BoxClosed{*id};
        return std::nullopt;
    }
    // The reason is taken as it stands and may be empty.
    if (line.starts_with(failedWord)) return BoxNotShown{std::string(line.substr(failedWord.size()))};
    return std::nullopt;
}
}  // namespace tavren::screens::shared::view
