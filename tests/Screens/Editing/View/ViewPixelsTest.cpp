// The editing screen's views drawn by the SDL canvas on a software renderer: what reaches the pixels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Audio/Cursor.hpp"
#include "Graphics/SdlCanvas.hpp"
#include "Screens/Editing/View/Cursor.hpp"
#include "Screens/Editing/View/Divider.hpp"
#include "Screens/Editing/View/ViewWindow.hpp"
#include "Screens/Editing/View/Waveform.hpp"
#include "Screens/Editing/View/Waveform/MemoryAudio.hpp"
#include "SdlSupport/DirectCanvas.hpp"
#include "SdlSupport/SdlFixtures.hpp"
#include "ViewFixtures.hpp"

namespace tavren::screens::editing::view::viewPixelsTest {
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

    void expectPixels(const std::vector<std::pair<Coordinates, Color>>& expected) {
        canvas.flush();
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
    canvas.flush();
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

// A recording of many short clips between shorter gaps, so several clips share each column of a pane
// that shows it all: clips and gaps of lengths that repeat out of step, over a tone whose loudness swells.
struct Recording {
    Segments segments;
    std::shared_ptr<const waveform::WaveformRepresentation> representation;
    SampleCount length = 0;
};
const Recording& manyClips() {
    static const Recording recording = [] {
        Recording r;
        const SampleCount clipLengths[] = {37, 120, 53, 9, 64, 201, 17};
        const SampleCount gapLengths[] = {11, 5, 30, 2, 47};
        SampleCount at = 0;
        std::vector<audio::Segment> segments;
        // Gap first: the loaded sequence has its clips at odd positions.
        for (std::size_t i = 0; at < 12000; ++i) {
            const SampleCount gap = gapLengths[i % 5], clip = clipLengths[i % 7];
            segments.push_back(ReferenceGap{at, gap, gap});
            segments.push_back(Clip{at + gap, clip});
            at += gap + clip;
        }
        r.segments = Segments(std::move(segments));
        std::vector<float> samples;
        for (SampleCount i = 0; i < at; ++i) {
            const auto t = static_cast<float>(i);
            samples.push_back(0.9F * std::sin(t * 0.37F) * (0.2F + 0.8F * std::fabs(std::sin(t * 0.0013F))));
        }
        r.length = at;
        r.representation = std::make_shared<const waveform::WaveformRepresentation>(
            waveform::makeWaveformRepresentation(memoryAudio(std::move(samples)), r.segments, -60.0F, [](float) {}, {},
                                                 1));
        return r;
    }();
    return recording;
}

constexpr primitive::Pixels paneWidth = 150;
const Rectangle pane{{4, 3}, {paneWidth, 80}};

// The whole recording in the pane, as the full waveform shows it.
Waveform fullPane(WaveformInteractivity interactivity) {
    const Recording& r = manyClips();
    return Waveform{std::move(interactivity), r.segments, 0, r.representation,
                    waveform::makeWaveformViewModel(paneWidth, 0, r.length, 32)};
}

// A span of the recording from `start`, as the detail waveform shows it: the segments from the first
// sample its view model shows.
Waveform detailPane(WaveformInteractivity interactivity, SampleCount start, SampleCount span) {
    const Recording& r = manyClips();
    waveform::WaveformColumns model = waveform::makeWaveformViewModel(paneWidth, start, span, 32);
    const SampleCount first = waveform::getStartingIndex(model);
    const audio::Cursor origin{0, audio::offsetOfFirstSampleIn(audio::segmentAt(0, r.segments))};
    const audio::Cursor at = audio::advanceCursor(first, origin, r.segments).value();
    const SampleCount shown = std::min(span, r.length - first);
    return Waveform{std::move(interactivity),
                    audio::getExactSegments({shown, audio::SpanMode::Exact}, at, r.segments), first,
                    r.representation, std::move(model)};
}

// Frames of the editing screen's panes drawn through the program's canvas, which joins the fills it is
// given, and drawn call by call with blending: every pixel must agree.
TEST(ViewPixelsBothWays, EditingFramesDrawTheSamePixels) {
    const config::Style defaults = config::defaultStyle(), opaque = opaqueStyle();
    const config::Style& translucent = distinctStyle();
    const SampleCount total = manyClips().length;
    struct Frame {
        const char* name;
        bool highDensity;
        std::function<void(const graphics::RenderContext&)> drawing;
    };
    const auto full = [](WaveformInteractivity i) {
        return [w = fullPane(std::move(i))](const graphics::RenderContext& c) { render(c, w, pane); };
    };
    const auto detail = [](WaveformInteractivity i, SampleCount start, SampleCount span) {
        return [w = detailPane(std::move(i), start, span)](const graphics::RenderContext& c) { render(c, w, pane); };
    };
    const std::vector<Frame> frames = {
        {"the whole recording", false, full(NoInteractivity{})},
        {"the whole recording at high density", true, full(NoInteractivity{})},
        {"the whole recording with its view window and cursor", false,
         [full = full(NoInteractivity{}), total](const graphics::RenderContext& c) {
             full(c);
             const waveform::WaveformColumns model = waveform::makeWaveformViewModel(paneWidth, 0, total, 32);
             render(c, ViewWindow{ViewWindowState::ViewWindowHover, model, 2000, 3000}, pane);
             render(c, Cursor{4100, MarkingCursor{}, model}, pane);
         }},
        {"a zoom with the pointer over a clip", false, detail(Hovering{700}, 2500, 1800)},
        {"a zoom pressing on a clip at high density", true, detail(Activating{300}, 2500, 1800)},
        {"a zoom previewing a removal across clips", false, detail(RemovingBetween{200, 1300}, 4000, 2400)},
        {"a zoom previewing a truncation", false, detail(Truncating{500}, 4000, 2400)},
        {"a close zoom: a line through the samples", false, detail(Hovering{60}, 6000, 120)},
        {"a close zoom at high density", true, detail(NoInteractivity{}, 6000, 120)},
    };
    SdlLibraries libraries;
    for (const config::Style* style : {&defaults, &opaque, &translucent}) {
        for (const Frame& frame : frames) {
            SCOPED_TRACE(std::string(frame.name) + (style == &defaults      ? ", default style"
                                                    : style == &opaque ? ", opaque style"
                                                                       : ", translucent style"));
            BothWays both(160, 90);
            *both.plainContext.highDPIFlag = frame.highDensity;
            both.draw([&](graphics::Canvas& canvas) {
                canvas.setDrawColor(background);
                canvas.clear();
                canvas.setClip(pane);
                frame.drawing(graphics::RenderContext{canvas, *style});
            });
            EXPECT_EQ(both.differences(), std::vector<std::string>{});
        }
    }
}

}  // namespace
}  // namespace tavren::screens::editing::view::viewPixelsTest
