#pragma once
// The pictures of the program's resource directory: what each one shows, drawn for both densities, and
// their PNG files.
#include <filesystem>
#include <string>
#include <vector>

#include "asset-generator/Painting.hpp"

namespace tavren::tools::assetgenerator {

/// One picture file: its path relative to the resource directory ("images/icon.png") and its pixels.
struct AssetImage {
    std::string path;
    Image image;
};

/// Every picture the program reads, drawn anew, in a fixed order: the window icon, then each of the nine
/// pictures at normal density followed by its "_at2x" twin at twice the size. Text is set in
/// "Amble-Regular.ttf" and "Amble-Bold.ttf" from `fontDirectory`. Throws std::runtime_error naming the
/// failed SDL call when a font cannot be opened or text cannot be rendered.
[[nodiscard]] std::vector<AssetImage> drawAssetImages(const std::filesystem::path& fontDirectory);

/// Writes each image as an 8-bit RGBA PNG file under `resourceDirectory`, making folders as needed. Throws
/// std::runtime_error naming the failed SDL call when a file cannot be written.
void writeAssetImages(const std::vector<AssetImage>& images, const std::filesystem::path& resourceDirectory);

}  // namespace tavren::tools::assetgenerator
