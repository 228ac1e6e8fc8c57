// Google Test first: Xlib's headers define None, which it uses as a name.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "App/X11DragAndDrop.hpp"

namespace tavren::app::x11DragAndDropTest {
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

// A drag-and-drop source's window that no longer exists, and the program's connection, which answers the source
// there. The source made the window on a connection of its own and destroyed it.
struct GoneWindow {
    Display* display = XOpenDisplay(nullptr);
    Window window = 0;
    GoneWindow() {
        if (display == nullptr) return;
        Display* source = XOpenDisplay(nullptr);
        if (source == nullptr) return;
        window = XCreateSimpleWindow(source, DefaultRootWindow(source), 0, 0, 1, 1, 0, 0, 0);
        XDestroyWindow(source, window);
        XSync(source, False);
        XCloseDisplay(source);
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
    // As SDL reads the types a source offers, when it offers more than three.
    void readTypes() const {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display, window, XInternAtom(display, "XdndTypeList", False), 0, 64, False,
                           AnyPropertyType, &type, &format, &count, &left, &data);
        if (data != nullptr) XFree(data);
    }
};

// A drag-and-drop source's window gone before the answer: the errors of the send and of the read of the source's
// types are ignored; any other error, a BadWindow about a window of the program's own among them, still reaches the
// handler before, once, also when the program's handler was put in place twice.
TEST(X11DragAndDrop, IgnoresOnlyTheDropsRequestsToAVanishedWindow) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display: run under xvfb-run (package xvfb)";
    VideoOn video("x11");
    ASSERT_TRUE(video.ok()) << SDL_GetError();
    ignoreMessagesToVanishedWindows();
    ignoreMessagesToVanishedWindows();
    GoneWindow gone;
    ASSERT_NE(gone.display, nullptr);
    ASSERT_NE(gone.window, 0U);
    gone.send();
    gone.readTypes();
    EXPECT_TRUE(passedOn.empty());
    const Window own = XCreateSimpleWindow(gone.display, DefaultRootWindow(gone.display), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(gone.display, own);
    XMapWindow(gone.display, own);
    XSync(gone.display, False);
    EXPECT_EQ(passedOn, (std::vector<std::pair<int, int>>{{BadWindow, X_MapWindow}}));
}

TEST(X11DragAndDrop, LeavesTheHandlerAloneOnAnotherVideoDriver) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display: run under xvfb-run (package xvfb)";
    VideoOn video("dummy");
    ASSERT_TRUE(video.ok()) << SDL_GetError();
    ignoreMessagesToVanishedWindows();
    GoneWindow gone;
    ASSERT_NE(gone.display, nullptr);
    gone.send();
    EXPECT_EQ(passedOn, (std::vector<std::pair<int, int>>{{BadWindow, X_SendEvent}}));
}
// SDL reads a drop's files from the window's PRIMARY property: they are gone from it once the drop ends (the
// program's watch put in place twice), and not before.
TEST(X11DragAndDrop, ForgetsADropsFilesOnceTheDropEnds) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display: run under xvfb-run (package xvfb)";
    VideoOn video("x11");
    ASSERT_TRUE(video.ok()) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("drops", 0, 0, 10, 10, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWindowWMInfo(window, &info), SDL_TRUE) << SDL_GetError();
    Display* display = info.info.x11.display;
    const Window xWindow = info.info.x11.window;
    const auto holdsFiles = [&] {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display, xWindow, XA_PRIMARY, 0, 64, False, AnyPropertyType, &type, &format, &count, &left,
                           &data);
        if (data != nullptr) XFree(data);
        return type != None;
    };
    static constexpr unsigned char files[] = "file:///tmp/take3.wav\r\n";
    XChangeProperty(display, xWindow, XA_PRIMARY, XInternAtom(display, "text/uri-list", False), 8, PropModeReplace,
                    files, sizeof files - 1);
    forgetEachDropsFiles();
    forgetEachDropsFiles();
    SDL_Event event{};
    event.drop.windowID = SDL_GetWindowID(window);
    event.type = SDL_DROPBEGIN;
    SDL_PushEvent(&event);
    EXPECT_TRUE(holdsFiles());
    event.type = SDL_DROPCOMPLETE;
    SDL_PushEvent(&event);
    EXPECT_FALSE(holdsFiles());
    EXPECT_TRUE(passedOn.empty());
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_DestroyWindow(window);
}
}  // namespace
}  // namespace tavren::app::x11DragAndDropTest
