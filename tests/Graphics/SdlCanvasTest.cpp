/*
 * Drives graphics::SdlCanvas on software render targets and checks the pixels it leaves. The
 * SdlCanvas fixture fills a GraphicsContext with the renderer, density flag and texture maps the
 * canvas reads at each call, so a test can flip the density under a live canvas. Because the
 * canvas holds fills back, every pixel read goes through flush first. The SdlCanvasPixels tests
 * give each drawing to BothWays, which draws it into a plain context and the program's context on
 * separate targets; a case passes when differences() lists nothing.
 */
#include "Graphics/SdlCanvas.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Graphics/Assets.hpp"
#include "Graphics/Draw.hpp"
#include "SdlSupport/DirectCanvas.hpp"
#include "SdlSupport/SdlFixtures.hpp"

namespace tavren::testing::sdlCanvasTest {
namespace {
using namespace tavren::graphics;
using primitive::Color;

// All colours are opaque and differ from the black background, so any drawn pixel shows.
constexpr Color background{0, 0, 0, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
    yellow{255, 255, 0, 255}, white{255, 255, 255, 255}, grey{50, 50, 50, 255}, cyan{0, 255, 255, 255};

/// A texture of the size in one colour, its leftmost column in another.
SDL_Texture* texture(SDL_Renderer* renderer, int width, int height, Color fill, Color leftColumn) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    // Fills the whole surface first, then paints the one-pixel column over it, so each tiled copy
    // shows where it starts.
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, fill.red, fill.green, fill.blue, fill.alpha));
    const SDL_Rect column{0, 0, 1, height};
    SDL_FillRect(surface, &column,
                 SDL_MapRGBA(surface->format, leftColumn.red, leftColumn.green, leftColumn.blue, leftColumn.alpha));
    SDL_Texture* made = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    return made;
}

// Two texture kinds used only as keys for the fixture's textures.
const TextureName pattern = TextureKind::EditScreenResizeBarPattern, icon = TextureKind::EditScreenUndoIcon;

/// A canvas over a software renderer with two textures per density: a 4x2 pattern (white left column on
/// grey; 8x4 with a cyan column at high density) and an 8x2 yellow icon (16x4 at high density).
class SdlCanvas : public ::testing::Test {
protected:
    // The canvas is constructed before this body runs, after the context by member order. That
    // works because it reads the renderer, flag and textures from the context at each call.
    SdlCanvas() {
        context.renderer = target.renderer();
        // Starts at low density; tests switch by writing through the shared flag.
        context.highDPIFlag = std::make_shared<bool>(false);
        context.assets.lowDPITextures = {{pattern, texture(target.renderer(), 4, 2, grey, white)},
                                         {icon, texture(target.renderer(), 8, 2, yellow, yellow)}};
        context.assets.highDPITextures = {{pattern, texture(target.renderer(), 8, 4, grey, cyan)},
                                          {icon, texture(target.renderer(), 16, 4, yellow, yellow)}};
        canvas.setDrawColor(background);
        canvas.clear();
    }

    void expectPixels(const std::vector<std::pair<Coordinates, Color>>& expected) {
        // Deferred fills reach the renderer only on flush, so reading pixels before it would see
        // stale pixels.
        canvas.flush();
        for (const auto& [at, colour] : expected)
            EXPECT_EQ(target.pixel(static_cast<int>(at.x), static_cast<int>(at.y)), colour) << "at " << at;
    }

    // Members are built in declaration order, so the context exists when the canvas is given it.
    SdlLibraries libraries;
    SoftwareTarget target{32, 16};
    GraphicsContext context;
    graphics::SdlCanvas canvas{context};
};

TEST_F(SdlCanvas, DrawsEachFormInItsColour) {
    // A Rectangle is a corner and a size: {1,1} and {3,2} covers x 1..3 and y 1..2, hence red at
    // (3,2) and background at (4,1) and (1,3).
    draw(canvas, red, Rectangle{{1, 1}, {3, 2}});
    // Both end points of a line are drawn: x 0..5 is green and 6 is not.
    draw(canvas, green, Line{{0, 10}, {5, 10}});
    const std::vector<Coordinates> trace = {{10, 0}, {10, 4}, {14, 4}};
    draw(canvas, blue, std::span<const Coordinates>(trace));
    // The 8x2 icon is copied at its own size: x 20..27, y 0..1.
    draw(canvas, Positioned<TextureName>{{20, 0}, icon});
    // The 1x2 portion at the pattern's corner is exactly its white left column.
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
    // The renderer is read directly: copies between coloured draws must not change its draw
    // colour.
    EXPECT_EQ((Color{r, g, b, a}), blue) << "copies leave the draw colour of the last coloured draw";
}

TEST_F(SdlCanvas, HandsOnTheLow32BitsOfEveryCoordinate) {
    const std::int64_t wrap = std::int64_t{1} << 32;
    // 2^32 + 5 truncated to 32 bits is 5, so a width of 2 covers x 5 and 6.
    draw(canvas, red, Rectangle{{wrap + 5, 0}, {wrap + 2, 1}});
    draw(canvas, green, Line{{wrap, 3}, {wrap + 1, 3}});
    expectPixels({{{4, 0}, background}, {{5, 0}, red}, {{6, 0}, red}, {{7, 0}, background},
                  {{0, 3}, green}, {{1, 3}, green}, {{2, 3}, background}});
}

TEST_F(SdlCanvas, AnEmptyPolylineIsNoError) {
    EXPECT_NO_THROW(canvas.drawLines({})) << "SDL refuses a null array even for no points";
    // An empty span's data pointer may be null, so the canvas must skip the call rather than fail.
    EXPECT_NO_THROW(draw(canvas, red, std::span<const Coordinates>()));
}

TEST_F(SdlCanvas, TilesThePatternFromTheRectanglesCornerCuttingTheFarEdges) {
    // Width 9 is 4 + 4 + 1 and height 3 is 2 + 1, so the third tile column and the second row are
    // cut to one pixel.
    tilePattern(canvas, pattern, {{3, 5}, {9, 3}});
    // Columns start at 3, 7 and 11 (one pixel wide); rows at 5 and 7 (one pixel high).
    for (const int y : {5, 6, 7}) {
        SCOPED_TRACE(y);
        expectPixels({{{2, y}, background}, {{3, y}, white}, {{4, y}, grey}, {{6, y}, grey}, {{7, y}, white},
                      {{10, y}, grey}, {{11, y}, white}, {{12, y}, background}});
    }
    // Rows 4 and 8 lie just outside the rectangle and must stay untouched.
    expectPixels({{{3, 8}, background}, {{3, 4}, background}});
}

TEST_F(SdlCanvas, TheDensityInForceChoosesTheTextures) {
    // Built over the same context, these sizes follow the same textures the canvas sees.
    const ContextTextureSizes sizes(context);
    EXPECT_FALSE(canvas.highDensity());
    EXPECT_EQ(canvas.sizeOf(pattern), (Dimensions{4, 2}));
    *context.highDPIFlag = true;
    EXPECT_TRUE(canvas.highDensity());
    EXPECT_EQ(canvas.sizeOf(pattern), (Dimensions{8, 4}));
    EXPECT_EQ(canvas.lowDensitySizeOf(pattern), (Dimensions{4, 2})) << "window units whatever the density";
    EXPECT_EQ(sizes.lowDensitySizeOf(icon), (Dimensions{8, 2}));
    // At high density the 8x4 texture is drawn at its own size: cyan left column at x 0 over rows
    // 0..3, grey at (7,3), nothing at x 8.
    draw(canvas, Positioned<TextureName>{{0, 0}, pattern});
    expectPixels({{{0, 0}, cyan}, {{0, 3}, cyan}, {{7, 3}, grey}, {{8, 0}, background}});
    // InstructionsScreen is in neither texture map, so both size queries fail with MissingKey.
    EXPECT_THROW((void)canvas.sizeOf(TextureKind::InstructionsScreen), MissingKey);
    EXPECT_THROW((void)sizes.lowDensitySizeOf(TextureKind::InstructionsScreen), MissingKey);
}

TEST_F(SdlCanvas, TheClipLimitsDrawingButNotClearing) {
    canvas.setClip(Rectangle{{0, 0}, {2, 2}});
    draw(canvas, red, Rectangle{{0, 0}, {32, 16}});
    // A 2x2 clip at the origin admits only x and y 0..1 of the full-target fill.
    expectPixels({{{1, 1}, red}, {{2, 1}, background}, {{1, 2}, background}});
    canvas.setDrawColor(green);
    // Clearing ignores the clip: green reaches (20,10), far outside it.
    canvas.clear();
    expectPixels({{{1, 1}, green}, {{20, 10}, green}});
    // Passing no rectangle removes the clip, so the next fill covers the target to (31,15).
    canvas.setClip(std::nullopt);
    draw(canvas, blue, Rectangle{{0, 0}, {32, 16}});
    expectPixels({{{0, 0}, blue}, {{31, 15}, blue}});
    EXPECT_NO_THROW(canvas.present());
}

// The canvas holds fills back and joins them; whatever it joins, the pixels must be those of every call
// made at once with blending.
TEST(SdlCanvasPixels, DrawsWhatEachCallMadeAtOnceDraws) {
    // Translucent colours make blending visible: an area filled twice differs from one filled
    // once, so any join that merges overlapping fills shows. opaqueOfTranslucent differs from
    // translucent only in alpha.
    constexpr Color translucent{200, 100, 50, 100}, faint{10, 200, 90, 30}, opaqueOfTranslucent{200, 100, 50, 255};
    // wrap tests truncation to 32 bits; far puts coordinates millions of pixels outside the 40x24
    // target.
    const std::int64_t wrap = std::int64_t{1} << 32, far = std::int64_t{1} << 23;
    const auto fills = [](Canvas& c, std::initializer_list<Rectangle> rectangles) {
        for (const Rectangle& r : rectangles) c.fillRect(r);
    };
    const auto lines = [](Canvas& c, std::initializer_list<Line> drawn) {
        for (const Line& l : drawn) c.drawLine(l);
    };
    const std::vector<Coordinates> zigzag = {{2, 2}, {9, 20}, {16, 3}, {30, 18}};
    // A trace zoomed in: several points a column going up and down, columns skipped, a run back on the left
    // edge, and a last column of many points whose last step includes its end.
    std::vector<Coordinates> dense;
    // A fixed-seed linear congruential step, so the dense trace and any failure are the same on
    // every run.
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t below) {
        seed = seed * 1664525U + 1013904223U;
        // Uses the upper bits, reduced below the bound: next(24) is a row 0..23 inside the target.
        return static_cast<std::int64_t>((seed >> 16) % below);
    };
    // x steps by one, but by three after each multiple of 7, so the columns are 1..7, 10..14,
    // 17..21, 24..28 and 31..35. Each gets 1 + next(9), that is 1 to 9, points.
    for (std::int64_t x = 1; x < 38; x += 1 + (x % 7 == 0 ? 2 : 0))
        for (std::int64_t k = 0, n = 1 + next(9); k < n; ++k) dense.push_back({x, next(24)});
    // Six points back on the left edge, then seven on column 39, the target's last.
    for (std::int64_t k = 0; k < 6; ++k) dense.push_back({0, next(24)});
    for (std::int64_t k = 0; k < 7; ++k) dense.push_back({39, next(24)});
    // Closed on itself, with the first and last points in one column: the renderer leaves out the end then.
    const std::vector<Coordinates> closed = {{5, 5},  {5, 12}, {5, 2},  {5, 9},  {5, 7},  {6, 20}, {6, 1},
                                             {6, 14}, {6, 3},  {6, 16}, {6, 8},  {5, 18}, {5, 0},  {5, 5}};
    // Runs whose lowest or highest point comes first or last, and runs that touch at one height.
    const std::vector<Coordinates> extremesAtTheEnds = {
        {10, 3},  {10, 8},  {10, 5}, {10, 6}, {10, 20}, {11, 20}, {11, 4},  {11, 9},  {11, 10}, {11, 12},
        {12, 12}, {12, 12}, {12, 12}, {12, 12}, {12, 12}, {13, 2}, {13, 22}, {13, 2}, {13, 22}, {13, 2}, {14, 7}};
    struct Case {
        const char* name;
        std::function<void(Canvas&)> drawing;
    };
    const std::vector<Case> cases = {
        {"opaque fills in a row, apart, touching and overlapping",
         [&](Canvas& c) {
             c.setDrawColor(red);
             // Red spans x 1..3, then 4..5 touching it, then 5..10 overlapping, then 13 and a
             // wider 12..14 drawn after it.
             fills(c, {{{1, 2}, {3, 10}}, {{4, 2}, {2, 10}}, {{5, 2}, {6, 10}}, {{13, 2}, {1, 10}},
                       {{12, 2}, {3, 10}}});
         }},
        {"opaque fills in a column, touching, overlapping, going up",
         [&](Canvas& c) {
             c.setDrawColor(green);
             // Green spans y 1..4, then 5..7 touching, 6..14 overlapping, 0..1 above the first,
             // and 20..21 apart.
             fills(c, {{{3, 1}, {2, 4}}, {{3, 5}, {2, 3}}, {{3, 6}, {2, 9}}, {{3, 0}, {2, 2}}, {{3, 20}, {2, 2}}});
         }},
        {"an opaque fill inside the one before, then one around both",
         [&](Canvas& c) {
             c.setDrawColor(blue);
             // The 2x2 fill lies wholly inside the 10x10 one, and the 12x12 one surrounds both.
             fills(c, {{{5, 5}, {10, 10}}, {{7, 7}, {2, 2}}, {{4, 4}, {12, 12}}, {{30, 1}, {4, 4}}});
         }},
        {"translucent fills overlapping blend twice; touching ones join",
         [&](Canvas& c) {
             c.setDrawColor(translucent);
             // x 1..6 and 4..9 overlap on 4..6, which is blended twice. The fills at rows 1..6 and
             // 7..10 touch, and the 1x1 lies inside the second. The last fill covers the whole
             // 40x24 target over everything.
             fills(c, {{{1, 1}, {6, 6}}, {{4, 1}, {6, 6}}, {{10, 1}, {3, 6}}, {{10, 7}, {3, 4}}, {{11, 8}, {1, 1}},
                       {{0, 0}, {40, 24}}});
         }},
        {"straight lines both ways, single points and a long diagonal, opaque and translucent",
         [&](Canvas& c) {
             c.setDrawColor(yellow);
             // Includes a line drawn upward, a single point, a line drawn right to left, and one
             // on column 3 passing through the point.
             lines(c, {{{2, 2}, {2, 12}}, {{2, 20}, {2, 10}}, {{3, 5}, {3, 5}}, {{10, 4}, {4, 4}}, {{4, 6}, {10, 6}},
                       {{0, 0}, {39, 23}}, {{3, 3}, {3, 8}}});
             c.setDrawColor(faint);
             // The faint lines on column 20 overlap on rows 8..12, blending twice there, and touch
             // at rows 16 and 17.
             lines(c, {{{20, 2}, {20, 12}}, {{20, 8}, {20, 16}}, {{20, 17}, {20, 20}}, {{21, 3}, {21, 3}},
                       {{22, 3}, {28, 3}}, {{24, 3}, {30, 3}}});
         }},
        {"fills of no or negative size inside a run",
         [&](Canvas& c) {
             c.setDrawColor(cyan);
             // Zero, negative-width and negative-height fills sit between normal ones; the joined
             // output must match what each call alone produces.
             fills(c, {{{1, 1}, {2, 5}}, {{3, 1}, {0, 5}}, {{3, 1}, {2, 5}}, {{8, 8}, {-3, 4}}, {{8, 8}, {4, -2}},
                       {{9, 9}, {2, 2}}});
         }},
        {"a run under one colour set again, then one that differs only in opacity",
         [&](Canvas& c) {
             // Setting the same colour again must not change the result, and neither may a colour
             // that differs only in alpha.
             c.setDrawColor(translucent);
             fills(c, {{{1, 1}, {10, 10}}});
             c.setDrawColor(translucent);
             fills(c, {{{5, 5}, {10, 10}}});
             c.setDrawColor(opaqueOfTranslucent);
             fills(c, {{{8, 8}, {10, 10}}});
             c.setDrawColor(translucent);
             fills(c, {{{12, 12}, {10, 10}}});
         }},
        {"runs cut by a clip, a polyline, a copy and a clear",
         [&](Canvas& c) {
             c.setDrawColor(red);
             fills(c, {{{0, 0}, {20, 10}}});
             // Every step that is not a fill breaks the run in progress. The 1x1 fill right after
             // the copy must land over the copy, so order is kept.
             c.setClip(Rectangle{{2, 2}, {30, 18}});
             fills(c, {{{0, 5}, {40, 10}}, {{0, 15}, {40, 2}}});
             c.drawLines(zigzag);
             fills(c, {{{10, 0}, {4, 24}}});
             draw(c, Positioned<Portion>{{6, 6}, Portion{{{0, 0}, {3, 2}}, pattern}});
             fills(c, {{{6, 6}, {1, 1}}});
             c.setClip(std::nullopt);
             lines(c, {{{35, 0}, {35, 23}}});
             c.setDrawColor(grey);
             c.clear();
             c.setDrawColor(white);
             fills(c, {{{1, 1}, {1, 1}}});
         }},
        {"far coordinates: past the exact range and wrapping at 32 bits",
         [&](Canvas& c) {
             c.setDrawColor(green);
             // wrap + 3 truncates to 3, so x 3..6 touches the following 7..9. The last fill starts
             // at -far - 5 and is far + 10 wide, so it ends at x 4 and covers 0..4 inside the
             // target.
             fills(c, {{{wrap + 3, 1}, {4, 4}}, {{7, 1}, {3, 4}}, {{far - 2, 1}, {2, 4}}, {{far, 1}, {3, 4}},
                       {{-far - 5, 6}, {far + 10, 2}}});
             // Column wrap + 30 truncates to 30, over the line that runs from row 0 to far on the
             // same column.
             lines(c, {{{wrap + 30, 0}, {wrap + 30, 23}}, {{30, 0}, {30, far}}, {{31, 5}, {31, -far}},
                       {{0, 20}, {far + 1, 20}}});
         }},
        {"polylines of many points a column, opaque and translucent",
         [&](Canvas& c) {
             c.setDrawColor(blue);
             c.drawLines(dense);
             c.setDrawColor(yellow);
             c.drawLines(closed);
             c.setDrawColor(red);
             c.drawLines(extremesAtTheEnds);
             c.setDrawColor(translucent);
             // The dense trace is drawn again translucent, so steps that overlap within a column
             // blend twice.
             c.drawLines(dense);
         }},
        {"drawing before any colour is set, in the renderer's colour",
         [&](Canvas& c) {
             // No canvas colour is set yet, so these draws must use the renderer's own colour, the
             // one left at the end of the setup loop.
             fills(c, {{{1, 1}, {4, 4}}, {{3, 3}, {4, 4}}});
             lines(c, {{{10, 1}, {10, 9}}});
         }},
    };
    SdlLibraries libraries;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pair of 40x24 targets per case, so no case sees another's pixels.
        BothWays both(40, 24);
        for (auto* context : {&both.plainContext, &both.programContext})
            context->assets.lowDPITextures = {{pattern, texture(context->renderer, 4, 2, grey, white)}};
        // Cleared behind the canvases' backs, so neither has a colour set when the drawing starts.
        for (SDL_Renderer* renderer : {both.plainTarget.renderer(), both.programTarget.renderer()}) {
            SDL_SetRenderDrawColor(renderer, 60, 70, 80, 255);
            SDL_RenderClear(renderer);
            // Left different from the cleared colour, so drawing in the renderer's colour is
            // distinguishable from the background.
            SDL_SetRenderDrawColor(renderer, 90, 10, 10, 255);
        }
        both.draw(c.drawing);
        EXPECT_EQ(both.differences(), std::vector<std::string>{});
    }
}

/// A pattern of the size whose every pixel differs from its neighbours', most of them translucent.
SDL_Surface* translucentPattern(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const SDL_Rect pixel{x, y, 1, 1};
            // Channel values past 255 wrap through the Uint8 cast: at high density x reaches 9,
            // and red 40 * 9 + 10 = 370 becomes 114.
            SDL_FillRect(surface, &pixel,
                         SDL_MapRGBA(surface->format, static_cast<Uint8>(40 * x + 10), static_cast<Uint8>(50 * y + 20),
                                     static_cast<Uint8>(90 + 13 * (x + y)), static_cast<Uint8>(255 - 23 * (x + 2 * y))));
        }
    return surface;
}

// The resize bar's pattern is loaded repeated to a tile far larger than itself, so that a window full of bar
// takes a few copies, not thousands. Tiled from the same corner, the tile must paint exactly what the pattern
// tiled copy by copy paints: a bar far larger than the target wherever its corner lies, small bars at odd
// offsets and across the target's edges, under a clip, at either density; with a tile smaller than the
// target (many copies, cut at every edge) and with the program's own, larger than the target.
TEST(SdlCanvasPixels, APatternRepeatedToATileTilesAsThePatternDoes) {
    const std::int64_t far = std::int64_t{1} << 31, wrap = std::int64_t{1} << 32;
    // Its corner is 2^31 + 3 left of and 2^32 + 7 above the target, and its size runs far past the
    // target in both directions.
    const Rectangle everywhere{{-far - 3, -wrap - 7}, {2 * wrap, 4 * wrap}};
    struct Case {
        const char* name;
        bool highDensity;
        std::optional<Rectangle> clip;
        std::vector<Rectangle> bars;
    };
    const Case cases[] = {
        {"a bar far larger than the target, its corner far above and to the left", false, std::nullopt, {everywhere}},
        {"a bar across the target from an odd corner, reaching far below", false, std::nullopt, {{{0, 3}, {60, far}}}},
        {"a bar of several tiles from outside the target, its last column and row cut inside it",
         false,
         std::nullopt,
         {{{-7, -5}, {53, 38}}}},
        {"small bars at odd offsets, some across the target's edges",
         false,
         std::nullopt,
         {{{3, 5}, {9, 7}}, {{17, 2}, {1, 1}}, {{-4, -3}, {13, 11}}, {{41, 29}, {30, 30}}, {{22, 14}, {17, 3}}}},
        {"under a clip at an odd place", false, Rectangle{{7, 9}, {23, 13}}, {everywhere, {{5, 8}, {11, 4}}}},
        {"at high density", true, std::nullopt, {everywhere, {{3, 5}, {9, 7}}}},
    };
    SdlLibraries libraries;
    // A 16-pixel tile is smaller than the 60x40 target, so many copies are cut at every edge.
    for (const int side : {16, patternTileSide}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", tile side " + std::to_string(side));
            BothWays both(60, 40);
            *both.plainContext.highDPIFlag = c.highDensity;
            const auto textureOf = [](SDL_Renderer* renderer, SDL_Surface* surface) {
                SDL_Texture* made = SDL_CreateTextureFromSurface(renderer, surface);
                SDL_FreeSurface(surface);
                return made;
            };
            // Loads both densities at once, the high one at twice the size, so the case's density
            // flag decides which is drawn.
            for (const bool high : {false, true}) {
                const int scale = high ? 2 : 1;
                SDL_Texture* plain = textureOf(both.plainContext.renderer, translucentPattern(5 * scale, 3 * scale));
                SDL_Texture* tile = textureOf(both.programContext.renderer,
                                              repeatedPattern(translucentPattern(5 * scale, 3 * scale), side));
                (high ? both.plainContext.assets.highDPITextures : both.plainContext.assets.lowDPITextures)
                    .insert_or_assign(pattern, plain);
                (high ? both.programContext.assets.highDPITextures : both.programContext.assets.lowDPITextures)
                    .insert_or_assign(pattern, tile);
            }
            both.draw([&c](Canvas& canvas) {
                canvas.setDrawColor(grey);
                canvas.clear();
                // An absent clip in the case removes any clip, so the unclipped cases draw to the
                // whole target.
                canvas.setClip(c.clip);
                for (const Rectangle& bar : c.bars) tilePattern(canvas, pattern, bar);
            });
            EXPECT_EQ(both.differences(), std::vector<std::string>{});
        }
    }
}

TEST_F(SdlCanvas, AFailingCallNamesItsOperation) {
    // A second target whose renderer owns the texture; copying it with the canvas's renderer makes
    // SDL_RenderCopy fail.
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
    // A name missing from the texture map gives MissingKey, not an SDL failure.
    EXPECT_THROW(draw(canvas, Positioned<TextureName>{{0, 0}, TextureKind::EditScreenSaveIcon}), MissingKey);
}
}  // namespace
}  // namespace tavren::testing::sdlCanvasTest
