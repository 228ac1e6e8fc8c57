#include "App/X11DragAndDrop.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "Graphics/X11Errors.hpp"

namespace tavren::app {
namespace {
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

void forgetEachDropsFiles() {
    if (!graphics::sdlVideoOnX11()) return;
    SDL_DelEventWatch(forgetDropFiles, nullptr);
    SDL_AddEventWatch(forgetDropFiles, nullptr);
}
}  // namespace tavren::app
