#include "Screens/Shared/View/WindowPointer.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "Graphics/X11Errors.hpp"

namespace tavren::screens::shared::view {
namespace {
std::optional<Coordinates> sdlFocusPointer(SDL_Window* window) {
    if (window == nullptr || SDL_GetMouseFocus() != window) return std::nullopt;
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    return Coordinates{x, y};
}

// The server's answer: from the root window down, the child that holds the pointer at each level, until that
// child is the program's window. A window that covers the program's at the pointer (another program's, or the
// window manager's) holds the pointer on the way down instead, as does nothing when the window is unmapped.
// Each step is one round trip to the server, a handful in all (root, the window manager's frames, the window).
// A window on the way down belongs to another program (a frame, a tooltip, a menu), which may destroy it between
// the step that named it and the step that asks it: that step fails, and the pointer is over no window of ours.
std::optional<Coordinates> x11PointerOver(Display* display, Window window) {
    const graphics::X11ErrorTrap trap(display);
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int buttons = 0;
    // False when the pointer is on another screen than the window.
    if (XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &buttons) == False)
        return std::nullopt;
    Window at = root;
    // A bound on the depth of the window tree, so that a tree changing under the walk cannot hold it.
    for (int depth = 0; depth < 32; ++depth) {
        Window holder = 0;
        int unused = 0;
        if (XQueryPointer(display, at, &root, &holder, &rootX, &rootY, &unused, &unused, &buttons) == False ||
            holder == 0)
            return std::nullopt;
        if (holder == window) {
            if (XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &buttons) == False)
                return std::nullopt;
            return Coordinates{x, y};
        }
        at = holder;
    }
    return std::nullopt;
}

bool onX11(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}
}  // namespace

std::optional<Coordinates> pointerOverWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (onX11(window, info)) return x11PointerOver(info.info.x11.display, info.info.x11.window);
    return sdlFocusPointer(window);
}

bool windowViewable(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!onX11(window, info)) return true;
    XWindowAttributes attributes{};
    // The program's own window, but any client may destroy any window: not knowing counts as viewable.
    const graphics::X11ErrorTrap trap(info.info.x11.display);
    return XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0 ||
           attributes.map_state == IsViewable;
}
}  // namespace tavren::screens::shared::view
