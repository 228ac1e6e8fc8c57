#pragma once
// X errors of requests about windows this program does not own. Another program may destroy its window at any
// moment, also between two of our requests about it; the server then answers with an error that says only that
// the window is gone, and Xlib's default handler (to which SDL's passes every error) would end the program for
// it, unsaved work and all. Every other error still ends it as before.

struct _XDisplay;

namespace tavren::graphics {
/// Puts the program's X error handler in place, in front of the one there (SDL's), again if another took its
/// place meanwhile (SDL's video quitting and starting again). It ignores the errors of the requests a trap holds,
/// and those of SDL's answers to a drag-and-drop source whose window went (BadWindow of SendEvent or
/// GetProperty), which SDL makes while it reads events; every other error goes on to the handler before.
void keepX11ErrorHandler();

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
