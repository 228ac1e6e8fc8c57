// The editing screen's views drawn by the SDL canvas on a software renderer: what reaches the pixels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Graphics/SdlCanvas.hpp"
#include "Screens/Editing/View/Cursor.hpp"
#include "Screens/Editing/View/Divider.hpp"
#include "Screens/Editing/View/ViewWindow.hpp"
#include "Screens/Editing/View/Waveform.hpp"
#include "Screens/Editing/View/Waveform/MemoryAudio.hpp"
#include "SdlSupport/SdlFixtures.hpp"

namespace tavren::screens::editing::view {
namespace {
using namespace tavren::testing;
using audio::Clip;
using audio::InsertedGap;
using audio::ReferenceGap;
using audio::Segments;
using primitive::Color;
using primitive::Coordinates;
using primitive::Rectangle;

constexpr Color background{1, 2, 3, 255};

// The default style with opaque colours that differ from one another, so each pixel names its field.
config::Style opaqueStyle() {
    config::Style style = config::defaultStyle();
    style.deadSpaceColor = {10, 0, 0, 255};
    style.neutralGapBackgroundColor = {20, 0, 0, 255};
    style.removingGapBackgroundColor = {30, 0, 0, 255};
    style.neutralClipBackgroundColor = {40, 0, 0, 255};
    style.neutralClipForegroundColor = {50, 0, 0, 255};
    style.markingCursorColor = {60, 0, 0, 255};
    style.resizeBarBackgroundColor = {70, 0, 0, 255};
    return style;
}

// A texture of the size in one colour, its top-left pixel in another.
SDL_Texture* texture(SDL_Renderer* renderer, int width, int height, Color fill, Color corner) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, fill.red, fill.green, fill.blue, fill.alpha));
    const SDL_Rect pixel{0, 0, 1, 1};
    SDL_FillRect(surface, &pixel, SDL_MapRGBA(surface->format, corner.red, corner.green, corner.blue, corner.alpha));
    SDL_Texture* made = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    return made;
}

class ViewPixels : public ::testing::Test {
protected:
    ViewPixels() {
        context.renderer = target.renderer();
        context.highDPIFlag = std::make_shared<bool>(false);
        canvas.setDrawColor(background);
        canvas.clear();
    }

    template <class T>
    void draw(const T& view, const Rectangle& bounds) {
        render(graphics::RenderContext{canvas, style}, view, bounds);
    }

    void expectPixels(const std::vector<std::pair<Coordinates, Color>>& expected) const {
        for (const auto& [at, colour] : expected)
            EXPECT_EQ(target.pixel(static_cast<int>(at.x), static_cast<int>(at.y)), colour) << "at " << at;
    }

    SdlLibraries libraries;
    SoftwareTarget target{64, 32};
    graphics::GraphicsContext context;
    graphics::SdlCanvas canvas{context};
    const config::Style style = opaqueStyle();
};

// 40 float samples at full scale up and down in turn; loaded as gap 0-9, clip 10-19, gap 20-29, clip 30-39.
std::shared_ptr<const waveform::WaveformRepresentation> representation40() {
    std::vector<float> samples;
    for (int i = 0; i < 40; ++i) samples.push_back(i % 2 == 0 ? 1.0F : -1.0F);
    const Segments loaded{ReferenceGap{0, 10, 10}, Clip{10, 10}, ReferenceGap{20, 10, 10}, Clip{30, 10}};
    return std::make_shared<const waveform::WaveformRepresentation>(
        waveform::makeWaveformRepresentation(memoryAudio(std::move(samples)), loaded, -60.0F, [](float) {}, {}, 1));
}

TEST_F(ViewPixels, WaveformPaneLayersDeadSpaceGapClipAndTrace) {
    // One column per sample in a pane from x = 4: the clip over columns 10-19, a gap to 29, dead space after.
    const Waveform pane{NoInteractivity{}, Segments{ReferenceGap{0, 10, 10}, Clip{10, 10}, InsertedGap{10}}, 0,
                        representation40(), waveform::Samples{0, 40, 40}};
    draw(pane, {{4, 2}, {50, 20}});
    expectPixels({
        {{3, 10}, background},                           // left of the pane
        {{4, 10}, style.neutralGapBackgroundColor},      // a gap column
        {{4 + 12, 2}, style.neutralClipForegroundColor},   // sample 12 at full scale up: the top row
        {{4 + 13, 3}, style.neutralClipBackgroundColor},   // beside it, the clip's background
        {{4 + 25, 10}, style.neutralGapBackgroundColor},
        {{4 + 30, 10}, style.deadSpaceColor},            // past the last sample
        {{53, 10}, style.deadSpaceColor},
    });
}

TEST_F(ViewPixels, FarOffsetsDoNotWrapIntoThePane) {
    // A clip 2^32 + 3 columns to the right: its low 32 bits would put it on column 3.
    const SampleCount far = (SampleCount{1} << 32) + 3;
    const Waveform pane{NoInteractivity{}, Segments{InsertedGap{far}, Clip{10, 2}}, 0, representation40(),
                        waveform::Samples{0, 10, 10}};
    canvas.setClip(Rectangle{{0, 0}, {10, 10}});
    draw(pane, {{0, 0}, {10, 10}});
    expectPixels({{{3, 5}, style.neutralGapBackgroundColor}, {{3, 0}, style.neutralGapBackgroundColor}});
}

TEST_F(ViewPixels, HighDensityCursorIsTwoPixelsWide) {
    *context.highDPIFlag = true;
    draw(Cursor{1250, MarkingCursor{}, waveform::Samples{1000, 500, 10}}, {{10, 0}, {20, 20}});
    // 250 of 500 samples across 10 columns: column 5, renderer pixels 10 + 10 and 10 + 11.
    expectPixels({{{19, 5}, background},
                  {{20, 5}, style.markingCursorColor},
                  {{21, 19}, style.markingCursorColor},
                  {{22, 5}, background}});
}

TEST_F(ViewPixels, ViewWindowTintsWhatLiesBeneath) {
    // The default neutral box: a white fill at a quarter opacity under a white outline.
    const config::Style defaults = config::defaultStyle();
    render(graphics::RenderContext{canvas, defaults},
           ViewWindow{ViewWindowState::ViewWindowNeutral, waveform::Samples{0, 40, 40}, 20, 10}, {{0, 0}, {40, 20}});
    const Color inside = target.pixel(15, 10);
    EXPECT_GT(inside.red, background.red);
    EXPECT_LT(inside.red, 255);
    // From the column of sample 10 up to, not including, the column of sample 29.
    expectPixels({{{10, 0}, primitive::white}, {{28, 19}, primitive::white}, {{29, 10}, background}});
}

TEST_F(ViewPixels, ResizeBarTilesItsPatternFromItsCorner) {
    const graphics::TextureName pattern = graphics::TextureKind::EditScreenResizeBarPattern;
    context.assets.lowDPITextures = {{pattern, texture(target.renderer(), 4, 3, {90, 0, 0, 255}, {99, 0, 0, 255})}};
    draw(Divider{}, {{5, 6}, {10, 5}});
    expectPixels({{{5, 6}, {99, 0, 0, 255}},
                  {{9, 6}, {99, 0, 0, 255}},
                  {{13, 9}, {99, 0, 0, 255}},
                  {{6, 6}, {90, 0, 0, 255}},
                  {{14, 10}, {90, 0, 0, 255}},
                  {{15, 10}, background}});
}

}  // namespace
}  // namespace tavren::screens::editing::view
