/*
 * Draws real frames through SdlScreenWindow and display() and reads back the target's pixels. The
 * fixture opens a hidden window on SDL's dummy driver and sends the renderer's output to a 64 x 48
 * software target. It loads each texture in a normal-density and a high-density form. show()
 * refreshes the density before each frame, so resizing the window to half the target's size
 * switches the next frame to doubled coordinates and the high-density textures. Pixels the frame
 * leaves untouched read as black.
 */
#include "Screens/Shared/View/SdlView.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "Screens/Shared/View/ButtonIcon.hpp"
#include "Screens/Shared/View/ColorFill.hpp"
#include "Screens/Shared/View/Display.hpp"
#include "Screens/Shared/View/Texture.hpp"
#include "SdlSupport/SdlFixtures.hpp"

namespace tavren::screens::shared::view::sdlViewTest {
namespace {
using graphics::Color;
using graphics::TextureKind;
using graphics::TextureName;
using testing::SdlLibraries;
using testing::SoftwareTarget;

constexpr Color black{0, 0, 0, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
    yellow{255, 255, 0, 255}, cyan{0, 255, 255, 255}, white{255, 255, 255, 255}, grey{60, 60, 60, 255};

/// A texture of equal vertical stripes, one per colour, left to right.
SDL_Texture* stripes(SDL_Renderer* renderer, const std::vector<Color>& colours, int stripeWidth, int height) {
    // Width is stripeWidth times the number of colours, so {green, yellow} at 8 gives a
    // 16-pixel-wide surface. RGBA32 lets SDL_MapRGBA take the Color fields directly.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, stripeWidth * static_cast<int>(colours.size()), height, 32,
                                                          SDL_PIXELFORMAT_RGBA32);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const SDL_Rect stripe{static_cast<int>(i) * stripeWidth, 0, stripeWidth, height};
        const Color c = colours[i];
        SDL_FillRect(surface, &stripe, SDL_MapRGBA(surface->format, c.red, c.green, c.blue, c.alpha));
    }
    // SDL_CreateTextureFromSurface copies the pixels into the texture, so the surface can be freed
    // at once.
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    return texture;
}

const TextureName picture = TextureKind::InstructionsScreen, undoIcon = TextureKind::EditScreenUndoIcon;

/// A window on SDL's dummy driver whose frames go to a 64 x 48 software target. A window of the target's
/// size is of normal density; one of half its size makes the target draw at twice the window's units.
/// The picture is a 16 x 8 texture, green then yellow (32 x 16, cyan then white, at high density); the
/// undo icon a strip of four 4 x 4 looks: red, green, blue, yellow (twice that at high density).
class SdlViewFrames : public ::testing::Test {
protected:
    void SetUp() override {
        // The window has the target's size, so the first frames are of normal density.
        window = SDL_CreateWindow("tavren", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        context.window = window;
        // The canvas draws with the target's renderer, so pixels land in the target, not the
        // window.
        context.renderer = target.renderer();
        context.highDPIFlag = std::make_shared<bool>(false);
        // Picture: two 8 x 8 stripes, so 16 x 8. Undo icon: four 4 x 4 looks, so 16 x 4.
        context.assets.lowDPITextures = {{picture, stripes(target.renderer(), {green, yellow}, 8, 8)},
                                         {undoIcon, stripes(target.renderer(), {red, green, blue, yellow}, 4, 4)}};
        // Each high-density texture is double its normal one: picture 32 x 16, undo icon 32 x 8.
        context.assets.highDPITextures = {{picture, stripes(target.renderer(), {cyan, white}, 16, 16)},
                                          {undoIcon, stripes(target.renderer(), {red, green, blue, yellow}, 8, 8)}};
    }
    void TearDown() override { SDL_DestroyWindow(window); }

    /// What the view does with a Display answer.
    void show(const DisplayContent& content) {
        // Without this refresh, a frame drawn after resizing the window would keep the old
        // density.
        screen.refreshHighDensity();
        display(graphics::RenderContext{screen.canvas(), config::defaultStyle()}, content);
    }
    void expectPixels(const std::vector<std::pair<Coordinates, Color>>& expected) const {
        for (const auto& [at, colour] : expected)
            EXPECT_EQ(target.pixel(static_cast<int>(at.x), static_cast<int>(at.y)), colour) << "at " << at;
    }

    // Members are built in this order and torn down in reverse. screen is built from context
    // before SetUp fills context's fields.
    SdlLibraries libraries;
    SoftwareTarget target{64, 48};
    SDL_Window* window = nullptr;
    graphics::GraphicsContext context;
    SdlScreenWindow screen{context};
};

TEST_F(SdlViewFrames, TitleSizeAndDensityComeFromTheWindow) {
    screen.setTitle("\xE2\x98\xB0 take 3.wav - tavren - /tmp/take 3.wav");
    EXPECT_STREQ(SDL_GetWindowTitle(window), "\xE2\x98\xB0 take 3.wav - tavren - /tmp/take 3.wav");
    EXPECT_EQ(screen.size(), (Dimensions{64, 48}));
    screen.refreshHighDensity();
    EXPECT_FALSE(screen.canvas().highDensity());

    // Half the target's size: size() reports window units, and the target now has twice as many
    // pixels per unit.
    SDL_SetWindowSize(window, 32, 24);
    EXPECT_EQ(screen.size(), (Dimensions{32, 24}));
    screen.refreshHighDensity();
    EXPECT_TRUE(screen.canvas().highDensity());
}

TEST_F(SdlViewFrames, LaterItemsCoverEarlierOnesAndEmptyItemsDrawNothing) {
    show({
        DrawItem{grey, {{{0, 0}, {64, 48}}}}, DrawItem{red, {{{10, 10}, {20, 20}}}},
        DrawItem{blue, {{{20, 20}, {20, 20}}}}, DrawItem{green, {{{0, 40}, {0, 8}}}},  // no width
        DrawItem{green, {{{50, 0}, {10, 10}}, {{60, 0}, {4, 4}}}},                     // only touches its clip
        DrawItem{green, {{{44, 20}, {16, 16}}, {{52, 0}, {12, 48}}}},                  // half inside its clip
    });
    // Blue at (20,20) 20 x 20 covers red's corner, so (29,29) is blue. The zero-width item leaves
    // (0,44) grey. The second rectangle is the clip. The rectangle at (50,0) spans x 50 to 59 and
    // its clip starts at 60, so nothing is drawn. The rectangle spanning x 44 to 59 meets its clip
    // at 52, so x 52 to 59 is green.
    expectPixels({
        {{5, 5}, grey},
        {{10, 10}, red},
        {{19, 19}, red},
        {{20, 20}, blue},
        {{29, 29}, blue},
        {{39, 39}, blue},
        {{40, 40}, grey},
        {{0, 44}, grey},
        {{55, 5}, grey},
        {{51, 25}, grey},
        {{52, 25}, green},
        {{59, 35}, green},
        {{60, 25}, grey},
    });
}

TEST_F(SdlViewFrames, HighDensityDoublesTheDrawAndClipRectangles) {
    // The grey fill of 32 x 24 units doubles to the target's full 64 x 48, so (63,47) is grey.
    SDL_SetWindowSize(window, 32, 24);
    show({DrawItem{grey, {{{0, 0}, {32, 24}}}}, DrawItem{red, {{{5, 5}, {10, 10}}, {{10, 0}, {100, 100}}}}});
    ASSERT_TRUE(screen.canvas().highDensity());
    // Drawn into (10, 10) 20 x 20, clipped to (20, 10) 10 x 20.
    expectPixels({{{63, 47}, grey},
                  {{19, 15}, grey},
                  {{20, 10}, red},
                  {{29, 29}, red},
                  {{30, 15}, grey},
                  {{25, 9}, grey},
                  {{25, 30}, grey}});
}

TEST_F(SdlViewFrames, EachFrameIsClearedWholeWhateverTheLastClip) {
    show({DrawItem{grey, {{{0, 0}, {64, 48}}}}, DrawItem{red, {{{0, 0}, {4, 4}}}}});
    expectPixels({{{60, 40}, grey}, {{2, 2}, red}});
    // An empty frame reads black everywhere, including outside the last item's small clip.
    show({});
    expectPixels({{{60, 40}, black}, {{2, 2}, black}, {{30, 20}, black}});
}

TEST_F(SdlViewFrames, TexturesAreDrawnWholeAtTheirOwnSizeInsideTheClip) {
    // The picture is 16 x 8. The first item clips it at x 38, leaving only green. The second shows
    // it whole from (0,0): x 16 and y 8 stay black.
    show({DrawItem{picture, {{{30, 30}, {8, 8}}}}, DrawItem{picture, {{{0, 0}, {40, 20}}}}});
    // An 8 x 8 item shows only the picture's green half; a larger one shows it all, the rest untouched.
    expectPixels({{{30, 30}, green},
                  {{37, 37}, green},
                  {{38, 30}, black},
                  {{0, 0}, green},
                  {{8, 0}, yellow},
                  {{15, 7}, yellow},
                  {{16, 0}, black},
                  {{0, 8}, black}});

    // At high density the item at (1,1) 16 x 8 lands at (2,2) 32 x 16 in the target. The 32 x 16
    // cyan-and-white picture fills exactly x 2 to 33.
    SDL_SetWindowSize(window, 32, 24);
    show({DrawItem{picture, {{{1, 1}, {16, 8}}}}});
    expectPixels({{{1, 1}, black},
                  {{2, 2}, cyan},
                  {{17, 17}, cyan},
                  {{18, 2}, white},
                  {{33, 17}, white},
                  {{34, 2}, black},
                  {{2, 18}, black}});
}

TEST_F(SdlViewFrames, ButtonIconsShowTheFrameOfTheirLook) {
    show({DrawItem{ButtonIcon{undoIcon, ButtonState::Disabled}, {{{0, 0}, {4, 4}}}},
          DrawItem{ButtonIcon{undoIcon, ButtonState::Hovered}, {{{10, 0}, {4, 4}}}},
          DrawItem{ButtonIcon{undoIcon, ButtonState::Pressed}, {{{20, 0}, {4, 4}}}}});
    // The looks follow the strip in order: Disabled red, Enabled green, Hovered blue, Pressed
    // yellow. Each fills its 4 x 4 item and no more.
    expectPixels({{{0, 0}, red},
                  {{3, 3}, red},
                  {{4, 0}, black},
                  {{10, 0}, blue},
                  {{13, 3}, blue},
                  {{14, 0}, black},
                  {{20, 0}, yellow},
                  {{23, 3}, yellow}});

    SDL_SetWindowSize(window, 32, 24);
    // At high density the item becomes (4,4) 8 x 8 and shows the green 8 x 8 look of the doubled
    // strip.
    show({DrawItem{ButtonIcon{undoIcon, ButtonState::Enabled}, {{{2, 2}, {4, 4}}}}});
    expectPixels({{{4, 4}, green}, {{11, 11}, green}, {{12, 4}, black}, {{3, 3}, black}});
}

TEST_F(SdlViewFrames, ColourFillsBlendByAlpha) {
    // A fill with alpha 0 leaves the grey under it; an opaque blue replaces it.
    show({DrawItem{grey, {{{0, 0}, {64, 48}}}}, DrawItem{Color{255, 0, 0, 0}, {{{0, 0}, {10, 10}}}},
          DrawItem{blue, {{{20, 0}, {10, 10}}}}});
    expectPixels({{{5, 5}, grey}, {{25, 5}, blue}, {{35, 5}, grey}});
}
}  // namespace
}  // namespace tavren::screens::shared::view::sdlViewTest
