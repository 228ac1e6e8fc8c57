#pragma once
// The frame clock: a millisecond tick counter and a sleep, behind an interface so tests script time, and
// the pacing that keeps a screen's loop to a frame rate.
#include <cstdint>
#include <functional>

namespace tavren::graphics {
/// Milliseconds on a counter that wraps at 2^32.
using Ticks = std::uint32_t;

/// A millisecond clock. The program's runs on SDL's tick counter; tests script it.
class Clock {
public:
    virtual ~Clock();
    /// The counter's current reading.
    [[nodiscard]] virtual Ticks ticks() = 0;
    /// Blocks the calling thread for the milliseconds given; 0 returns at once.
    virtual void delay(Ticks milliseconds) = 0;
};

/// The sleep that tops up one iteration at the rate (frames a second, at least 1) to its budget of
/// 1000 div rate milliseconds, given the readings before and after its work (unsigned, wrapping
/// arithmetic): 0 when the work took the whole budget.
[[nodiscard]] Ticks frameDelay(std::uint32_t rate, Ticks start, Ticks end);

/// Runs the action once and sleeps away the rest of its frame's budget at the rate. An exception from
/// the action passes through at once, with no second reading and no sleep. A rate of 0 is an
/// invariant failure.
void limitFpsTo(Clock& clock, std::uint32_t rate, const std::function<void()>& action);
}  // namespace tavren::graphics
