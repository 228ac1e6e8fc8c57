#pragma once
// The real program as the benchmarks watch it on an X display (Xlib only): the connection, a window's
// properties, the program's top-level windows, and the program started as a child.
#include <X11/Xlib.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace tavren::bench::x11 {
/// The display named in DISPLAY; a tool that cannot open it says so and exits 1.
class XConnection {
public:
    /// tool: the name that starts the message.
    explicit XConnection(const char* tool);
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;
    operator Display*() const { return display_; }

private:
    Display* display_;
};

/// A text property of a window (8-bit items of the given type); nothing when absent.
[[nodiscard]] std::optional<std::string> stringProperty(Display* display, Window window, Atom property, Atom type);
/// A one-number CARDINAL property of a window; nothing when absent.
[[nodiscard]] std::optional<unsigned long> cardinalProperty(Display* display, Window window, Atom property);
/// The window's title as the program sets it (_NET_WM_NAME, UTF-8); nothing when absent.
[[nodiscard]] std::optional<std::string> titleOf(Display* display, Window window);
/// The program's top-level windows: those that carry its process id. (SDL may make and drop a window of its
/// own before the real one, so they are looked up anew each time.)
[[nodiscard]] std::vector<Window> windowsOf(Display* display, pid_t pid);
/// Windows come and go while they are looked at (SDL's own helper windows, message boxes): a request about a
/// window that is gone is not an error here. Install with XSetErrorHandler.
int ignoreXError(Display*, XErrorEvent*);

/// Starts the command (its program first) as a child process; a tool that cannot start it says so (after
/// the tool's name) and exits 1.
[[nodiscard]] pid_t startProgram(const char* tool, std::vector<char*> command);
}  // namespace tavren::bench::x11
