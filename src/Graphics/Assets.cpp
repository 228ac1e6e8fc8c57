#include "Graphics/Assets.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "Graphics/DisplayText.hpp"
#include "Graphics/SdlCall.hpp"

namespace tavren::graphics {
namespace {
/// The file and normal-density point size of each font; the high density doubles the size.
struct FontFile {
    FontName name;
    std::string_view file;
    int lowDensityPoints;
};
constexpr std::array<FontFile, 3> fontFiles{{
    {FontName::LoadScreen, regularFontFile, 14},
    {FontName::StatusBar, boldFontFile, 12},
    {FontName::Axis, regularFontFile, 10},
}};

SDL_Color toSdl(primitive::Color c) { return SDL_Color{c.red, c.green, c.blue, c.alpha}; }

/// A texture made from the surface, which is freed whether or not that worked.
SDL_Texture* textureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    if (texture == nullptr) {
        const SdlCallFailure failure(std::nullopt, "SDL_CreateTextureFromSurface", SDL_GetError());
        SDL_FreeSurface(surface);
        throw failure;
    }
    SDL_FreeSurface(surface);
    return texture;
}

FontMap loadFonts(const ResourceDirectorySource& resourceDirectory, Density density) {
    const std::string directory = resourceDirectory();
    const int scale = density == Density::Low ? 1 : 2;
    FontMap fonts;
    for (const FontFile& font : fontFiles)
        fonts = loadFont(joinPath(directory, font.file), font.lowDensityPoints * scale, font.name, std::move(fonts));
    return fonts;
}

// The images that views tile over areas of any size.
bool tiled(const TextureName& name) { return name == TextureKind::EditScreenResizeBarPattern; }

using SurfaceHandle = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

TextureMap renderCatalogue(SDL_Renderer* renderer, const FontMap& fonts, TextureMap textures,
                           const std::vector<TEXTureDefinition>& catalogue) {
    for (const TEXTureDefinition& definition : catalogue)
        textures = createTEXTure(renderer, fonts, std::move(textures), definition);
    return textures;
}
}  // namespace

FontMap loadFont(const std::string& path, int pointSize, FontName name, FontMap fonts) {
    TTF_Font* font = checkSdlHandle(TTF_OpenFont(path.c_str(), pointSize), nullptr, "TTF_OpenFont");
    fonts.insert_or_assign(name, font);
    return fonts;
}

SDL_Surface* loadWindowIcon(const ResourceDirectorySource& resourceDirectory) {
    const std::string path = joinPath(resourceDirectory(), windowIconFile);
    return checkSdlHandle(IMG_Load(path.c_str()), nullptr, "IMG_Load");
}

SDL_Surface* repeatedPattern(SDL_Surface* pattern, int side) {
    const int width = pattern->w, height = pattern->h;
    if (width <= 0 || height <= 0 || pattern->format->BitsPerPixel < 8) return pattern;
    const int across = std::max(1, (side + width - 1) / width), down = std::max(1, (side + height - 1) / height);
    if (across == 1 && down == 1) return pattern;
    SurfaceHandle owned(pattern, &SDL_FreeSurface);
    const SDL_PixelFormat& format = *pattern->format;
    SurfaceHandle tile(checkSdlHandle(SDL_CreateRGBSurfaceWithFormat(0, width * across, height * down,
                                                                     format.BitsPerPixel, format.format),
                                      nullptr, "SDL_CreateRGBSurfaceWithFormat"),
                       &SDL_FreeSurface);
    if (format.palette != nullptr)
        checkSdlCall(SDL_SetSurfacePalette(tile.get(), format.palette), nullptr, "SDL_SetSurfacePalette");
    // Copied byte for byte rather than blitted, so that nothing is converted, blended or keyed out.
    checkSdlCall(SDL_LockSurface(pattern), nullptr, "SDL_LockSurface");
    checkSdlCall(SDL_LockSurface(tile.get()), nullptr, "SDL_LockSurface");
    const auto rowBytes = static_cast<std::size_t>(width) * format.BytesPerPixel;
    for (int y = 0; y < tile->h; ++y) {
        const auto* from = static_cast<const std::uint8_t*>(pattern->pixels) +
                           static_cast<std::ptrdiff_t>(y % height) * pattern->pitch;
        auto* to = static_cast<std::uint8_t*>(tile->pixels) + static_cast<std::ptrdiff_t>(y) * tile->pitch;
        for (int copy = 0; copy < across; ++copy) std::memcpy(to + copy * rowBytes, from, rowBytes);
    }
    SDL_UnlockSurface(tile.get());
    SDL_UnlockSurface(pattern);
    // What turns the pixels into a texture's besides the pixels themselves.
    if (SDL_HasColorKey(pattern) == SDL_TRUE) {
        Uint32 key = 0;
        checkSdlCall(SDL_GetColorKey(pattern, &key), nullptr, "SDL_GetColorKey");
        checkSdlCall(SDL_SetColorKey(tile.get(), SDL_TRUE, key), nullptr, "SDL_SetColorKey");
    }
    SDL_BlendMode blending = SDL_BLENDMODE_NONE;
    checkSdlCall(SDL_GetSurfaceBlendMode(pattern, &blending), nullptr, "SDL_GetSurfaceBlendMode");
    checkSdlCall(SDL_SetSurfaceBlendMode(tile.get(), blending), nullptr, "SDL_SetSurfaceBlendMode");
    return tile.release();
}

TextureMap loadImageTextures(SDL_Renderer* renderer, Density density, const ResourceDirectorySource& resourceDirectory) {
    const std::string directory = resourceDirectory();
    TextureMap textures;
    for (const ImageFile& image : imageFiles) {
        const std::string path = joinPath(directory, imageFileOf(image, density));
        SDL_Surface* surface = checkSdlHandle(IMG_Load(path.c_str()), nullptr, "IMG_Load");
        if (tiled(image.name)) surface = repeatedPattern(surface, patternTileSide);
        textures.insert_or_assign(image.name, textureFromSurface(renderer, surface));
    }
    return textures;
}

TextureMap createTEXTure(SDL_Renderer* renderer, const FontMap& fonts, TextureMap textures,
                         const TEXTureDefinition& definition) {
    TTF_Font* font = lookup(fonts, definition.fontName);
    const std::string text = displayableUtf8(definition.textureText);
    const SDL_Color foreground = toSdl(definition.foregroundColor);
    SDL_Surface* surface =
        definition.backgroundColor
            ? checkSdlHandle(TTF_RenderUTF8_Shaded(font, text.c_str(), foreground, toSdl(*definition.backgroundColor)),
                             nullptr, "TTF_RenderUTF8_Shaded")
            : checkSdlHandle(TTF_RenderUTF8_Blended(font, text.c_str(), foreground), nullptr, "TTF_RenderUTF8_Blended");
    textures.insert_or_assign(definition.textureName, textureFromSurface(renderer, surface));
    return textures;
}

TextureMap updateTEXTure(SDL_Renderer* renderer, const FontMap& fonts, TextureMap textures,
                         const TEXTureDefinition& definition) {
    if (const auto listed = textures.find(definition.textureName); listed != textures.end())
        SDL_DestroyTexture(listed->second);
    return createTEXTure(renderer, fonts, std::move(textures), definition);
}

Assets buildTEXTureAsset(SDL_Renderer* renderer, const TEXTureDefinition& definition, const Assets& assets) {
    Assets rebuilt = assets;
    rebuilt.lowDPITextures = updateTEXTure(renderer, assets.lowDPIFonts, assets.lowDPITextures, definition);
    rebuilt.highDPITextures = updateTEXTure(renderer, assets.highDPIFonts, assets.highDPITextures, definition);
    return rebuilt;
}

void freeTEXTureAsset(const TextureName& name, const Assets& assets) {
    SDL_DestroyTexture(lookup(assets.lowDPITextures, name));
    SDL_DestroyTexture(lookup(assets.highDPITextures, name));
}

Assets buildAssets(const config::Style& style, SDL_Renderer* renderer, const ResourceDirectorySource& resourceDirectory) {
    Assets assets;
    assets.lowDPIFonts = loadFonts(resourceDirectory, Density::Low);
    assets.highDPIFonts = loadFonts(resourceDirectory, Density::High);
    assets.windowIcon = loadWindowIcon(resourceDirectory);
    const std::vector<TEXTureDefinition> catalogue = buildTEXTureDefinitions(style);
    assets.lowDPITextures = renderCatalogue(renderer, assets.lowDPIFonts,
                                            loadImageTextures(renderer, Density::Low, resourceDirectory), catalogue);
    assets.highDPITextures = renderCatalogue(renderer, assets.highDPIFonts,
                                             loadImageTextures(renderer, Density::High, resourceDirectory), catalogue);
    return assets;
}

void destroyFonts(const FontMap& fonts) {
    for (const auto& [name, font] : fonts) TTF_CloseFont(font);
}

void destroyTextures(const TextureMap& textures) {
    for (const auto& [name, texture] : textures) SDL_DestroyTexture(texture);
}

void destroyAssets(const Assets& assets) {
    destroyFonts(assets.lowDPIFonts);
    destroyFonts(assets.highDPIFonts);
    SDL_FreeSurface(assets.windowIcon);
    destroyTextures(assets.lowDPITextures);
    destroyTextures(assets.highDPITextures);
}
}  // namespace tavren::graphics
