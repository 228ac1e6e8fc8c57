// The editing screen run whole on SDL's dummy drivers: the real view, presenter, model and playback device,
// with window events pushed onto SDL's queue.
#include "Screens/Editing.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Graphics/Assets.hpp"
#include "Screens/Editing/View/Waveform/Representation.hpp"
#include "Screens/Editing/Model/Fixtures.hpp"
#include "SdlSupport/SdlFixtures.hpp"
#include "Support/TempDir.hpp"

namespace tavren::screens::editingTest {
namespace {
using testing::SdlLibraries;
using testing::TempDir;

/// A window on SDL's dummy video driver with a software renderer and the assets of a temporary resource
/// directory, and a loaded file of 300 samples at /recordings/take3.wav: a pause, then speech.
class Editing : public ::testing::Test {
protected:
    void SetUp() override {
        // The program's graphics context starts SDL's audio with its video; here on the dummy driver.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        testing::writeResourceDirectory(directory.path());
        context.window = SDL_CreateWindow("tavren", 0, 0, 640, 400, SDL_WINDOW_RESIZABLE);
        ASSERT_NE(context.window, nullptr) << SDL_GetError();
        context.renderer = SDL_CreateRenderer(context.window, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(context.renderer, nullptr) << SDL_GetError();
        context.assets =
            graphics::buildAssets(config::defaultStyle(), context.renderer, [this] { return directory.path().string(); });
        context.highDPIFlag = std::make_shared<bool>(false);
    }
    void TearDown() override {
        graphics::destroyAssets(context.assets);
        SDL_DestroyRenderer(context.renderer);
        SDL_DestroyWindow(context.window);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    shared::Output run() {
        const auto file = editing::model::fixtures::int16File(300, 8000, "/recordings/take3.wav");
        const audio::Segments segments{audio::ReferenceGap{0, 100, 100}, audio::Clip{100, 200}};
        auto representation = std::make_shared<const editing::view::waveform::WaveformRepresentation>(
            editing::view::waveform::makeWaveformRepresentation(file, segments, 0.0f, [](float) {}, {}, 1));
        const globalcontext::GlobalContext global{programName, config::Config{settings, config::defaultStyle()},
                                                  context};
        return editingScreen(global, {}, shared::FileLoaded{file, segments, std::move(representation)});
    }
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    TempDir directory;
    SdlLibraries libraries;
    graphics::GraphicsContext context;
    config::Settings settings;
    std::string programName = "tavren";
};

// A freshly loaded file is saved: a close request ends the screen at once, with no question, after frames
// titled with the saved gauge, the file's name, the program and the path.
TEST_F(Editing, ACloseRequestOnSavedWorkEndsTheScreen) {
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(context.window);
    push(close);
    EXPECT_EQ(run(), shared::Output(shared::CloseRequested{}));
    EXPECT_STREQ(SDL_GetWindowTitle(context.window), "☰ take3.wav - tavren - /recordings/take3.wav");
}

TEST_F(Editing, ADroppedFileOnSavedWorkEndsTheScreenWithIt) {
    SDL_Event drop{};
    drop.type = SDL_DROPFILE;
    const char path[] = "/recordings/take4.wav";
    drop.drop.file = static_cast<char*>(SDL_malloc(sizeof path));  // SDL's to free once read
    std::memcpy(drop.drop.file, path, sizeof path);
    push(drop);
    EXPECT_EQ(run(), shared::Output(shared::FileDropped{"/recordings/take4.wav"}));
}
}  // namespace
}  // namespace tavren::screens::editingTest
