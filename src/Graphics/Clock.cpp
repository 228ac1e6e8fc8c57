/*
 * Paces a loop: times an action on a Clock, then sleeps off what its frame budget leaves.
 */
#include "Graphics/Clock.hpp"

#include "InvariantFailure.hpp"

namespace tavren::graphics {
Clock::~Clock() = default;

Ticks frameDelay(std::uint32_t rate, Ticks start, Ticks end) {
    if (rate == 0) throw InvariantFailure("frame rate of 0");
    // Integer division: rate 60 gives 16 ms; above 1000 it gives 0.
    const Ticks budget = 1000u / rate;
    // Unsigned subtraction survives wrap: start 2^32-6, end 4 gives 10.
    const Ticks elapsed = end - start;
    return elapsed < budget ? budget - elapsed : 0;
}

void limitFpsTo(Clock& clock, std::uint32_t rate, const std::function<void()>& action) {
    if (rate == 0) throw InvariantFailure("frame rate of 0");
    const Ticks start = clock.ticks();
    action();
    const Ticks end = clock.ticks();
    if (const Ticks delay = frameDelay(rate, start, end); delay > 0) clock.delay(delay);
}
}  // namespace tavren::graphics
