#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Screens/Shared/View/SdlDialog.hpp"
#include "Support/ChildWatchdog.hpp"

namespace tavren::screens::shared::view::boxBesideThreadsTest {
namespace {
// Threads that allocate and free blocks of many sizes and start and end threads of their own, as a failing save
// or stage does while its box is asked for: the allocator's locks change hands all the time.
class Churn {
public:
    explicit Churn(int threads) {
        for (int i = 0; i < threads; ++i)
            threads_.emplace_back([this] {
                while (!stop_.load()) {
                    allocate();
                    std::thread([] { allocate(); }).join();
                }
            });
    }
    Churn(const Churn&) = delete;
    Churn& operator=(const Churn&) = delete;
    ~Churn() {
        stop_.store(true);
        for (std::thread& thread : threads_) thread.join();
    }

private:
    static void allocate() {
        std::vector<std::unique_ptr<char[]>> blocks;
        for (std::size_t size = 8; size <= 64 * 1024; size = size * 3 / 2 + 8)
            for (int copy = 0; copy < 4; ++copy) blocks.push_back(std::make_unique<char[]>(size));
    }

    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// How often standard error's text holds the line.
int countOf(const std::string& text, const std::string& line) {
    int count = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) ++count;
    return count;
}

// Many boxes asked for beside the churning threads, with no display, so that each fails at once: showing it
// still starts a process that allocates (the locale, the display it looks for), and an error box that failed starts
// it once more. A process forked beside such threads, as SDL forks the one that shows its box, may find an allocator
// lock taken for good and never end; the boxes' own process is started afresh, with nothing but exec in the new
// process, and always ends. A box that has not ended within a minute, where each takes well under a second, is
// stuck: the watchdog ends its process, and the test fails. Every box is told on standard error instead, and none
// ends the program.
TEST(BoxBesideThreads, EveryBoxEndsWhileOtherThreadsAllocateAndEnd) {
    std::string display;
    if (const char* value = std::getenv("DISPLAY")) display = value;
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    constexpr int boxes = 40;
    int ended = 0;
    ::testing::internal::CaptureStderr();
    {
        const Churn churn(3);
        SdlDialogs dialogs(TAVREN_BOX_HELPER);
        for (; ended < boxes; ++ended) {
            const testing::ChildWatchdog watchdog(std::chrono::seconds(60));
            dialogs.alert("Save failed!", "The file on disk was left as it was: your edits are not saved in it.");
            if (watchdog.fired()) break;
        }
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    EXPECT_EQ(ended, boxes) << "box " << ended + 1 << " was stuck";
    EXPECT_EQ(countOf(said, "tavren: the box \"Save failed!\" could not be shown ("), ended) << said;
}
}  // namespace
}  // namespace tavren::screens::shared::view::boxBesideThreadsTest
