#pragma once
// The graphical program as it runs for the user: the screen loop over the real window, screens, message
// boxes and file loader.
#include <string>
#include <vector>

#include "App/ScreenLoop.hpp"
#include "Config/ConfigFiles.hpp"

namespace tavren::app {
/// The screens and services of the running program.
[[nodiscard]] ScreenLoopServices programServices();
/// Runs the graphical program (runScreenLoop with programServices); returns once the window was closed,
/// the graphics released and every running save finished: false when a save that ended after its screen failed
/// (told on standard error). Main thread only.
[[nodiscard]] bool mainLoop(const config::ConfigFilePaths& paths, const std::vector<std::string>& positional);
}  // namespace tavren::app
