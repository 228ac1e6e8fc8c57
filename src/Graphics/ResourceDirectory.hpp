#pragma once
// Where the fonts and images are: the resource directory found from the executable's own location, the
// one way asset paths are joined to it, and the name of every asset file.
#include <array>
#include <string>
#include <string_view>

#include "Graphics/Density.hpp"
#include "Graphics/TextureName.hpp"

namespace tavren::graphics {
/// `b` when it is absolute or `a` is empty; `a` and `b` when `a` ends in "/"; else `a`, "/", `b`.
/// No join ever doubles a "/".
[[nodiscard]] std::string joinPath(std::string_view a, std::string_view b);

/// The resource directory of an executable at the absolute, link-resolved path: "assets" (relative to
/// the working directory) when the file name less its last extension ends in "-exe", a development
/// build; otherwise the executable's directory joined with "../Resources/assets", not normalised.
[[nodiscard]] std::string resourceDirectoryFor(std::string_view executablePath);

/// The running executable's absolute path with links, "." and ".." resolved. Throws file::IOError at
/// the step "resolve" with the system's reason when it cannot be had (the file was removed while running).
[[nodiscard]] std::string executablePath();

/// The resource directory of the running executable, asked afresh at every call.
[[nodiscard]] std::string getResourceDirectory();

/// The path of a file in the directory the running executable was started from (the program's helpers sit
/// beside it, in any build), also once that executable's file has been replaced. Throws
/// std::filesystem::filesystem_error when the kernel does not say where the executable is.
[[nodiscard]] std::string besideExecutable(std::string_view fileName);

/// The two TrueType faces, relative to the resource directory; both densities use them.
inline constexpr std::string_view regularFontFile = "fonts/amble/Amble-Regular.ttf";
inline constexpr std::string_view boldFontFile = "fonts/amble/Amble-Bold.ttf";
/// The window icon, a PNG with no high-density version.
inline constexpr std::string_view windowIconFile = "images/icon.png";

/// One image in its two densities; the high-density file is the low one with "_at2x" before ".png".
struct ImageFile {
    TextureName name;
    std::string_view lowDensityFile;
    std::string_view highDensityFile;
};
/// The file of the image for the density.
[[nodiscard]] constexpr std::string_view imageFileOf(const ImageFile& image, Density density) {
    return density == Density::Low ? image.lowDensityFile : image.highDensityFile;
}
/// The nine images, in the order each density is loaded.
inline constexpr std::array<ImageFile, 9> imageFiles{{
    {TextureKind::EditScreenConfigIcon, "images/icons/config-icon.png", "images/icons/config-icon_at2x.png"},
    {TextureKind::EditScreenRedoIcon, "images/icons/redo-icon.png", "images/icons/redo-icon_at2x.png"},
    {TextureKind::EditScreenSaveIcon, "images/icons/save-icon.png", "images/icons/save-icon_at2x.png"},
    {TextureKind::EditScreenUndoIcon, "images/icons/undo-icon.png", "images/icons/undo-icon_at2x.png"},
    {TextureKind::InstructionsScreen, "images/instructions/instructions.png",
     "images/instructions/instructions_at2x.png"},
    {TextureKind::LoadScreenFileBarGraphic, "images/loading/file-bar.png", "images/loading/file-bar_at2x.png"},
    {TextureKind::LoadScreenClipsBarGraphic, "images/loading/clips-bar.png", "images/loading/clips-bar_at2x.png"},
    {TextureKind::LoadScreenVisualsBarGraphic, "images/loading/visuals-bar.png",
     "images/loading/visuals-bar_at2x.png"},
    {TextureKind::EditScreenResizeBarPattern, "images/resize-bar/resize-bar-pattern.png",
     "images/resize-bar/resize-bar-pattern_at2x.png"},
}};
}  // namespace tavren::graphics
