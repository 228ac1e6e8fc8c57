#pragma once
// Reading the settings file into the settings in force, with a message for each problem.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Config/Settings.hpp"

namespace tavren::config {
/// The file versions this program understands.
inline const std::array<std::string, 1> validFileVersionStrings{std::string(beta)};
/// The message for a file version not in validFileVersionStrings.
inline constexpr std::string_view fileVersionErrorMessage =
    "Unknown or unsupported file version, some settings may not take effect";

/// Why a value was refused: one sentence for the user.
struct Rejection {
    std::string text;
    friend bool operator==(const Rejection&, const Rejection&) = default;
};
/// A field's value as accepted, or why it was refused.
template <typename T>
using Validation = std::variant<T, Rejection>;

/// Absent, or more than 0.
[[nodiscard]] Validation<std::optional<std::int64_t>> validateDefaultViewSpanInS(std::optional<std::int64_t> value);
/// 0 or more.
[[nodiscard]] Validation<std::int64_t> validateMaxIntraclipSilenceInMs(std::int64_t value);
/// More than 0 and a power of two.
[[nodiscard]] Validation<std::int64_t> validatePlaybackBufferSampleCount(std::int64_t value);
/// Strictly below 0 (negative infinity included; not-a-number refused).
[[nodiscard]] Validation<float> validateThresholdIndBDown(float value);
/// n > 0 and n has a single bit set.
[[nodiscard]] bool isPowerOf2(std::int64_t n);

/// The accepted value, or the default when it was refused.
template <typename T>
[[nodiscard]] T defaultIfInvalid(const T& fallback, const Validation<T>& validation) {
    if (const T* accepted = std::get_if<T>(&validation)) return *accepted;
    return fallback;
}
/// Nothing for an accepted value; else the rejection, "\n\nUsing default value of ", the default's
/// text form ("Just 20", "50", "-60.0") and " instead.".
[[nodiscard]] std::vector<std::string> logErrorAndDefaultMessage(const Validation<std::optional<std::int64_t>>& v,
                                                                 std::optional<std::int64_t> fallback);
[[nodiscard]] std::vector<std::string> logErrorAndDefaultMessage(const Validation<std::int64_t>& v,
                                                                 std::int64_t fallback);
[[nodiscard]] std::vector<std::string> logErrorAndDefaultMessage(const Validation<float>& v, float fallback);

/// The settings in force and the messages for the user, in order.
struct SettingsRead {
    Settings settings;
    std::vector<std::string> messages;
};
/// Reads the file once and never writes it; never throws. A file that cannot be read or decoded (a
/// pipe, a device or a file too large included, see readTextFile) gives defaultSettings and one "Error
/// reading settings file:" message; otherwise each refused field takes its default with a message,
/// after the version message.
[[nodiscard]] SettingsRead readSettingsFile(const std::filesystem::path& path) noexcept;
/// The same, for bytes already read.
[[nodiscard]] SettingsRead readSettingsText(std::string_view bytes) noexcept;
}  // namespace tavren::config
