#include "Graphics/Context.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <array>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Audio/OutputFailure.hpp"
#include "Graphics/DisplayText.hpp"
#include "Graphics/SdlCall.hpp"
#include "Graphics/SdlCanvas.hpp"
#include "Graphics/X11Errors.hpp"

namespace tavren::graphics {
namespace {
constexpr int windowWidth = 800, windowHeight = 600;
constexpr int minimumWindowWidth = 400, minimumWindowHeight = 300;

/// The path as the loading screen shows it: one space for an empty path (no font renders nothing), else
/// the displayable text, elided at the front when the larger of its two renderings would be wider than
/// the renderer's textures may be.
std::string pathText(const std::string& path, const GraphicsContext& context) {
    if (path.empty()) return " ";
    const std::string text = displayableUtf8(path);
    SDL_RendererInfo info{};
    checkSdlCall(SDL_GetRendererInfo(context.renderer, &info), nullptr, "SDL_GetRendererInfo");
    if (info.max_texture_width <= 0) return text;  // no stated limit
    const std::array<TTF_Font*, 2> fonts{lookup(context.assets.lowDPIFonts, FontName::LoadScreen),
                                         lookup(context.assets.highDPIFonts, FontName::LoadScreen)};
    return elideToFit(text, [&](std::string_view candidate) {
        const std::string terminated(candidate);
        for (TTF_Font* font : fonts) {
            int width = 0, height = 0;
            checkSdlCall(TTF_SizeUTF8(font, terminated.c_str(), &width, &height), nullptr, "TTF_SizeUTF8");
            if (width > info.max_texture_width) return false;
        }
        return true;
    });
}

// Draws once, off the screen's course, everything the screens draw with: a filled rectangle and a line in the
// blended draw colour and every asset texture, then a black window. A software renderer builds its drawing code
// for each kind of drawing and each texture format the first time one is drawn, and sets up the window's buffers
// at the first present: on a busy machine the first screen's first frame took 0.06 to 0.2 s longer than the next
// ones, and that screen (loading a file, most often) must answer input at once. A failing call here changes nothing: the
// screen's first frame makes the same calls and reports their failure.
void prepareRenderer(SDL_Renderer* renderer, const Assets& assets) {
    const SDL_Rect pixel{0, 0, 1, 1};
    (void)SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    (void)SDL_RenderFillRect(renderer, &pixel);
    (void)SDL_RenderDrawLine(renderer, 0, 0, 1, 1);
    for (const TextureMap* textures : {&assets.lowDPITextures, &assets.highDPITextures})
        for (const auto& [name, texture] : *textures) (void)SDL_RenderCopy(renderer, texture, nullptr, &pixel);
    (void)SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
}

// The fonts, the icon and the normal-density images and texts need no renderer: they are decoded on a thread of
// their own from SDL's start on, while SDL connects to the display and the renderer's GL context comes up, which
// is most of start-up's time (the graphics driver's). SDL_ttf and SDL_image start on that thread; nothing else
// uses them until the decoding is over. The thread is SDL's, so that SDL frees what it keeps for a thread (the
// text of its last error) when it ends. Where no thread can be had, they are decoded when asked for.
class AssetDecoding {
public:
    AssetDecoding(std::vector<TEXTureDefinition> catalogue, ResourceDirectorySource resourceDirectory)
        : catalogue_(std::move(catalogue)), resourceDirectory_(std::move(resourceDirectory)) {
        thread_ = SDL_CreateThread(&AssetDecoding::run, "tavren-assets", this);
    }
    AssetDecoding(const AssetDecoding&) = delete;
    AssetDecoding& operator=(const AssetDecoding&) = delete;
    /// Waits for the thread, on every way out of start-up, the failures' included; what it decoded and nobody
    /// took is released.
    ~AssetDecoding() { wait(); }

    /// What was decoded, once it is; throws what the decoding threw.
    [[nodiscard]] DecodedAssets result() {
        if (thread_ == nullptr && !decoded_ && !failure_) decode();
        wait();
        if (failure_) std::rethrow_exception(failure_);
        return std::move(*decoded_);
    }

private:
    static int SDLCALL run(void* decoding) {
        static_cast<AssetDecoding*>(decoding)->decode();
        return 0;
    }
    void decode() noexcept {
        try {
            if (TTF_WasInit() != 1) checkSdlCall(TTF_Init(), nullptr, "TTF_Init");
            if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != IMG_INIT_PNG) failSdlCall(nullptr, "IMG_Init");
            decoded_.emplace(decodeAssets(catalogue_, resourceDirectory_));
        } catch (...) {
            failure_ = std::current_exception();
        }
    }
    void wait() {
        if (thread_ != nullptr) SDL_WaitThread(std::exchange(thread_, nullptr), nullptr);
    }

    std::vector<TEXTureDefinition> catalogue_;
    ResourceDirectorySource resourceDirectory_;
    // Written by the thread only, read once it has been waited for.
    std::optional<DecodedAssets> decoded_;
    std::exception_ptr failure_;
    SDL_Thread* thread_ = nullptr;
};

// The video drivers that show nothing. SDL falls back on "offscreen" when it reaches no display; "dummy" and
// "evdev" (the dummy driver reading the console's input) it starts only when they are named, but a window on them
// is as unseen.
constexpr std::array<std::string_view, 3> invisibleVideoDrivers{"offscreen", "dummy", "evdev"};

// Why SDL reached no display, from the variables that name one. SDL's error text is no help by then: it is that of
// the last driver it tried, not of the display's.
std::string noDisplayReason() {
    std::string named;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        named += (named.empty() ? "" : ", ") + std::string(variable) + "=" + value;
    }
    if (named.empty()) return "no display is named (DISPLAY and WAYLAND_DISPLAY are not set)";
    return "SDL could not open the display named (" + named + ")";
}

// Throws NoDisplayFailure when SDL's video runs on a driver that shows nothing and nobody named it. Decided by the
// driver SDL did start, not by guessing from the environment: a Wayland session with no DISPLAY has a display, and
// so has a console SDL draws on directly. Once SDL_VIDEODRIVER (or the hint) names drivers, SDL tries those alone:
// whatever it started on was asked for, and a test on the dummy driver runs as it asks.
void requireVisibleVideoDriver() {
    const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (named != nullptr && *named != '\0') return;
    const char* current = SDL_GetCurrentVideoDriver();
    const std::string_view driver = current == nullptr ? "" : current;
    for (const std::string_view invisible : invisibleVideoDrivers)
        if (driver == invisible)
            throw NoDisplayFailure("tavren: no window can be shown: " + noDisplayReason() + ", and SDL's \"" +
                                   std::string(driver) + "\" video driver shows nothing");
}

// What each start of SDL's video is followed by: the program's X error handler in front of the one SDL put in place
// as its video started (on X11), and the end of start-up when nothing can be shown.
void videoStarted() {
    keepX11ErrorHandlerForSdlVideo();
    requireVisibleVideoDriver();
}

Density densityOf(SDL_Window* window, SDL_Renderer* renderer) {
    return isHighDensity(getDimensions(window), getDimensions(renderer)) ? Density::High : Density::Low;
}
}  // namespace

void startSdlBeforeThreads() { (void)SDL_Init(0); }

GraphicsContext initializeGraphicsContext(const config::Style& style, const std::string& title) {
    // Otherwise SDL turns SIGINT and SIGTERM into a quit event, and the program would stop only when a
    // screen chose to.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Before the decoding thread starts (nothing when the program already did it, before its file's read).
    startSdlBeforeThreads();
    const std::vector<TEXTureDefinition> catalogue = buildTEXTureDefinitions(style);
    // Asked once: the same directory for what start-up decodes and what is made later on demand.
    const ResourceDirectorySource resourceDirectory = [directory = getResourceDirectory()] { return directory; };
    AssetDecoding decoding(catalogue, resourceDirectory);
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_EVENTS) < 0) {
        const std::string error = SDL_GetError();
        // Started again without audio, so that when audio alone failed (no driver SDL can start) a box can
        // still say so before the program ends.
        checkSdlCall(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), nullptr, "SDL_Init");
        // No box about the audio could be seen either.
        videoStarted();
        throw audio::AudioOutputFailure(std::nullopt, "SDL_Init", error);
    }
    videoStarted();
    GraphicsContext context;
    context.window = checkSdlHandle(
        SDL_CreateWindow(displayableUtf8(title).c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, windowWidth,
                         windowHeight, SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE),
        nullptr, "SDL_CreateWindow");
    SDL_SetWindowMinimumSize(context.window, minimumWindowWidth, minimumWindowHeight);
    context.renderer =
        checkSdlHandle(SDL_CreateRenderer(context.window, -1, SDL_RENDERER_ACCELERATED), nullptr, "SDL_CreateRenderer");
    checkSdlCall(SDL_SetRenderDrawBlendMode(context.renderer, SDL_BLENDMODE_BLEND), nullptr,
                 "SDL_SetRenderDrawBlendMode");
    // Only the window's density is made now; the high-density set of a window on a normal-density display is
    // made if it ever moves to a high-density one.
    const HighDensitySet highDensity = densityOf(context.window, context.renderer) == Density::High
                                           ? HighDensitySet::AtOnce
                                           : HighDensitySet::OnFirstNeed;
    context.assets = assetsFrom(context.renderer, decoding.result(), catalogue, resourceDirectory, highDensity);
    context.highDPIFlag = std::make_shared<bool>(false);
    SDL_SetWindowIcon(context.window, context.assets.windowIcon);
    prepareRenderer(context.renderer, context.assets);
    return context;
}

NoDisplayFailure::~NoDisplayFailure() = default;

void destroyGraphicsContext(const GraphicsContext& context) {
    destroyAssets(context.assets);
    SDL_DestroyRenderer(context.renderer);
    SDL_DestroyWindow(context.window);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

GraphicsContext buildPathTEXTure(const std::string& path, const config::Style& style, const GraphicsContext& context) {
    const TEXTureDefinition definition{TextureKind::LoadScreenFilePath, pathText(path, context), FontName::LoadScreen,
                                       loadScreenTextColorOf(style), loadScreenBackgroundColorOf(style)};
    GraphicsContext derived = context;
    derived.assets = buildTEXTureAsset(context.renderer, definition, context.assets);
    return derived;
}

Dimensions windowDims(const GraphicsContext& context) { return getDimensions(context.window); }

void setWindowTitle(const GraphicsContext& context, const std::string& title) {
    const std::string shown = displayableUtf8(title);
    // Screens set their title every frame; each change is a round of messages with the window system.
    if (shown == SDL_GetWindowTitle(context.window)) return;
    SDL_SetWindowTitle(context.window, shown.c_str());
}

bool readHighDPIFlag(const GraphicsContext& context) { return *context.highDPIFlag; }

void updateHighDPIFlag(const GraphicsContext& context) {
    const Dimensions window = windowDims(context);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(context.renderer, &viewport);
    *context.highDPIFlag = isHighDensity(window, {viewport.w, viewport.h});
    // Made here, before the frame that needs them draws anything, so that frame shows them.
    if (*context.highDPIFlag) makeHighDensityTextures(context.assets);
}

SDL_Texture* getTexture(const GraphicsContext& context, const TextureName& name) {
    return lookupTexture(context.assets, readHighDPIFlag(context) ? Density::High : Density::Low, name);
}

Dimensions getLowDPITextureDims(const GraphicsContext& context, const TextureName& name) {
    return getDimensions(lookup(context.assets.lowDPITextures, name));
}
}  // namespace tavren::graphics
