// The committed asset files against what the screens rely on, and against a fresh run of their generator.
#include "asset-generator/AssetImages.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Audio/AudioFileFixtures.hpp"

namespace tavren::tools::assetgenerator::assetGeneratorTest {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

const fs::path committed = TAVREN_ASSET_DIRECTORY;

/// The decoded pixels of a PNG file as RGBA bytes; an empty image (and a test failure) when it cannot be read.
Image loadPixels(const fs::path& file) {
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> loaded(IMG_Load(file.c_str()), &SDL_FreeSurface);
    if (!loaded) {
        ADD_FAILURE() << "cannot read " << file << ": " << SDL_GetError();
        return {};
    }
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rgba(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), &SDL_FreeSurface);
    if (!rgba) throw std::runtime_error(SDL_GetError());
    Image image{rgba->w, rgba->h, {}};
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        image.rgba.insert(image.rgba.end(), row, row + rgba->w * 4);
    }
    return image;
}

/// The pixels of the columns [left, left + width) of an image.
std::vector<std::uint8_t> columns(const Image& image, int left, int width) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < image.height; ++y) {
        const auto row = image.rgba.begin() + (static_cast<std::ptrdiff_t>(y) * image.width + left) * 4;
        out.insert(out.end(), row, row + width * 4);
    }
    return out;
}

/// Red, green, blue and alpha of one pixel.
std::vector<int> pixelAt(const Image& image, int x, int y) {
    const auto at = image.rgba.begin() + (static_cast<std::ptrdiff_t>(y) * image.width + x) * 4;
    return std::vector<int>(at, at + 4);
}

enum class Use { buttonStrip, progressFill, instructions, resizeTile };

struct PictureFiles {
    const char* normal;
    const char* high;
    Use use;
};

// The nine pictures in the order the program loads them, each with its high-density twin.
const PictureFiles pictures[] = {
    {"images/icons/config-icon.png", "images/icons/config-icon_at2x.png", Use::buttonStrip},
    {"images/icons/redo-icon.png", "images/icons/redo-icon_at2x.png", Use::buttonStrip},
    {"images/icons/save-icon.png", "images/icons/save-icon_at2x.png", Use::buttonStrip},
    {"images/icons/undo-icon.png", "images/icons/undo-icon_at2x.png", Use::buttonStrip},
    {"images/instructions/instructions.png", "images/instructions/instructions_at2x.png", Use::instructions},
    {"images/loading/file-bar.png", "images/loading/file-bar_at2x.png", Use::progressFill},
    {"images/loading/clips-bar.png", "images/loading/clips-bar_at2x.png", Use::progressFill},
    {"images/loading/visuals-bar.png", "images/loading/visuals-bar_at2x.png", Use::progressFill},
    {"images/resize-bar/resize-bar-pattern.png", "images/resize-bar/resize-bar-pattern_at2x.png", Use::resizeTile},
};

TEST(AssetGenerator, CommittedPicturesFitHowTheScreensDrawThem) {
    const Image icon = loadPixels(committed / "images/icon.png");
    EXPECT_GT(icon.width, 0);
    EXPECT_GT(icon.height, 0);

    const Image fileBar = loadPixels(committed / "images/loading/file-bar.png");
    std::vector<std::vector<int>> barMiddles;
    for (const PictureFiles& picture : pictures) {
        SCOPED_TRACE(picture.normal);
        const Image normal = loadPixels(committed / picture.normal);
        const Image high = loadPixels(committed / picture.high);
        if (normal.rgba.empty() || high.rgba.empty()) continue;
        // Layout measures the normal picture and high-density drawing doubles it: the twin must match exactly.
        EXPECT_EQ(high.width, 2 * normal.width);
        EXPECT_EQ(high.height, 2 * normal.height);
        switch (picture.use) {
        case Use::buttonStrip: {
            // Four equal frames (disabled, enabled, hovered, pressed), each look distinct from the others.
            ASSERT_EQ(normal.width % 4, 0);
            for (const Image* image : {&normal, &high}) {
                const int frame = image->width / 4;
                for (int a = 0; a < 4; ++a) {
                    for (int b = a + 1; b < 4; ++b) {
                        EXPECT_TRUE(columns(*image, a * frame, frame) != columns(*image, b * frame, frame))
                            << "frames " << a << " and " << b << " look the same, " << image->width << " wide";
                    }
                }
            }
            break;
        }
        case Use::progressFill:
            // All three bars are laid out from the file bar's size.
            EXPECT_EQ(normal.width, fileBar.width);
            EXPECT_EQ(normal.height, fileBar.height);
            barMiddles.push_back(pixelAt(normal, normal.width / 2, normal.height / 2));
            break;
        case Use::instructions:
            // Drawn whole at its normal size in a window of at least 400 x 300, over the background colour.
            EXPECT_LE(normal.width, 400);
            EXPECT_LE(normal.height, 300);
            EXPECT_EQ(pixelAt(normal, 0, 0)[3], 0);
            EXPECT_EQ(pixelAt(high, high.width - 1, high.height - 1)[3], 0);
            break;
        case Use::resizeTile:
            // Tiled over the bar's fill, which must show through.
            EXPECT_GT(normal.width, 0);
            EXPECT_LE(normal.height, 10) << "taller than the default bar: only its top would show";
            for (const Image* image : {&normal, &high}) {
                bool seeThrough = false;
                for (std::size_t i = 3; i < image->rgba.size(); i += 4) seeThrough = seeThrough || image->rgba[i] < 255;
                EXPECT_TRUE(seeThrough);
            }
            break;
        }
    }
    ASSERT_EQ(barMiddles.size(), 3u);
    // Each stage has its own colour.
    EXPECT_NE(barMiddles[0], barMiddles[1]);
    EXPECT_NE(barMiddles[0], barMiddles[2]);
    EXPECT_NE(barMiddles[1], barMiddles[2]);
}

TEST(AssetGenerator, FontsOpenAtTheirPointSizesWithDigitsOfOneWidth) {
    ASSERT_EQ(TTF_Init(), 0) << SDL_GetError();
    struct Face {
        const char* file;
        std::vector<int> points;
    };
    const Face faces[] = {{"fonts/amble/Amble-Regular.ttf", {10, 14, 20, 28}},
                          {"fonts/amble/Amble-Bold.ttf", {12, 24}}};
    for (const Face& face : faces) {
        for (const int points : face.points) {
            SCOPED_TRACE(std::string(face.file) + " at " + std::to_string(points) + " pt");
            std::unique_ptr<TTF_Font, decltype(&TTF_CloseFont)> font(
                TTF_OpenFont((committed / face.file).c_str(), points), &TTF_CloseFont);
            ASSERT_TRUE(font) << SDL_GetError();
            // Status-bar numbers and axis labels change in place; digits of one width keep them steady.
            std::set<int> advances;
            for (char digit = '0'; digit <= '9'; ++digit) {
                int advance = 0;
                ASSERT_EQ(TTF_GlyphMetrics(font.get(), static_cast<Uint16>(digit), nullptr, nullptr, nullptr, nullptr,
                                           &advance),
                          0);
                advances.insert(advance);
            }
            EXPECT_EQ(advances.size(), 1u);
        }
    }
    TTF_Quit();
}

TEST(AssetGenerator, RegeneratingReproducesTheCommittedPictures) {
    const std::vector<AssetImage> images = drawAssetImages(committed / "fonts/amble");
    const TempDir first;
    const TempDir second;
    writeAssetImages(images, first.path());
    writeAssetImages(drawAssetImages(committed / "fonts/amble"), second.path());

    // Exactly the committed files, no more: a picture the generator no longer draws is stale.
    std::set<std::string> drawn;
    for (const AssetImage& image : images) drawn.insert(image.path);
    std::set<std::string> onDisk;
    for (const auto& entry : fs::recursive_directory_iterator(committed / "images")) {
        if (entry.is_regular_file()) onDisk.insert(fs::relative(entry.path(), committed).generic_string());
    }
    EXPECT_EQ(drawn, onDisk);
    EXPECT_EQ(drawn.size(), 19u);

    for (const std::string& path : drawn) {
        SCOPED_TRACE(path);
        // Two runs write the same bytes; against the committed file only the pixels count, since another
        // version of the PNG or compression library may encode the same pixels differently.
        EXPECT_EQ(testing::readBytes(first.file(path)), testing::readBytes(second.file(path)));
        const Image fresh = loadPixels(first.path() / path);
        const Image stored = loadPixels(committed / path);
        EXPECT_EQ(fresh.width, stored.width);
        EXPECT_EQ(fresh.height, stored.height);
        EXPECT_TRUE(fresh.rgba == stored.rgba) << "the committed picture differs from the generator's drawing: "
                                                  "redraw with scripts/generate-assets.sh and commit the result";
    }
}

}  // namespace
}  // namespace tavren::tools::assetgenerator::assetGeneratorTest
