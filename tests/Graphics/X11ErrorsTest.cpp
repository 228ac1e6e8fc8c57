// Google Test first: Xlib's headers define None, which it uses as a name.
#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdlib>
#include <vector>

#include "Graphics/X11Errors.hpp"
#include "SdlSupport/X11Fixtures.hpp"

namespace tavren::graphics::x11ErrorsTest {
namespace {
using testing::GoneWindow;
using testing::RecordedXErrors;
using testing::SdlVideoOn;
using testing::XErrorCodes;

// A connection to the display, closed at the end.
struct Connection {
    Display* display = XOpenDisplay(nullptr);
    Connection() = default;
    ~Connection() {
        if (display != nullptr) XCloseDisplay(display);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    [[nodiscard]] Window root() const { return DefaultRootWindow(display); }
    [[nodiscard]] Window newWindow(Window parent) const {
        return XCreateSimpleWindow(display, parent, 0, 0, 100, 80, 0, 0, 0);
    }
};

// The program's connection, with the errors recorded by the handler before the program's (in place of SDL's, which
// ends the program as Xlib's does), and a window manager's: a client of its own, which frames the program's window.
class X11Errors : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display: run under xvfb-run (package xvfb)";
        ASSERT_NE(program.display, nullptr);
        ASSERT_NE(manager.display, nullptr);
        keepX11ErrorHandler();
    }

    // What SDL asks when the program's window was moved inside its frame: the frame it is in, then where that
    // frame is on the screen. Between the two the manager may destroy the frame (it restarts, or frames the
    // window anew): `meanwhile` does that, on the manager's connection.
    template <typename Meanwhile>
    void askWhereTheFrameIs(Window window, Meanwhile meanwhile) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        ASSERT_NE(XQueryTree(program.display, window, &root, &parent, &children, &count), 0);
        if (children != nullptr) XFree(children);
        meanwhile(parent);
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(program.display, parent, root, 0, 0, &x, &y, &child);
        unsigned int width = 0;
        unsigned int height = 0;
        unsigned int border = 0;
        unsigned int depth = 0;
        XGetGeometry(program.display, parent, &root, &x, &y, &width, &height, &border, &depth);
        XSync(program.display, False);
    }

    const RecordedXErrors errors;
    Connection program;
    Connection manager;
};

// The manager destroys the frame between the program's two questions about it, as a manager that restarts or frames
// the window anew does: the errors of both questions (BadWindow of TranslateCoords, BadDrawable of GetGeometry) end
// nothing, and the program's window is still there, on the root.
TEST_F(X11Errors, AFrameGoneBetweenTwoQuestionsAboutItEndsNothing) {
    const Window window = program.newWindow(program.root());
    XMapWindow(program.display, window);
    XSync(program.display, False);
    const Window frame = manager.newWindow(manager.root());
    XAddToSaveSet(manager.display, window);
    XReparentWindow(manager.display, window, frame, 2, 20);
    XMapWindow(manager.display, frame);
    XSync(manager.display, False);

    askWhereTheFrameIs(window, [&](Window parent) {
        ASSERT_EQ(parent, frame);
        XReparentWindow(manager.display, window, manager.root(), 0, 0);
        XDestroyWindow(manager.display, frame);
        XSync(manager.display, False);
    });
    EXPECT_TRUE(errors.passedOn().empty());
    XWindowAttributes attributes{};
    EXPECT_NE(XGetWindowAttributes(program.display, window, &attributes), 0);
}

// An error about a window of the program's own is a fault of the program, and any other error too: each reaches the
// handler before, once, also when the program's handler was put in place twice.
TEST_F(X11Errors, ErrorsAboutTheProgramsOwnWindowsAndOtherErrorsGoOn) {
    keepX11ErrorHandler();
    const Window window = program.newWindow(program.root());
    XDestroyWindow(program.display, window);
    XSync(program.display, False);
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(program.display, window, program.root(), 0, 0, &x, &y, &child);
    XMapWindow(program.display, window);
    // No atom has this number: an error about no window.
    if (char* name = XGetAtomName(program.display, 0x7fffffff)) XFree(name);
    XSync(program.display, False);
    EXPECT_EQ(errors.passedOn(), (std::vector<XErrorCodes>{{BadWindow, X_TranslateCoords},
                                                           {BadWindow, X_MapWindow},
                                                           {BadAtom, X_GetAtomName}}));
}

// A window of another client that the program's own requests name after it went (a tooltip, a drag source, a
// frame): whatever the request, its error ends nothing.
TEST_F(X11Errors, AnotherClientsWindowGoneEndsNothingWhateverTheRequest) {
    const Window gone = manager.newWindow(manager.root());
    XDestroyWindow(manager.display, gone);
    XSync(manager.display, False);
    XMapWindow(program.display, gone);
    XSelectInput(program.display, gone, StructureNotifyMask);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = gone;
    message.xclient.message_type = XInternAtom(program.display, "XdndStatus", False);
    message.xclient.format = 32;
    XSendEvent(program.display, gone, False, NoEventMask, &message);
    XSync(program.display, False);
    EXPECT_TRUE(errors.passedOn().empty());
}

// SDL's video on the x11 driver, its handler standing before the program's. A drag-and-drop source's window gone
// before the answer: the errors of the send and of the read of the source's types are ignored; any other error, a
// BadWindow about a window of the program's own among them, still reaches the handler before, once, also when the
// program's handler was put in place twice.
TEST(X11ErrorsForSdlVideo, IgnoresOnlyTheDropsRequestsToAVanishedWindow) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display: run under xvfb-run (package xvfb)";
    const SdlVideoOn video("x11");
    ASSERT_TRUE(video.ok()) << SDL_GetError();
    const RecordedXErrors errors;
    keepX11ErrorHandlerForSdlVideo();
    keepX11ErrorHandlerForSdlVideo();
    const GoneWindow gone;
    ASSERT_NE(gone.display, nullptr);
    ASSERT_NE(gone.window, 0U);
    gone.send();
    gone.readTypes();
    EXPECT_TRUE(errors.passedOn().empty());
    gone.mapOwnGoneWindow();
    EXPECT_EQ(errors.passedOn(), (std::vector<XErrorCodes>{{BadWindow, X_MapWindow}}));
}

TEST(X11ErrorsForSdlVideo, LeavesTheHandlerAloneOnAnotherVideoDriver) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display: run under xvfb-run (package xvfb)";
    const SdlVideoOn video("dummy");
    ASSERT_TRUE(video.ok()) << SDL_GetError();
    const RecordedXErrors errors;
    keepX11ErrorHandlerForSdlVideo();
    const GoneWindow gone;
    ASSERT_NE(gone.display, nullptr);
    gone.send();
    EXPECT_EQ(errors.passedOn(), (std::vector<XErrorCodes>{{BadWindow, X_SendEvent}}));
}
}  // namespace
}  // namespace tavren::graphics::x11ErrorsTest
