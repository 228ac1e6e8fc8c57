#pragma once
// The graphical program's course: read the configuration, open the window, run one screen after another as
// each screen's output calls for, and shut down when the user closes the window.
#include <functional>
#include <string>
#include <vector>

#include "Audio/OutputFailure.hpp"
#include "Config/ConfigFiles.hpp"
#include "Control/Concurrent/Operation.hpp"
#include "GlobalContext/GlobalContext.hpp"
#include "Screens/Loading/Model.hpp"
#include "Screens/Shared/Output.hpp"

namespace tavren::app {
using globalcontext::GlobalContext;
using screens::shared::Output;

/// Start-up messages: the problems found reading the configuration files, each a complete text for the user.
using StartupMessages = std::vector<std::string>;
/// The read of the file named on the command line, started as the program starts, for the first loading screen.
using EarlyRead = screens::loading::StartedRead<control::concurrent::IOOperation>;

/// The screens the loop runs. Each runs on the calling thread until it ends and returns its output.
struct Screens {
    /// Shows the instructions until a file is dropped or the window is closed.
    std::function<Output(const GlobalContext&, const StartupMessages&)> instructions;
    /// Loads the file at the path, carrying on with the read started ahead of it when there is one (else an empty
    /// EarlyRead); shows a failed load itself before returning FileLoadErrored.
    std::function<Output(const GlobalContext&, const StartupMessages&, const std::string& path, EarlyRead startedRead)>
        loading;
    /// Edits the loaded file until the user leaves. Empty until the editing screen is connected: a loaded
    /// file then ends the program with an error.
    std::function<Output(const GlobalContext&, const StartupMessages&, const screens::shared::FileLoaded&)> editing;
};

/// Runs the screen the output calls for, then the one that screen's output calls for, and so on, each with no
/// start-up messages: FileDropped the loading screen for its path (with no read started ahead), FileLoadErrored the
/// instructions (the loading screen has shown the error), FileLoaded the editing screen. Returns at CloseRequested.
void nextScreen(const Screens& screens, const GlobalContext& context, Output output);

/// What the screen loop runs on besides the screens.
struct ScreenLoopServices {
    /// Opens the window titled with the program's name, with its renderer and assets in the style's colours.
    std::function<graphics::GraphicsContext(const config::Style& style, const std::string& title)> initializeGraphics;
    /// Releases what initializeGraphics made.
    std::function<void(const graphics::GraphicsContext&)> destroyGraphics;
    /// Returns once no save of an edited file is running any more; false when a save that no screen could tell
    /// about failed (it has told so on standard error).
    std::function<bool()> waitForRunningSaves;
    Screens screens;
    /// Tells the user that the audio output cannot be opened (before the window opens); may be empty.
    std::function<void(const audio::AudioOutputFailure&)> showAudioFailure;
    /// Starts reading the file at the path in the background; may be empty, or give an empty EarlyRead, and the
    /// loading screen then starts the read itself.
    std::function<EarlyRead(const std::string& path)> startReading;
};

/// The graphical program: starts reading the file named by the first positional word, when there is one (the others
/// are ignored), so that the read runs beside the window's start-up; reads the settings, then the style; opens the
/// window; runs the first screen with the start-up messages (the settings' messages, then the style's, bytes that
/// are not UTF-8 shown as U+FFFD): the loading screen for that file, handed the running read, else the
/// instructions; then nextScreen. Once the window is closed it releases the graphics and then waits for any save
/// still running, so that closing never cuts a file short; false when a save that ended after its screen failed.
/// Failures of the window system or of a screen pass through, and the graphics stay as they are; an audio output
/// that cannot be opened as the graphics start is first shown with showAudioFailure. A read that no screen took over
/// is cancelled and waited for before such a failure passes on, and before the audio box is shown.
[[nodiscard]] bool runScreenLoop(const config::ConfigFilePaths& paths, const std::vector<std::string>& positional,
                                 const ScreenLoopServices& services);
}  // namespace tavren::app
