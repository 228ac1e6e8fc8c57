#pragma once
// X errors about windows this program does not own. Another program may destroy its window at any moment, also
// between two requests about it, the program's own or those SDL makes on its behalf while it reads events (a window
// manager's frame, destroyed as the manager restarts or replaces itself, or as it frames the window anew); the server
// then answers with an error that says only that the window is gone, and Xlib's default handler (to which SDL's passes
// every error) would end the program for it, unsaved work and all. Errors about the program's own windows, and every
// other error, still end it as before.

struct _XDisplay;

namespace tavren::graphics {
/// Puts the program's X error handler in place, in front of the one there (SDL's), again if another took its
/// place meanwhile (SDL's video quitting and starting again). It ignores the errors of the requests a trap holds,
/// and every error that says a window or drawable another client made is gone (BadWindow, BadDrawable), whoever
/// asked; every other error goes on to the handler before.
void keepX11ErrorHandler();

/// Whether SDL's video runs, on its x11 driver.
[[nodiscard]] bool sdlVideoOnX11();
/// Once SDL's video has started: where it runs on the x11 driver, the program's X error handler is put in place
/// (keepX11ErrorHandler), in front of the one SDL put there as its video started; on another driver, nothing.
/// SDL_Quit puts back the handler SDL found, so each start of SDL's video needs this again. Main thread only.
void keepX11ErrorHandlerForSdlVideo();

/// While a trap lives, the errors of the requests made on its display from its start are ignored: a request
/// that fails returns its failure, as without an error handler, and the program goes on. It ends once the server
/// has answered every request made meanwhile. For requests about other programs' windows only: an error of the
/// program's own requests is a fault, which it should not hide.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(_XDisplay* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

private:
    _XDisplay* display_;
    unsigned long firstRequest_;
};
}  // namespace tavren::graphics
