/*
 * Exercises asset assembly against a software renderer and a temporary resource directory,
 * checking through the logged SDL calls the order files are read in, how many fonts, images and
 * textures are made, and that each handle is released once. The fixture writes a full resource
 * directory and hands the code under test a directory source that counts its lookups. Tests clear
 * the call log just before the step whose calls they compare, so earlier calls never mix in. Other
 * tests cover tiling of a pattern surface, failures at a missing or malformed file, the
 * high-density set made on first need, whole-file reading, and creating, updating and freeing text
 * textures.
 */
#include "Graphics/Assets.hpp"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Audio/AudioFileFixtures.hpp"
#include "Graphics/SdlCanvas.hpp"
#include "SdlSupport/SdlCallLog.hpp"
#include "SdlSupport/SdlFixtures.hpp"

namespace tavren::testing::assetsTest {
namespace {
using namespace tavren::graphics;

/// The libraries, a software renderer and a complete resource directory in a temporary directory.
class Assets : public ::testing::Test {
protected:
    // The log is cleared after the directory is written, so whatever the fixture's own setup
    // logged is never counted by a test.
    void SetUp() override {
        writeResourceDirectory(directory.path());
        forgetSdlCalls();
    }
    // Runs after every test; the failure tests also call releaseLeftovers between cases, since a
    // build that throws leaves textures behind.
    void TearDown() override { releaseLeftovers(); }

    // Each call of the returned source bumps directoryLookups, which is how the first test counts
    // five lookups for one build.
    [[nodiscard]] ResourceDirectorySource resources() {
        return [this] {
            ++directoryLookups;
            return directory.path().string();
        };
    }
    // The full path as the code under test opens it, which is what SDL_RWFromFile logs as its
    // detail.
    [[nodiscard]] std::string file(std::string_view relative) const { return joinPath(directory.path().string(), relative); }
    // Opens the two faces at the normal sizes, or at twice them for high density, so 14 and 12
    // points become 28 and 24. Only LoadScreen and StatusBar are opened, so a definition naming
    // any other font finds no entry.
    [[nodiscard]] FontMap fonts(Density density) {
        const int scale = density == Density::Low ? 1 : 2;
        // The second loadFont receives this map and adds to it, so the result holds both fonts.
        FontMap map = loadFont(file(regularFontFile), 14 * scale, FontName::LoadScreen, {});
        return loadFont(file(boldFontFile), 12 * scale, FontName::StatusBar, std::move(map));
    }

    // Members are constructed in declaration order, so the temporary directory exists before the
    // libraries start.
    TempDir directory;
    // Never reset, so it counts lookups over the whole test.
    int directoryLookups = 0;
    SdlLibraries libraries;
    // A 64 by 32 target whose renderer receives every texture made here and whose pixels are read
    // back for comparisons.
    SoftwareTarget target{64, 32};
};

/// The handles of the calls, in order.
std::vector<const void*> handlesOf(const std::vector<SdlCall>& calls) {
    std::vector<const void*> handles;
    for (const SdlCall& call : calls) handles.push_back(call.handle);
    return handles;
}

// For SDL_RWFromFile the detail is the path opened, and for TTF_OpenFontRW it is the point size.
std::vector<std::string> detailsOf(const std::vector<SdlCall>& calls) {
    std::vector<std::string> details;
    for (const SdlCall& call : calls) details.push_back(call.detail);
    return details;
}

TEST_F(Assets, BuildsBothDensitiesInOrderAndReleasesEveryHandleOnce) {
    const graphics::Assets assets = buildAssets(config::defaultStyle(), target.renderer(), resources());
    EXPECT_EQ(directoryLookups, 5) << "each group of files finds the directory itself";

    // Each face is read once a density and every font opened from its bytes; the normal density comes whole
    // before the high density's first file.
    std::vector<std::string> read = {file(regularFontFile), file(boldFontFile), file(windowIconFile)};
    // The normal-density images follow the faces and the icon, and the faces are then read again
    // before any high-density image.
    for (const ImageFile& image : imageFiles) read.push_back(file(imageFileOf(image, Density::Low)));
    read.insert(read.end(), {file(regularFontFile), file(boldFontFile)});
    for (const ImageFile& image : imageFiles) read.push_back(file(imageFileOf(image, Density::High)));
    EXPECT_EQ(detailsOf(sdlCallsOf({"SDL_RWFromFile"})), read);
    // Three fonts a density come from the two faces read, so one face's bytes open two sizes; the
    // high-density sizes are the normal ones doubled.
    EXPECT_EQ(detailsOf(sdlCallsOf({"TTF_OpenFontRW"})), (std::vector<std::string>{"14", "12", "10", "28", "24", "20"}));
    // One icon plus each entry of imageFiles at both densities: 1 + 2 × 9.
    EXPECT_EQ(sdlCallCount("IMG_Load_RW"), 19u);
    // 53 textures a density, images and texts together, made twice.
    EXPECT_EQ(sdlCallCount("SDL_CreateTextureFromSurface"), 106u);

    std::set<TextureName> expectedNames;
    for (const ImageFile& image : imageFiles) expectedNames.insert(image.name);
    for (const TEXTureDefinition& text : buildTEXTureDefinitions(config::defaultStyle()))
        expectedNames.insert(text.textureName);
    // Both densities hold the same names: every image plus every text of the catalogue.
    for (const TextureMap* map : {&assets.lowDPITextures, &assets.highDPITextures}) {
        std::set<TextureName> names;
        for (const auto& [name, texture] : *map) names.insert(name);
        EXPECT_EQ(names, expectedNames);
        EXPECT_EQ(map->size(), 53u);
        // The file-path text is made only by buildTEXTureAsset, never by the assembly.
        EXPECT_FALSE(map->contains(TextureKind::LoadScreenFilePath));
    }
    for (const FontMap* map : {&assets.lowDPIFonts, &assets.highDPIFonts}) EXPECT_EQ(map->size(), 3u);
    for (const ImageFile& image : imageFiles) {
        SCOPED_TRACE(image.lowDensityFile);
        // The resize bar's pattern (8 by 2, 16 by 4 at high density) comes repeated to a tile of 256 by 256.
        const bool tiled = image.name == TextureKind::EditScreenResizeBarPattern;
        const Dimensions tile{patternTileSide, patternTileSide};
        const Dimensions high{fixtureImageSize.width * 2, fixtureImageSize.height * 2};
        // Every other image comes back at the fixture's size at normal density and at twice it at
        // high density.
        EXPECT_EQ(getDimensions(lookup(assets.lowDPITextures, image.name)), tiled ? tile : fixtureImageSize);
        EXPECT_EQ(getDimensions(lookup(assets.highDPITextures, image.name)), tiled ? tile : high);
    }
    const Dimensions low = getDimensions(lookup(assets.lowDPITextures, TextureKind::EditScreenStatusBarUnsaved));
    const Dimensions high = getDimensions(lookup(assets.highDPITextures, TextureKind::EditScreenStatusBarUnsaved));
    // The ratio is checked within 0.2 because rendered text widths need not double exactly.
    EXPECT_NEAR(static_cast<double>(high.width) / static_cast<double>(low.width), 2.0, 0.2)
        << "high-density texts at twice the point size";

    // Expected release order is built from the maps themselves: both densities' fonts, the icon,
    // then both densities' textures, each map in key order.
    std::vector<SdlCall> expected;
    for (const FontMap* map : {&assets.lowDPIFonts, &assets.highDPIFonts})
        for (const auto& [name, font] : *map) expected.push_back({"TTF_CloseFont", font, ""});
    expected.push_back({"SDL_FreeSurface", assets.windowIcon, ""});
    for (const TextureMap* map : {&assets.lowDPITextures, &assets.highDPITextures})
        for (const auto& [name, texture] : *map) expected.push_back({"SDL_DestroyTexture", texture, ""});
    const std::vector<const void*> released = handlesOf(expected);
    const std::set<const void*> handles(released.begin(), released.end());
    // 6 fonts, 1 icon and 106 textures make 113 distinct handles; a handle listed twice would
    // shrink the set and be released twice.
    ASSERT_EQ(handles.size(), 6u + 1u + 106u) << "no handle stands under two names";

    // Cleared so that only the release calls of destroyAssets are compared.
    forgetSdlCalls();
    destroyAssets(assets);
    EXPECT_EQ(sdlCallsOf({"TTF_CloseFont", "SDL_FreeSurface", "SDL_DestroyTexture"}), expected)
        << "fonts (low, then high, each in key order), the icon, then every texture of each density in key order";
}

/// The bytes of one pixel of the surface, as stored.
std::string pixelBytes(SDL_Surface* surface, int x, int y) {
    // Rows are pitch bytes apart, which can exceed width times bytes a pixel, and pixels within a
    // row are BytesPerPixel apart; only meaningful for formats of at least one byte a pixel.
    const auto* row = static_cast<const char*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    return {row + static_cast<std::ptrdiff_t>(x) * surface->format->BytesPerPixel, surface->format->BytesPerPixel};
}

/// A surface of the size and format whose every byte of pixel data differs from its neighbours'.
SDL_Surface* patternSurface(int width, int height, int depth, Uint32 format) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, depth, format);
    auto* bytes = static_cast<std::uint8_t*>(surface->pixels);
    // Byte i holds 37i + 11 modulo 256, so bytes 0, 1 and 2 are 11, 48 and 85; neighbours differ
    // by 37, which is never 0 modulo 256. Row padding is filled too, since the loop runs over
    // pitch times height.
    for (int i = 0; i < surface->pitch * height; ++i) bytes[i] = static_cast<std::uint8_t>(37 * i + 11);
    return surface;
}

// The tile must paint, copy by copy, what the pattern paints: every pixel the pattern's at the same place
// within its own copy, in the same format with what turns pixels into a texture's.
TEST_F(Assets, APatternIsRepeatedToATileOfWholeCopies) {
    // side is the tile side asked for, and tile is the size expected back.
    struct Case {
        const char* name;
        int width, height, depth;
        Uint32 format;
        int side;
        Dimensions tile;  ///< the pattern's own size when it comes back as it is
    };
    // A dimension shorter than side is repeated in whole copies until it reaches side: 3 by 2 at
    // side 7 takes 3 and 4 copies, giving 9 by 8. A dimension already at least side stays. A
    // pattern at least side both ways, or one with pixels smaller than a byte, comes back
    // unchanged.
    const Case cases[] = {
        {"translucent RGBA", 3, 2, 32, SDL_PIXELFORMAT_RGBA32, 7, {9, 8}},
        {"three bytes a pixel, rows padded", 5, 1, 24, SDL_PIXELFORMAT_RGB24, 7, {10, 7}},
        {"palette with a colour key", 2, 3, 8, SDL_PIXELFORMAT_INDEX8, 7, {8, 9}},
        {"wider than the side, repeated down only", 9, 2, 32, SDL_PIXELFORMAT_RGBA32, 7, {9, 8}},
        {"already as large as the side", 7, 8, 32, SDL_PIXELFORMAT_RGBA32, 7, {7, 8}},
        {"pixels smaller than a byte", 2, 2, 4, SDL_PIXELFORMAT_INDEX4MSB, 7, {2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew in each pass because a repeated pattern is freed by repeatedPattern.
        SDL_Surface* pattern = patternSurface(c.width, c.height, c.depth, c.format);
        // Palette formats get four colours and colour key 2, so the tile can be checked to carry
        // both.
        if (pattern->format->palette != nullptr) {
            SDL_Color colours[4] = {{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}, {10, 11, 12, 255}};
            SDL_SetPaletteColors(pattern->format->palette, colours, 0, 4);
            SDL_SetColorKey(pattern, SDL_TRUE, 2);
        }
        // A blend mode other than the default, so the tile must be shown to copy the pattern's.
        SDL_SetSurfaceBlendMode(pattern, SDL_BLENDMODE_ADD);
        // The pattern's bytes are captured now, because a repeated pattern is freed by the call
        // and can no longer be read.
        const std::vector<std::string> before = [&] {
            std::vector<std::string> bytes;
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) bytes.push_back(pixelBytes(pattern, x, y));
            return bytes;
        }();
        // Cleared here so that the only SDL_FreeSurface counted is the one repeatedPattern makes.
        forgetSdlCalls();
        SDL_Surface* tile = repeatedPattern(pattern, c.side);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ((Dimensions{tile->w, tile->h}), c.tile);
        // A tile whose expected size equals the pattern's is the pattern itself, returned without
        // being freed.
        const bool repeated = c.tile != Dimensions{c.width, c.height};
        EXPECT_EQ(tile != pattern, repeated);
        EXPECT_EQ(handlesOf(sdlCallsOf({"SDL_FreeSurface"})),
                  repeated ? std::vector<const void*>{pattern} : std::vector<const void*>{})
            << "the pattern is freed once repeated";
        EXPECT_EQ(tile->format->format, c.format);
        // Sub-byte formats are skipped because pixelBytes reads whole bytes.
        if (c.depth >= 8) {
            // Each tile pixel must equal the pattern pixel at x mod width and y mod height: in the
            // 3 by 2 case, tile pixel (7, 5) matches pattern pixel (1, 1), index 4 of before.
            for (int y = 0; y < tile->h; ++y)
                for (int x = 0; x < tile->w; ++x)
                    ASSERT_EQ(pixelBytes(tile, x, y), before[static_cast<std::size_t>((y % c.height) * c.width + x % c.width)])
                        << "at " << x << ", " << y;
        }
        // Palette entry 3 has blue 12, so a tile with a fresh palette would fail here.
        if (c.format == SDL_PIXELFORMAT_INDEX8) {
            ASSERT_NE(tile->format->palette, nullptr);
            EXPECT_EQ(tile->format->palette->colors[3].b, 12);
            Uint32 key = 0;
            EXPECT_EQ(SDL_GetColorKey(tile, &key), 0);
            EXPECT_EQ(key, 2u);
        }
        SDL_BlendMode blending = SDL_BLENDMODE_NONE;
        SDL_GetSurfaceBlendMode(tile, &blending);
        EXPECT_EQ(blending, SDL_BLENDMODE_ADD);
        // This is the pattern itself when nothing was repeated, so it is freed exactly once either
        // way.
        SDL_FreeSurface(tile);
    }
}

// A missing file stops the assembly where it is read; what was decoded before it is released (the textures made
// stay with the renderer).
TEST_F(Assets, AMissingFileStopsAssemblyAtItsStep) {
    // fontsOpened, imagesLoaded and texturesMade are the calls logged up to the failure.
    struct Case {
        const char* name;
        std::vector<std::string> removed;
        std::size_t fontsOpened, imagesLoaded, texturesMade;
    };
    // imageFiles[2] is read before imageFiles[4], so when both are gone the save icon is the file
    // the build fails on; it is listed last so that c.removed.back() names it.
    const std::string saveIcon(imageFiles[2].lowDensityFile), instructions(imageFiles[4].lowDensityFile);
    // Counts follow the read order: a missing icon stops after all three normal fonts, and a
    // missing high-density file stops after the six fonts, the icon, the nine normal images, all
    // 53 normal textures and the high-density images read before it.
    const Case cases[] = {
        {"regular face", {std::string(regularFontFile)}, 0, 0, 0},
        {"bold face", {std::string(boldFontFile)}, 1, 0, 0},
        {"window icon", {std::string(windowIconFile)}, 3, 0, 0},
        {"save icon and instructions", {instructions, saveIcon}, 3, 1 + 2, 0},
        {"high-density save icon", {std::string(imageFiles[2].highDensityFile)}, 6, 1 + 9 + 2, 53},
        {"high-density resize-bar tile", {std::string(imageFiles[8].highDensityFile)}, 6, 1 + 9 + 8, 53},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewritten for each case, since the case before removed files.
        writeResourceDirectory(directory.path());
        for (const std::string& removed : c.removed) std::filesystem::remove(directory.path() / removed);
        forgetSdlCalls();
        try {
            (void)buildAssets(config::defaultStyle(), target.renderer(), resources());
            ADD_FAILURE() << "built without a file";
        } catch (const SdlCallFailure& failure) {
            EXPECT_EQ(failure.functionOf(), "SDL_RWFromFile");
            EXPECT_FALSE(failure.labelOf());
            EXPECT_FALSE(failure.sdlErrorOf().empty());
            // what() joins the failed function and SDL's error message.
            EXPECT_EQ(std::string(failure.what()), "SDL call failed: SDL_RWFromFile: " + failure.sdlErrorOf());
        }
        // The last file opened is the one that failed.
        EXPECT_EQ(sdlCallsOf({"SDL_RWFromFile"}).back().detail, file(c.removed.back())) << "the first missing file";
        EXPECT_EQ(sdlCallCount("TTF_OpenFontRW"), c.fontsOpened);
        EXPECT_EQ(sdlCallCount("IMG_Load_RW"), c.imagesLoaded);
        EXPECT_EQ(sdlCallCount("SDL_CreateTextureFromSurface"), c.texturesMade);
        // Every font opened before the failure is closed again.
        EXPECT_EQ(sdlCallCount("TTF_CloseFont"), c.fontsOpened) << "every font opened is closed";
        const std::vector<const void*> freed = handlesOf(sdlCallsOf({"SDL_FreeSurface"}));
        // Each decoded surface's handle must appear among the freed ones.
        for (const SdlCall& image : sdlCallsOf({"IMG_Load_RW"}))
            EXPECT_NE(std::find(freed.begin(), freed.end(), image.handle), freed.end()) << "every image decoded is freed";
        // Textures made before the failure stay with the renderer and are released here, before
        // the next case writes the directory again.
        releaseLeftovers();
    }
}

TEST_F(Assets, FilesThatAreNotFontsOrImagesFailWhereTheyAreRead) {
    struct Case { const char* name; std::string_view file; const char* function; };
    const Case cases[] = {
        {"a face that is not a font", boldFontFile, "TTF_OpenFontRW"},
        {"an icon that is not a PNG", imageFiles[1].lowDensityFile, "IMG_Load_RW"},
        {"an empty image", imageFiles[6].highDensityFile, "IMG_Load_RW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeResourceDirectory(directory.path());
        std::filesystem::remove(directory.path() / c.file);
        // Each broken file except the empty high-density image gets a line of text; that one is
        // created with no bytes.
        if (c.file != imageFiles[6].highDensityFile) std::ofstream(directory.path() / c.file) << "not what it claims to be";
        else std::ofstream(directory.path() / c.file).flush();
        try {
            (void)buildAssets(config::defaultStyle(), target.renderer(), resources());
            ADD_FAILURE() << "built from a broken file";
        } catch (const SdlCallFailure& failure) {
            // The failure names the call that decoded the file, not the one that opened it.
            EXPECT_EQ(failure.functionOf(), c.function);
        }
        releaseLeftovers();
    }
}

// Start-up makes the high-density images and texts only when a window first needs them: until then nothing of
// them is decoded; then the whole set is made once, for every copy of the assets, and draws what the set made at
// once draws.
TEST_F(Assets, TheHighDensitySetMadeOnFirstNeedIsTheOneMadeAtOnce) {
    // One catalogue feeds both decoding and texture making, so the on-demand set covers the same
    // 53 names.
    const std::vector<TEXTureDefinition> catalogue = buildTEXTureDefinitions(config::defaultStyle());
    // Built before the log is cleared, so its calls are not counted below.
    const graphics::Assets atOnce = buildAssets(config::defaultStyle(), target.renderer(), resources());
    forgetSdlCalls();
    const graphics::Assets onDemand = assetsFrom(target.renderer(), decodeAssets(catalogue, resources()), catalogue,
                                                 resources(), HighDensitySet::OnFirstNeed);
    EXPECT_EQ(sdlCallCount("IMG_Load_RW"), 10u) << "the icon and the normal-density images";
    EXPECT_EQ(sdlCallCount("SDL_CreateTextureFromSurface"), 53u);
    EXPECT_EQ(onDemand.highDPIFonts.size(), 3u) << "the fonts of both densities are open";
    EXPECT_TRUE(onDemand.highDPITextures.empty());
    ASSERT_NE(onDemand.highDPITexturesOnDemand, nullptr);
    EXPECT_FALSE(onDemand.highDPITexturesOnDemand->made());

    // The copy shares the on-demand holder, as the made() check after the loop shows: making
    // through the copy makes for onDemand too.
    const graphics::Assets copy = onDemand;
    forgetSdlCalls();
    for (const auto& [name, expected] : atOnce.highDPITextures) {
        SCOPED_TRACE(::testing::PrintToString(name));
        // The first lookup makes the whole high-density set, and later lookups find it already
        // made.
        SDL_Texture* const made = lookupTexture(copy, Density::High, name);
        EXPECT_EQ(getDimensions(made), getDimensions(expected));
        std::vector<primitive::Color> drawn[2];
        // Both textures are drawn over the same cleared target and read back, so the comparison
        // covers content and not only size.
        for (SDL_Texture* texture : {made, expected}) {
            SDL_SetRenderDrawColor(target.renderer(), 1, 2, 3, 255);
            SDL_RenderClear(target.renderer());
            SDL_RenderCopy(target.renderer(), texture, nullptr, nullptr);
            drawn[texture == made ? 0 : 1] = target.pixels();
        }
        EXPECT_EQ(drawn[0], drawn[1]);
    }
    EXPECT_EQ(sdlCallCount("IMG_Load_RW"), 9u) << "made once, at the first lookup";
    EXPECT_EQ(sdlCallCount("SDL_CreateTextureFromSurface"), 53u);
    EXPECT_TRUE(onDemand.highDPITexturesOnDemand->made()) << "one set for every copy";
    // Normal-density lookups come straight from lowDPITextures.
    EXPECT_EQ(lookupTexture(onDemand, Density::Low, TextureKind::EditScreenUndoIcon),
              lookup(onDemand.lowDPITextures, TextureKind::EditScreenUndoIcon));
    // A name outside the catalogue is not made on demand and throws.
    EXPECT_THROW((void)lookupTexture(onDemand, Density::High, TextureName::axisText(U'x')), MissingKey);

    forgetSdlCalls();
    destroyAssets(onDemand);
    // 53 normal textures plus the 53 made on demand.
    EXPECT_EQ(sdlCallCount("SDL_DestroyTexture"), 106u) << "the set made on demand goes with the rest";
    // Destroying the assets leaves the shared holder reporting nothing made.
    EXPECT_FALSE(onDemand.highDPITexturesOnDemand->made());
    destroyAssets(atOnce);
}

// Fonts and images are read whole, in one go, and decoded from memory.
TEST_F(Assets, AFileIsReadWhole) {
    const std::string path = file(imageFiles[4].highDensityFile);
    const auto bytes = readWholeFile(path);
    std::ifstream in(path, std::ios::binary);
    // Reference bytes read independently through a binary stream.
    const std::vector<unsigned char> expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(*bytes, expected);
    EXPECT_FALSE(bytes->empty());
    // A missing file fails where it is opened.
    try {
        (void)readWholeFile(file("images/none.png"));
        ADD_FAILURE() << "read a file that is not there";
    } catch (const SdlCallFailure& failure) {
        EXPECT_EQ(failure.functionOf(), "SDL_RWFromFile");
    }
}

TEST_F(Assets, TextIsBlendedOnTransparencyOrShadedOnItsBackground) {
    const FontMap low = fonts(Density::Low);
    const primitive::Color ink{200, 10, 10, 255}, paper{10, 200, 10, 255}, cleared{0, 0, 255, 255};
    // An empty background asks for blended text; corner is the colour expected at the texture's
    // top-left once drawn.
    struct Case { const char* name; std::optional<primitive::Color> background; primitive::Color corner; };
    const Case cases[] = {
        {"blended: the cleared target shows around the glyph", std::nullopt, cleared},
        {"shaded: the box has the background colour", paper, paper},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty map is passed in, so each case's map holds only this texture.
        const TextureMap textures =
            createTEXTure(target.renderer(), low, {}, {TextureKind::EditScreenStatusBarHertz, "H", FontName::LoadScreen, ink, c.background});
        // Cleared to blue so that the transparent box of blended text shows it.
        SDL_SetRenderDrawColor(target.renderer(), cleared.red, cleared.green, cleared.blue, cleared.alpha);
        SDL_RenderClear(target.renderer());
        SDL_Texture* texture = lookup(textures, TextureKind::EditScreenStatusBarHertz);
        const Dimensions size = getDimensions(texture);
        const SDL_Rect to{0, 0, static_cast<int>(size.width), static_cast<int>(size.height)};
        SDL_RenderCopy(target.renderer(), texture, nullptr, &to);
        // The top-left pixel lies outside the glyph: it shows the target for blended text and the
        // box colour for shaded text.
        EXPECT_EQ(target.pixel(0, 0), c.corner);
        bool inked = false;
        for (int y = 0; y < size.height && !inked; ++y)
            for (int x = 0; x < size.width && !inked; ++x) inked = target.pixel(x, y) == ink;
        EXPECT_TRUE(inked) << "the glyph's stem is in the foreground colour";
    }

    forgetSdlCalls();
    // Half-transparent ink and a fully transparent background check that alpha is passed on and
    // that alpha 0 still picks shaded rendering.
    const primitive::Color halfInk{1, 2, 3, 128}, clearPaper{4, 5, 6, 0};
    (void)createTEXTure(target.renderer(), low, {},
                        {TextureKind::EditScreenStatusBarSaved, "a\xFF" "b", FontName::StatusBar, halfInk, clearPaper});
    (void)createTEXTure(target.renderer(), low, {},
                        {TextureKind::EditScreenStatusBarSaved, "\xED\xA0\x80", FontName::StatusBar, halfInk, std::nullopt});
    // The detail is the text sent, the foreground and, for shaded text, the background. The
    // invalid bytes arrive as replacement characters, one for the single bad byte and three for
    // the three-byte sequence.
    const std::vector<SdlCall> expected = {
        {"TTF_RenderUTF8_Shaded", lookup(low, FontName::StatusBar), "a\xEF\xBF\xBD" "b (1,2,3,128) on (4,5,6,0)"},
        {"TTF_RenderUTF8_Blended", lookup(low, FontName::StatusBar),
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD (1,2,3,128)"},
    };
    EXPECT_EQ(sdlCallsOf({"TTF_RenderUTF8_Shaded", "TTF_RenderUTF8_Blended"}), expected)
        << "a background of alpha 0 is still a background; alpha reaches the font library; bytes that are not "
           "UTF-8 reach it as U+FFFD";
}

TEST_F(Assets, UpdatingATextTextureDestroysOnlyWhatItReplaces) {
    const FontMap low = fonts(Density::Low);
    const TEXTureDefinition saved{TextureKind::EditScreenStatusBarSaved, "Saved", FontName::StatusBar,
                                  primitive::white, primitive::black};
    const TEXTureDefinition playing{TextureKind::EditScreenStatusBarPlaying, "Playing", FontName::StatusBar,
                                    primitive::white, primitive::black};
    // start holds a single texture, first.
    const TextureMap start = createTEXTure(target.renderer(), low, {}, saved);
    SDL_Texture* const first = lookup(start, saved.textureName);

    forgetSdlCalls();
    // playing's name is not in start, so updateTEXTure only adds an entry.
    const TextureMap grown = updateTEXTure(target.renderer(), low, start, playing);
    EXPECT_EQ(sdlCallCount("SDL_DestroyTexture"), 0u) << "nothing listed under the name, nothing destroyed";
    EXPECT_EQ(grown.size(), 2u);
    // updateTEXTure returns a new map, and start keeps its single entry.
    EXPECT_EQ(start, (TextureMap{{saved.textureName, first}})) << "the given map is unchanged";

    forgetSdlCalls();
    // saved's name is listed in grown, so its old texture is destroyed, then the text is rendered
    // and a texture made from it.
    const TextureMap replaced = updateTEXTure(target.renderer(), low, grown, saved);
    const std::vector<std::string> order = {"SDL_DestroyTexture", "TTF_RenderUTF8_Shaded",
                                            "SDL_CreateTextureFromSurface"};
    const std::vector<SdlCall> calls = sdlCallsOf({"SDL_DestroyTexture", "TTF_RenderUTF8_Shaded",
                                                   "SDL_CreateTextureFromSurface"});
    ASSERT_EQ(calls.size(), 3u);
    for (std::size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i].function, order[i]);
    // The first call destroys the texture grown listed under the name.
    EXPECT_EQ(calls[0].handle, first) << "the listed texture is destroyed before the new one is rendered";
    EXPECT_EQ(replaced.size(), 2u);
    // The new entry is the texture that the create call logged.
    EXPECT_EQ(lookup(replaced, saved.textureName), calls[2].handle);
    // grown still names first, whose texture is now destroyed; only replaced lists live textures.
    EXPECT_EQ(lookup(grown, saved.textureName), first) << "the given map still lists what it listed";

    forgetSdlCalls();
    // createTEXTure over a listed name makes a new texture without destroying the old one, unlike
    // updateTEXTure.
    const TextureMap kept = createTEXTure(target.renderer(), low, replaced, saved);
    EXPECT_EQ(sdlCallCount("SDL_DestroyTexture"), 0u) << "creating over a name leaves the old texture alone";
    EXPECT_EQ(kept.size(), 2u);

    // fonts() opens no Axis font, so the font lookup throws MissingKey.
    EXPECT_THROW((void)createTEXTure(target.renderer(), low, {}, {saved.textureName, "9", FontName::Axis,
                                                                  primitive::white, std::nullopt}),
                 MissingKey);
    // An empty text fails in the font library's shaded render call.
    try {
        (void)createTEXTure(target.renderer(), low, {}, {saved.textureName, "", FontName::StatusBar, primitive::white,
                                                         primitive::black});
        FAIL() << "rendered an empty text";
    } catch (const SdlCallFailure& failure) {
        EXPECT_EQ(failure.functionOf(), "TTF_RenderUTF8_Shaded");
    }
}

TEST_F(Assets, ATextTextureIsRebuiltInBothDensitiesAndFreedInBoth) {
    // Fonts only; both texture maps start empty.
    graphics::Assets assets;
    assets.lowDPIFonts = fonts(Density::Low);
    assets.highDPIFonts = fonts(Density::High);
    const TEXTureDefinition path{TextureKind::LoadScreenFilePath, "/tmp/a.wav", FontName::LoadScreen,
                                 primitive::white, primitive::black};
    forgetSdlCalls();
    // One render for each density, normal first, each with that density's LoadScreen font.
    const graphics::Assets rebuilt = buildTEXTureAsset(target.renderer(), path, assets);
    EXPECT_EQ(handlesOf(sdlCallsOf({"TTF_RenderUTF8_Shaded"})),
              (std::vector<const void*>{lookup(assets.lowDPIFonts, FontName::LoadScreen),
                                        lookup(assets.highDPIFonts, FontName::LoadScreen)}))
        << "normal density first, each with its own font";
    // The fonts and the icon carry over to the rebuilt assets unchanged.
    EXPECT_EQ(rebuilt.lowDPIFonts, assets.lowDPIFonts);
    EXPECT_EQ(rebuilt.highDPIFonts, assets.highDPIFonts);
    EXPECT_EQ(rebuilt.windowIcon, assets.windowIcon);
    EXPECT_EQ(rebuilt.lowDPITextures.size(), 1u);
    EXPECT_EQ(rebuilt.highDPITextures.size(), 1u);
    EXPECT_TRUE(assets.lowDPITextures.empty() && assets.highDPITextures.empty()) << "the given assets are unchanged";
    // The high-density font is twice the size, so its texture is wider.
    EXPECT_GT(getDimensions(lookup(rebuilt.highDPITextures, path.textureName)).width,
              getDimensions(lookup(rebuilt.lowDPITextures, path.textureName)).width);

    forgetSdlCalls();
    // Destroys the texture under the name in each density, normal first.
    freeTEXTureAsset(path.textureName, rebuilt);
    EXPECT_EQ(handlesOf(sdlCallsOf({"SDL_DestroyTexture"})),
              (std::vector<const void*>{lookup(rebuilt.lowDPITextures, path.textureName),
                                        lookup(rebuilt.highDPITextures, path.textureName)}));
    // Freeing a name that neither map holds throws MissingKey.
    EXPECT_THROW(freeTEXTureAsset(TextureKind::EditScreenUndoIcon, rebuilt), MissingKey);
    // rebuilt shares these fonts, so closing them through assets closes each font once.
    destroyFonts(assets.lowDPIFonts);
    destroyFonts(assets.highDPIFonts);
}
}  // namespace
}  // namespace tavren::testing::assetsTest
