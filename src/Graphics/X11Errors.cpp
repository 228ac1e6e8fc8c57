#include "Graphics/X11Errors.hpp"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace tavren::graphics {
namespace {
std::atomic<XErrorHandler> handlerBefore = nullptr;

// The traps open now, each its display and the serial number of its first request. Xlib calls the handler on
// whichever thread reads the error off the connection, with the connection unlocked, so the list is shared
// by all threads and guarded here; nothing calls Xlib while holding the guard.
struct OpenTrap {
    Display* display;
    unsigned long firstRequest;
};
std::mutex trapsGuard;
std::vector<OpenTrap> openTraps;

bool trapped(const Display* display, unsigned long request) {
    const std::scoped_lock lock(trapsGuard);
    return std::any_of(openTraps.begin(), openTraps.end(), [&](const OpenTrap& trap) {
        return trap.display == display && request >= trap.firstRequest;
    });
}

// SDL answers a drag-and-drop source by sending messages to the source's window, whenever the main thread next
// reads its events: after a message box, which holds that thread, was closed, or after a long frame; it reads the
// source's list of types off the source's window in the same way. A source whose drag ended meanwhile may have
// destroyed that window (a program that ends once it has dragged a file, or any source that gave up waiting),
// and the error of that request, which changes nothing, ended the program and lost its unsaved work. SDL makes
// these requests deep in its reading of events, where no trap can hold them alone.
bool toADragSourceGone(const XErrorEvent& error) {
    return error.error_code == BadWindow &&
           (error.request_code == X_SendEvent || error.request_code == X_GetProperty);
}

int handleXError(Display* display, XErrorEvent* error) {
    if (trapped(display, error->serial) || toADragSourceGone(*error)) return 0;
    const XErrorHandler before = handlerBefore.load();
    return before != nullptr ? before(display, error) : 0;
}
}  // namespace

void keepX11ErrorHandler() {
    const XErrorHandler before = XSetErrorHandler(handleXError);
    // Put in place again while in place, it keeps the handler it passes errors on to.
    if (before != handleXError) handlerBefore = before;
}

X11ErrorTrap::X11ErrorTrap(Display* display) : display_(display), firstRequest_(NextRequest(display)) {
    keepX11ErrorHandler();
    const std::scoped_lock lock(trapsGuard);
    openTraps.push_back({display_, firstRequest_});
}

X11ErrorTrap::~X11ErrorTrap() {
    // A request with a reply has had its answer, error or not, when its call returns; one without a reply may
    // still be on its way, and its error with it.
    if (LastKnownRequestProcessed(display_) + 1 < NextRequest(display_)) XSync(display_, False);
    const std::scoped_lock lock(trapsGuard);
    const auto trap = std::find_if(openTraps.begin(), openTraps.end(), [&](const OpenTrap& open) {
        return open.display == display_ && open.firstRequest == firstRequest_;
    });
    if (trap != openTraps.end()) openTraps.erase(trap);
}
}  // namespace tavren::graphics
