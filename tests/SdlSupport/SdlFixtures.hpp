#pragma once
// What the SDL tests draw, load and play with: the libraries brought up for one test, audio on the dummy
// driver, a software renderer over a surface of its own, and a resource directory of small asset files.
#include <filesystem>
#include <vector>

#include "Primitive/Color.hpp"
#include "Primitive/Geometry.hpp"

struct SDL_Renderer;
struct SDL_Surface;

namespace tavren::testing {
/// SDL's video (the driver the environment names; ctest sets the dummy one), SDL_ttf and SDL_image with
/// PNG, brought up for one test and shut down after it.
class SdlLibraries {
public:
    SdlLibraries();
    SdlLibraries(const SdlLibraries&) = delete;
    SdlLibraries& operator=(const SdlLibraries&) = delete;
    ~SdlLibraries();
};

/// SDL's audio on its dummy driver (which plays nothing, at the pace of a sound card), brought up for one
/// test and shut down after it.
class DummyAudio {
public:
    DummyAudio();
    DummyAudio(const DummyAudio&) = delete;
    DummyAudio& operator=(const DummyAudio&) = delete;
    ~DummyAudio();
};

/// A software renderer drawing into a surface of the size, blending the draw colour as the program's
/// renderer does; its textures go when it goes.
class SoftwareTarget {
public:
    SoftwareTarget(int width, int height);
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;
    ~SoftwareTarget();
    [[nodiscard]] SDL_Renderer* renderer() const { return renderer_; }
    [[nodiscard]] int width() const;
    /// The pixel as drawn so far.
    [[nodiscard]] primitive::Color pixel(int x, int y) const;
    /// Every pixel as drawn so far, row by row from the top.
    [[nodiscard]] std::vector<primitive::Color> pixels() const;

private:
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
};

/// The size of every image the resource directory below holds at normal density; the high-density file is
/// twice as large.
inline constexpr primitive::Dimensions fixtureImageSize{8, 2};

/// Fills the directory with every asset file: the two faces copied from the system's DejaVu fonts (package
/// fonts-dejavu-core) and each image a PNG of fixtureImageSize (twice that for "_at2x"), one colour each.
void writeResourceDirectory(const std::filesystem::path& directory);
}  // namespace tavren::testing
