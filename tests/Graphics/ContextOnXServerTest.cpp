// Google Test first: Xlib's headers define None, which it uses as a name.
#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "Graphics/Context.hpp"
#include "Graphics/SdlCanvas.hpp"
#include "SdlSupport/SdlCallLog.hpp"
#include "SdlSupport/X11Fixtures.hpp"

namespace tavren::testing::contextOnXServerTest {
namespace {
using namespace tavren::graphics;

// One run of the program's graphics from start-up to shutdown, on a real X server with the assets the build
// lays out beside this binary, as they are beside the program.
TEST(ContextOnXServer, StartsWithItsWindowAndShutsDownInOrder) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display: run under xvfb-run (package xvfb)";
    forgetSdlCalls();
    GraphicsContext context;
    try {
        context = initializeGraphicsContext(config::defaultStyle(), "tavren");
    } catch (const SdlCallFailure& failure) {
        FAIL() << failure.what()
               << (failure.functionOf() == "SDL_CreateRenderer" ? " (is Mesa's GL driver, libgl1-mesa-dri, installed?)"
                                                                : "");
    }
    // The window and the renderer, in order, while another thread starts the font and image libraries and decodes
    // the assets; every texture once the renderer is there, and the icon once every texture exists.
    const std::vector<SdlCall> calls = sdlCalls();
    const auto called = [](const char* function) { return [function](const SdlCall& c) { return c.function == function; }; };
    EXPECT_EQ(functionsOf(sdlCallsOf({"SDL_SetHint", "SDL_Init", "SDL_CreateWindow", "SDL_SetWindowMinimumSize",
                                      "SDL_CreateRenderer", "SDL_SetRenderDrawBlendMode"})),
              (std::vector<std::string>{"SDL_SetHint", "SDL_Init", "SDL_Init", "SDL_CreateWindow",
                                        "SDL_SetWindowMinimumSize", "SDL_CreateRenderer", "SDL_SetRenderDrawBlendMode"}));
    EXPECT_EQ(functionsOf(sdlCallsOf({"TTF_WasInit", "TTF_Init", "TTF_OpenFontRW"})),
              (std::vector<std::string>{"TTF_WasInit", "TTF_Init", "TTF_OpenFontRW", "TTF_OpenFontRW", "TTF_OpenFontRW",
                                        "TTF_OpenFontRW", "TTF_OpenFontRW", "TTF_OpenFontRW"}));
    EXPECT_EQ(functionsOf(sdlCallsOf({"IMG_Init", "IMG_Load_RW"})).front(), "IMG_Init");
    const auto renderer = std::find_if(calls.begin(), calls.end(), called("SDL_SetRenderDrawBlendMode"));
    const auto firstTexture = std::find_if(calls.begin(), calls.end(), called("SDL_CreateTextureFromSurface"));
    EXPECT_LT(renderer, firstTexture);
    EXPECT_EQ(sdlCallCount("IMG_Load_RW"), 10u) << "the icon and the normal-density images; no high-density one";
    const auto lastTexture = std::find_if(calls.rbegin(), calls.rend(), called("SDL_CreateTextureFromSurface"));
    const auto icon = std::find_if(calls.rbegin(), calls.rend(), called("SDL_SetWindowIcon"));
    ASSERT_NE(icon, calls.rend());
    EXPECT_LT(icon, lastTexture) << "the icon is set after the last texture is made";
    EXPECT_EQ(icon->handle, context.assets.windowIcon);

    int width = 0, height = 0;
    SDL_GetWindowSize(context.window, &width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    SDL_GetWindowMinimumSize(context.window, &width, &height);
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
    const Uint32 flags = SDL_GetWindowFlags(context.window);
    EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
    EXPECT_TRUE(flags & SDL_WINDOW_ALLOW_HIGHDPI);
    EXPECT_TRUE(flags & SDL_WINDOW_SHOWN);
    EXPECT_FALSE(flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_BORDERLESS |
                          SDL_WINDOW_INPUT_GRABBED));
    EXPECT_STREQ(SDL_GetWindowTitle(context.window), "tavren");
    SDL_RendererInfo info{};
    ASSERT_EQ(SDL_GetRendererInfo(context.renderer, &info), 0) << SDL_GetError();
    EXPECT_TRUE(info.flags & SDL_RENDERER_ACCELERATED);
    EXPECT_FALSE(info.flags & SDL_RENDERER_PRESENTVSYNC);
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(context.renderer, &blend);
    EXPECT_EQ(blend, SDL_BLENDMODE_BLEND);
    EXPECT_FALSE(readHighDPIFlag(context));
    updateHighDPIFlag(context);
    EXPECT_FALSE(readHighDPIFlag(context)) << "an X server's window has as many pixels as units";
    EXPECT_EQ(context.assets.lowDPITextures.size(), 53u);
    EXPECT_TRUE(context.assets.highDPITextures.empty());
    ASSERT_NE(context.assets.highDPITexturesOnDemand, nullptr);
    EXPECT_FALSE(context.assets.highDPITexturesOnDemand->made()) << "made when a window first needs them";

    // A frame drawn through the canvas shows on the window.
    SdlCanvas canvas(context);
    canvas.setDrawColor({255, 134, 0, 255});
    canvas.clear();
    canvas.present();

    // Three files loaded one after another; the last path is far wider than a texture may be.
    const std::string longPath = "/" + std::string(4000, 'x') + "/end.wav";
    for (const std::string& path : {std::string("/home/reader/take 1.wav"), std::string(), longPath}) {
        SCOPED_TRACE(path.substr(0, 40));
        const GraphicsContext loading = buildPathTEXTure(path, config::defaultStyle(), context);
        EXPECT_FALSE(context.assets.lowDPITextures.contains(TextureKind::LoadScreenFilePath));
        for (const TextureMap* map : {&loading.assets.lowDPITextures, &loading.assets.highDPITextures})
            EXPECT_LE(getDimensions(lookup(*map, TextureKind::LoadScreenFilePath)).width, info.max_texture_width);
        freeTEXTureAsset(TextureKind::LoadScreenFilePath, loading.assets);
    }
    const std::vector<SdlCall> shownPaths = sdlCallsOf({"TTF_RenderUTF8_Shaded"});
    ASSERT_GE(shownPaths.size(), 2u);
    for (const SdlCall& call : {shownPaths[shownPaths.size() - 2], shownPaths.back()}) {
        const std::string text = call.detail.substr(0, call.detail.find(" ("));
        EXPECT_TRUE(text.starts_with("...x") && text.ends_with("x/end.wav")) << "a path too wide shows its end: " << text;
        EXPECT_LT(text.size(), longPath.size());
    }

    // As a window moved to a high-density display makes them.
    makeHighDensityTextures(context.assets);
    EXPECT_EQ(context.assets.highDPITexturesOnDemand->textures().size(), 53u);

    std::vector<SdlCall> expected;
    for (const FontMap* map : {&context.assets.lowDPIFonts, &context.assets.highDPIFonts})
        for (const auto& [name, font] : *map) expected.push_back({"TTF_CloseFont", font, ""});
    expected.push_back({"SDL_FreeSurface", context.assets.windowIcon, ""});
    for (const TextureMap* map : std::initializer_list<const TextureMap*>{&context.assets.lowDPITextures, &context.assets.highDPITextures,
                                  &context.assets.highDPITexturesOnDemand->textures()})
        for (const auto& [name, texture] : *map) expected.push_back({"SDL_DestroyTexture", texture, ""});
    expected.push_back({"SDL_DestroyRenderer", context.renderer, ""});
    expected.push_back({"SDL_DestroyWindow", context.window, ""});
    for (const char* library : {"TTF_Quit", "IMG_Quit", "SDL_Quit"}) expected.push_back({library, nullptr, ""});
    std::set<const void*> handles;
    for (const SdlCall& call : expected) handles.insert(call.handle);

    forgetSdlCalls();
    destroyGraphicsContext(context);
    std::vector<SdlCall> shutdown;
    for (const SdlCall& call : sdlCallsOf({"TTF_CloseFont", "SDL_FreeSurface", "SDL_DestroyTexture", "SDL_DestroyRenderer",
                                           "SDL_DestroyWindow", "TTF_Quit", "IMG_Quit", "SDL_Quit"}))
        if (handles.contains(call.handle)) shutdown.push_back(call);
    EXPECT_EQ(shutdown, expected) << "every asset released before the renderer, the libraries shut down last";
    EXPECT_EQ(sdlCalls().back().function, "SDL_Quit");
}

// SDL puts its X error handler in place as its video starts, and the one it found back as it quits. Each start of
// the graphics, also after the one before was taken down, puts the program's in front of SDL's: an error about a
// window another client made that is gone ends nothing, and an error about the program's own window goes on through
// SDL's to the handler SDL found, once.
TEST(ContextOnXServer, EachStartPutsTheProgramsXErrorHandlerInFrontOfSdls) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display: run under xvfb-run (package xvfb)";
    const RecordedXErrors errors;
    const GoneWindow gone;
    ASSERT_NE(gone.display, nullptr);
    ASSERT_NE(gone.window, 0U);
    std::vector<XErrorCodes> expected;
    for (const char* start : {"first start", "started again"}) {
        SCOPED_TRACE(start);
        const GraphicsContext context = initializeGraphicsContext(config::defaultStyle(), "tavren");
        gone.send();
        gone.readTypes();
        gone.mapOwnGoneWindow();
        expected.push_back({BadWindow, X_MapWindow});
        EXPECT_EQ(errors.passedOn(), expected);
        destroyGraphicsContext(context);
    }
}
}  // namespace
}  // namespace tavren::testing::contextOnXServerTest
