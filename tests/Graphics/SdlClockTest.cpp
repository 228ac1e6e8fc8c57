/*
 * Runs one empty frame through limitFpsTo at 50 frames a second, a 20 ms budget. Both SDL's tick
 * counter and the steady clock must advance nearly that far.
 */
#include "Graphics/SdlClock.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace tavren::graphics::sdlClockTest {
namespace {
TEST(SdlClock, PacesAFrameOnSdlsCounter) {
    SdlClock clock;
    const auto start = std::chrono::steady_clock::now();
    const Ticks before = clock.ticks();
    limitFpsTo(clock, 50, [] {});
    EXPECT_GE(clock.ticks() - before, 19u) << "an empty frame at 50 a second sleeps its 20 ms budget";
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(18));
}
}  // namespace
}  // namespace tavren::graphics::sdlClockTest
