#pragma once
// The settings record, its defaults, and the settings file's format.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "Config/Yaml.hpp"

namespace tavren::config {
/// The version of the settings format that this program writes.
inline constexpr std::string_view beta = "beta";

/// File keys; all but "file-version" are also the setting names of the command line.
inline constexpr std::string_view audioDriverNameField = "audio-driver";
inline constexpr std::string_view defaultViewSpanInSField = "default-view-span-in-seconds";
inline constexpr std::string_view fileVersionField = "file-version";
inline constexpr std::string_view maxIntraclipSilenceInMsField = "max-intraclip-silence-in-ms";
inline constexpr std::string_view playbackBufferSampleCountField = "playback-buffer-sample-count";
inline constexpr std::string_view thresholdIndBDownField = "threshold-in-dB-down";

/// The values a user configures. The record checks nothing; validation establishes the ranges.
struct Settings {
    /// The SDL audio driver to ask for; absent: SDL's own choice.
    std::optional<std::string> audioDriverName;
    /// Seconds shown by the detail waveform when a file opens; absent: the whole recording.
    std::optional<std::int64_t> defaultViewSpanInS = 20;
    /// Version of the settings file's format.
    std::string fileVersion = std::string(beta);
    /// Longest run of silence, in milliseconds, that may lie inside a clip.
    std::int64_t maxIntraclipSilenceInMs = 50;
    /// Length of the audio device's buffer, in samples.
    std::int64_t playbackBufferSampleCount = 1024;
    /// Silence threshold in dB relative to full scale: samples at or below it are silent.
    float thresholdIndBDown = -60.0F;

    /// Field by field; two not-a-number thresholds are equal.
    friend bool operator==(const Settings& a, const Settings& b);
};
/// The defaults: no driver, 20 s, "beta", 50 ms, 1024 samples, -60.0 dB.
inline const Settings defaultSettings{};

/// Readable form for test failures.
std::ostream& operator<<(std::ostream& out, const Settings& settings);

/// The settings as a document: a mapping of the six keys in field order; an absent optional value
/// is null, a not-a-number threshold null, infinite thresholds the texts "+inf" and "-inf".
[[nodiscard]] Value encodeSettings(const Settings& settings);
/// The settings file's text: six "key: value" lines.
[[nodiscard]] std::string settingsFileText(const Settings& settings);

/// Decodes the six keys in field order; the first failure is the error (naming the key, or the
/// top level). Checks no range: that is validation's business. Never throws DecodeError.
[[nodiscard]] std::variant<Settings, DecodeError> decodeSettings(const Value& document);

/// Creates the path's directory part, then writes the settings to a new file that takes the path's
/// place only once it is complete (see replaceTextFile): a failed write leaves the old file intact, or
/// no file where there was none. Failures propagate (FileError, std::filesystem::filesystem_error, YamlError).
void replaceSettingsFile(const std::filesystem::path& path, const Settings& settings);
}  // namespace tavren::config
