/*
 * Turns the failure of a call just made into SdlCallFailure, taking SDL's current error text; a
 * null label means no label.
 */
#include "Graphics/SdlCall.hpp"

#include <SDL.h>

#include <optional>
#include <string>

namespace tavren::graphics {
void failSdlCall(const char* label, const char* function) {
    throw SdlCallFailure(label ? std::optional<std::string>(label) : std::nullopt, function, SDL_GetError());
}
}  // namespace tavren::graphics
