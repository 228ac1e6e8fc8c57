#include "Graphics/X11Errors.hpp"

#include <SDL.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string_view>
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

// Whether the error is about a window that another client made: a window manager's frame, a drag-and-drop source's
// window, a tooltip. Every resource a client makes has an id within the range the server gave its connection.
// Such a window may be destroyed at any moment by its owner, also between two requests that SDL makes about it on
// its own while it reads events (the frame a moved window sits in, to translate its position; a drag source's window,
// to answer it), where no trap can hold them: the error changes nothing but that request's answer.
bool aboutAnotherClientsWindow(Display* display, const XErrorEvent& error) {
    if (error.error_code != BadWindow && error.error_code != BadDrawable) return false;
    const xcb_setup_t* setup = xcb_get_setup(XGetXCBConnection(display));
    if (setup == nullptr) return false;
    return (error.resourceid & ~static_cast<XID>(setup->resource_id_mask)) != setup->resource_id_base;
}

int handleXError(Display* display, XErrorEvent* error) {
    if (trapped(display, error->serial) || aboutAnotherClientsWindow(display, *error)) return 0;
    const XErrorHandler before = handlerBefore.load();
    return before != nullptr ? before(display, error) : 0;
}
}  // namespace

void keepX11ErrorHandler() {
    const XErrorHandler before = XSetErrorHandler(handleXError);
    // Put in place again while in place, it keeps the handler it passes errors on to.
    if (before != handleXError) handlerBefore = before;
}

bool sdlVideoOnX11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::string_view(driver) == "x11";
}

void keepX11ErrorHandlerForSdlVideo() {
    if (sdlVideoOnX11()) keepX11ErrorHandler();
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
