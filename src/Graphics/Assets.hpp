#pragma once
// Every loaded asset: the fonts, the window icon and the textures of both densities, how they are loaded
// and rendered at start-up, how one text texture is rebuilt, and how all of it is released.
//
// Maps and Assets are values holding plain handles: a copy shares the handles, and an operation that
// adds or replaces a texture returns a new map and leaves the given one as it was. Storing under a name
// that is present replaces the entry without releasing the old handle; only updateTEXTure destroys what
// it replaces. Every handle is released once, by whoever holds the map that lists it last. Failures
// throw SdlCallFailure (or MissingKey) and release nothing: they end the program. The renderer's work is
// the main thread's; decodeAssets makes no texture and may run on any one thread (start-up runs it on its
// own while the renderer comes up).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

/// Textures made the first time they are asked for; main thread only. The program makes the high-density
/// images and texts this way: on a display of normal density (every X11 display, for SDL) they are never drawn,
/// and making them cost start-up as much as the normal-density set.
class TexturesOnDemand {
public:
    using Maker = std::function<TextureMap()>;
    explicit TexturesOnDemand(Maker maker) : maker_(std::move(maker)) {}
    TexturesOnDemand(const TexturesOnDemand&) = delete;
    TexturesOnDemand& operator=(const TexturesOnDemand&) = delete;
    /// The textures, made at the first call. A making that fails throws and leaves nothing made.
    [[nodiscard]] const TextureMap& textures();
    [[nodiscard]] bool made() const { return textures_.has_value(); }
    /// Destroys the textures if they were made, in key order, and forgets them; a later call makes them anew.
    void destroy();

private:
    Maker maker_;
    std::optional<TextureMap> textures_;
};

/// The assets of a run: both densities of every font and texture, and the window icon.
struct Assets {
    FontMap lowDPIFonts;        ///< the three fonts at their normal-density point sizes
    FontMap highDPIFonts;       ///< the same at twice the point sizes
    SDL_Surface* windowIcon{};  ///< the icon the window shows; SDL keeps its own copy once set
    TextureMap lowDPITextures;  ///< the nine images and the 44 catalogue texts, normal density
    /// The same in high density; or, when `highDPITexturesOnDemand` is set, only what was added to these assets
    /// after start-up (a loading screen's path)
    TextureMap highDPITextures;
    /// The start-up high-density textures when they are made on first need; one cell for every copy of these
    /// assets. Empty when `highDPITextures` holds them all.
    std::shared_ptr<TexturesOnDemand> highDPITexturesOnDemand;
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

/// The texture under the name in the density's set of the assets: for the high density, what `highDPITextures`
/// lists, else the textures on demand (made now if they are not yet). Throws MissingKey, or what making the
/// textures on demand throws.
[[nodiscard]] SDL_Texture* lookupTexture(const Assets& assets, Density density, const TextureName& name);
/// Makes the high-density textures on demand now if the assets have them and they are not made yet.
void makeHighDensityTextures(const Assets& assets);

/// The whole file, read at once: a decoder that reads a file through SDL's stream reads it a few bytes at a
/// time, each read after a seek that empties the stream's buffer (thousands of system calls for one font).
/// Throws SdlCallFailure naming SDL_RWFromFile, SDL_RWsize or SDL_RWread.
[[nodiscard]] std::shared_ptr<const std::vector<unsigned char>> readWholeFile(const std::string& path);

/// The font map with the font file opened at the point size under the name (replacing, not closing,
/// one already there). The font reads the file's bytes from memory: read whole once, and kept while the
/// font is open. Throws SdlCallFailure naming SDL_RWFromFile (no such file), or TTF_OpenFontRW for a file that
/// is no font.
[[nodiscard]] FontMap loadFont(const std::string& path, int pointSize, FontName name, FontMap fonts);

/// The window icon as decoded from "images/icon.png" of the resource directory; the caller owns it.
/// Throws SdlCallFailure naming SDL_RWFromFile or IMG_Load_RW.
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
/// Mesa's software renderer a third of a frame's work. Throws SdlCallFailure naming SDL_RWFromFile,
/// IMG_Load_RW, SDL_CreateTextureFromSurface or a call of repeatedPattern at the first image that fails;
/// later ones are not loaded.
[[nodiscard]] TextureMap loadImageTextures(SDL_Renderer* renderer, Density density,
                                           const ResourceDirectorySource& resourceDirectory = getResourceDirectory);

/// What start-up makes of the asset files before there is a renderer: both densities' fonts, the window icon,
/// and the normal-density images and catalogue texts as surfaces. It owns every handle it lists: its destructor
/// releases them, and a move leaves the source empty.
struct DecodedAssets {
    FontMap lowDPIFonts;
    FontMap highDPIFonts;
    SDL_Surface* windowIcon{};
    /// The nine images in table order (the pattern as its tile), then the catalogue's texts in its order.
    std::vector<std::pair<TextureName, SDL_Surface*>> lowDPIPictures;

    DecodedAssets() = default;
    DecodedAssets(DecodedAssets&& other) noexcept;
    DecodedAssets& operator=(DecodedAssets&& other) noexcept;
    DecodedAssets(const DecodedAssets&) = delete;
    DecodedAssets& operator=(const DecodedAssets&) = delete;
    ~DecodedAssets();
};
/// Decodes, in this order: the normal-density fonts, the window icon, the normal-density images (in table
/// order; the pattern as its tile) and the catalogue's texts rendered with those fonts, then the high-density
/// fonts. Every file is read whole (readWholeFile) and decoded from memory. The first failure ends it and
/// releases what it made; it throws as loadFont, loadWindowIcon, loadImageTextures and createTEXTure do.
[[nodiscard]] DecodedAssets decodeAssets(const std::vector<TEXTureDefinition>& catalogue,
                                         const ResourceDirectorySource& resourceDirectory);

/// When the high-density images and texts are made.
enum class HighDensitySet : std::uint8_t {
    AtOnce,      ///< into `highDPITextures`, with the rest
    OnFirstNeed  ///< into `highDPITexturesOnDemand`, decoded and rendered the first time they are asked for
};
/// The assets of the decoded handles: the fonts and icon as they are, a texture of the renderer for each
/// normal-density surface, in order (each surface freed once its texture exists), and the high-density images
/// then texts (loadImageTextures, then createTEXTure of each catalogue entry with the high-density fonts) made at
/// once or on first need. Throws SdlCallFailure naming SDL_CreateTextureFromSurface, or what making the
/// high-density set at once throws; the decoded handles not yet taken are released then (the textures made stay
/// with the renderer).
[[nodiscard]] Assets assetsFrom(SDL_Renderer* renderer, DecodedAssets decoded,
                                const std::vector<TEXTureDefinition>& catalogue,
                                const ResourceDirectorySource& resourceDirectory, HighDensitySet highDensity);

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

/// Builds everything at once: decodeAssets of the style's catalogue, then assetsFrom with the high-density set
/// made at once. Each texture map ends with 53 entries. The first failure ends it (see the functions above).
[[nodiscard]] Assets buildAssets(const config::Style& style, SDL_Renderer* renderer,
                                 const ResourceDirectorySource& resourceDirectory = getResourceDirectory);

/// Closes every font of the map, in key order.
void destroyFonts(const FontMap& fonts);
/// Destroys every texture of the map, in key order.
void destroyTextures(const TextureMap& textures);
/// Releases every handle once, in field order: the normal-density fonts, the high-density fonts, the
/// icon, the normal-density textures, the high-density textures, then the high-density textures made on
/// demand, if they were. The renderer, SDL and SDL_ttf must still be alive; the assets must not be used again.
void destroyAssets(const Assets& assets);
}  // namespace tavren::graphics
