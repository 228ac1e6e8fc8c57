#pragma once
// The screen that loads one WAVE file: its path, the running stage and three progress bars while the file
// is read, segmented and turned into its waveform representation; a failure is shown in a box.
#include <string>
#include <vector>

#include "GlobalContext/GlobalContext.hpp"
#include "Screens/Shared/Output.hpp"

namespace tavren::screens {
/// Renders the path's textures, shows each start-up message in a box, then loads the file at the path
/// while the window shows the progress. Returns FileLoaded; FileLoadErrored after the user closed the
/// box that shows it; or, with the load cancelled and waited for, CloseRequested or FileDropped. The
/// path's textures are released in every case. Main thread only.
[[nodiscard]] shared::Output loadingScreen(const globalcontext::GlobalContext& context,
                                           const std::vector<std::string>& startupMessages, const std::string& path);
}  // namespace tavren::screens
