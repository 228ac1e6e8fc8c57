#pragma once
// Reading and writing the configuration files as whole UTF-8 texts.
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tavren::config {
/// A configuration file that cannot be read or written; what() names the path and the reason.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The largest configuration file read, in bytes: far beyond any real settings or style file.
inline constexpr std::size_t maxConfigFileSize = std::size_t{4} << 20;

/// The whole file's bytes. Only a regular file (links followed) of at most maxConfigFileSize bytes is
/// read; opening never waits. Throws FileError (a missing file, a directory, a pipe or device, a file
/// too large, no permission).
[[nodiscard]] std::string readTextFile(const std::filesystem::path& path);
/// Creates the path's directory part with every missing parent, writes the bytes to a new
/// temporary file beside the target, flushes it to disk and renames it over the target, so the
/// old file stays whole until the new one is complete. A symbolic link is kept: its target is
/// replaced. Throws FileError or std::filesystem::filesystem_error (the directory); the temporary file is removed.
void replaceTextFile(const std::filesystem::path& path, std::string_view bytes);
}  // namespace tavren::config
