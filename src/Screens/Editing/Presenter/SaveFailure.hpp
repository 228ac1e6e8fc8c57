#pragma once
// What the editing screen tells the user when a save fails: one alert box per failed save, saying first whether the
// file on disk was left as it was or may be damaged (and where the recording from before is then), and then what
// failed, with the path and the system's reason.
#include <exception>
#include <string>
#include <string_view>

#include "Screens/Shared/Messages.hpp"

namespace tavren::screens::editing::presenter {
/// The title of every box of a failed save.
inline constexpr std::string_view saveFailedTitle = "Save failed!";

/// The box for the failure that ended a save of the file at `filePath`. A failure that left the file damaged
/// (the backup could not be put back, or there was no file to back up) says so; every other failure, of any type,
/// left the file as it was. Bytes that are not UTF-8 (in a path) are shown as U+FFFD.
[[nodiscard]] shared::Alert saveFailedAlert(const std::exception_ptr& failure, const std::string& filePath);
}  // namespace tavren::screens::editing::presenter
