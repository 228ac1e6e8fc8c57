/*
 * Shows a ButtonBox with SDL and turns SDL's result into a BoxAnswer. A box without buttons uses
 * SDL's simple box; any other box is built as full message box data from its buttons. The static
 * asserts keep BoxKind and the button flags equal to SDL's values, so a cast alone passes them on.
 */
#include "Screens/Shared/View/SdlBox.hpp"

#include <SDL.h>

#include <vector>

namespace tavren::screens::shared::view {
static_assert(static_cast<Uint32>(BoxKind::Error) == SDL_MESSAGEBOX_ERROR);
static_assert(static_cast<Uint32>(BoxKind::Warning) == SDL_MESSAGEBOX_WARNING);
static_assert(static_cast<Uint32>(BoxKind::Information) == SDL_MESSAGEBOX_INFORMATION);
static_assert(returnKeyDefault == SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
static_assert(escapeKeyDefault == SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);

BoxAnswer showSdlBox(const ButtonBox& box) {
    // Stays 0 for the simple box, which reports no button.
    int buttonId = 0;
    int result = 0;
    if (box.buttons.empty()) {
        result = SDL_ShowSimpleMessageBox(static_cast<Uint32>(box.kind), box.title.c_str(), box.message.c_str(),
                                          nullptr);
    } else {
        // The button array only borrows the labels' strings from box, which lives through the SDL
        // call below.
        std::vector<SDL_MessageBoxButtonData> buttons;
        buttons.reserve(box.buttons.size());
        for (const BoxButton& button : box.buttons)
            buttons.push_back({button.flags, button.buttonId, button.text.c_str()});
        // No parent window and no colour scheme, so SDL's defaults apply.
        const SDL_MessageBoxData data{static_cast<Uint32>(box.kind),
                                      nullptr,
                                      box.title.c_str(),
                                      box.message.c_str(),
                                      static_cast<int>(buttons.size()),
                                      buttons.data(),
                                      nullptr};
        // Preset to -1, the id promptAnswer reads as no choice.
        buttonId = -1;
        result = SDL_ShowMessageBox(&data, &buttonId);
    }
    // A negative result means SDL could not show the box, and SDL's error text becomes the reason.
    if (result < 0) return BoxNotShown{SDL_GetError()};
    return BoxClosed{buttonId};
}
}  // namespace tavren::screens::shared::view
