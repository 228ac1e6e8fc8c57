#include "Audio/Wave/PieceReading.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "InvariantFailure.hpp"

namespace tavren::audio::wave {
namespace {
// What the readers of one run share: the next piece to take, the samples stored, the helpers done and the failure.
class Pieces {
public:
    Pieces(SampleCount total, SampleCount pieceSize, const PieceRead& readPiece)
        : total_(total), pieceSize_(pieceSize), count_((total + pieceSize - 1) / pieceSize), readPiece_(readPiece) {}

    [[nodiscard]] SampleCount count() const { return count_; }

    // Reads the next piece nobody has taken; false when none is left or the reading has stopped. A failure of the
    // piece is kept for rethrowFailure and stops the reading.
    bool readNext(std::vector<std::uint8_t>& scratch) {
        if (stopped_.load(std::memory_order_acquire)) return false;
        const SampleCount piece = next_.fetch_add(1, std::memory_order_relaxed);
        if (piece >= count_) return false;
        const SampleCount from = piece * pieceSize_, to = std::min(total_, from + pieceSize_);
        try {
            readPiece_(from, to, scratch);
        } catch (...) {
            fail(piece, std::current_exception());
            return false;
        }
        {
            const std::lock_guard lock(mutex_);
            stored_ += to - from;
        }
        changed_.notify_all();
        return true;
    }

    // A helper's whole work: pieces until none is left or the reading stops, then a word to waitForHelpers.
    void help() {
        std::vector<std::uint8_t> scratch;
        while (readNext(scratch)) {
        }
        {
            const std::lock_guard lock(mutex_);
            ++helpersDone_;
        }
        changed_.notify_all();
    }

    [[nodiscard]] SampleCount stored() {
        const std::lock_guard lock(mutex_);
        return stored_;
    }

    // Waits until `helpers` helpers are done, calling `report` with the samples stored each time that changes.
    void waitForHelpers(unsigned helpers, const std::function<void(SampleCount)>& report) {
        std::unique_lock lock(mutex_);
        while (helpersDone_ < helpers) {
            const SampleCount stored = stored_;
            lock.unlock();
            report(stored);
            lock.lock();
            changed_.wait(lock, [&] { return helpersDone_ >= helpers || stored_ != stored; });
        }
    }

    // No piece starts after this.
    void stop() { stopped_.store(true, std::memory_order_release); }

    void rethrowFailure() {
        const std::lock_guard lock(mutex_);
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    void fail(SampleCount piece, std::exception_ptr failure) {
        {
            const std::lock_guard lock(mutex_);
            if (!failure_ || piece < failedPiece_) {
                failure_ = std::move(failure);
                failedPiece_ = piece;
            }
        }
        stop();
        changed_.notify_all();
    }

    const SampleCount total_;
    const SampleCount pieceSize_;
    const SampleCount count_;
    const PieceRead& readPiece_;
    std::atomic<SampleCount> next_{0};
    std::atomic<bool> stopped_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    SampleCount stored_ = 0;
    unsigned helpersDone_ = 0;
    std::exception_ptr failure_;
    SampleCount failedPiece_ = 0;
};

// The helper threads of one run, stopped and joined on every way out, a failure of the report included.
class Helpers {
public:
    // Starts up to `count` threads; fewer when the system has none to spare.
    Helpers(Pieces& pieces, unsigned count) : pieces_(pieces) {
        threads_.reserve(count);
        try {
            while (threads_.size() < count) threads_.emplace_back([&pieces] { pieces.help(); });
        } catch (const std::system_error&) {
            // No thread to spare: the threads started, the calling one among them, take the remaining pieces.
        }
    }
    Helpers(const Helpers&) = delete;
    Helpers& operator=(const Helpers&) = delete;
    ~Helpers() {
        pieces_.stop();
        for (auto& thread : threads_) thread.join();
    }
    [[nodiscard]] unsigned count() const { return static_cast<unsigned>(threads_.size()); }

private:
    Pieces& pieces_;
    std::vector<std::thread> threads_;
};
}  // namespace

void readInPieces(SampleCount total, SampleCount pieceSize, unsigned readers, const PieceRead& readPiece,
                  const std::function<void(SampleCount stored)>& stored) {
    if (pieceSize <= 0) throw InvariantFailure("readInPieces: pieces must hold samples");
    if (total <= 0) return;
    Pieces pieces(total, pieceSize, readPiece);
    const auto threads = static_cast<unsigned>(std::clamp<SampleCount>(pieces.count(), 1, std::max(readers, 1u)));
    {
        Helpers helpers(pieces, threads - 1);
        std::vector<std::uint8_t> scratch;
        while (pieces.readNext(scratch)) stored(pieces.stored());
        pieces.waitForHelpers(helpers.count(), stored);
    }
    pieces.rethrowFailure();
    // The helpers' last pieces may have ended after the last report.
    stored(pieces.stored());
}
}  // namespace tavren::audio::wave
