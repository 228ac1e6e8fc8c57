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
// (override-redirect, so no window manager need place it) over the program's.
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

// The window system's answer, not SDL's: no event is pumped in between, so SDL's pointer focus knows nothing
// of where the pointer went. Over the window, the pointer's place in it; outside it, over a window covering it
// there, or over the window hidden, none.
TEST(WindowPointer, IsWhereTheServerSaysThePointerIsOverTheShownWindow) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display: run under xvfb-run (package xvfb)";
    ASSERT_EQ(SDL_VideoInit("x11"), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("pointer", 100, 50, 400, 300, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    OtherClient other;
    ASSERT_TRUE(other.ok());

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

    SDL_DestroyWindow(window);
    SDL_VideoQuit();
}
}  // namespace
}  // namespace tavren::screens::shared::view::windowPointerTest
