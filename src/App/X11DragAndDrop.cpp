#include "App/X11DragAndDrop.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <string_view>

namespace tavren::app {
namespace {
bool onX11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::string_view(driver) == "x11";
}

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

// SDL asks a drop's source to put the files in the window's PRIMARY property and reads that property when the
// source says it is done, without looking at whether the source put anything there: a source that refused
// (or was gone) left the files of the drop before in place, and SDL dropped those again. SDL reports the end of
// a drop right after it read the property.
int forgetDropFiles(void*, SDL_Event* event) {
    if (event->type != SDL_DROPCOMPLETE) return 0;
    SDL_Window* window = SDL_GetWindowFromID(event->drop.windowID);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return 0;
    XDeleteProperty(info.info.x11.display, info.info.x11.window, XA_PRIMARY);
    return 0;
}
}  // namespace

void ignoreMessagesToVanishedWindows() {
    if (!onX11()) return;
    const XErrorHandler before = XSetErrorHandler(handleXError);
    // Called again while in place, it keeps the handler it passes errors on to.
    if (before != handleXError) handlerBefore = before;
}

void forgetEachDropsFiles() {
    if (!onX11()) return;
    SDL_DelEventWatch(forgetDropFiles, nullptr);
    SDL_AddEventWatch(forgetDropFiles, nullptr);
}
}  // namespace tavren::app
