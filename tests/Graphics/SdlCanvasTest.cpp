#include "Graphics/SdlCanvas.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Graphics/Draw.hpp"
#include "SdlSupport/SdlFixtures.hpp"

namespace tavren::testing {
namespace {
using namespace tavren::graphics;
using primitive::Color;

constexpr Color background{0, 0, 0, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
    yellow{255, 255, 0, 255}, white{255, 255, 255, 255}, grey{50, 50, 50, 255}, cyan{0, 255, 255, 255};

/// A texture of the size in one colour, its leftmost column in another.
SDL_Texture* texture(SDL_Renderer* renderer, int width, int height, Color fill, Color leftColumn) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, fill.red, fill.green, fill.blue, fill.alpha));
    const SDL_Rect column{0, 0, 1, height};
    SDL_FillRect(surface, &column,
                 SDL_MapRGBA(surface->format, leftColumn.red, leftColumn.green, leftColumn.blue, leftColumn.alpha));
    SDL_Texture* made = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    return made;
}

const TextureName pattern = TextureKind::EditScreenResizeBarPattern, icon = TextureKind::EditScreenUndoIcon;

/// A canvas over a software renderer with two textures per density: a 4x2 pattern (white left column on
/// grey; 8x4 with a cyan column at high density) and an 8x2 yellow icon (16x4 at high density).
class SdlCanvas : public ::testing::Test {
protected:
    SdlCanvas() {
        context.renderer = target.renderer();
        context.highDPIFlag = std::make_shared<bool>(false);
        context.assets.lowDPITextures = {{pattern, texture(target.renderer(), 4, 2, grey, white)},
                                         {icon, texture(target.renderer(), 8, 2, yellow, yellow)}};
        context.assets.highDPITextures = {{pattern, texture(target.renderer(), 8, 4, grey, cyan)},
                                          {icon, texture(target.renderer(), 16, 4, yellow, yellow)}};
        canvas.setDrawColor(background);
        canvas.clear();
    }

    void expectPixels(const std::vector<std::pair<Coordinates, Color>>& expected) const {
        for (const auto& [at, colour] : expected)
            EXPECT_EQ(target.pixel(static_cast<int>(at.x), static_cast<int>(at.y)), colour) << "at " << at;
    }

    SdlLibraries libraries;
    SoftwareTarget target{32, 16};
    GraphicsContext context;
    graphics::SdlCanvas canvas{context};
};

TEST_F(SdlCanvas, DrawsEachFormInItsColour) {
    draw(canvas, red, Rectangle{{1, 1}, {3, 2}});
    draw(canvas, green, Line{{0, 10}, {5, 10}});
    const std::vector<Coordinates> trace = {{10, 0}, {10, 4}, {14, 4}};
    draw(canvas, blue, std::span<const Coordinates>(trace));
    draw(canvas, Positioned<TextureName>{{20, 0}, icon});
    draw(canvas, Positioned<Portion>{{20, 8}, Portion{{{0, 0}, {1, 2}}, pattern}});
    expectPixels({
        {{1, 1}, red}, {{3, 2}, red}, {{4, 1}, background}, {{1, 3}, background},
        {{0, 10}, green}, {{5, 10}, green}, {{6, 10}, background},
        {{10, 2}, blue}, {{12, 4}, blue}, {{11, 2}, background},
        {{20, 0}, yellow}, {{27, 1}, yellow}, {{28, 0}, background}, {{20, 2}, background},
        {{20, 8}, white}, {{20, 9}, white}, {{21, 8}, background},
    });
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRenderDrawColor(target.renderer(), &r, &g, &b, &a);
    EXPECT_EQ((Color{r, g, b, a}), blue) << "copies leave the draw colour of the last coloured draw";
}

TEST_F(SdlCanvas, HandsOnTheLow32BitsOfEveryCoordinate) {
    const std::int64_t wrap = std::int64_t{1} << 32;
    draw(canvas, red, Rectangle{{wrap + 5, 0}, {wrap + 2, 1}});
    draw(canvas, green, Line{{wrap, 3}, {wrap + 1, 3}});
    expectPixels({{{4, 0}, background}, {{5, 0}, red}, {{6, 0}, red}, {{7, 0}, background},
                  {{0, 3}, green}, {{1, 3}, green}, {{2, 3}, background}});
}

TEST_F(SdlCanvas, AnEmptyPolylineIsNoError) {
    EXPECT_NO_THROW(canvas.drawLines({})) << "SDL refuses a null array even for no points";
    EXPECT_NO_THROW(draw(canvas, red, std::span<const Coordinates>()));
}

TEST_F(SdlCanvas, TilesThePatternFromTheRectanglesCornerCuttingTheFarEdges) {
    tilePattern(canvas, pattern, {{3, 5}, {9, 3}});
    // Columns start at 3, 7 and 11 (one pixel wide); rows at 5 and 7 (one pixel high).
    for (const int y : {5, 6, 7}) {
        SCOPED_TRACE(y);
        expectPixels({{{2, y}, background}, {{3, y}, white}, {{4, y}, grey}, {{6, y}, grey}, {{7, y}, white},
                      {{10, y}, grey}, {{11, y}, white}, {{12, y}, background}});
    }
    expectPixels({{{3, 8}, background}, {{3, 4}, background}});
}

TEST_F(SdlCanvas, TheDensityInForceChoosesTheTextures) {
    const ContextTextureSizes sizes(context);
    EXPECT_FALSE(canvas.highDensity());
    EXPECT_EQ(canvas.sizeOf(pattern), (Dimensions{4, 2}));
    *context.highDPIFlag = true;
    EXPECT_TRUE(canvas.highDensity());
    EXPECT_EQ(canvas.sizeOf(pattern), (Dimensions{8, 4}));
    EXPECT_EQ(canvas.lowDensitySizeOf(pattern), (Dimensions{4, 2})) << "window units whatever the density";
    EXPECT_EQ(sizes.lowDensitySizeOf(icon), (Dimensions{8, 2}));
    draw(canvas, Positioned<TextureName>{{0, 0}, pattern});
    expectPixels({{{0, 0}, cyan}, {{0, 3}, cyan}, {{7, 3}, grey}, {{8, 0}, background}});
    EXPECT_THROW((void)canvas.sizeOf(TextureKind::InstructionsScreen), MissingKey);
    EXPECT_THROW((void)sizes.lowDensitySizeOf(TextureKind::InstructionsScreen), MissingKey);
}

TEST_F(SdlCanvas, TheClipLimitsDrawingButNotClearing) {
    canvas.setClip(Rectangle{{0, 0}, {2, 2}});
    draw(canvas, red, Rectangle{{0, 0}, {32, 16}});
    expectPixels({{{1, 1}, red}, {{2, 1}, background}, {{1, 2}, background}});
    canvas.setDrawColor(green);
    canvas.clear();
    expectPixels({{{1, 1}, green}, {{20, 10}, green}});
    canvas.setClip(std::nullopt);
    draw(canvas, blue, Rectangle{{0, 0}, {32, 16}});
    expectPixels({{{0, 0}, blue}, {{31, 15}, blue}});
    EXPECT_NO_THROW(canvas.present());
}

TEST_F(SdlCanvas, AFailingCallNamesItsOperation) {
    SoftwareTarget other(4, 4);
    context.assets.lowDPITextures.insert_or_assign(TextureKind::InstructionsScreen,
                                                   texture(other.renderer(), 2, 2, red, red));
    try {
        draw(canvas, Positioned<TextureName>{{0, 0}, TextureKind::InstructionsScreen});
        FAIL() << "copied a texture of another renderer";
    } catch (const SdlCallFailure& failure) {
        EXPECT_EQ(failure.labelOf(), "SDL.Video.copy");
        EXPECT_EQ(failure.functionOf(), "SDL_RenderCopy");
        EXPECT_FALSE(failure.sdlErrorOf().empty());
        EXPECT_EQ(std::string(failure.what()), "SDL call failed: SDL.Video.copy (SDL_RenderCopy): " + failure.sdlErrorOf());
    }
    EXPECT_THROW(draw(canvas, Positioned<TextureName>{{0, 0}, TextureKind::EditScreenSaveIcon}), MissingKey);
}
}  // namespace
}  // namespace tavren::testing
