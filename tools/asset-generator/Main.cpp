// tavren-asset-generator: redraws every picture of the program's resource directory.
// Usage: tavren-asset-generator RESOURCE-DIRECTORY  (writes RESOURCE-DIRECTORY/images/...; the text is set in
// the fonts shipped in the repository's assets/fonts/amble). The same build always writes the same bytes.
#include <exception>
#include <filesystem>
#include <iostream>

#include "asset-generator/AssetImages.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tavren-asset-generator RESOURCE-DIRECTORY\n";
        return 2;
    }
    try {
        using namespace tavren::tools::assetgenerator;
        writeAssetImages(drawAssetImages(std::filesystem::path(TAVREN_ASSET_DIRECTORY) / "fonts/amble"), argv[1]);
    } catch (const std::exception& failure) {
        std::cerr << "tavren-asset-generator: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}
