#pragma once
// What the tests of the program's X error handler stand on, on a display (the xvfb binary): the errors that reach
// the handler before the program's, SDL's video on a driver of the test's choice, and a window another client made
// and destroyed.
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct _XDisplay;

namespace tavren::testing {
/// An X error as the tests compare it: its error code and the request code of the request that failed.
using XErrorCodes = std::pair<int, int>;

/// While it lives, its handler is the X error handler in place, as SDL's would be, and records every error that
/// reaches it; the program's handler, put in place after it (or after SDL's, which passes errors on to it), passes
/// on to it the errors it does not ignore. The handler before is put back at its end. One at a time.
class RecordedXErrors {
public:
    RecordedXErrors();
    ~RecordedXErrors();
    RecordedXErrors(const RecordedXErrors&) = delete;
    RecordedXErrors& operator=(const RecordedXErrors&) = delete;
    /// The errors that reached it so far, in order.
    [[nodiscard]] std::vector<XErrorCodes> passedOn() const;
};

/// SDL's video on the given driver (named in SDL_VIDEODRIVER too, which SDL's dummy driver asks for), quit at the
/// end, and SDL_VIDEODRIVER as it was.
class SdlVideoOn {
public:
    explicit SdlVideoOn(const char* driver);
    ~SdlVideoOn();
    SdlVideoOn(const SdlVideoOn&) = delete;
    SdlVideoOn& operator=(const SdlVideoOn&) = delete;
    [[nodiscard]] bool ok() const { return ok_; }

private:
    std::optional<std::string> named_;
    bool ok_ = false;
};

/// A drag-and-drop source's window that no longer exists, and a connection of the program's own, which answers the
/// source there. The source made the window on a connection of its own and destroyed it. Null display or window
/// when the display could not be reached.
struct GoneWindow {
    GoneWindow();
    ~GoneWindow();
    GoneWindow(const GoneWindow&) = delete;
    GoneWindow& operator=(const GoneWindow&) = delete;
    /// Answers the source, as SDL does during a drag: a client message sent to the gone window.
    void send() const;
    /// As SDL reads the types a source offers, when it offers more than three.
    void readTypes() const;
    /// A fault of the program's own: maps a window it made on its connection and destroyed (BadWindow of MapWindow).
    void mapOwnGoneWindow() const;

    _XDisplay* display = nullptr;
    unsigned long window = 0;
};
}  // namespace tavren::testing
