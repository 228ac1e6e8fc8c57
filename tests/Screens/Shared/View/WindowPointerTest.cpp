// Google Test first: Xlib's headers define None, which it uses as a name.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <optional>

#include "Screens/Shared/View/WindowPointer.hpp"

namespace tavren::screens::shared::view::windowPointerTest {
namespace {
// Another program on the display: its own connection, which moves the pointer and maps a window of its own
// (override-redirect, so no window manager need place it, and with a child that fills it, as a frame holds a
// program's window) over the program's.
class OtherClient {
public:
    OtherClient() : display_(XOpenDisplay(nullptr)) {}
    ~OtherClient() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;
    [[nodiscard]] bool ok() const { return display_ != nullptr; }

    void movePointerTo(int x, int y) {
        XWarpPointer(display_, 0, DefaultRootWindow(display_), 0, 0, 0, 0, x, y);
        XSync(display_, False);
    }
    void cover(int x, int y, int width, int height) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        cover_ = XCreateWindow(display_, DefaultRootWindow(display_), x, y, width, height, 0, CopyFromParent,
                               InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
        XMapWindow(display_, XCreateSimpleWindow(display_, cover_, 0, 0, width, height, 0, 0, 0));
        XMapRaised(display_, cover_);
        XSync(display_, False);
    }
    void uncover() {
        XDestroyWindow(display_, cover_);
        XSync(display_, False);
    }

private:
    Display* display_;
    Window cover_ = 0;
};

// The program's window, 400x300 at (100, 50) on SDL's X11 video, and another program on the display.
class WindowPointer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display: run under xvfb-run (package xvfb)";
        ASSERT_EQ(SDL_VideoInit("x11"), 0) << SDL_GetError();
        window = SDL_CreateWindow("pointer", 100, 50, 400, 300, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        ASSERT_TRUE(other.ok());
    }
    void TearDown() override {
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_VideoQuit();
    }
    SDL_Window* window = nullptr;
    OtherClient other;
};

// The window system's answer, not SDL's: no event is pumped in between, so SDL's pointer focus knows nothing
// of where the pointer went. Over the window, the pointer's place in it; outside it, over a window covering it
// there, or over the window hidden, none.
TEST_F(WindowPointer, IsWhereTheServerSaysThePointerIsOverTheShownWindow) {

    other.movePointerTo(130, 90);
    EXPECT_EQ(pointerOverWindow(window), (Coordinates{30, 40}));
    other.movePointerTo(499, 349);
    EXPECT_EQ(pointerOverWindow(window), (Coordinates{399, 299})) << "the last pixel";
    other.movePointerTo(500, 200);
    EXPECT_EQ(pointerOverWindow(window), std::nullopt) << "right of the window";
    other.movePointerTo(10, 10);
    EXPECT_EQ(pointerOverWindow(window), std::nullopt) << "over the root";

    other.cover(120, 70, 100, 100);
    other.movePointerTo(130, 90);
    EXPECT_EQ(pointerOverWindow(window), std::nullopt) << "over the window covering the spot";
    other.movePointerTo(300, 200);
    EXPECT_EQ(pointerOverWindow(window), (Coordinates{200, 150})) << "beside the covering window";
    other.uncover();
    other.movePointerTo(130, 90);
    EXPECT_EQ(pointerOverWindow(window), (Coordinates{30, 40})) << "uncovered";

    EXPECT_TRUE(windowViewable(window));
    SDL_HideWindow(window);
    EXPECT_EQ(pointerOverWindow(window), std::nullopt) << "hidden";
    EXPECT_FALSE(windowViewable(window)) << "hidden";
    EXPECT_EQ(pointerOverWindow(nullptr), std::nullopt);
    EXPECT_TRUE(windowViewable(nullptr));
}

// The other program's cover destroyed right after the program's request number `after` on its connection: Xlib
// calls the after function at the end of each request.
struct Vanishing {
    OtherClient* other = nullptr;
    int after = 0;
    int requests = 0;
};
Vanishing vanishing;
int countRequest(Display*) {
    if (++vanishing.requests == vanishing.after) vanishing.other->uncover();
    return 0;
}

// Another program's window destroyed while the walk goes down to it, at each step of the walk: the step that asks
// the window that went fails, and the pointer is over no window of the program's (the program goes on). Gone
// before the walk passes, the pointer is over the program's window.
TEST_F(WindowPointer, IsOverNoWindowWhenAWindowOnTheWayVanishes) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWindowWMInfo(window, &info), SDL_TRUE) << SDL_GetError();
    other.movePointerTo(130, 90);

    struct Case {
        int after;
        const char* step;
        std::optional<Coordinates> pointer;
    };
    for (const Case& vanishes : {Case{1, "before the walk from the root", Coordinates{30, 40}},
                                 Case{2, "once the root named the cover", std::nullopt},
                                 Case{3, "once the cover named its child", std::nullopt}}) {
        SCOPED_TRACE(vanishes.step);
        other.cover(120, 70, 100, 100);
        vanishing = {&other, vanishes.after, 0};
        XSetAfterFunction(info.info.x11.display, countRequest);
        const std::optional<Coordinates> pointer = pointerOverWindow(window);
        XSetAfterFunction(info.info.x11.display, nullptr);
        EXPECT_EQ(pointer, vanishes.pointer);
        EXPECT_GT(vanishing.requests, vanishes.after) << "the walk asked nothing after the cover went";
    }
    other.movePointerTo(300, 200);
    EXPECT_EQ(pointerOverWindow(window), (Coordinates{200, 150})) << "afterwards";
}
}  // namespace
}  // namespace tavren::screens::shared::view::windowPointerTest
