// Google Test first: Xlib's headers define None, which it uses as a name.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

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
}  // namespace
}  // namespace tavren::screens::shared::view::sdlDialogOnXServerTest
