/*
 * Tests frameDelay, which tops a frame up to its share of a second, and limitFpsTo, which reads
 * the clock around one frame's work and sleeps whatever is left.
 */
#include "Graphics/Clock.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "InvariantFailure.hpp"

namespace tavren::graphics::clockTest {
namespace {
TEST(Clock, FrameDelayTopsUpToTheBudget) {
    struct Case { const char* name; std::uint32_t rate; Ticks start, end, delay; };
    // At 60 the budget is 16 ms (1000 / 60 truncated), so 5 ms of work leaves 11; above 1000 the
    // budget truncates to 0. Ticks are unsigned: 0xFFFFFFFB to 3 is 8 ms, which leaves 8.
    const Case cases[] = {
        {"5 ms of work at 60", 60, 1000, 1005, 11},
        {"a whole budget", 60, 1000, 1016, 0},
        {"over budget", 60, 1000, 1100, 0},
        {"rate 1000, no work", 1000, 7, 7, 1},
        {"rate above 1000 has no budget", 1001, 7, 7, 0},
        {"counter wraps between the readings", 60, 0xFFFFFFFBu, 3, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(frameDelay(c.rate, c.start, c.end), c.delay);
    }
    // A rate of zero is rejected with InvariantFailure.
    EXPECT_THROW((void)frameDelay(0, 0, 0), InvariantFailure);
}

// Returns its readings in turn and records each requested delay; at() throws once the readings run
// out.
class ScriptedClock final : public Clock {
public:
    explicit ScriptedClock(std::vector<Ticks> readings) : readings_(std::move(readings)) {}
    Ticks ticks() override { return readings_.at(next_++); }
    void delay(Ticks milliseconds) override { delays.push_back(milliseconds); }
    std::vector<Ticks> delays;
    std::size_t next_ = 0;

private:
    std::vector<Ticks> readings_;
};

TEST(Clock, LimitFpsToSleepsTheRestAndPassesErrorsThrough) {
    // Two frames: 100 to 105 needs an 11 ms sleep, while 200 to 216 uses the whole budget and
    // sleeps nothing.
    ScriptedClock clock({100, 105, 200, 216});
    int runs = 0;
    limitFpsTo(clock, 60, [&] { ++runs; });
    limitFpsTo(clock, 60, [&] { ++runs; });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(clock.delays, std::vector<Ticks>{11});

    ScriptedClock failing({0, 1});
    EXPECT_THROW(limitFpsTo(failing, 60, [] { throw std::runtime_error("frame failed"); }), std::runtime_error);
    // Only the start reading was taken, because the exception leaves before the end of the frame
    // is read.
    EXPECT_EQ(failing.next_, 1u) << "no second reading after an error";
    EXPECT_TRUE(failing.delays.empty());
}
}  // namespace
}  // namespace tavren::graphics::clockTest
