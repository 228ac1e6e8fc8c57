#pragma once
// How the program and the box helper (tools/message-box) speak, written down once and compiled into both: the
// box as the helper's arguments, and the box's answer as the one line the helper answers with. No SDL, and nothing
// of the program but the box's description and answer (Dialog.hpp's values), so that the helper, which links SDL
// alone, compiles this file itself.
//
//   tavren-message-box KIND TITLE MESSAGE [FLAGS ID TEXT]...
//
// KIND and each button's FLAGS are the flag values in decimal, ID the button's id; the texts are taken byte for
// byte. A box with no buttons is SDL's simple box, with its one dismiss button. On standard output the helper
// writes one line once the box has closed: "shown ID", the id of the button chosen (-1 when the box closed
// without a choice, 0 for a simple box), or "failed REASON" when the box could not be shown.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Screens/Shared/View/Dialog.hpp"

namespace tavren::screens::shared::view {
/// The helper's arguments for a box, after the helper's own name.
[[nodiscard]] std::vector<std::string> helperArgumentsOf(const ButtonBox& box);
/// The box that the helper's arguments (after its own name) describe; none when they describe none: a count other
/// than three and three a button, a kind that is none of BoxKind's, flags or an id that is no decimal number of
/// their type (32 bits, the flags unsigned, the id signed).
[[nodiscard]] std::optional<ButtonBox> boxOfHelperArguments(const std::vector<std::string>& arguments);

/// The helper's answer line, line break included: "shown ID\n" or "failed REASON\n", a line break in the reason
/// written as a space.
[[nodiscard]] std::string answerLineOf(const BoxAnswer& answer);
/// The answer that the helper's whole output holds: exactly one line as answerLineOf writes it. None for anything
/// else: nothing, a line without its line break (cut short), another word, an id that is no 32-bit decimal
/// number, more after the line.
[[nodiscard]] std::optional<BoxAnswer> answerOfHelperOutput(std::string_view output);
}  // namespace tavren::screens::shared::view
