/*
 * Sets up what SDL tests need: the video, ttf and image libraries for one test, audio on the dummy
 * driver, and a software renderer over an RGBA32 surface whose pixels can be read back. It also
 * writes a resource directory of fonts copied from the system and one-colour PNG images. Setup
 * failures throw std::runtime_error with SDL's message, except audio, whose failure is reported to
 * gtest.
 */
#include "SdlSupport/SdlFixtures.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "Graphics/ResourceDirectory.hpp"

namespace tavren::testing {
namespace {
void require(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what + ": " + SDL_GetError());
}

void writePng(const std::filesystem::path& path, primitive::Dimensions size, primitive::Color colour) {
    std::filesystem::create_directories(path.parent_path());
    // RGBA32 keeps the bytes in R, G, B, A order in memory on any byte order, which the colour
    // mapping and reads rely on.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(size.width),
                                                          static_cast<int>(size.height), 32, SDL_PIXELFORMAT_RGBA32);
    require(surface != nullptr, "SDL_CreateRGBSurfaceWithFormat");
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, colour.red, colour.green, colour.blue, colour.alpha));
    const int saved = IMG_SavePNG(surface, path.c_str());
    // The surface is freed before the save result is checked, so a failed save still releases it.
    SDL_FreeSurface(surface);
    require(saved == 0, "IMG_SavePNG " + path.string());
}
}  // namespace

SdlLibraries::SdlLibraries() {
    require(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0, "SDL_InitSubSystem");
    require(TTF_Init() == 0, "TTF_Init");
    // IMG_Init returns the formats it actually loaded, so success means the PNG bit is set.
    require((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0, "IMG_Init");
}

SdlLibraries::~SdlLibraries() {
    // Shuts down in the reverse order of the constructor's start-up.
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
}

DummyAudio::DummyAudio() {
    // The variable must be set before the audio subsystem starts, which reads it. The 1 replaces
    // any driver already named there.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // ADD_FAILURE lets the constructor finish, so the destructor still quits the subsystem.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) ADD_FAILURE() << SDL_GetError();
}

DummyAudio::~DummyAudio() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }

SoftwareTarget::SoftwareTarget(int width, int height)
    : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)), renderer_(nullptr) {
    require(surface_ != nullptr, "SDL_CreateRGBSurfaceWithFormat");
    // The renderer is created only after the surface check, because it draws straight into that
    // surface.
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    require(renderer_ != nullptr, "SDL_CreateSoftwareRenderer");
    // Blending makes draw colours with partial alpha mix with what is already drawn.
    require(SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND) == 0, "SDL_SetRenderDrawBlendMode");
}

SoftwareTarget::~SoftwareTarget() {
    // The renderer is destroyed before the surface it draws into.
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

primitive::Color SoftwareTarget::pixel(int x, int y) const {
    const SDL_Rect at{x, y, 1, 1};
    Uint8 rgba[4] = {};
    // One pixel is read as one row of 4 bytes, so the pitch is 4.
    require(SDL_RenderReadPixels(renderer_, &at, SDL_PIXELFORMAT_RGBA32, rgba, 4) == 0, "SDL_RenderReadPixels");
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

int SoftwareTarget::width() const { return surface_->w; }

std::vector<primitive::Color> SoftwareTarget::pixels() const {
    // Sizes are computed in size_t to avoid int overflow. A 10 by 2 surface needs 80 bytes, read
    // as packed rows with a pitch of w * 4 = 40, giving 20 colours.
    std::vector<Uint8> rgba(static_cast<std::size_t>(surface_->w) * static_cast<std::size_t>(surface_->h) * 4);
    require(SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), surface_->w * 4) == 0,
            "SDL_RenderReadPixels");
    std::vector<primitive::Color> colours;
    colours.reserve(rgba.size() / 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        colours.push_back({rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]});
    return colours;
}

void writeResourceDirectory(const std::filesystem::path& directory) {
    // Fonts are copied from a fixed system path; a missing file throws an error naming the package
    // to install.
    const std::filesystem::path fonts = "/usr/share/fonts/truetype/dejavu";
    for (const auto& [from, to] : {std::pair{"DejaVuSans.ttf", graphics::regularFontFile},
                                   std::pair{"DejaVuSans-Bold.ttf", graphics::boldFontFile}}) {
        if (!std::filesystem::exists(fonts / from))
            throw std::runtime_error((fonts / from).string() + " is missing: install the package fonts-dejavu-core");
        std::filesystem::create_directories((directory / to).parent_path());
        std::filesystem::copy_file(fonts / from, directory / to, std::filesystem::copy_options::overwrite_existing);
    }
    writePng(directory / graphics::windowIconFile, {4, 4}, {255, 255, 0, 255});
    // Each image gets its own shade: 10, then 30, then 50, and so on, in red at low density and
    // green at high density. The uint8_t wraps modulo 256 past 255.
    std::uint8_t shade = 10;
    for (const graphics::ImageFile& image : graphics::imageFiles) {
        writePng(directory / image.lowDensityFile, fixtureImageSize, {shade, 0, 0, 255});
        writePng(directory / image.highDensityFile, {fixtureImageSize.width * 2, fixtureImageSize.height * 2},
                 {0, shade, 0, 255});
        shade += 20;
    }
}
}  // namespace tavren::testing
