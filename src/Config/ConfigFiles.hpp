#pragma once
// The per-user configuration directory and the files that must exist in it at every start.
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Config/Settings.hpp"
#include "Config/Style.hpp"

namespace tavren::config {
/// The configuration in force for a run: the settings and the style, as read at start-up.
struct Config {
    Settings settings;
    Style style;
};
[[nodiscard]] inline const Settings& settingsOf(const Config& c) { return c.settings; }
[[nodiscard]] inline const Style& styleOf(const Config& c) { return c.style; }

/// The configuration files in force.
struct ConfigFilePaths {
    /// The settings file: the override as typed, else "settings.yaml" in the configuration directory.
    std::filesystem::path settingsFilePath;
    /// The style file: the override as typed, else "style.yaml" in the configuration directory.
    std::filesystem::path styleFilePath;
    friend bool operator==(const ConfigFilePaths&, const ConfigFilePaths&) = default;
};

/// No home directory could be found for the configuration directory.
class ConfigDirectoryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The path with runs of "/" collapsed and "." components removed; ".." components stay.
[[nodiscard]] std::string normalizedPath(std::string_view path);
/// The directory and the name with one "/" between them (none added when the directory ends in "/").
[[nodiscard]] std::string joinPath(std::string_view directory, std::string_view name);
/// The configuration directory for these environment values (null: unset): XDG_CONFIG_HOME when
/// it is absolute, else ".config" in the home directory (HOME when set and not empty, else
/// `accountHome`, the effective user's account entry), joined with "tavren" and normalised.
/// Throws ConfigDirectoryError when no home directory is found.
[[nodiscard]] std::string configDirectoryFor(const char* xdgConfigHome, const char* home,
                                             const std::function<std::optional<std::string>()>& accountHome);
/// The configuration directory for this process's environment and account.
[[nodiscard]] std::string configDirectory();

/// Whether a file exists at the path: it exists with symbolic links followed and is not a
/// directory. Any error while looking counts as no file.
[[nodiscard]] bool fileExistsAt(const std::filesystem::path& path);
/// Writes the default settings to the path unless a file exists there; never reads an existing file.
/// The file appears whole or not at all. Failures to create the directory or write the file propagate.
void establishSettingsFile(const std::filesystem::path& path);
/// Creates the configuration directory and whichever default file is missing, and returns the
/// paths in force. Failures propagate (the program then ends with status 1).
[[nodiscard]] ConfigFilePaths establishConfigFiles(const std::optional<std::filesystem::path>& settingsOverride,
                                                   const std::optional<std::filesystem::path>& styleOverride);
}  // namespace tavren::config
