#include "Graphics/ResourceDirectory.hpp"

#include <filesystem>

#include "File/File.hpp"

namespace tavren::graphics {
std::string joinPath(std::string_view a, std::string_view b) {
    if (b.starts_with('/') || a.empty()) return std::string(b);
    if (a.ends_with('/')) return std::string(a) + std::string(b);
    return std::string(a) + "/" + std::string(b);
}

namespace {
// The directory of a file without the "/" before the file name; "/" itself for a file in the root, "" for a
// bare name.
std::string_view directoryOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    return path.substr(0, slash == 0 ? 1 : slash);
}
}  // namespace

std::string resourceDirectoryFor(std::string_view executablePath) {
    const std::size_t slash = executablePath.rfind('/');
    const std::string_view fileName =
        slash == std::string_view::npos ? executablePath : executablePath.substr(slash + 1);
    const std::string_view stem = fileName.substr(0, fileName.rfind('.'));  // npos keeps the whole name
    if (stem.ends_with("-exe")) return "assets";
    return joinPath(directoryOf(executablePath), joinPath("../Resources", "assets"));
}

std::string executablePath() { return file::resolvedPathOf("/proc/self/exe"); }

std::string getResourceDirectory() { return resourceDirectoryFor(executablePath()); }

std::string besideExecutable(std::string_view fileName) {
    // The kernel's own link, not the resolved file: once the program's file has been replaced while it runs (a
    // rebuild, an upgrade) the link names it with " (deleted)" after it and resolves to nothing, but its directory
    // still holds the helpers.
    return joinPath(directoryOf(std::filesystem::read_symlink("/proc/self/exe").string()), fileName);
}
}  // namespace tavren::graphics
