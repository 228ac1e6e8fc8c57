#pragma once
// The message boxes shown by SDL. Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Screens/Shared/View/Dialog.hpp"

namespace tavren::screens::shared::view {
/// Error and information boxes with SDL's dismiss button, question boxes as questionBox describes them.
/// An error or information box that cannot be shown throws SdlCallFailure; a question box that cannot be
/// shown answers none.
class SdlDialogs final : public Dialogs {
public:
    void alert(const std::string& title, const std::string& message) override;
    void notify(const std::string& title, const std::string& message) override;
    [[nodiscard]] std::optional<std::int32_t> prompt(const std::string& title, const std::string& message,
                                                     const std::vector<DialogOption>& options) override;
};
}  // namespace tavren::screens::shared::view
