#pragma once
// What the program makes of the errors the X server reports, when SDL's video runs on X11.

namespace tavren::app {
/// Once SDL's video has started on its X11 driver: an error about a message sent to a window that no longer
/// exists (BadWindow of SendEvent) is ignored, and every other error goes on to the handler that was there
/// before (SDL's, which ends the program as Xlib's does). Does nothing on another video driver. Main thread
/// only; SDL_Quit puts back the handler it found, which takes this one away.
void ignoreMessagesToVanishedWindows();
}  // namespace tavren::app
