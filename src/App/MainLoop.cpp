/*
 * Puts together the real program's services, the SDL graphics, the screens, the message boxes and
 * the saves, and runs the screen loop on them once SDL has started.
 */
#include "App/MainLoop.hpp"

#include <iostream>

#include "App/X11DragAndDrop.hpp"
#include "Control/Saves.hpp"
#include "Graphics/Context.hpp"
#include "Screens/Editing.hpp"
#include "Screens/Instructions.hpp"
#include "Screens/Loading.hpp"
#include "Screens/Shared/View/SdlDialog.hpp"
#include "Screens/Shared/View/View.hpp"

namespace tavren::app {
ScreenLoopServices programServices() {
    ScreenLoopServices services;
    services.startReading = screens::startEarlyRead;
    // The drop mend can only be installed once SDL's video is up, and SDL_Quit removes it, so it
    // is installed each time a graphics context is made, right after it is made.
    services.initializeGraphics = [](const config::Style& style, const std::string& title) {
        graphics::GraphicsContext context = graphics::initializeGraphicsContext(style, title);
        forgetEachDropsFiles();
        return context;
    };
    services.destroyGraphics = graphics::destroyGraphicsContext;
    // The loop's result is what tellUntold reports once the program's saves are done; whatever it
    // has to tell goes to standard error.
    services.waitForRunningSaves = [] { return control::programSaves().tellUntold(std::cerr); };
    services.screens.instructions = screens::instructionsScreen;
    services.screens.loading = screens::loadingScreen;
    services.screens.editing = screens::editingScreen;
    services.showAudioFailure = [](const audio::AudioOutputFailure& failure) {
        // The dialogs are made here for this one message, because the window has not opened when
        // the audio output fails.
        screens::shared::view::SdlDialogs dialogs;
        screens::shared::view::showAudioOutputFailure(dialogs, failure);
    };
    return services;
}

bool mainLoop(const config::ConfigFilePaths& paths, const std::vector<std::string>& positional) {
    // Before the file's read starts the program's first thread.
    graphics::startSdlBeforeThreads();
    return runScreenLoop(paths, positional, programServices());
}
}  // namespace tavren::app
