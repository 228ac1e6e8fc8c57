#pragma once
// The frame clock of the running program: SDL's millisecond tick counter and delay.
#include "Graphics/Clock.hpp"

namespace tavren::graphics {
/// SDL_GetTicks (the 32-bit counter, so elapsed times wrap as frame pacing expects) and SDL_Delay.
/// Needs SDL initialised.
class SdlClock final : public Clock {
public:
    [[nodiscard]] Ticks ticks() override;
    void delay(Ticks milliseconds) override;
};
}  // namespace tavren::graphics
