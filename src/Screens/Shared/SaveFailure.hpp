#pragma once
// What the screens tell the user when a save fails: one alert box per failed save, saying first what became of the
// file on disk (left as it was, no longer at its path, or maybe damaged, and where the recording from before is then),
// and then what failed, with the path and the system's reason. The editing screen tells its own saves; a save whose
// screen has ended is told by whichever screen is up when it fails.
#include <functional>
#include <string_view>

#include "Audio/SaveFailure.hpp"
#include "Control/Saves.hpp"
#include "Screens/Shared/Messages.hpp"

namespace tavren::screens::shared {
/// The title of every box of a failed save.
inline constexpr std::string_view saveFailedTitle = "Save failed!";

/// The box for a failed save: what became of the file, a blank line, then what failed. Bytes that are not UTF-8
/// (in a path) are shown as U+FFFD.
[[nodiscard]] Alert saveFailedAlert(const audio::SaveFailure& failure);

/// Shows with `show` the box of each failed save whose screen has ended (Saves::sweepEndedOrphans), in the order the
/// saves were asked for; each leaves the list once its box has been shown. A box that cannot be shown (`show` throws) leaves its save listed.
void tellFailedOrphans(control::Saves& saves, const std::function<void(const Alert&)>& show);
}  // namespace tavren::screens::shared
