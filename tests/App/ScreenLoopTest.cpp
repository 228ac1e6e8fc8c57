#include "App/ScreenLoop.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Audio/AudioFileFixtures.hpp"
#include "Config/Style.hpp"

namespace tavren::app::screenLoopTest {
namespace {
using namespace screens::shared;
using Log = std::vector<std::string>;

std::string joined(const StartupMessages& messages) {
    std::string text;
    for (const std::string& message : messages) text += "[" + message.substr(0, message.find('\n')) + "]";
    return text;
}

/// Screens that note each call and end with the next scripted output.
struct ScriptedRun {
    Log log;
    std::deque<Output> outputs;
    SDL_Window* const window = reinterpret_cast<SDL_Window*>(0x77);
    /// What waiting for the running saves tells: false when a save left by its screen failed.
    bool savesEnded = true;

    Output next() {
        if (outputs.empty()) throw std::logic_error("the script has no output left");
        Output output = outputs.front();
        outputs.pop_front();
        return output;
    }
    Screens screens() {
        return Screens{
            [this](const GlobalContext& context, const StartupMessages& messages) {
                log.push_back("instructions " + joined(messages) + " in " + programNameOf(context));
                return next();
            },
            [this](const GlobalContext&, const StartupMessages& messages, const std::string& path) {
                log.push_back("loading " + path + " " + joined(messages));
                return next();
            },
            [this](const GlobalContext&, const StartupMessages& messages, const FileLoaded& loaded) {
                log.push_back("editing " + std::to_string(loaded.segments.size()) + " segments " + joined(messages));
                return next();
            },
        };
    }
    ScreenLoopServices services() {
        return ScreenLoopServices{
            [this](const config::Style&, const std::string& title) {
                log.push_back("open window " + title);
                graphics::GraphicsContext graphics;
                graphics.window = window;
                return graphics;
            },
            [this](const graphics::GraphicsContext& graphics) {
                log.push_back(graphics.window == window ? "close window" : "close another window");
            },
            [this] {
                log.push_back("wait for saves");
                return savesEnded;
            },
            screens(),
            [this](const audio::AudioOutputFailure& failure) { log.push_back("tell " + failure.sdlErrorOf()); },
        };
    }
};

struct ScreenLoop : ::testing::Test {
    testing::TempDir dir;
    config::ConfigFilePaths paths{dir.path() / "settings.yaml", dir.path() / "style.yaml"};
    ScriptedRun run;

    void writeConfig(const std::string& settings, const std::string& style) {
        testing::writeBytes(paths.settingsFilePath, std::vector<std::uint8_t>(settings.begin(), settings.end()));
        testing::writeBytes(paths.styleFilePath, std::vector<std::uint8_t>(style.begin(), style.end()));
    }
};

const std::string badThreshold =
    "audio-driver: null\ndefault-view-span-in-seconds: 20\nfile-version: beta\nmax-intraclip-silence-in-ms: 50\n"
    "playback-buffer-sample-count: 1024\nthreshold-in-dB-down: 5\n";

// The settings' messages come before the style's, and only the first screen gets them; the window opens once,
// titled with the program's name, and closes once before the running saves are waited for.
TEST_F(ScreenLoop, TheFirstScreenGetsTheStartupMessagesInOrder) {
    writeConfig(badThreshold, "{ not a style");
    struct Case {
        const char* name;
        std::vector<std::string> positional;
        std::string firstScreen;
    };
    const Case cases[] = {
        {"no file named", {}, "instructions [threshold-in-dB-down setting should be a negative number][Error reading "
                              "style file:] in tavren"},
        {"files named: the first is loaded",
         {"/a.wav", "/b.wav"},
         "loading /a.wav [threshold-in-dB-down setting should be a negative number][Error reading style file:]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRun scripted;
        scripted.outputs = {FileLoadErrored{"/a.wav", "no"}, CloseRequested{}};

        EXPECT_TRUE(runScreenLoop(paths, c.positional, scripted.services()));

        EXPECT_EQ(scripted.log, (Log{"open window tavren", c.firstScreen, "instructions  in tavren", "close window",
                                     "wait for saves"}));
    }
}

TEST_F(ScreenLoop, ConfigurationWithoutProblemsGivesNoMessages) {
    writeConfig(config::settingsFileText(config::defaultSettings), config::defaultStyleFileText());
    run.outputs = {CloseRequested{}};

    EXPECT_TRUE(runScreenLoop(paths, {}, run.services()));

    EXPECT_EQ(run.log, (Log{"open window tavren", "instructions  in tavren", "close window", "wait for saves"}));
}

// A save that failed after the window closed makes the whole run fail, once the window is gone.
TEST_F(ScreenLoop, ASaveThatFailedAfterTheWindowClosedFailsTheRun) {
    writeConfig(config::settingsFileText(config::defaultSettings), config::defaultStyleFileText());
    run.outputs = {CloseRequested{}};
    run.savesEnded = false;
    EXPECT_FALSE(runScreenLoop(paths, {}, run.services()));
    EXPECT_EQ(run.log, (Log{"open window tavren", "instructions  in tavren", "close window", "wait for saves"}));
}

// Each output leads to its screen, always without messages, until CloseRequested.
TEST_F(ScreenLoop, EachOutputLeadsToItsScreen) {
    const FileLoaded loaded{nullptr, audio::Segments{audio::InsertedGap{0}, audio::Clip{0, 5}, audio::InsertedGap{0}},
                            nullptr};
    run.outputs = {FileLoadErrored{"/x.wav", "broken"}, FileDropped{"/d é.wav"}, loaded, FileDropped{"/e.wav"},
                   CloseRequested{}};
    const GlobalContext context{"tavren", config::Config{}, graphics::GraphicsContext{}};

    nextScreen(run.screens(), context, FileDropped{"/first.wav"});

    EXPECT_EQ(run.log, (Log{"loading /first.wav ", "instructions  in tavren", "loading /d é.wav ", "editing 3 segments ",
                            "loading /e.wav "}));
    EXPECT_TRUE(run.outputs.empty());
}

// Until an editing screen is connected, a loaded file ends the program with an error, not with a blank screen.
TEST_F(ScreenLoop, ALoadedFileWithoutAnEditingScreenIsAnError) {
    Screens screens = run.screens();
    screens.editing = nullptr;
    const GlobalContext context{"tavren", config::Config{}, graphics::GraphicsContext{}};
    EXPECT_THROW(nextScreen(screens, context, FileLoaded{}), std::runtime_error);
    EXPECT_TRUE(run.log.empty());
}

TEST_F(ScreenLoop, CloseRequestedRunsNoScreen) {
    const GlobalContext context{"tavren", config::Config{}, graphics::GraphicsContext{}};
    nextScreen(run.screens(), context, CloseRequested{});
    EXPECT_TRUE(run.log.empty());
}

// A screen's failure ends the loop at once: the window is not closed and no save is waited for here.
TEST_F(ScreenLoop, AFailingScreenEndsTheLoop) {
    writeConfig(config::settingsFileText(config::defaultSettings), config::defaultStyleFileText());
    run.outputs = {};

    EXPECT_THROW((void)runScreenLoop(paths, {}, run.services()), std::logic_error);

    EXPECT_EQ(run.log, (Log{"open window tavren", "instructions  in tavren"}));
}

// Without an audio driver SDL can start, the graphics fail before any screen: the user is told, then the
// failure ends the program. Other failures of the graphics pass on untold.
TEST_F(ScreenLoop, AnAudioOutputThatCannotStartIsToldBeforeItEndsTheProgram) {
    writeConfig(config::settingsFileText(config::defaultSettings), config::defaultStyleFileText());
    ScreenLoopServices services = run.services();
    services.initializeGraphics = [](const config::Style&, const std::string&) -> graphics::GraphicsContext {
        throw audio::AudioOutputFailure(std::nullopt, "SDL_Init", "pulseaudio: no server");
    };
    EXPECT_THROW((void)runScreenLoop(paths, {}, services), audio::AudioOutputFailure);
    EXPECT_EQ(run.log, (Log{"tell pulseaudio: no server"}));

    run.log.clear();
    services.initializeGraphics = [](const config::Style&, const std::string&) -> graphics::GraphicsContext {
        throw graphics::SdlCallFailure(std::nullopt, "SDL_CreateRenderer", "no renderer");
    };
    EXPECT_THROW((void)runScreenLoop(paths, {}, services), graphics::SdlCallFailure);
    EXPECT_TRUE(run.log.empty());
}
}  // namespace
}  // namespace tavren::app::screenLoopTest
