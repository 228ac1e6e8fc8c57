#pragma once
// The screen the program shows while it has no file: the instructions picture, until a file is dropped on
// the window or the window is closed.
#include <string>
#include <vector>

#include "GlobalContext/GlobalContext.hpp"
#include "Screens/Shared/Output.hpp"

namespace tavren::screens {
/// Shows each start-up message in a box, then the instructions in the window at its present size; returns
/// FileDropped with the dropped path, or CloseRequested. Main thread only.
[[nodiscard]] shared::Output instructionsScreen(const globalcontext::GlobalContext& context,
                                                const std::vector<std::string>& startupMessages);
}  // namespace tavren::screens
