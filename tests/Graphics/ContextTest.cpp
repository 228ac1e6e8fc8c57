#include "Graphics/Context.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Audio/AudioFileFixtures.hpp"
#include "Audio/OutputFailure.hpp"
#include "SdlSupport/SdlCallLog.hpp"
#include "SdlSupport/SdlFixtures.hpp"

namespace tavren::testing::contextTest {
namespace {
using namespace tavren::graphics;

/// What a start-up that failed part-way leaves: the libraries are shut down (which closes the window).
void shutDownAfterFailure() {
    releaseLeftovers();
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

TEST(ContextStartUp, StopsAtTheFirstCallThatFails) {
    // SDL's dummy video driver has windows but no accelerated renderer: start-up gets as far as that, in
    // order, and names it. An unknown video driver stops it at once. Meanwhile another thread starts the font
    // and image libraries and decodes the assets (this test binary has none beside it: that fails, and the
    // failure of the window comes first).
    struct Case { const char* name; const char* videoDriver; const char* function; std::vector<std::string> calls; };
    const Case cases[] = {
        {"no accelerated renderer", "dummy", "SDL_CreateRenderer",
         {"SDL_SetHint", "SDL_Init", "SDL_Init", "SDL_CreateWindow", "SDL_SetWindowMinimumSize", "SDL_CreateRenderer"}},
        // Tried again without audio, to tell a failure of audio alone from others.
        {"no video driver", "no-such-driver", "SDL_Init", {"SDL_SetHint", "SDL_Init", "SDL_Init", "SDL_Init"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::setenv("SDL_VIDEODRIVER", c.videoDriver, 1);
        forgetSdlCalls();
        try {
            (void)initializeGraphicsContext(config::defaultStyle(), "tavren");
            ADD_FAILURE() << "started";
        } catch (const SdlCallFailure& failure) {
            EXPECT_EQ(failure.functionOf(), c.function);
            EXPECT_FALSE(failure.sdlErrorOf().empty());
            EXPECT_EQ(dynamic_cast<const audio::AudioOutputFailure*>(&failure), nullptr) << "no failure of audio";
        }
        EXPECT_EQ(functionsOf(sdlCallsOf({"SDL_SetHint", "SDL_Init", "SDL_CreateWindow", "SDL_SetWindowMinimumSize",
                                          "SDL_CreateRenderer"})),
                  c.calls);
        EXPECT_EQ(functionsOf(sdlCallsOf({"TTF_WasInit", "TTF_Init", "IMG_Init"})),
                  (std::vector<std::string>{"TTF_WasInit", "TTF_Init", "IMG_Init"}));
        EXPECT_EQ(sdlCallsOf({"SDL_SetHint"}).front().detail, "SDL_NO_SIGNAL_HANDLERS=1")
            << "set before SDL_Init, so SIGINT and SIGTERM keep ending the program";
        EXPECT_EQ(sdlCalls().front().function, "SDL_SetHint") << "before the decoding thread starts";
        // SDL itself starts before the decoding thread: as it starts it may fork a child (libdbus looking for a
        // message bus), which must not be forked beside another thread.
        const std::vector<SdlCall> calls = sdlCalls();
        const auto named = [&](const char* function) {
            return std::find_if(calls.begin(), calls.end(), [&](const SdlCall& call) { return call.function == function; });
        };
        ASSERT_NE(named("SDL_Init"), calls.end());
        EXPECT_EQ(named("SDL_Init")->detail, "0") << "no subsystem yet";
        EXPECT_LT(named("SDL_Init"), named("TTF_WasInit")) << "before the decoding thread's first call";
        shutDownAfterFailure();
    }
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);

    // Audio alone fails: video and events stay up, so that a box can tell the user.
    ::setenv("SDL_AUDIODRIVER", "no-such-audio", 1);
    forgetSdlCalls();
    EXPECT_THROW((void)initializeGraphicsContext(config::defaultStyle(), "tavren"), audio::AudioOutputFailure);
    EXPECT_EQ(functionsOf(sdlCallsOf({"SDL_Init", "SDL_CreateWindow"})),
              (std::vector<std::string>{"SDL_Init", "SDL_Init", "SDL_Init"}));
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0U);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0U);
    shutDownAfterFailure();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);

    forgetSdlCalls();
    EXPECT_THROW((void)initializeGraphicsContext(config::defaultStyle(), "tav\xFFren"), SdlCallFailure);
    const std::vector<SdlCall> windows = sdlCallsOf({"SDL_CreateWindow", "SDL_SetWindowMinimumSize"});
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].detail, "tav\xEF\xBF\xBDren 536805376,536805376 800x600 flags " +
                                     std::to_string(SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE));
    EXPECT_EQ(windows[1].detail, "400x300");
    shutDownAfterFailure();
}

/// Environment variables by name: a value, or nullopt for none.
using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

/// Sets or unsets environment variables for its lifetime, and puts back what they were.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const Environment& values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            saved_.emplace_back(name, old == nullptr ? std::nullopt : std::optional<std::string>(old));
            set(name, value);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) set(name, value);
    }

private:
    static void set(const std::string& name, const std::optional<std::string>& value) {
        if (value) ::setenv(name.c_str(), value->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
    Environment saved_;
};

// With no display to reach (no DISPLAY, no Wayland session: a runtime directory with no socket in it) SDL falls
// back on its offscreen driver, which shows nothing: unless a driver was named, start-up stops right after SDL_Init,
// before any window, and says why; also when audio could not start, whose box nobody could see. A named driver is
// used as asked, even one that shows nothing.
TEST(ContextStartUp, AVideoDriverThatShowsNothingIsRefusedUnlessNamed) {
    const TempDir runtime;
    const Environment noDisplay{{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt},
                                {"XDG_RUNTIME_DIR", runtime.path().string()}, {"SDL_VIDEODRIVER", std::nullopt}};
    {
        const ScopedEnvironment environment(noDisplay);
        ASSERT_EQ(SDL_VideoInit(nullptr), 0) << SDL_GetError();
        const std::string fallback = SDL_GetCurrentVideoDriver();
        SDL_VideoQuit();
        if (fallback != "offscreen") GTEST_SKIP() << "SDL reaches a display here, on " << fallback;
    }
    const std::string unnamed = "tavren: no window can be shown: no display is named (DISPLAY and WAYLAND_DISPLAY are "
                                "not set), and SDL's \"offscreen\" video driver shows nothing";
    struct Case { const char* name; Environment environment; std::optional<std::string> refusal; };
    const Case cases[] = {
        {"no display", {}, unnamed},
        {"an empty name", {{"SDL_VIDEODRIVER", ""}}, unnamed},
        {"no audio either", {{"SDL_AUDIODRIVER", "no-such-audio"}}, unnamed},
        {"displays named that cannot be reached", {{"DISPLAY", ":4093"}, {"WAYLAND_DISPLAY", "wayland-4093"}},
         "tavren: no window can be shown: SDL could not open the display named (DISPLAY=:4093, "
         "WAYLAND_DISPLAY=wayland-4093), and SDL's \"offscreen\" video driver shows nothing"},
        // The dummy driver rather than the offscreen one, whose renderer would bring up a GL driver that keeps
        // what it allocates to the end (the leak checker's complaint).
        {"named", {{"SDL_VIDEODRIVER", "dummy"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnvironment environment(noDisplay);
        const ScopedEnvironment more(c.environment);
        forgetSdlCalls();
        try {
            (void)initializeGraphicsContext(config::defaultStyle(), "tavren");
            ADD_FAILURE() << "started (with no assets beside the tests)";
        } catch (const NoDisplayFailure& failure) {
            EXPECT_EQ(std::optional<std::string>(failure.what()), c.refusal);
        } catch (const std::exception& failure) {
            EXPECT_FALSE(c.refusal) << "refused otherwise: " << failure.what();
        }
        EXPECT_EQ(sdlCallsOf({"SDL_CreateWindow"}).empty(), c.refusal.has_value()) << "a window only on a named driver";
        shutDownAfterFailure();
    }
}

/// A window on SDL's dummy video driver with a software renderer, and the assets of a temporary resource
/// directory built on it.
class Context : public ::testing::Test {
protected:
    void SetUp() override {
        writeResourceDirectory(directory.path());
        context.window = SDL_CreateWindow("tavren", 0, 0, 320, 200, SDL_WINDOW_RESIZABLE);
        ASSERT_NE(context.window, nullptr) << SDL_GetError();
        context.renderer = SDL_CreateRenderer(context.window, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(context.renderer, nullptr) << SDL_GetError();
        context.assets = buildAssets(config::defaultStyle(), context.renderer, [this] { return directory.path().string(); });
        context.highDPIFlag = std::make_shared<bool>(false);
        forgetSdlCalls();
    }
    void TearDown() override {
        destroyAssets(context.assets);
        SDL_DestroyRenderer(context.renderer);
        SDL_DestroyWindow(context.window);
    }

    TempDir directory;
    SdlLibraries libraries;
    GraphicsContext context;
};

// A screen sets its title every frame: the one the window has already is not sent to the window system
// again (each change costs a round of messages with it), compared as shown, after bytes that are not UTF-8
// became U+FFFD. The size is asked anew every time.
TEST_F(Context, TheWindowsTitleIsSetWhenItChangesAndItsSizeAskedEveryTime) {
    setWindowTitle(context, "take 1.wav");
    setWindowTitle(context, "take 1.wav");
    EXPECT_EQ(sdlCallCount("SDL_SetWindowTitle"), 1u);
    setWindowTitle(context, "* caf\xE9.wav - tavren");
    EXPECT_STREQ(SDL_GetWindowTitle(context.window), "* caf\xEF\xBF\xBD.wav - tavren");
    setWindowTitle(context, "* caf\xE9.wav - tavren");
    setWindowTitle(context, "* caf\xEF\xBF\xBD.wav - tavren");
    EXPECT_EQ(sdlCallCount("SDL_SetWindowTitle"), 2u);
    setWindowTitle(context, "take 1.wav");
    EXPECT_EQ(sdlCallCount("SDL_SetWindowTitle"), 3u);
    EXPECT_STREQ(SDL_GetWindowTitle(context.window), "take 1.wav");
    EXPECT_EQ(windowDims(context), (Dimensions{320, 200}));
    SDL_SetWindowSize(context.window, 640, 480);
    EXPECT_EQ(windowDims(context), (Dimensions{640, 480}));
}

TEST_F(Context, TheFlagFollowsTheViewportAndEveryCopySharesIt) {
    const GraphicsContext copy = context;
    EXPECT_FALSE(readHighDPIFlag(copy));
    EXPECT_EQ(getTexture(copy, TextureKind::EditScreenUndoIcon),
              lookup(copy.assets.lowDPITextures, TextureKind::EditScreenUndoIcon));

    // This renderer draws in window units; a smaller viewport stands in for a display of other density.
    const SDL_Rect viewport{0, 0, 160, 200};
    SDL_RenderSetViewport(context.renderer, &viewport);
    updateHighDPIFlag(context);
    EXPECT_TRUE(readHighDPIFlag(copy)) << "one flag for every copy";
    EXPECT_EQ(getTexture(copy, TextureKind::EditScreenUndoIcon),
              lookup(context.assets.highDPITextures, TextureKind::EditScreenUndoIcon));
    EXPECT_EQ(getLowDPITextureDims(copy, TextureKind::EditScreenUndoIcon), fixtureImageSize)
        << "window units whatever the density";
    EXPECT_THROW((void)getTexture(copy, TextureName::axisText(U'x')), MissingKey);
    EXPECT_THROW((void)getLowDPITextureDims(copy, TextureName::statusBarChar(U':')), MissingKey);

    SDL_RenderSetViewport(context.renderer, nullptr);
    updateHighDPIFlag(copy);
    EXPECT_FALSE(readHighDPIFlag(context));
}

// With the high-density set made on first need (as start-up makes it on a normal-density display), the flag's
// turning true makes it, before anything draws; every copy of the context, a loading screen's among them, then
// draws with it, and the loading screen's own path texture stays its own.
TEST_F(Context, TheHighDensitySetIsMadeWhenTheFlagFirstTurnsTrue) {
    destroyAssets(context.assets);
    const std::vector<TEXTureDefinition> catalogue = buildTEXTureDefinitions(config::defaultStyle());
    const ResourceDirectorySource resources = [this] { return directory.path().string(); };
    context.assets = assetsFrom(context.renderer, decodeAssets(catalogue, resources), catalogue, resources,
                                HighDensitySet::OnFirstNeed);
    const GraphicsContext loading = buildPathTEXTure("/a.wav", config::defaultStyle(), context);
    updateHighDPIFlag(loading);
    forgetSdlCalls();
    EXPECT_EQ(getTexture(loading, TextureKind::LoadScreenFilePath),
              lookup(loading.assets.lowDPITextures, TextureKind::LoadScreenFilePath));
    EXPECT_EQ(sdlCallCount("IMG_Load_RW"), 0u) << "nothing of the high density while the flag is false";

    const SDL_Rect viewport{0, 0, 160, 200};
    SDL_RenderSetViewport(context.renderer, &viewport);
    updateHighDPIFlag(loading);
    EXPECT_EQ(sdlCallCount("IMG_Load_RW"), 9u);
    EXPECT_TRUE(context.assets.highDPITexturesOnDemand->made());
    EXPECT_EQ(getTexture(context, TextureKind::EditScreenUndoIcon),
              lookup(context.assets.highDPITexturesOnDemand->textures(), TextureKind::EditScreenUndoIcon));
    EXPECT_EQ(getTexture(loading, TextureKind::EditScreenUndoIcon), getTexture(context, TextureKind::EditScreenUndoIcon));
    EXPECT_EQ(getTexture(loading, TextureKind::LoadScreenFilePath),
              lookup(loading.assets.highDPITextures, TextureKind::LoadScreenFilePath));
    EXPECT_THROW((void)getTexture(context, TextureKind::LoadScreenFilePath), MissingKey);

    SDL_RenderSetViewport(context.renderer, nullptr);
    updateHighDPIFlag(context);
    SDL_RenderSetViewport(context.renderer, &viewport);
    updateHighDPIFlag(context);
    EXPECT_EQ(sdlCallCount("IMG_Load_RW"), 9u) << "made once";
    SDL_RenderSetViewport(context.renderer, nullptr);
    freeTEXTureAsset(TextureKind::LoadScreenFilePath, loading.assets);
}

TEST_F(Context, EachLoadingScreenGetsItsOwnPathTextures) {
    config::Style style = config::defaultStyle();
    style.loadScreenTextColor = {1, 2, 3, 255};
    style.loadScreenBackgroundColor = {4, 5, 6, 255};
    const graphics::Assets startUp = context.assets;
    struct Case { const char* name; std::string path; std::string shown; };
    const Case cases[] = {
        {"a path", "/home/reader/take 1.wav", "/home/reader/take 1.wav"},
        {"bytes that are not UTF-8", "/home/r\xE9" "ader.wav", "/home/r\xEF\xBF\xBD" "ader.wav"},
        {"an empty path shows as one space", "", " "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        forgetSdlCalls();
        const GraphicsContext loading = buildPathTEXTure(c.path, style, context);
        EXPECT_EQ(context.assets, startUp) << "the start-up assets never gain the path";
        EXPECT_EQ(loading.highDPIFlag, context.highDPIFlag);
        EXPECT_EQ(loading.renderer, context.renderer);
        EXPECT_EQ(loading.window, context.window);
        EXPECT_EQ(loading.assets.lowDPITextures.size(), 54u);
        EXPECT_EQ(loading.assets.highDPITextures.size(), 54u);
        const std::vector<SdlCall> rendered = sdlCallsOf({"TTF_RenderUTF8_Shaded"});
        ASSERT_EQ(rendered.size(), 2u);
        for (const SdlCall& call : rendered) EXPECT_EQ(call.detail, c.shown + " (1,2,3,255) on (4,5,6,255)");
        EXPECT_EQ(rendered[0].handle, lookup(context.assets.lowDPIFonts, FontName::LoadScreen));
        EXPECT_EQ(rendered[1].handle, lookup(context.assets.highDPIFonts, FontName::LoadScreen));
        freeTEXTureAsset(TextureKind::LoadScreenFilePath, loading.assets);
    }
}
}  // namespace
}  // namespace tavren::testing::contextTest
