#pragma once
// The buttons of a question box: which key chooses each by default, its label and the id that comes back
// when it is chosen; the shared Cancel button, and the two-valued answer the leave questions use.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "InvariantFailure.hpp"

namespace tavren::screens::shared {
/// Which key chooses a button by default.
enum class DialogOptionBinding : std::uint8_t {
    AcceptBinding,  ///< the Return key
    NoBinding,      ///< no key
    RejectBinding,  ///< the Escape key
};

/// One button of a question box. The id is what the box carries back: 32 bits, so the answer is always
/// the id given; a negative id cannot be told from no choice.
struct DialogOption {
    DialogOptionBinding binding = DialogOptionBinding::NoBinding;
    std::string text;
    std::int32_t optionId = 0;
    friend bool operator==(const DialogOption&, const DialogOption&) = default;
};
[[nodiscard]] inline DialogOptionBinding bindingOf(const DialogOption& o) { return o.binding; }
[[nodiscard]] inline const std::string& textOf(const DialogOption& o) { return o.text; }
[[nodiscard]] inline std::int32_t optionIdOf(const DialogOption& o) { return o.optionId; }

/// The two answers of a two-button question: go ahead (id 0) or not (id 1).
enum class OkCancel : std::uint8_t { Ok = 0, Cancel = 1 };

/// An id of a two-button question that is neither 0 nor 1:
/// "toEnum{OkCancel}: tag (2) is outside of enumeration's range (0,1)".
class OkCancelOutOfRange : public InvariantFailure {
public:
    explicit OkCancelOutOfRange(std::int64_t id);
};

/// 0 gives Ok, 1 Cancel; any other id throws OkCancelOutOfRange.
[[nodiscard]] OkCancel okCancelFromId(std::int64_t id);
/// Ok 0, Cancel 1.
[[nodiscard]] std::int32_t idOf(OkCancel answer);
/// "Ok" or "Cancel".
[[nodiscard]] std::string textOf(OkCancel answer);

/// The shared Cancel button: Escape chooses it, labelled "Cancel", id 1.
[[nodiscard]] const DialogOption& cancelOption();

/// Readable forms for test failures, e.g. "DialogOption{AcceptBinding, "Quit", 0}".
std::ostream& operator<<(std::ostream& out, DialogOptionBinding binding);
std::ostream& operator<<(std::ostream& out, const DialogOption& option);
std::ostream& operator<<(std::ostream& out, OkCancel answer);
}  // namespace tavren::screens::shared
