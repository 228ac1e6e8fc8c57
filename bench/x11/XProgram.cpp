/*
 * X11 helpers for the benchmark tools. They cover a display connection that ends the process when
 * no display can be opened, readers for string and cardinal window properties, a lookup of
 * top-level windows by their _NET_WM_PID, an error handler that swallows errors, and a
 * fork-and-exec launcher.
 */
#include "XProgram.hpp"

#include <X11/Xatom.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace tavren::bench::x11 {
// The tool exits here, so every later use of display_ has an open display.
XConnection::XConnection(const char* tool) : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) {
        std::cerr << tool << ": cannot open the display\n";
        std::exit(1);
    }
}

XConnection::~XConnection() { XCloseDisplay(display_); }

std::optional<std::string> stringProperty(Display* display, Window window, Atom property, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    // The length is given in 32-bit units, so at most 16384 bytes are read and longer values are
    // cut off. The property is not deleted.
    if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format, &items, &remaining,
                           &data) != Success ||
        data == nullptr)
        return std::nullopt;
    std::optional<std::string> result;
    // Only 8-bit data of the requested type becomes a string. Any other result gives none, but the
    // data is still freed.
    if (actualType == type && format == 8) result = std::string(reinterpret_cast<char*>(data), items);
    XFree(data);
    return result;
}

std::optional<unsigned long> cardinalProperty(Display* display, Window window, Atom property) {
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &actualType, &format, &items,
                           &remaining, &data) != Success ||
        data == nullptr)
        return std::nullopt;
    std::optional<unsigned long> result;
    // Xlib returns format-32 data as an array of long, so reading one unsigned long is correct.
    if (format == 32 && items == 1) result = *reinterpret_cast<unsigned long*>(data);
    XFree(data);
    return result;
}

std::optional<std::string> titleOf(Display* display, Window window) {
    return stringProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                          XInternAtom(display, "UTF8_STRING", False));
}

std::vector<Window> windowsOf(Display* display, pid_t pid) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Only direct children of the root window are checked.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return {};
    std::vector<Window> found;
    for (unsigned int i = 0; i < count; ++i)
        if (cardinalProperty(display, children[i], pidAtom) == static_cast<unsigned long>(pid)) found.push_back(children[i]);
    if (children != nullptr) XFree(children);
    return found;
}

// Returning 0 lets Xlib go on, where the default handler would end the process.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

pid_t startProgram(const char* tool, std::vector<char*> command) {
    // execvp needs a null-terminated argument array. The vector is a copy, so the caller's is
    // unchanged.
    command.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        std::cerr << tool << ": ";
        std::perror("fork");
        std::exit(1);
    }
    if (pid == 0) {
        execvp(command[0], command.data());
        std::perror("exec");
        // _exit skips the parent's duplicated atexit handlers and stdio buffers, and 127 is the
        // shell's status for a command that could not run.
        _exit(127);
    }
    return pid;
}
}  // namespace tavren::bench::x11
