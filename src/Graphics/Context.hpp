#pragma once
// The program's one window with its renderer, its assets and the high-density flag: brought up at
// start-up, handed to every screen, taken down at shutdown. Main thread only.
#include <memory>
#include <stdexcept>
#include <string>

#include "Config/Style.hpp"
#include "Graphics/Assets.hpp"
#include "Graphics/Canvas.hpp"

struct SDL_Window;

namespace tavren::graphics {
/// A value that nobody changes once made; copies share the one flag cell, the renderer and the window.
struct GraphicsContext {
    Assets assets;
    /// True while the high-density textures are in force; one cell for the whole run.
    std::shared_ptr<bool> highDPIFlag;
    SDL_Renderer* renderer{};
    SDL_Window* window{};
};
[[nodiscard]] inline const Assets& assetsOf(const GraphicsContext& c) { return c.assets; }
[[nodiscard]] inline SDL_Renderer* rendererOf(const GraphicsContext& c) { return c.renderer; }
[[nodiscard]] inline SDL_Window* windowOf(const GraphicsContext& c) { return c.window; }

/// SDL reached no display and fell back on a video driver that shows nothing ("offscreen", or "dummy" or "evdev"),
/// which nobody named in SDL_VIDEODRIVER: the program would run with no window anywhere. what() is the whole message
/// for standard error: "tavren: no window can be shown: ", why, and the driver's name.
class NoDisplayFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    ~NoDisplayFailure() override;
};

/// Starts SDL itself, with none of its subsystems; for the caller to do while its thread is the process's only one.
/// As it starts, SDL connects to the desktop's message bus, and where none is named libdbus forks a child to find
/// one (dbus-launch). That child runs code before its exec that takes locks (the allocator's), and a child forked
/// beside other threads may wait for good on a lock one of them held: the program would never show its window.
/// Done first, the fork happens with no other thread; SDL connects once per run, so later starts do not fork
/// again. SDL_Quit (destroyGraphicsContext) ends it with the rest. Nothing is reported: a failure here is
/// SDL_Init's failure again, which initializeGraphicsContext names.
void startSdlBeforeThreads();

/// Brings up SDL (audio, video, events; SDL leaves the process's signals alone; SDL itself is started first, as
/// startSdlBeforeThreads does, before its own thread begins; on X11 the program's X error handler goes in front of
/// SDL's as soon as the video runs, keepX11ErrorHandlerForSdlVideo), opens the 800x600 resizable,
/// high-density-aware window with the title (at least 400x300), creates its accelerated renderer (blending the
/// draw colour), and meanwhile, on a thread of its own, starts SDL_ttf and SDL_image (PNG) and decodes the assets
/// (decodeAssets). Then makes the assets' textures on the renderer: the high-density set at once when the window
/// is on a high-density display, else on first need (updateHighDPIFlag). Sets the window icon, draws once with
/// each kind of drawing and every asset texture made and presents a black window (so that the first screen's
/// first frame costs no more than a later one), and starts with the flag false. Throws SdlCallFailure naming the
/// first call that fails on the calling thread (SDL_Init, SDL_CreateWindow, SDL_CreateRenderer,
/// SDL_SetRenderDrawBlendMode), else the decoding's failure (TTF_Init, IMG_Init, or an asset's), else a texture's;
/// the decoding thread has ended by then and what it decoded is released, the rest is not: the program ends.
/// When SDL starts without audio but not with it (no audio driver it can start), video and events are left
/// running and the failure is an AudioOutputFailure with SDL's text of the first attempt, so that it can be shown
/// in a box. When SDL has started (with audio or without) only on a video driver that shows nothing and that nobody
/// named, throws NoDisplayFailure at once, before any window and rather than an AudioOutputFailure: no window or
/// box could be seen.
[[nodiscard]] GraphicsContext initializeGraphicsContext(const config::Style& style, const std::string& title);
/// Releases the assets, destroys the renderer and the window, and shuts SDL_ttf, SDL_image and SDL down,
/// in that order. Nothing of the context may be used afterwards.
void destroyGraphicsContext(const GraphicsContext& context);

/// A context whose assets also hold the path's texture in both densities, in the loading screen's font
/// and colours; same flag, renderer and window; the given context is unchanged. The path is shown with
/// each byte that is not UTF-8 as U+FFFD, an empty path as one space, and a path too wide for the
/// renderer's textures as "..." and as much of its end as fits. The caller frees the two textures
/// (freeTEXTureAsset) when done with it.
[[nodiscard]] GraphicsContext buildPathTEXTure(const std::string& path, const config::Style& style,
                                               const GraphicsContext& context);

/// The window's present size in window units, asked of SDL at every call.
[[nodiscard]] Dimensions windowDims(const GraphicsContext& context);
/// Sets the window's title, each byte that is not UTF-8 shown as U+FFFD; the title the window has already
/// is not sent to the window system again.
void setWindowTitle(const GraphicsContext& context, const std::string& title);

/// Whether the high-density set is in force.
[[nodiscard]] bool readHighDPIFlag(const GraphicsContext& context);
/// Sets the flag from the window's size and the renderer's viewport (see isHighDensity); before each
/// drawn frame. When the flag turns true and the high-density textures are made on demand, they are made now
/// (the first time only), so the frame drawn next has them; a failure to make them throws as assetsFrom does.
void updateHighDPIFlag(const GraphicsContext& context);
/// The texture under the name in the density in force (lookupTexture). Throws MissingKey.
[[nodiscard]] SDL_Texture* getTexture(const GraphicsContext& context, const TextureName& name);
/// The size of the name's normal-density texture, in window units, whatever the density in force.
/// Throws MissingKey, or SdlCallFailure naming SDL_QueryTexture.
[[nodiscard]] Dimensions getLowDPITextureDims(const GraphicsContext& context, const TextureName& name);

/// The normal-density texture sizes of a context, for presenters' layouts. Keeps a reference to the
/// context, which must outlive it.
class ContextTextureSizes final : public TextureSizes {
public:
    explicit ContextTextureSizes(const GraphicsContext& context) : context_(context) {}
    [[nodiscard]] Dimensions lowDensitySizeOf(const TextureName& name) const override {
        return getLowDPITextureDims(context_, name);
    }

private:
    const GraphicsContext& context_;
};
}  // namespace tavren::graphics
