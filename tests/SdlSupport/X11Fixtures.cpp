/*
 * Supports tests of X error handling. It installs a recording error handler for the duration of a
 * test and restores the earlier one afterwards. It runs SDL video on a chosen driver and then
 * restores SDL_VIDEODRIVER. It also makes a window id that names nothing, because another
 * connection created and destroyed it, so requests from the first connection fail. The recording
 * lives at file scope, so only one recorder works at a time.
 */
#include "SdlSupport/X11Fixtures.hpp"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdlib>

namespace tavren::testing {
namespace {
std::vector<XErrorCodes> recorded;
XErrorHandler handlerBeforeRecording = nullptr;

// Xlib ignores this return value. The handler only records, so an error never ends the process.
int recordError(Display*, XErrorEvent* error) {
    recorded.emplace_back(error->error_code, error->request_code);
    return 0;
}
}  // namespace

RecordedXErrors::RecordedXErrors() {
    handlerBeforeRecording = XSetErrorHandler(recordError);
    // The list is cleared after installing the handler, so errors from an earlier recorder are
    // dropped.
    recorded.clear();
}

RecordedXErrors::~RecordedXErrors() { XSetErrorHandler(handlerBeforeRecording); }

std::vector<XErrorCodes> RecordedXErrors::passedOn() const { return recorded; }

SdlVideoOn::SdlVideoOn(const char* driver) {
    // The old value is saved before the overwrite, so the destructor can restore it or unset the
    // variable.
    if (const char* named = std::getenv("SDL_VIDEODRIVER")) named_ = named;
    setenv("SDL_VIDEODRIVER", driver, 1);
    ok_ = SDL_VideoInit(driver) == 0;
}

SdlVideoOn::~SdlVideoOn() {
    SDL_VideoQuit();
    if (named_) {
        setenv("SDL_VIDEODRIVER", named_->c_str(), 1);
    } else {
        unsetenv("SDL_VIDEODRIVER");
    }
}

// If either connection fails to open, window stays 0.
GoneWindow::GoneWindow() : display(XOpenDisplay(nullptr)) {
    if (display == nullptr) return;
    Display* source = XOpenDisplay(nullptr);
    if (source == nullptr) return;
    window = XCreateSimpleWindow(source, DefaultRootWindow(source), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(source, window);
    // The sync makes the server process the destroy before this connection uses the id.
    XSync(source, False);
    XCloseDisplay(source);
}

GoneWindow::~GoneWindow() {
    if (display != nullptr) XCloseDisplay(display);
}

void GoneWindow::send() const {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(display, "XdndStatus", False);
    message.xclient.format = 32;
    XSendEvent(display, window, False, NoEventMask, &message);
    // XSync waits for the server, so any error has reached the handler before send returns.
    XSync(display, False);
}

void GoneWindow::readTypes() const {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    // Any data returned is freed; on the gone window the request fails and the error goes to the
    // handler.
    XGetWindowProperty(display, window, XInternAtom(display, "XdndTypeList", False), 0, 64, False, AnyPropertyType,
                       &type, &format, &count, &left, &data);
    if (data != nullptr) XFree(data);
}

void GoneWindow::mapOwnGoneWindow() const {
    const Window own = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // The window is destroyed before it is mapped, so the map request names a window this
    // connection made but that no longer exists.
    XDestroyWindow(display, own);
    XMapWindow(display, own);
    XSync(display, False);
}
}  // namespace tavren::testing
