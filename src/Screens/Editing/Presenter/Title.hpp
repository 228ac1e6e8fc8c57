#pragma once
// The editing window's title: a one-character save gauge, the file's name, the program's name and the
// file's path, composed anew for every frame from that frame's Status.
#include <string>
#include <string_view>

#include "Screens/Editing/Messages.hpp"

namespace tavren::screens::editing::presenter {
/// One character (UTF-8) for the save state: "⚠" failed, "☰" saved, "☷" unsaved, and while saving a trigram
/// that fills as the fraction grows past 0.17, 0.33, 0.5, 0.67 and 0.83 (strictly, in single precision);
/// "☶" up to 0.17 and for a fraction that is not a number.
[[nodiscard]] std::string_view saveGauge(const SaveStatus& status);

/// The part of the path after its last "/": the whole path without one, empty when it ends in "/".
[[nodiscard]] std::string_view fileNameOf(std::string_view path);

/// Gauge, " ", the file's name, " - ", the program's name, " - ", the path as loaded.
[[nodiscard]] std::string composeWindowTitle(std::string_view programName, const Status& status);
}  // namespace tavren::screens::editing::presenter
