// Google Test first: Xlib's headers define None, which it uses as a name.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>

#include "App/X11DragAndDrop.hpp"
#include "SdlSupport/X11Fixtures.hpp"

namespace tavren::app::x11DragAndDropTest {
namespace {
using testing::RecordedXErrors;
using testing::SdlVideoOn;

// SDL reads a drop's files from the window's PRIMARY property: they are gone from it once the drop ends (the
// program's watch put in place twice), and not before.
TEST(X11DragAndDrop, ForgetsADropsFilesOnceTheDropEnds) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display: run under xvfb-run (package xvfb)";
    const SdlVideoOn video("x11");
    ASSERT_TRUE(video.ok()) << SDL_GetError();
    const RecordedXErrors errors;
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
    EXPECT_TRUE(errors.passedOn().empty());
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_DestroyWindow(window);
}
}  // namespace
}  // namespace tavren::app::x11DragAndDropTest
