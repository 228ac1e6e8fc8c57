#pragma once
// The command-line commands that list, read and change settings: config list, get and set.
// Every problem they find is a line on `out`; only a failed write throws.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "Config/Settings.hpp"

namespace tavren::config {
/// A setting's new settings, or the one message saying why the value was refused.
using SetResult = std::variant<Settings, std::string>;
/// Applies a value text to one setting.
using Setter = std::function<SetResult(std::string_view value)>;

/// The five setting names (all but "file-version"), one per line, in ascending order.
void listSettings(std::ostream& out);
/// Prints the setting's value text from the file; or the file's messages; or "Could not find
/// setting named NAME".
void getSetting(std::string_view name, const std::filesystem::path& settingsFilePath, std::ostream& out);
/// Checks the value, rewrites the whole file with it, then prints "Set 'NAME' to 'VALUE'.".
/// A file with messages, an unknown name or a refused value prints why and writes nothing.
/// A failed write throws, leaving the old file intact and printing nothing.
void setSetting(std::string_view name, std::string_view value, const std::filesystem::path& settingsFilePath,
                std::ostream& out);

/// Each name's value text: "Nothing" or "Just ..." for optional values, decimal integers, and the
/// threshold as showFloat gives it.
[[nodiscard]] std::map<std::string, std::string> cmdGettables(const Settings& settings);
/// Each name's setter, starting from these settings.
[[nodiscard]] std::map<std::string, Setter> cmdSettables(const Settings& settings);

// The value parsers: the whole text must be one number, optionally in blanks and balanced
// parentheses, with one optional leading "-". Integers: decimal digits, "0x"/"0X" and hexadecimal
// digits, or "0o"/"0O" and octal digits, within the signed 64-bit range. The threshold also takes
// a fraction and an exponent, "Infinity" and "NaN", rounded once to the nearest 32-bit float.

/// The empty text is absent; else an integer. Error "Unable to parse 'default-view-span-in-seconds' value".
[[nodiscard]] std::variant<std::optional<std::int64_t>, std::string> parseDefaultViewSpanInS(std::string_view text);
[[nodiscard]] std::variant<std::int64_t, std::string> parseMaxIntraclipSilenceInMs(std::string_view text);
[[nodiscard]] std::variant<std::int64_t, std::string> parsePlaybackBufferSampleCount(std::string_view text);
[[nodiscard]] std::variant<float, std::string> parseThresholdIndBDown(std::string_view text);
}  // namespace tavren::config
