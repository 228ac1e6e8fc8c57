/*
 * Reads SDL's millisecond tick counter and waits on it; only a positive delay reaches SDL_Delay.
 */
#include "Graphics/SdlClock.hpp"

#include <SDL.h>

namespace tavren::graphics {
Ticks SdlClock::ticks() { return SDL_GetTicks(); }
void SdlClock::delay(Ticks milliseconds) {
    if (milliseconds > 0) SDL_Delay(milliseconds);
}
}  // namespace tavren::graphics
