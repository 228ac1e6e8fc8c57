// Google Test first: Xlib's headers define None, which it uses as a name.
#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "App/X11Errors.hpp"

namespace tavren::app::x11ErrorsTest {
namespace {
// The errors that reached the handler in place before: error code and request code of each.
std::vector<std::pair<int, int>> passedOn;
int recordError(Display*, XErrorEvent* error) {
    passedOn.emplace_back(error->error_code, error->request_code);
    return 0;
}

// SDL's video on the given driver (named in SDL_VIDEODRIVER too, which SDL's dummy driver asks for), with
// recordError as the handler before the program's; both as they were at the end.
class VideoOn {
public:
    explicit VideoOn(const char* driver) {
        if (const char* named = std::getenv("SDL_VIDEODRIVER")) named_ = named;
        setenv("SDL_VIDEODRIVER", driver, 1);
        ok_ = SDL_VideoInit(driver) == 0;
        sdlHandler_ = XSetErrorHandler(recordError);
        passedOn.clear();
    }
    ~VideoOn() {
        XSetErrorHandler(sdlHandler_);
        SDL_VideoQuit();
        if (named_) {
            setenv("SDL_VIDEODRIVER", named_->c_str(), 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
        }
    }
    VideoOn(const VideoOn&) = delete;
    VideoOn& operator=(const VideoOn&) = delete;
    [[nodiscard]] bool ok() const { return ok_; }

private:
    std::optional<std::string> named_;
    bool ok_ = false;
    XErrorHandler sdlHandler_ = nullptr;
};

// A connection of its own and the id of a window it made and destroyed: a window that no longer exists.
struct GoneWindow {
    Display* display = XOpenDisplay(nullptr);
    Window window = 0;
    GoneWindow() {
        if (display == nullptr) return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XDestroyWindow(display, window);
        XSync(display, False);
    }
    ~GoneWindow() {
        if (display != nullptr) XCloseDisplay(display);
    }
    GoneWindow(const GoneWindow&) = delete;
    GoneWindow& operator=(const GoneWindow&) = delete;
    void send() const {
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = window;
        message.xclient.message_type = XInternAtom(display, "XdndStatus", False);
        message.xclient.format = 32;
        XSendEvent(display, window, False, NoEventMask, &message);
        XSync(display, False);
    }
};

// A drag-and-drop source's window gone before the answer: the send's error is ignored; any other error, a
// BadWindow of another request among them, still reaches the handler before, once, also when the program's
// handler was put in place twice.
TEST(X11Errors, IgnoresOnlyMessagesSentToAVanishedWindow) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display: run under xvfb-run (package xvfb)";
    VideoOn video("x11");
    ASSERT_TRUE(video.ok()) << SDL_GetError();
    ignoreMessagesToVanishedWindows();
    ignoreMessagesToVanishedWindows();
    GoneWindow gone;
    ASSERT_NE(gone.display, nullptr);
    gone.send();
    EXPECT_TRUE(passedOn.empty());
    XMapWindow(gone.display, gone.window);
    XSync(gone.display, False);
    EXPECT_EQ(passedOn, (std::vector<std::pair<int, int>>{{BadWindow, X_MapWindow}}));
}

TEST(X11Errors, LeavesTheHandlerAloneOnAnotherVideoDriver) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display: run under xvfb-run (package xvfb)";
    VideoOn video("dummy");
    ASSERT_TRUE(video.ok()) << SDL_GetError();
    ignoreMessagesToVanishedWindows();
    GoneWindow gone;
    ASSERT_NE(gone.display, nullptr);
    gone.send();
    EXPECT_EQ(passedOn, (std::vector<std::pair<int, int>>{{BadWindow, X_SendEvent}}));
}
}  // namespace
}  // namespace tavren::app::x11ErrorsTest
