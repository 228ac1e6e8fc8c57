#include "Control/Concurrent/Container.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <latch>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tavren::control::concurrent::containerTest {
namespace {

using namespace std::chrono_literals;
constexpr auto bound = 20s;

TEST(SharedCell, CreatedCellYieldsItsValueAtOnce) {
    const auto cell = create(std::string("state"));
    EXPECT_EQ(readValue(*cell), "state");
    EXPECT_EQ(readValue(*cell), "state");  // reading leaves the value in place
}

TEST(SharedCell, ReaderWaitsForTheHolderToPutBack) {
    const auto cell = create(1);
    const int taken = cell->take();
    std::latch readerStarted(1);
    auto reader = std::async(std::launch::async, [&] {
        readerStarted.count_down();
        return readValue(*cell);
    });
    readerStarted.wait();
    cell->put(taken + 41);
    ASSERT_EQ(reader.wait_for(bound), std::future_status::ready);
    // The cell was empty until the put, so the reader can only have seen the new value.
    EXPECT_EQ(reader.get(), 42);
}

TEST(SharedCell, ConcurrentModificationsAreNeverLost) {
    constexpr int perThread = 2000;
    const auto cell = create(0);
    std::latch go(2);
    auto increment = [&] {
        go.arrive_and_wait();
        for (int i = 0; i < perThread; ++i) modifyValue(*cell, [](const int& v) { return v + 1; });
    };
    auto first = std::async(std::launch::async, increment);
    auto second = std::async(std::launch::async, increment);
    ASSERT_EQ(first.wait_for(bound), std::future_status::ready);
    ASSERT_EQ(second.wait_for(bound), std::future_status::ready);
    EXPECT_EQ(readValue(*cell), 2 * perThread);
}

TEST(SharedCell, ModifyWaitsForTheAudioHolderAndStartsFromItsValue) {
    // The playback callback takes the value for a whole buffer and puts the next one back; a change
    // made meanwhile must start from that next value.
    const auto cell = create(std::vector<int>{1});
    auto held = cell->take();
    std::latch modifierStarted(1);
    auto modifier = std::async(std::launch::async, [&] {
        modifierStarted.count_down();
        modifyValue(*cell, [](const std::vector<int>& v) {
            auto next = v;
            next.push_back(3);
            return next;
        });
    });
    modifierStarted.wait();
    held.push_back(2);
    cell->put(held);
    ASSERT_EQ(modifier.wait_for(bound), std::future_status::ready);
    EXPECT_EQ(readValue(*cell), (std::vector<int>{1, 2, 3}));
}

TEST(SharedCell, IdentityChangeLeavesValueAndCellFull) {
    const auto cell = create(std::string("same"));
    modifyValue(*cell, [](const std::string& v) { return v; });
    EXPECT_EQ(readValue(*cell), "same");
    const auto taken = cell->take();  // would wait for ever if the cell had been left empty
    EXPECT_EQ(taken, "same");
    cell->put(taken);
}

// `changeCell(cell, change)` changes the cell as modifyValue does (the main thread's way) or advanceValue (the
// audio thread's).
template <class ChangeCell>
void expectFailedChangeKeepsOldValue(ChangeCell changeCell) {
    const auto cell = create(10);
    EXPECT_THROW(changeCell(*cell, [](const int&) -> int { throw std::logic_error("broken edit"); }),
                 std::logic_error);
    // Another thread (the audio thread) can still take it at once, and finds the old value.
    auto taker = std::async(std::launch::async, [&] {
        const int v = cell->take();
        cell->put(v);
        return v;
    });
    ASSERT_EQ(taker.wait_for(bound), std::future_status::ready);
    EXPECT_EQ(taker.get(), 10);
    changeCell(*cell, [](const int& v) { return v + 1; });
    EXPECT_EQ(readValue(*cell), 11);
}

TEST(SharedCell, FailedChangeKeepsOldValueAndNeverLeavesCellTaken) {
    {
        SCOPED_TRACE("modifyValue");
        expectFailedChangeKeepsOldValue([](SharedCell<int>& cell, auto change) { modifyValue(cell, change); });
    }
    {
        SCOPED_TRACE("advanceValue");
        expectFailedChangeKeepsOldValue([](SharedCell<int>& cell, auto change) { advanceValue(cell, change); });
    }
}

TEST(SharedCell, ReaderNeverSeesAHalfChangedValue) {
    // Each value is a pair that must always agree; readers run while writers replace it.
    struct Pair {
        std::vector<int> a, b;
    };
    const auto cell = create(Pair{{0}, {0}});
    std::atomic<bool> stop{false};
    std::atomic<int> mismatches{0};
    auto reader = std::async(std::launch::async, [&] {
        while (!stop.load()) {
            const Pair p = readValue(*cell);
            if (p.a != p.b) mismatches.fetch_add(1);
        }
    });
    for (int i = 1; i <= 2000; ++i) modifyValue(*cell, [i](const Pair&) { return Pair{{i, i}, {i, i}}; });
    stop.store(true);
    ASSERT_EQ(reader.wait_for(bound), std::future_status::ready);
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
}  // namespace tavren::control::concurrent::containerTest
