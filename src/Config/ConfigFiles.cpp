/*
 * Finds the per-user configuration directory and makes sure the settings and style files exist
 * before the program reads them. configDirectory passes the process environment and an account
 * lookup to configDirectoryFor. That function picks a base, appends "tavren" with joinPath and
 * tidies the result with normalizedPath. establishConfigFiles creates that directory first, then
 * settles each file's path (the override, or the default name in the directory). It writes default
 * settings only where fileExistsAt finds no file, and hands the style path to establishStyleFile.
 */
#include "Config/ConfigFiles.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "Config/Settings.hpp"
#include "Config/Style.hpp"
#include "File/File.hpp"

namespace tavren::config {
namespace {
// Looks up the effective user's password entry with the reentrant call; when sysconf reports no
// size (-1), a 16384-byte buffer is used. A failed lookup, no entry or an entry without a
// directory all give nothing.
std::optional<std::string> accountHomeDirectory() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return std::nullopt;
    return std::string(found->pw_dir);
}
}  // namespace

// Walks the components between slashes, keeping all but empty ones and "."; the loop runs until
// start passes the size, so the text after the last slash is seen too. Example: "//a/./b/" keeps
// "a" and "b" after the leading "/", giving "/a/b"; an empty path gives ".".
std::string normalizedPath(std::string_view path) {
    std::string out = !path.empty() && path.front() == '/' ? "/" : "";
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto end = std::min(path.find('/', start), path.size());
        const auto component = path.substr(start, end - start);
        if (!component.empty() && component != ".") {
            if (!out.empty() && out.back() != '/') out += '/';
            out += component;
        }
        start = end + 1;
    }
    return out.empty() ? "." : out;
}

std::string joinPath(std::string_view directory, std::string_view name) {
    std::string out(directory);
    // An empty directory gets no slash, so joining "" and "x" gives "x".
    if (!out.empty() && out.back() != '/') out += '/';
    return out + std::string(name);
}

std::string configDirectoryFor(const char* xdgConfigHome, const char* home,
                               const std::function<std::optional<std::string>()>& accountHome) {
    std::string base;
    // Only an absolute XDG_CONFIG_HOME counts; a relative one falls through to the home directory,
    // e.g. HOME "/home/u" gives "/home/u/.config/tavren".
    if (xdgConfigHome && xdgConfigHome[0] == '/') {
        base = xdgConfigHome;
    } else {
        // An empty HOME is as good as none: the account entry is asked instead.
        std::optional<std::string> homeDirectory = home && home[0] != '\0' ? std::optional<std::string>(home)
                                                                           : accountHome();
        if (!homeDirectory)
            throw ConfigDirectoryError("Could not find the home directory for the configuration directory: "
                                       "HOME is not set and the account entry cannot be read");
        base = joinPath(*homeDirectory, ".config");
    }
    return normalizedPath(joinPath(base, "tavren"));
}

std::string configDirectory() {
    return configDirectoryFor(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), accountHomeDirectory);
}

bool fileExistsAt(const std::filesystem::path& path) {
    try {
        // Any IOError, such as a refused permission, reads as no file, so establishSettingsFile
        // then tries to write the default there.
        const auto status = file::statusOf(path);
        return status && status->type != file::FileStatus::Type::Directory;
    } catch (const file::IOError&) {
        return false;
    }
}

void establishSettingsFile(const std::filesystem::path& path) {
    if (fileExistsAt(path)) return;
    // Written beside the path and renamed into place: a start that fails midway (a full disk, a kill) leaves
    // no truncated file that every later start would refuse.
    replaceSettingsFile(path, defaultSettings);
}

ConfigFilePaths establishConfigFiles(const std::optional<std::filesystem::path>& settingsOverride,
                                     const std::optional<std::filesystem::path>& styleOverride) {
    const std::string directory = configDirectory();
    // The directory is created even when both files are overridden; overrides are used as given,
    // not normalised.
    file::createDirectories(directory);
    const std::filesystem::path settingsPath =
        settingsOverride ? *settingsOverride : std::filesystem::path(joinPath(directory, "settings.yaml"));
    establishSettingsFile(settingsPath);
    const std::filesystem::path stylePath =
        styleOverride ? *styleOverride : std::filesystem::path(joinPath(directory, "style.yaml"));
    establishStyleFile(stylePath);
    return {settingsPath, stylePath};
}
}  // namespace tavren::config
