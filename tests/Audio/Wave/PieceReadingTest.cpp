#include "Audio/Wave/PieceReading.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tavren::audio::wave::pieceReadingTest {
namespace {
TEST(PieceReading, EveryPieceOnceOnAtMostOneThreadPerPieceWithReportsOnTheCallingThread) {
    struct Case { const char* name; SampleCount total, pieceSize; unsigned readers; };
    const Case cases[] = {{"short last piece", 10, 3, 4},    {"one piece, many readers", 10, 10, 8},
                          {"more pieces than readers", 1000, 7, 3}, {"one reader", 5, 2, 1},
                          {"total below a piece", 4, 20, 8},  {"no reader asked", 9, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<std::atomic<int>[]> reads(new std::atomic<int>[static_cast<std::size_t>(c.total)]{});
        std::mutex mutex;
        std::set<std::thread::id> threads;
        const PieceRead readPiece = [&](SampleCount from, SampleCount to, std::vector<std::uint8_t>&) {
            for (SampleCount k = from; k < to; ++k) reads[static_cast<std::size_t>(k)]++;
            const std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        };
        std::vector<SampleCount> reports;
        bool reportedElsewhere = false;
        const auto caller = std::this_thread::get_id();
        readInPieces(c.total, c.pieceSize, c.readers, readPiece, [&](SampleCount stored) {
            reportedElsewhere = reportedElsewhere || std::this_thread::get_id() != caller;
            reports.push_back(stored);
        });
        for (SampleCount k = 0; k < c.total; ++k) ASSERT_EQ(reads[static_cast<std::size_t>(k)], 1) << k;
        const SampleCount pieces = (c.total + c.pieceSize - 1) / c.pieceSize;
        EXPECT_LE(static_cast<SampleCount>(threads.size()), std::min<SampleCount>(pieces, std::max(c.readers, 1u)));
        EXPECT_FALSE(reportedElsewhere);
        ASSERT_FALSE(reports.empty());
        EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
        EXPECT_EQ(reports.back(), c.total);
    }
}

TEST(PieceReading, NothingToReadCallsNothing) {
    int calls = 0;
    readInPieces(0, 5, 4, [&](SampleCount, SampleCount, std::vector<std::uint8_t>&) { ++calls; },
                 [&](SampleCount) { ++calls; });
    EXPECT_EQ(calls, 0);
}

// Helpers hold their first piece until the calling thread lets them go, so how far the reading got when it was
// stopped does not depend on how the threads were scheduled.
struct HeldHelpers {
    std::thread::id caller = std::this_thread::get_id();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<SampleCount> started{0};
    PieceRead readPiece() {
        return [this](SampleCount, SampleCount, std::vector<std::uint8_t>&) {
            ++started;
            if (std::this_thread::get_id() != caller) released.wait();
        };
    }
};

TEST(PieceReading, AReportThatThrowsEndsTheReadingWithoutTheRemainingPieces) {
    struct Cancelled : std::runtime_error {
        Cancelled() : std::runtime_error("cancelled") {}
    };
    // The helpers run free from the moment the report lets them go until the reading stops, a moment in which the
    // system may hold the calling thread back; reading every one of this many pieces takes them seconds.
    constexpr SampleCount total = 100'000'000;
    HeldHelpers held;
    const PieceRead readPiece = held.readPiece();
    EXPECT_THROW(readInPieces(total, 1, 4, readPiece,
                              [&](SampleCount) {
                                  held.release.set_value();
                                  throw Cancelled();
                              }),
                 Cancelled);
    // Every helper is joined: nothing starts after the call.
    const SampleCount started = held.started;
    EXPECT_LT(started, total / 2);
    std::this_thread::yield();
    EXPECT_EQ(held.started, started);
}

TEST(PieceReading, AFailingPieceStopsTheReadingAndTheEarliestFailureLeaves) {
    struct PieceFailed : std::runtime_error {
        explicit PieceFailed(SampleCount piece) : std::runtime_error("piece"), piece(piece) {}
        SampleCount piece;
    };
    // Six readers, six pieces: each reader holds its piece until all have one (a bounded wait, so a system with
    // fewer threads fails the test instead of hanging it); then pieces 4 and 2 fail, in either order.
    std::mutex mutex;
    std::condition_variable allIn;
    int arrived = 0;
    std::vector<SampleCount> reports;
    try {
        readInPieces(
            6, 1, 6,
            [&](SampleCount from, SampleCount, std::vector<std::uint8_t>&) {
                {
                    std::unique_lock lock(mutex);
                    ++arrived;
                    allIn.notify_all();
                    allIn.wait_for(lock, std::chrono::seconds(10), [&] { return arrived == 6; });
                }
                if (from == 2 || from == 4) throw PieceFailed(from);
            },
            [&](SampleCount stored) { reports.push_back(stored); });
        FAIL() << "no failure";
    } catch (const PieceFailed& failure) {
        EXPECT_EQ(failure.piece, 2);
    }
    EXPECT_EQ(arrived, 6);
    EXPECT_TRUE(reports.empty() || reports.back() < 6);
}

TEST(PieceReading, AFailingPieceKeepsTheOthersFromStartingMore) {
    struct PieceFailed : std::runtime_error {
        PieceFailed() : std::runtime_error("piece") {}
    };
    // The calling thread's piece fails; the helpers, holding theirs, are let go by the next report, which comes only
    // after the failure has stopped the reading: none of them may start another piece.
    HeldHelpers held;
    const PieceRead holding = held.readPiece();
    bool released = false;
    EXPECT_THROW(readInPieces(100'000, 1, 4,
                              [&](SampleCount from, SampleCount to, std::vector<std::uint8_t>& scratch) {
                                  holding(from, to, scratch);
                                  if (std::this_thread::get_id() == held.caller) throw PieceFailed();
                              },
                              [&](SampleCount) {
                                  if (!released) held.release.set_value();
                                  released = true;
                              }),
                 PieceFailed);
    EXPECT_TRUE(released);
    EXPECT_LE(held.started, 4);
}
}  // namespace
}  // namespace tavren::audio::wave::pieceReadingTest
