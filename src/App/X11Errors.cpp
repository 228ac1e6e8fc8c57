#include "App/X11Errors.hpp"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <string_view>

namespace tavren::app {
namespace {
XErrorHandler handlerBefore = nullptr;

// SDL answers a drag-and-drop source by sending messages to the source's window, whenever the main thread next
// reads its events: after a message box, which holds that thread, was closed, or after a long frame. A source
// whose drag ended meanwhile may have destroyed that window (a program that ends once it has dragged a file,
// or any source that gave up waiting), and the error of that send, which changes nothing, ended the program and
// lost its unsaved work.
int handleXError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return handlerBefore != nullptr ? handlerBefore(display, error) : 0;
}
}  // namespace

void ignoreMessagesToVanishedWindows() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string_view(driver) != "x11") return;
    const XErrorHandler before = XSetErrorHandler(handleXError);
    // Called again while in place, it keeps the handler it passes errors on to.
    if (before != handleXError) handlerBefore = before;
}
}  // namespace tavren::app
