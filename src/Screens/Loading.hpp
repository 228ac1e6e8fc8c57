#pragma once
// The screen that loads one WAVE file: its path, the running stage and three progress bars while the file
// is read, segmented and turned into its waveform representation; a failure is shown in a box.
#include <string>
#include <vector>

#include "Control/Concurrent/Operation.hpp"
#include "GlobalContext/GlobalContext.hpp"
#include "Screens/Loading/Model.hpp"
#include "Screens/Shared/Output.hpp"

namespace tavren::screens {
/// Starts reading the file at the path with the program's loader, as the loading screen would, for the first
/// loading screen to take over. When no thread can be made for it, nothing is started: that screen starts the read.
[[nodiscard]] loading::StartedRead<control::concurrent::IOOperation> startEarlyRead(const std::string& path);

/// Renders the path's textures, shows each start-up message in a box, then loads the file at the path
/// while the window shows the progress, carrying on with the read started ahead when it is given one for the path
/// (else starting it). Returns FileLoaded; FileLoadErrored after the user closed the
/// box that shows it; or, with the load cancelled and waited for, CloseRequested or FileDropped. The
/// path's textures are released in every case, and a read that was given and not yet taken over is cancelled and
/// waited for when the screen ends by an exception. Main thread only.
[[nodiscard]] shared::Output loadingScreen(const globalcontext::GlobalContext& context,
                                           const std::vector<std::string>& startupMessages, const std::string& path,
                                           loading::StartedRead<control::concurrent::IOOperation> startedRead = {});
}  // namespace tavren::screens
