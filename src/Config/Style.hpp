#pragma once
// The style in force: where it comes from at start-up and how screens reach it.
#include <concepts>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Config/Style/Canonical.hpp"

namespace tavren::config {
using style::defaultStyle;
using style::Style;

/// A context that carries the style in force: `getStyle(context)` yields it, and
/// `updateStyle(style, context)` gives the same context carrying another style.
template <class Context>
concept HasStyle = requires(const Context& context, const Style& style) {
    { getStyle(context) } -> std::convertible_to<const Style&>;
    { updateStyle(style, context) } -> std::same_as<Context>;
};

/// Reads style.yaml into the style to use. Never throws: when the file cannot be read, parsed or
/// decoded, gives the default style and one message "Error reading style file:\n\n", what went
/// wrong, "\n\nUsing default style instead".
[[nodiscard]] std::pair<Style, std::vector<std::string>> readStyleFile(const std::filesystem::path& path) noexcept;

/// Writes style.yaml with every default when no file is there (a directory does not count as
/// one); an existing file is never touched. The file is written beside the target first and
/// renamed into place. Throws std::filesystem::filesystem_error when the directory cannot be
/// made, FileError "could not open file for write: PATH" when the file cannot be written.
void establishStyleFile(const std::filesystem::path& path);

/// The bytes a missing style.yaml is written with.
[[nodiscard]] std::string defaultStyleFileText();
}  // namespace tavren::config
