#pragma once
// Every loaded asset: the fonts, the window icon and the textures of both densities, how they are loaded
// and rendered at start-up, how one text texture is rebuilt, and how all of it is released.
//
// Maps and Assets are values holding plain handles: a copy shares the handles, and an operation that
// adds or replaces a texture returns a new map and leaves the given one as it was. Storing under a name
// that is present replaces the entry without releasing the old handle; only updateTEXTure destroys what
// it replaces. Every handle is released once, by whoever holds the map that lists it last. Failures
// throw SdlCallFailure (or MissingKey) and release nothing: they end the program. Main thread only.
#include <functional>
#include <map>
#include <string>

#include "Config/Style.hpp"
#include "Graphics/Density.hpp"
#include "Graphics/ResourceDirectory.hpp"
#include "Graphics/SdlCallFailure.hpp"
#include "Graphics/TextCatalogue.hpp"
#include "Graphics/TextureName.hpp"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;  // as SDL_ttf declares it

namespace tavren::graphics {
/// Textures by name, in key order.
using TextureMap = std::map<TextureName, SDL_Texture*>;
/// Open fonts by name, in key order.
using FontMap = std::map<FontName, TTF_Font*>;

/// The assets of a run: both densities of every font and texture, and the window icon.
struct Assets {
    FontMap lowDPIFonts;        ///< the three fonts at their normal-density point sizes
    FontMap highDPIFonts;       ///< the same at twice the point sizes
    SDL_Surface* windowIcon{};  ///< the icon the window shows; SDL keeps its own copy once set
    TextureMap lowDPITextures;  ///< the nine images and the 44 catalogue texts, normal density
    TextureMap highDPITextures;  ///< the same in high density
    friend bool operator==(const Assets&, const Assets&) = default;
};
[[nodiscard]] inline const FontMap& lowDPIFontsOf(const Assets& a) { return a.lowDPIFonts; }
[[nodiscard]] inline const FontMap& highDPIFontsOf(const Assets& a) { return a.highDPIFonts; }
[[nodiscard]] inline SDL_Surface* windowIconOf(const Assets& a) { return a.windowIcon; }
[[nodiscard]] inline const TextureMap& lowDPITexturesOf(const Assets& a) { return a.lowDPITextures; }
[[nodiscard]] inline const TextureMap& highDPITexturesOf(const Assets& a) { return a.highDPITextures; }

/// Where the asset files are; each group of files asks again. The program's answer is the resource
/// directory of its executable.
using ResourceDirectorySource = std::function<std::string()>;

/// The font map with the font file opened at the point size under the name (replacing, not closing,
/// one already there). Throws SdlCallFailure naming TTF_OpenFont for a file that is no font.
[[nodiscard]] FontMap loadFont(const std::string& path, int pointSize, FontName name, FontMap fonts);

/// The window icon as decoded from "images/icon.png" of the resource directory; the caller owns it.
/// Throws SdlCallFailure naming IMG_Load.
[[nodiscard]] SDL_Surface* loadWindowIcon(const ResourceDirectorySource& resourceDirectory = getResourceDirectory);

/// The least length, in pixels, of each side of the texture a tiled image (the resize bar's pattern) is
/// loaded as.
inline constexpr int patternTileSide = 256;

/// The pattern repeated across and down from its top-left corner, in whole copies, to a tile at least `side`
/// pixels each way: its pixels (alpha included), palette, colour key and blend mode as they are, so copies
/// of the tile laid from one corner paint what copies of the pattern laid from there paint. A pattern
/// already that large, or of pixels smaller than a byte, comes back as it is; otherwise it is freed, also
/// when making the tile fails. Throws SdlCallFailure naming the SDL call that fails.
[[nodiscard]] SDL_Surface* repeatedPattern(SDL_Surface* pattern, int side);

/// The nine images of the density as textures of the renderer, loaded in table order; each decoded
/// surface is freed once its texture exists. The resize bar's pattern is loaded as its repeatedPattern of
/// patternTileSide: a window full of bar then takes a dozen copies of it rather than thousands, which cost
/// Mesa's software renderer a third of a frame's work. Throws SdlCallFailure naming IMG_Load,
/// SDL_CreateTextureFromSurface or a call of repeatedPattern at the first image that fails; later ones are
/// not loaded.
[[nodiscard]] TextureMap loadImageTextures(SDL_Renderer* renderer, Density density,
                                           const ResourceDirectorySource& resourceDirectory = getResourceDirectory);

/// The texture map with the definition rendered under its name with its font from the map: on its
/// background colour when it has one (shaded, even at alpha 0), else on transparency (blended). A
/// texture already under the name is replaced, not destroyed. Throws MissingKey for a font not in the
/// map, SdlCallFailure naming TTF_RenderUTF8_Shaded, TTF_RenderUTF8_Blended (an empty text, for one)
/// or SDL_CreateTextureFromSurface.
[[nodiscard]] TextureMap createTEXTure(SDL_Renderer* renderer, const FontMap& fonts, TextureMap textures,
                                       const TEXTureDefinition& definition);
/// The same after destroying the texture the given map lists under the name, if any. From then on only
/// the returned map may be used for that name.
[[nodiscard]] TextureMap updateTEXTure(SDL_Renderer* renderer, const FontMap& fonts, TextureMap textures,
                                       const TEXTureDefinition& definition);
/// Assets whose two texture maps hold the definition rendered with the normal-density font, then with
/// the high-density one (each through updateTEXTure); fonts and icon as given.
[[nodiscard]] Assets buildTEXTureAsset(SDL_Renderer* renderer, const TEXTureDefinition& definition,
                                       const Assets& assets);
/// Destroys the texture under the name in the normal-density map, then in the high-density one; the
/// maps are left listing them, and the caller drops these assets. Throws MissingKey.
void freeTEXTureAsset(const TextureName& name, const Assets& assets);

/// Builds everything, strictly in this order: the normal-density fonts, the high-density fonts, the
/// window icon, the normal-density images then the catalogue's texts rendered into that map, the
/// high-density images then the texts again. Each texture map ends with 53 entries. The first failure
/// ends it (see the functions above); nothing made before it is released.
[[nodiscard]] Assets buildAssets(const config::Style& style, SDL_Renderer* renderer,
                                 const ResourceDirectorySource& resourceDirectory = getResourceDirectory);

/// Closes every font of the map, in key order.
void destroyFonts(const FontMap& fonts);
/// Destroys every texture of the map, in key order.
void destroyTextures(const TextureMap& textures);
/// Releases every handle once, in field order: the normal-density fonts, the high-density fonts, the
/// icon, the normal-density textures, the high-density textures. The renderer, SDL and SDL_ttf must still
/// be alive; the assets must not be used again.
void destroyAssets(const Assets& assets);
}  // namespace tavren::graphics
