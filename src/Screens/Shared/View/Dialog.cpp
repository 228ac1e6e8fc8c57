/*
 * Builds the warning box a prompt shows and reads a prompt's answer back from how showing a box
 * went. The stream operators give each box value a readable form for test failures.
 */
#include "Screens/Shared/View/Dialog.hpp"

#include <ostream>

namespace tavren::screens::shared::view {
Dialogs::~Dialogs() = default;

namespace {
// Accept gets the Return flag, reject gets the Escape flag and no binding gets none; the return
// after the switch covers a value outside the enum.
std::uint32_t buttonFlagsOf(DialogOptionBinding binding) {
    switch (binding) {
        case DialogOptionBinding::AcceptBinding: return returnKeyDefault;
        case DialogOptionBinding::NoBinding: return 0;
        case DialogOptionBinding::RejectBinding: return escapeKeyDefault;
    }
    return 0;
}
}  // namespace

ButtonBox questionBox(const std::string& title, const std::string& message, const std::vector<DialogOption>& options) {
    ButtonBox box{BoxKind::Warning, title, message, {}};
    box.buttons.reserve(options.size());
    // Buttons keep the options' order and answer with the option's id. For example, an accepting
    // option with id 3 becomes BoxButton{1, 3, text}.
    for (const DialogOption& option : options)
        box.buttons.push_back(BoxButton{buttonFlagsOf(option.binding), option.optionId, option.text});
    return box;
}

std::optional<std::int32_t> promptAnswer(const BoxAnswer& answer) {
    const auto* closed = std::get_if<BoxClosed>(&answer);
    // A box that was not shown, or one closed without a choice (id -1), gives none; any id of 0 or
    // more is the answer.
    if (closed == nullptr || closed->buttonId < 0) return std::nullopt;
    return closed->buttonId;
}

std::ostream& operator<<(std::ostream& out, BoxKind kind) {
    switch (kind) {
        case BoxKind::Error: return out << "Error";
        case BoxKind::Warning: return out << "Warning";
        case BoxKind::Information: return out << "Information";
    }
    // A value with no name prints as its number, for example BoxKind(128).
    return out << "BoxKind(" << static_cast<std::uint32_t>(kind) << ')';
}

std::ostream& operator<<(std::ostream& out, const BoxButton& button) {
    return out << "BoxButton{" << button.flags << ", " << button.buttonId << ", \"" << button.text << "\"}";
}

std::ostream& operator<<(std::ostream& out, const ButtonBox& box) {
    // Each button is appended after the message, comma-separated, so a box with no buttons prints
    // as ButtonBox{Warning, "t", "m"}.
    out << "ButtonBox{" << box.kind << ", \"" << box.title << "\", \"" << box.message << '"';
    for (const BoxButton& button : box.buttons) out << ", " << button;
    return out << '}';
}

std::ostream& operator<<(std::ostream& out, const BoxClosed& closed) {
    return out << "BoxClosed{" << closed.buttonId << '}';
}

std::ostream& operator<<(std::ostream& out, const BoxNotShown& notShown) {
    return out << "BoxNotShown{" << notShown.reason << '}';
}

std::ostream& operator<<(std::ostream& out, const BoxAnswer& answer) {
    // Prints whichever alternative the variant holds with that alternative's own operator.
    std::visit([&](const auto& alternative) { out << alternative; }, answer);
    return out;
}
}  // namespace tavren::screens::shared::view
