#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Graphics/SdlCallFailure.hpp"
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

// Many boxes asked for beside the churning threads, with no display, so that each fails at once: showing it
// still starts a process that allocates (the locale, the display it looks for). A process forked beside the
// threads, as SDL's box is, now and then finds an allocator lock taken for good and never ends (under the
// sanitizer's allocator, on a busy machine: at the 1st and the 3rd box in two runs, none in 200 boxes in a
// third); the boxes' own process is started afresh and always ends. A box that has not ended within a minute, where each takes well under a second, is stuck: the
// watchdog ends its process, and the test fails.
TEST(BoxBesideThreads, EveryBoxEndsWhileOtherThreadsAllocateAndEnd) {
    std::string display;
    if (const char* value = std::getenv("DISPLAY")) display = value;
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    constexpr int boxes = 40;
    int ended = 0;
    {
        const Churn churn(3);
        SdlDialogs dialogs(TAVREN_BOX_HELPER);
        for (; ended < boxes; ++ended) {
            const testing::ChildWatchdog watchdog(std::chrono::seconds(60));
            try {
                dialogs.alert("Save failed!", "The file on disk was left as it was: your edits are not saved in it.");
            } catch (const graphics::SdlCallFailure&) {
                // No display: the box could not be shown, as expected.
            }
            if (watchdog.fired()) break;
        }
    }
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    EXPECT_EQ(ended, boxes) << "box " << ended + 1 << " was stuck";
}
}  // namespace
}  // namespace tavren::screens::shared::view::boxBesideThreadsTest
