#pragma once
// A fault of SDL's drag and drop on X11, mended from outside; nothing on another video driver. Main thread only,
// once SDL's video has started; SDL_Quit takes the mend away, so each start of the video needs it again.

namespace tavren::app {
/// Once a drop's files have been read off a window, the window's copy of them is deleted, so that a later
/// drop whose source does not hand its files over drops nothing rather than the files before.
void forgetEachDropsFiles();
}  // namespace tavren::app
