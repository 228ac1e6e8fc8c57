/*
 * Loads every font, image and text texture at two densities from files read whole into memory, and
 * releases them again. Fonts read their file through a custom read-only SDL stream over shared
 * bytes, so one read file can back several open fonts. Start-up runs in two steps: decodeAssets
 * makes fonts and surfaces without a renderer, then assetsFrom turns the surfaces into textures
 * and makes the high-density set at once or through TexturesOnDemand. Maps are taken and returned
 * by value, and each error path frees what it made so far before rethrowing.
 */
#include "Graphics/Assets.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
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
    // openFonts multiplies this by 2 for the high density, so LoadScreen's 14 becomes 28.
    int lowDensityPoints;
};
// Two entries name regularFontFile, so openFonts reads that file once and opens it at two sizes.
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
        // The failure is built first, so the error text it records is that of the failed call.
        const SdlCallFailure failure(std::nullopt, "SDL_CreateTextureFromSurface", SDL_GetError());
        SDL_FreeSurface(surface);
        throw failure;
    }
    SDL_FreeSurface(surface);
    return texture;
}

using Bytes = std::shared_ptr<const std::vector<unsigned char>>;

// A read-only stream over bytes it shares, which it lets go of when closed. SDL_ttf reads a font's file through
// its stream for as long as the font is open and closes the stream with the font, so the bytes of one file,
// read once, serve every font opened from it.
struct SharedBytes {
    // Shared with the caller and with other streams, so the vector lives as long as the last open
    // font reading it.
    Bytes bytes;
    // Offset of the next read, kept within 0..size by seek and read.
    Sint64 position = 0;
};
// The SharedBytes that sharedBytesStream stored in the stream's data1 slot.
SharedBytes& sharedBytesOf(SDL_RWops* stream) { return *static_cast<SharedBytes*>(stream->hidden.unknown.data1); }
Sint64 SDLCALL sharedBytesSize(SDL_RWops* stream) { return static_cast<Sint64>(sharedBytesOf(stream).bytes->size()); }
// Returns the new offset, or the -1 of SDL_SetError for a bad whence or target.
Sint64 SDLCALL sharedBytesSeek(SDL_RWops* stream, Sint64 offset, int whence) {
    SharedBytes& shared = sharedBytesOf(stream);
    const auto size = static_cast<Sint64>(shared.bytes->size());
    Sint64 base = 0;
    switch (whence) {
    case RW_SEEK_SET: base = 0; break;
    case RW_SEEK_CUR: base = shared.position; break;
    case RW_SEEK_END: base = size; break;
    default: return SDL_SetError("Unknown value for 'whence'");
    }
    // The target base+offset must lie in 0..size. For example, with size 100 and RW_SEEK_CUR at
    // position 90, offsets -90..10 pass. Writing the test as bounds on offset means the sum is
    // only formed once it is known to fit.
    if (offset < -base || offset > size - base) return SDL_SetError("Seek outside the file's bytes");
    shared.position = base + offset;
    return shared.position;
}
// Reads whole objects only: with 10 bytes left, size 4 and count 5, it copies 2 objects (8 bytes)
// and returns 2.
size_t SDLCALL sharedBytesRead(SDL_RWops* stream, void* destination, size_t size, size_t count) {
    SharedBytes& shared = sharedBytesOf(stream);
    // A size of 0 would divide by zero below.
    if (size == 0) return 0;
    // Never negative, because position never passes the end.
    const auto left = static_cast<size_t>(static_cast<Sint64>(shared.bytes->size()) - shared.position);
    const size_t objects = std::min(count, left / size);
    std::memcpy(destination, shared.bytes->data() + shared.position, objects * size);
    shared.position += static_cast<Sint64>(objects * size);
    return objects;
}
size_t SDLCALL sharedBytesWrite(SDL_RWops*, const void*, size_t, size_t) {
    SDL_SetError("The font's bytes are read-only");
    return 0;
}
int SDLCALL sharedBytesClose(SDL_RWops* stream) {
    // Frees the SharedBytes first, dropping this stream's share of the bytes, because data1 lives
    // inside the stream freed next.
    delete &sharedBytesOf(stream);
    SDL_FreeRW(stream);
    return 0;
}
SDL_RWops* sharedBytesStream(Bytes bytes) {
    SDL_RWops* stream = checkSdlHandle(SDL_AllocRW(), nullptr, "SDL_AllocRW");
    stream->size = sharedBytesSize;
    stream->seek = sharedBytesSeek;
    stream->read = sharedBytesRead;
    stream->write = sharedBytesWrite;
    stream->close = sharedBytesClose;
    stream->type = SDL_RWOPS_UNKNOWN;
    // Allocated only after the stream exists, so every SharedBytes has a stream whose close frees
    // it.
    stream->hidden.unknown.data1 = new SharedBytes{std::move(bytes)};
    return stream;
}

/// The font of the file's bytes at the point size; the font keeps the bytes while it is open.
TTF_Font* openFont(const Bytes& bytes, int pointSize) {
    // SDL_ttf closes the stream when the font is closed, and also when opening fails.
    return checkSdlHandle(TTF_OpenFontRW(sharedBytesStream(bytes), 1, pointSize), nullptr, "TTF_OpenFontRW");
}

/// The image file decoded from its bytes, read whole. SDL_image finds the format from the bytes.
SDL_Surface* decodeImage(const std::string& path) {
    // Read whole, so that IMG_Load_RW decodes from memory.
    const Bytes bytes = readWholeFile(path);
    // SDL_RWFromConstMem takes an int size, so larger files are refused, with SDL's error set for
    // failSdlCall to report.
    if (bytes->size() > static_cast<std::size_t>(INT_MAX)) {
        SDL_SetError("%s is too large for an image", path.c_str());
        failSdlCall(nullptr, "IMG_Load_RW");
    }
    // A null stream (an empty file) makes IMG_Load_RW fail with SDL's text.
    SDL_RWops* memory = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    // The 1 has IMG_Load_RW close the memory stream. `bytes` stays alive until the return, past
    // the end of decoding.
    return checkSdlHandle(IMG_Load_RW(memory, 1), nullptr, "IMG_Load_RW");
}

/// The density's three fonts, each file read once.
FontMap openFonts(const std::string& directory, Density density) {
    const int scale = density == Density::Low ? 1 : 2;
    // Bytes by file name, so a file named by several entries is read once. Each font keeps its own
    // share after the map is gone.
    std::map<std::string_view, Bytes> files;
    FontMap fonts;
    try {
        for (const FontFile& font : fontFiles) {
            // For a new name, operator[] makes an empty pointer, which the next line fills.
            Bytes& bytes = files[font.file];
            if (!bytes) bytes = readWholeFile(joinPath(directory, font.file));
            fonts.insert_or_assign(font.name, openFont(bytes, font.lowDensityPoints * scale));
        }
    } catch (...) {
        // Closes the fonts opened so far, so a failing file leaves no font open.
        destroyFonts(fonts);
        throw;
    }
    return fonts;
}

// The images that views tile over areas of any size.
bool tiled(const TextureName& name) { return name == TextureKind::EditScreenResizeBarPattern; }

using SurfaceHandle = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

/// Surfaces by name, in the order they were made; each is freed by whoever takes it out.
using Pictures = std::vector<std::pair<TextureName, SDL_Surface*>>;
void freePictures(Pictures& pictures) {
    // Entries already taken by texturesOf hold null, which SDL_FreeSurface ignores.
    for (const auto& [name, surface] : pictures) SDL_FreeSurface(surface);
    // Cleared, so a later free, such as DecodedAssets' destructor, does not free them twice.
    pictures.clear();
}

/// The nine images of the density, decoded in table order, the pattern as its tile. Appended to `pictures`; the
/// caller frees them, also when this throws.
void decodeImages(const std::string& directory, Density density, Pictures& pictures) {
    for (const ImageFile& image : imageFiles) {
        SDL_Surface* surface = decodeImage(joinPath(directory, imageFileOf(image, density)));
        // repeatedPattern returns either the same surface or a new tile after freeing the old one,
        // so only the returned pointer is kept. When it throws, it has already freed the surface.
        if (tiled(image.name)) surface = repeatedPattern(surface, patternTileSide);
        // Appended only once decoded, so on a throw the list holds just the finished images for
        // the caller to free.
        pictures.emplace_back(image.name, surface);
    }
}

/// The definition's text rendered with its font from the map; the caller owns the surface.
SDL_Surface* renderText(const FontMap& fonts, const TEXTureDefinition& definition) {
    TTF_Font* font = lookup(fonts, definition.fontName);
    const std::string text = displayableUtf8(definition.textureText);
    const SDL_Color foreground = toSdl(definition.foregroundColor);
    // Shaded when the definition has a background colour, blended otherwise.
    return definition.backgroundColor
               ? checkSdlHandle(TTF_RenderUTF8_Shaded(font, text.c_str(), foreground, toSdl(*definition.backgroundColor)),
                                nullptr, "TTF_RenderUTF8_Shaded")
               : checkSdlHandle(TTF_RenderUTF8_Blended(font, text.c_str(), foreground), nullptr, "TTF_RenderUTF8_Blended");
}

/// The pictures as textures of the renderer, added to the map in order; each surface is freed once its texture
/// exists, and those not reached when a texture fails are freed too.
TextureMap texturesOf(SDL_Renderer* renderer, Pictures pictures, TextureMap textures) {
    // Index of the next surface to take; every one before it has already become a texture.
    std::size_t next = 0;
    try {
        for (; next < pictures.size(); ++next) {
            auto& [name, surface] = pictures[next];
            // The slot is nulled before the call, because textureFromSurface frees the surface
            // whether or not it succeeds. The catch's freePictures then skips it.
            SDL_Surface* taken = std::exchange(surface, nullptr);
            textures.insert_or_assign(name, textureFromSurface(renderer, taken));
        }
    } catch (...) {
        // Frees only the surfaces not yet reached; the textures already made are not destroyed
        // here.
        freePictures(pictures);
        throw;
    }
    return textures;
}

// Adds each definition's text texture in catalogue order; a repeated name replaces the earlier
// entry without destroying it.
TextureMap renderCatalogue(SDL_Renderer* renderer, const FontMap& fonts, TextureMap textures,
                           const std::vector<TEXTureDefinition>& catalogue) {
    for (const TEXTureDefinition& definition : catalogue)
        textures = createTEXTure(renderer, fonts, std::move(textures), definition);
    return textures;
}
}  // namespace

const TextureMap& TexturesOnDemand::textures() {
    // If maker_ throws, textures_ stays empty, so the next call tries again.
    if (!textures_) textures_ = maker_();
    return *textures_;
}

void TexturesOnDemand::destroy() {
    if (textures_) destroyTextures(*textures_);
    // Reset after destroying, so a later textures() call makes a new set.
    textures_.reset();
}

SDL_Texture* lookupTexture(const Assets& assets, Density density, const TextureName& name) {
    if (density == Density::Low) return lookup(assets.lowDPITextures, name);
    // Looked up first because this map holds textures added after start-up, such as by
    // buildTEXTureAsset, even when the start-up set is on demand.
    if (const auto listed = assets.highDPITextures.find(name); listed != assets.highDPITextures.end())
        return listed->second;
    // Only a name absent from highDPITextures makes the on-demand set, if it is not made yet.
    if (assets.highDPITexturesOnDemand) return lookup(assets.highDPITexturesOnDemand->textures(), name);
    // Reached only when the name is not in highDPITextures; lookup handles that case.
    return lookup(assets.highDPITextures, name);
}

void makeHighDensityTextures(const Assets& assets) {
    if (assets.highDPITexturesOnDemand) (void)assets.highDPITexturesOnDemand->textures();
}

std::shared_ptr<const std::vector<unsigned char>> readWholeFile(const std::string& path) {
    // The unique_ptr closes the file on every exit, including the throws below.
    const std::unique_ptr<SDL_RWops, decltype(&SDL_RWclose)> file(
        checkSdlHandle(SDL_RWFromFile(path.c_str(), "rb"), nullptr, "SDL_RWFromFile"), &SDL_RWclose);
    const Sint64 size = SDL_RWsize(file.get());
    // SDL_RWsize gives a negative value when the size cannot be found.
    if (size < 0) failSdlCall(nullptr, "SDL_RWsize");
    // With size 0 the vector is empty and no read is made.
    auto bytes = std::make_shared<std::vector<unsigned char>>(static_cast<std::size_t>(size));
    if (size > 0 && SDL_RWread(file.get(), bytes->data(), 1, bytes->size()) != bytes->size())
        failSdlCall(nullptr, "SDL_RWread");
    return bytes;
}

FontMap loadFont(const std::string& path, int pointSize, FontName name, FontMap fonts) {
    // The temporary shared pointer's bytes live on in the font's stream after this call.
    TTF_Font* font = openFont(readWholeFile(path), pointSize);
    fonts.insert_or_assign(name, font);
    return fonts;
}

SDL_Surface* loadWindowIcon(const ResourceDirectorySource& resourceDirectory) {
    return decodeImage(joinPath(resourceDirectory(), windowIconFile));
}

SDL_Surface* repeatedPattern(SDL_Surface* pattern, int side) {
    const int width = pattern->w, height = pattern->h;
    // Empty patterns, and pixels smaller than a byte, come back unchanged, since the copy below
    // works in whole bytes.
    if (width <= 0 || height <= 0 || pattern->format->BitsPerPixel < 8) return pattern;
    // Rounds up: a 24×10 pattern with side 256 gives across 11 (264 px) and down 26 (260 px). The
    // max(1, …) covers a side of 0 or less.
    const int across = std::max(1, (side + width - 1) / width), down = std::max(1, (side + height - 1) / height);
    if (across == 1 && down == 1) return pattern;
    // From here the pattern is freed on every exit, including a successful return.
    SurfaceHandle owned(pattern, &SDL_FreeSurface);
    const SDL_PixelFormat& format = *pattern->format;
    SurfaceHandle tile(checkSdlHandle(SDL_CreateRGBSurfaceWithFormat(0, width * across, height * down,
                                                                     format.BitsPerPixel, format.format),
                                      nullptr, "SDL_CreateRGBSurfaceWithFormat"),
                       &SDL_FreeSurface);
    // The tile uses the pattern's palette, so indexed pixels keep their colours.
    if (format.palette != nullptr)
        checkSdlCall(SDL_SetSurfacePalette(tile.get(), format.palette), nullptr, "SDL_SetSurfacePalette");
    // Copied byte for byte rather than blitted, so that nothing is converted, blended or keyed out.
    checkSdlCall(SDL_LockSurface(pattern), nullptr, "SDL_LockSurface");
    checkSdlCall(SDL_LockSurface(tile.get()), nullptr, "SDL_LockSurface");
    // Bytes of one pattern row without padding; pitch is used below to step between rows, since
    // rows may be padded.
    const auto rowBytes = static_cast<std::size_t>(width) * format.BytesPerPixel;
    for (int y = 0; y < tile->h; ++y) {
        const auto* from = static_cast<const std::uint8_t*>(pattern->pixels) +
                           static_cast<std::ptrdiff_t>(y % height) * pattern->pitch;
        auto* to = static_cast<std::uint8_t*>(tile->pixels) + static_cast<std::ptrdiff_t>(y) * tile->pitch;
        // Lays `across` copies of the row side by side.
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
    // The tile is handed to the caller, while `owned` still frees the pattern.
    return tile.release();
}

TextureMap loadImageTextures(SDL_Renderer* renderer, Density density, const ResourceDirectorySource& resourceDirectory) {
    Pictures pictures;
    try {
        decodeImages(resourceDirectory(), density, pictures);
    } catch (...) {
        // Frees the images decoded before the failure.
        freePictures(pictures);
        throw;
    }
    // Moved in, so texturesOf alone frees or takes each surface.
    return texturesOf(renderer, std::move(pictures), {});
}

TextureMap createTEXTure(SDL_Renderer* renderer, const FontMap& fonts, TextureMap textures,
                         const TEXTureDefinition& definition) {
    // textureFromSurface frees the rendered text surface.
    textures.insert_or_assign(definition.textureName, textureFromSurface(renderer, renderText(fonts, definition)));
    return textures;
}

TextureMap updateTEXTure(SDL_Renderer* renderer, const FontMap& fonts, TextureMap textures,
                         const TEXTureDefinition& definition) {
    if (const auto listed = textures.find(definition.textureName); listed != textures.end())
        SDL_DestroyTexture(listed->second);
    return createTEXTure(renderer, fonts, std::move(textures), definition);
}

Assets buildTEXTureAsset(SDL_Renderer* renderer, const TEXTureDefinition& definition, const Assets& assets) {
    // The copy shares the fonts, icon and on-demand cell with `assets`.
    Assets rebuilt = assets;
    rebuilt.lowDPITextures = updateTEXTure(renderer, assets.lowDPIFonts, assets.lowDPITextures, definition);
    // Added to highDPITextures even when the start-up set is on demand, which is why lookupTexture
    // checks this map first.
    rebuilt.highDPITextures = updateTEXTure(renderer, assets.highDPIFonts, assets.highDPITextures, definition);
    return rebuilt;
}

void freeTEXTureAsset(const TextureName& name, const Assets& assets) {
    SDL_DestroyTexture(lookup(assets.lowDPITextures, name));
    SDL_DestroyTexture(lookup(assets.highDPITextures, name));
}

// Leaves `other` empty, so its destructor releases nothing.
DecodedAssets::DecodedAssets(DecodedAssets&& other) noexcept
    : lowDPIFonts(std::exchange(other.lowDPIFonts, {})),
      highDPIFonts(std::exchange(other.highDPIFonts, {})),
      windowIcon(std::exchange(other.windowIcon, nullptr)),
      lowDPIPictures(std::exchange(other.lowDPIPictures, {})) {}

DecodedAssets& DecodedAssets::operator=(DecodedAssets&& other) noexcept {
    if (this != &other) {
        // This object's old handles move into a local, which releases them when the block ends.
        DecodedAssets released(std::move(*this));
        lowDPIFonts = std::exchange(other.lowDPIFonts, {});
        highDPIFonts = std::exchange(other.highDPIFonts, {});
        windowIcon = std::exchange(other.windowIcon, nullptr);
        lowDPIPictures = std::exchange(other.lowDPIPictures, {});
    }
    return *this;
}

// Empty maps and a null icon release nothing, so a moved-from object is harmless.
DecodedAssets::~DecodedAssets() {
    destroyFonts(lowDPIFonts);
    destroyFonts(highDPIFonts);
    SDL_FreeSurface(windowIcon);
    freePictures(lowDPIPictures);
}

DecodedAssets decodeAssets(const std::vector<TEXTureDefinition>& catalogue,
                           const ResourceDirectorySource& resourceDirectory) {
    // Filled field by field; a throw destroys `decoded`, which releases whatever it holds so far.
    DecodedAssets decoded;
    decoded.lowDPIFonts = openFonts(resourceDirectory(), Density::Low);
    decoded.windowIcon = loadWindowIcon(resourceDirectory);
    decodeImages(resourceDirectory(), Density::Low, decoded.lowDPIPictures);
    for (const TEXTureDefinition& definition : catalogue)
        decoded.lowDPIPictures.emplace_back(definition.textureName, renderText(decoded.lowDPIFonts, definition));
    decoded.highDPIFonts = openFonts(resourceDirectory(), Density::High);
    return decoded;
}

Assets assetsFrom(SDL_Renderer* renderer, DecodedAssets decoded, const std::vector<TEXTureDefinition>& catalogue,
                  const ResourceDirectorySource& resourceDirectory, HighDensitySet highDensity) {
    Assets assets;
    // Taken out of `decoded` first, so its destructor cannot free surfaces that texturesOf frees
    // or takes.
    assets.lowDPITextures = texturesOf(renderer, std::exchange(decoded.lowDPIPictures, {}), {});
    // A copy of the handles only; `decoded` owns the fonts until the exchange below.
    const FontMap highFonts = decoded.highDPIFonts;
    // Everything is captured by value because the lambda may run on first need, after this call
    // and its caller's catalogue are gone.
    auto makeHighDensity = [renderer, highFonts, catalogue, resourceDirectory] {
        return renderCatalogue(renderer, highFonts, loadImageTextures(renderer, Density::High, resourceDirectory),
                               catalogue);
    };
    if (highDensity == HighDensitySet::AtOnce)
        assets.highDPITextures = makeHighDensity();
    else
        assets.highDPITexturesOnDemand = std::make_shared<TexturesOnDemand>(std::move(makeHighDensity));
    // Taken last: a failure above releases them with the rest of what was decoded.
    assets.lowDPIFonts = std::exchange(decoded.lowDPIFonts, {});
    assets.highDPIFonts = std::exchange(decoded.highDPIFonts, {});
    assets.windowIcon = std::exchange(decoded.windowIcon, nullptr);
    return assets;
}

Assets buildAssets(const config::Style& style, SDL_Renderer* renderer, const ResourceDirectorySource& resourceDirectory) {
    const std::vector<TEXTureDefinition> catalogue = buildTEXTureDefinitions(style);
    // Always makes the high-density set at once.
    return assetsFrom(renderer, decodeAssets(catalogue, resourceDirectory), catalogue, resourceDirectory,
                      HighDensitySet::AtOnce);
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
    // Destroys the on-demand textures only if they were made.
    if (assets.highDPITexturesOnDemand) assets.highDPITexturesOnDemand->destroy();
}
}  // namespace tavren::graphics
