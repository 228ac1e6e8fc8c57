#pragma once
// What the editing screen tells the user when a save fails: one alert box per failed save, saying first whether the
// file on disk was left as it was or may be damaged (and where the recording from before is then), and then what
// failed, with the path and the system's reason.
#include <string_view>

#include "Audio/SaveFailure.hpp"
#include "Screens/Shared/Messages.hpp"

namespace tavren::screens::editing::presenter {
/// The title of every box of a failed save.
inline constexpr std::string_view saveFailedTitle = "Save failed!";

/// The box for a failed save: what became of the file, a blank line, then what failed. Bytes that are not UTF-8
/// (in a path) are shown as U+FFFD.
[[nodiscard]] shared::Alert saveFailedAlert(const audio::SaveFailure& failure);
}  // namespace tavren::screens::editing::presenter
