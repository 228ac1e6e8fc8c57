#pragma once
// What the loading screen does around its chain: a failed load is shown in an error box before the screen
// returns, and the path's textures are released however the screen ends.
#include <functional>
#include <string>
#include <string_view>

#include "Screens/Shared/Output.hpp"
#include "Screens/Shared/View/Dialog.hpp"

namespace tavren::screens::loading {
/// The title of the box that reports a failed load.
inline constexpr std::string_view loadErrorTitle = "Error loading file";
/// "Could not load the file:\n", the failure's path, "\n\n" and its text; bytes that are not UTF-8 show as
/// U+FFFD.
[[nodiscard]] std::string loadErrorMessage(const shared::FileLoadErrored& failure);

/// Runs the chain and returns its output. After FileLoadErrored it first shows the error box and waits
/// until the user closes it. The path's textures are released last, whatever the output, and also when an
/// exception leaves the chain or the box.
[[nodiscard]] shared::Output runAndReport(const std::function<shared::Output()>& runChain,
                                          shared::view::Dialogs& dialogs,
                                          const std::function<void()>& releasePathTextures);
}  // namespace tavren::screens::loading
