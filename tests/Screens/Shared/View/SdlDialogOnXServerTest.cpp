// Google Test first: Xlib's headers define None, which it uses as a name.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Screens/Shared/View/SdlDialog.hpp"
#include "Support/ChildWatchdog.hpp"

namespace tavren::screens::shared::view::sdlDialogOnXServerTest {
namespace {
// The user at the display: their own connection, which finds a box by its title and presses a key in it.
class User {
public:
    User() : display_(XOpenDisplay(nullptr)) {}
    ~User() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    User(const User&) = delete;
    User& operator=(const User&) = delete;
    [[nodiscard]] bool ok() const { return display_ != nullptr; }

    /// The top-level window whose _NET_WM_NAME is exactly `title`, waited for until the deadline.
    std::optional<Window> waitForBox(const std::string& title, std::chrono::steady_clock::time_point deadline) {
        while (std::chrono::steady_clock::now() < deadline) {
            if (const std::optional<Window> box = boxTitled(title)) return box;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }
    /// Presses and releases the key in the window, as the window system would hand them to it.
    void press(Window window, KeySym key) {
        for (const int type : {KeyPress, KeyRelease}) {
            XEvent event{};
            event.xkey.type = type;
            event.xkey.display = display_;
            event.xkey.window = window;
            event.xkey.root = DefaultRootWindow(display_);
            event.xkey.same_screen = True;
            event.xkey.keycode = XKeysymToKeycode(display_, key);
            XSendEvent(display_, window, False, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
        }
        XSync(display_, False);
    }
    /// The process that owns the window by its _NET_WM_PID; 0 when it says none.
    unsigned long processOf(Window window) {
        const std::optional<std::string> value = property(window, XInternAtom(display_, "_NET_WM_PID", False));
        if (!value || value->size() < sizeof(unsigned long)) return 0;
        unsigned long pid = 0;
        value->copy(reinterpret_cast<char*>(&pid), sizeof pid);
        return pid;
    }

private:
    std::optional<std::string> property(Window window, Atom name) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, window, name, 0, 1 << 16, False, AnyPropertyType, &type, &format, &items,
                               &after, &data) != Success || data == nullptr)
            return std::nullopt;
        const std::size_t size = format == 32 ? items * sizeof(long) : items * static_cast<std::size_t>(format / 8);
        std::string value(reinterpret_cast<const char*>(data), size);
        XFree(data);
        return value;
    }
    std::optional<Window> boxTitled(const std::string& title) {
        // A window may go at any moment: its errors are no fault of the test's.
        XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        std::optional<Window> found;
        const Atom name = XInternAtom(display_, "_NET_WM_NAME", False);
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) != 0) {
            for (unsigned int i = 0; i < count && !found; ++i)
                if (property(children[i], name) == title) found = children[i];
            XFree(children);
        }
        XSync(display_, False);
        XSetErrorHandler(previous);
        return found;
    }

    Display* display_;
};

// The box is shown by another process, carries the title byte for byte, and the button the user chooses
// comes back: Return the accepting one, Escape the rejecting one, whatever their ids (none negative: that is a box
// closed without a choice).
TEST(SdlDialogOnXServer, TheChosenButtonComesBack) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display: run under xvfb-run (package xvfb)";
    const std::string title = "Work unsaved! \"$HOME\" `id`; rm -rf * | 'q' \\ \x01\x7f caf\xc3\xa9 \xe2\x9c\x93";
    struct Case {
        KeySym key;
        std::int32_t answer;
    };
    for (const Case c : {Case{XK_Return, 2147483647}, Case{XK_Escape, 5}}) {
        SCOPED_TRACE(c.key == XK_Return ? "Return" : "Escape");
        const testing::ChildWatchdog watchdog(std::chrono::seconds(120));
        User user;
        ASSERT_TRUE(user.ok());
        unsigned long owner = 0;
        std::thread presser([&] {
            const std::optional<Window> box =
                user.waitForBox(title, std::chrono::steady_clock::now() + std::chrono::seconds(100));
            if (!box) return;
            owner = user.processOf(*box);
            user.press(*box, c.key);
        });
        SdlDialogs dialogs(TAVREN_BOX_HELPER);
        const std::optional<std::int32_t> answer =
            dialogs.prompt(title, "You have unsaved work, quit anyway?\n\n\t\"tabs\", quotes and lines",
                           {{DialogOptionBinding::AcceptBinding, "Quit", 2147483647},
                            {DialogOptionBinding::NoBinding, "Maybe", 3},
                            {DialogOptionBinding::RejectBinding, "Cancel", 5}});
        presser.join();
        EXPECT_FALSE(watchdog.fired());
        EXPECT_EQ(answer, c.answer);
        EXPECT_NE(owner, static_cast<unsigned long>(getpid()));
    }
}

// A process as /proc/PID/stat tells it: its state and its parent (the fields after the command, which is in
// parentheses and may hold anything). None when it is gone.
struct ProcessStat {
    char state = '?';
    pid_t parent = 0;
};
std::optional<ProcessStat> statOf(pid_t process) {
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t end = line.rfind(')');
    if (end == std::string::npos || end + 4 >= line.size()) return std::nullopt;
    return ProcessStat{line[end + 2], static_cast<pid_t>(std::atol(line.c_str() + end + 4))};  // ") S PPID"
}

// The processes that the process started, by their ids.
std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const auto process = static_cast<pid_t>(std::stol(name));
        const std::optional<ProcessStat> stat = statOf(process);
        if (stat && stat->parent == parent && stat->state != 'Z') found.push_back(process);
    }
    return found;
}

// Runs the check every 20 ms until it holds or the deadline passes; whether it held.
template <class Check>
bool waitFor(Check check, std::chrono::steady_clock::time_point deadline) {
    while (!check()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The helper killed while its box is up (by the user, the OOM killer): the process that shows its box goes with it at
// once, and does not stay on the screen with nobody waiting for its answer; the error box is told on standard error
// and shown once more, by a fresh helper, where the user answers it. The program goes on.
TEST(SdlDialogOnXServer, ABoxGoesWithItsKilledProcessAndComesOnceMore) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display: run under xvfb-run (package xvfb)";
    const std::string title = "Save failed! (its process killed)";
    const testing::ChildWatchdog watchdog(std::chrono::seconds(120));
    User user;
    ASSERT_TRUE(user.ok());
    bool killed = false;
    bool gone = false;
    bool answered = false;
    std::thread killer([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(100);
        const std::optional<Window> box = user.waitForBox(title, deadline);
        // The helper is this process's one child; the box is shown by the one child SDL forked in it.
        const std::vector<pid_t> helpers = childrenOf(getpid());
        if (!box || helpers.size() != 1) return;
        const std::vector<pid_t> shows = childrenOf(helpers.front());
        killed = shows.size() == 1 && kill(helpers.front(), SIGKILL) == 0;
        if (!killed) return;
        const auto ended = [](pid_t process) {
            const std::optional<ProcessStat> stat = statOf(process);
            return !stat || stat->state == 'Z';
        };
        gone = waitFor([&] { return ended(shows.front()); }, std::chrono::steady_clock::now() + std::chrono::seconds(30));
        // A box left behind holds the answer's pipe open until it is answered.
        if (!gone) user.press(*box, XK_Return);
        // Once more, by another helper: the window may have the same id, the X server's ids of a client that left
        // going to the next.
        const bool anotherHelper = waitFor(
            [&] {
                const std::vector<pid_t> now = childrenOf(getpid());
                return now.size() == 1 && now.front() != helpers.front();
            },
            deadline);
        if (const std::optional<Window> again = user.waitForBox(title, deadline); again && anotherHelper) {
            user.press(*again, XK_Return);
            answered = true;
        }
    });
    SdlDialogs dialogs(TAVREN_BOX_HELPER);
    ::testing::internal::CaptureStderr();
    dialogs.alert(title, "The file on disk was left as it was: your edits are not saved in it.");
    const std::string said = ::testing::internal::GetCapturedStderr();
    killer.join();
    EXPECT_FALSE(watchdog.fired());
    EXPECT_TRUE(killed);
    EXPECT_TRUE(gone) << "the box's process stayed once the helper was killed";
    EXPECT_TRUE(answered) << "the box did not come once more";
    EXPECT_EQ(said, "tavren: the box \"" + title +
                        "\" could not be shown (no answer from the box's process, which ended on signal 9). It says:\n"
                        "The file on disk was left as it was: your edits are not saved in it.\n");
}
}  // namespace
}  // namespace tavren::screens::shared::view::sdlDialogOnXServerTest
