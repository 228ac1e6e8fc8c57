#pragma once
// The three modal message boxes of the screens, behind an interface so that tests script the answers; what a
// box is made of, worked out without showing it, and how showing one went. Each box blocks the main thread until
// it closes; no box has a parent window or a colour scheme of its own. The box's description and its answer are
// header-only values, so that the box helper (tools/message-box), which links SDL alone, can use them.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Screens/Shared/DialogOption.hpp"

namespace tavren::screens::shared::view {
class Dialogs {
public:
    virtual ~Dialogs();
    /// An error box with one dismiss button; returns once it has closed. Never throws: a box that cannot be shown
    /// or answered is told another way (SdlDialogs: on standard error, and the box shown once more), and the
    /// caller goes on as after a box the user closed.
    virtual void alert(const std::string& title, const std::string& message) = 0;
    /// An information box of the same form, told the same way when it cannot be shown.
    virtual void notify(const std::string& title, const std::string& message) = 0;
    /// A warning box with one button per option, in order; the chosen option's id, or none when the box
    /// closed without a choice or could not be shown.
    [[nodiscard]] virtual std::optional<std::int32_t> prompt(const std::string& title, const std::string& message,
                                                             const std::vector<DialogOption>& options) = 0;
};

/// The kinds of box, with the flag values the window system gives them; no other flag is ever set.
enum class BoxKind : std::uint32_t { Error = 0x10, Warning = 0x20, Information = 0x40 };
/// Button flags: Return chooses the button, Escape chooses it.
inline constexpr std::uint32_t returnKeyDefault = 1;
inline constexpr std::uint32_t escapeKeyDefault = 2;

/// One button of a box: its flags, the id it answers with and its label.
struct BoxButton {
    std::uint32_t flags = 0;
    std::int32_t buttonId = 0;
    std::string text;
    friend bool operator==(const BoxButton&, const BoxButton&) = default;
};
/// A box with buttons of its own.
struct ButtonBox {
    BoxKind kind = BoxKind::Warning;
    std::string title;
    std::string message;
    std::vector<BoxButton> buttons;
    friend bool operator==(const ButtonBox&, const ButtonBox&) = default;
};

/// The question box of a prompt: warning kind, one button per option in the options' order, an accepting
/// option chosen by Return and a rejecting one by Escape, each answering with its option's id.
[[nodiscard]] ButtonBox questionBox(const std::string& title, const std::string& message,
                                    const std::vector<DialogOption>& options);

/// The box was shown and has closed: the id of the button chosen, -1 when it closed without a choice, 0 for a
/// simple box.
struct BoxClosed {
    std::int32_t buttonId = 0;
    friend bool operator==(const BoxClosed&, const BoxClosed&) = default;
};
/// The box could not be shown, for this reason (the window system's words).
struct BoxNotShown {
    std::string reason;
    friend bool operator==(const BoxNotShown&, const BoxNotShown&) = default;
};
/// How showing a box went.
using BoxAnswer = std::variant<BoxClosed, BoxNotShown>;

/// The answer of a question box: the id of the button chosen; none when the box closed without a choice (a
/// negative id) or was not shown.
[[nodiscard]] std::optional<std::int32_t> promptAnswer(const BoxAnswer& answer);

/// Readable forms for test failures, e.g. "BoxClosed{1}", "BoxNotShown{No display}".
std::ostream& operator<<(std::ostream& out, BoxKind kind);
std::ostream& operator<<(std::ostream& out, const BoxButton& button);
std::ostream& operator<<(std::ostream& out, const ButtonBox& box);
std::ostream& operator<<(std::ostream& out, const BoxClosed& closed);
std::ostream& operator<<(std::ostream& out, const BoxNotShown& notShown);
std::ostream& operator<<(std::ostream& out, const BoxAnswer& answer);
}  // namespace tavren::screens::shared::view
