#pragma once
// Two faults of SDL's drag and drop on X11, mended from outside: each does nothing on another video driver.
// Main thread only, once SDL's video has started; SDL_Quit takes both away, so each start of the video needs
// them again.

namespace tavren::app {
/// An X error of SDL's requests to a drag-and-drop source whose window no longer exists (BadWindow of
/// SendEvent or GetProperty) is ignored, as is every error about a window of another program's that is gone; every
/// other error goes on to the handler that was there before (SDL's, which ends the program as Xlib's does). See
/// graphics::keepX11ErrorHandler.
void ignoreMessagesToVanishedWindows();

/// Once a drop's files have been read off a window, the window's copy of them is deleted, so that a later
/// drop whose source does not hand its files over drops nothing rather than the files before.
void forgetEachDropsFiles();
}  // namespace tavren::app
