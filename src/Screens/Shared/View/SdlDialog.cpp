#include "Screens/Shared/View/SdlDialog.hpp"

#include <SDL.h>

#include "Graphics/SdlCall.hpp"

namespace tavren::screens::shared::view {
static_assert(static_cast<Uint32>(BoxKind::Error) == SDL_MESSAGEBOX_ERROR);
static_assert(static_cast<Uint32>(BoxKind::Warning) == SDL_MESSAGEBOX_WARNING);
static_assert(static_cast<Uint32>(BoxKind::Information) == SDL_MESSAGEBOX_INFORMATION);
static_assert(returnKeyDefault == SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
static_assert(escapeKeyDefault == SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);

namespace {
void showSimple(BoxKind kind, const std::string& title, const std::string& message) {
    if (SDL_ShowSimpleMessageBox(static_cast<Uint32>(kind), title.c_str(), message.c_str(), nullptr) != 0)
        graphics::failSdlCall("SDL.Video.showSimpleMessageBox", "SDL_ShowSimpleMessageBox");
}
}  // namespace

void SdlDialogs::alert(const std::string& title, const std::string& message) {
    showSimple(BoxKind::Error, title, message);
}

void SdlDialogs::notify(const std::string& title, const std::string& message) {
    showSimple(BoxKind::Information, title, message);
}

std::optional<std::int32_t> SdlDialogs::prompt(const std::string& title, const std::string& message,
                                               const std::vector<DialogOption>& options) {
    // The texts, the buttons and the description live until the box has returned.
    const ButtonBox box = questionBox(title, message, options);
    std::vector<SDL_MessageBoxButtonData> buttons;
    buttons.reserve(box.buttons.size());
    for (const BoxButton& button : box.buttons) buttons.push_back({button.flags, button.buttonId, button.text.c_str()});
    const SDL_MessageBoxData data{static_cast<Uint32>(box.kind),
                                  nullptr,
                                  box.title.c_str(),
                                  box.message.c_str(),
                                  static_cast<int>(buttons.size()),
                                  buttons.data(),
                                  nullptr};
    int buttonId = -1;
    const int result = SDL_ShowMessageBox(&data, &buttonId);
    return promptAnswer(result, buttonId);
}
}  // namespace tavren::screens::shared::view
