#pragma once
// The editing screen from a loaded file to the output with which the user leaves it: the shared view asks
// the editing presenter, which asks the editing model, all on the calling thread. The presenter is laid out
// on the view's first message and the model (with its playback device) set up on the presenter's first
// request, so the device opens only after the view has initialised the audio driver.
#include <functional>
#include <string>
#include <vector>

#include "GlobalContext/GlobalContext.hpp"
#include "Screens/Shared/Messages.hpp"
#include "Screens/Shared/Output.hpp"
#include "Screens/Shared/View/View.hpp"

namespace tavren::screens {
/// Runs a screen's chain from its view until a stage ends it: the program's is the SDL view's run; a
/// benchmark's may watch the frames.
using RunView = std::function<shared::Output(const std::vector<std::string>& startupMessages,
                                             shared::view::PresenterStage& presenter)>;

/// Shows each start-up message in a box, then edits the loaded file until the model's Stop: returns a dropped
/// file's FileDropped or CloseRequested. The window's size is read once, at the start. A save still running
/// goes on; the program waits for it at exit. Main thread only.
[[nodiscard]] shared::Output editingScreen(const globalcontext::GlobalContext& context,
                                           const std::vector<std::string>& startupMessages,
                                           const shared::FileLoaded& loaded);
/// The same through the given view. Named apart, so that the screen itself keeps the signature of the other
/// screens (the context, the start-up messages, what the screen starts from).
[[nodiscard]] shared::Output editingScreenThrough(const globalcontext::GlobalContext& context,
                                                  const std::vector<std::string>& startupMessages,
                                                  const shared::FileLoaded& loaded, const RunView& runView);
}  // namespace tavren::screens
