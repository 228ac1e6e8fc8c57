#include "App/ScreenLoop.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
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
    /// The reads started ahead (as startReading started them) and those a loading screen took over.
    std::vector<EarlyRead::Handle> startedReads, takenReads;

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
            [this](const GlobalContext&, const StartupMessages& messages, const std::string& path,
                   EarlyRead startedRead) {
                log.push_back("loading " + path + " " + joined(messages));
                if (auto read = startedRead.takeFor(path)) {
                    log.back() += " carrying on the read";
                    takenReads.push_back(*read);
                }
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
            [this](const audio::AudioOutputFailure& failure) {
                log.push_back("tell " + failure.sdlErrorOf());
                for (const EarlyRead::Handle& read : startedReads)
                    if (!endedByCancellation(read)) log.back() += " while the read runs";
            },
            nullptr,
        };
    }
    /// The services, starting a read ahead that reports its progress until it is cancelled (20 s at most), as the
    /// program's read of a long file does.
    ScreenLoopServices servicesReadingAhead() {
        ScreenLoopServices reading = services();
        reading.startReading = [this](const std::string& path) {
            log.push_back("start reading " + path);
            const control::concurrent::IOOperation operations;
            EarlyRead::Handle read = operations.start([](const ProgressReporter& report) -> screens::loading::LoadedFile {
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (std::chrono::steady_clock::now() < deadline) {
                    report(0.5F);
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                return nullptr;
            });
            startedReads.push_back(read);
            return EarlyRead(path, read, operations);
        };
        return reading;
    }

    /// Whether the read has ended, its thread too, by its cancellation.
    static bool endedByCancellation(const EarlyRead::Handle& read) {
        const auto status = control::concurrent::IOOperation{}.poll(read);
        const auto* failed = std::get_if<control::concurrent::Errored>(&status);
        if (failed == nullptr || !runningTaskOf(read).thread->finished.load()) return false;
        try {
            std::rethrow_exception(failed->exception);
        } catch (const control::concurrent::OperationCancelled&) {
            return true;
        } catch (...) {
            return false;
        }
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
// The file named on the command line is read from before the window opens; the first loading screen carries on
// with that read, and a dropped file's loading screen has none. Without a file named, nothing is read.
TEST_F(ScreenLoop, TheNamedFileIsReadAsTheWindowOpensAndTheFirstLoadingScreenCarriesOn) {
    writeConfig(config::settingsFileText(config::defaultSettings), config::defaultStyleFileText());
    run.outputs = {FileDropped{"/b.wav"}, CloseRequested{}};

    EXPECT_TRUE(runScreenLoop(paths, {"/a.wav", "/c.wav"}, run.servicesReadingAhead()));

    EXPECT_EQ(run.log, (Log{"start reading /a.wav", "open window tavren", "loading /a.wav  carrying on the read",
                            "loading /b.wav ", "close window", "wait for saves"}));
    ASSERT_EQ(run.takenReads.size(), 1U);
    EXPECT_EQ(run.takenReads[0].stateOf(), run.startedReads[0].stateOf());
    EXPECT_FALSE(ScriptedRun::endedByCancellation(run.takenReads[0])) << "the screen's to carry on or cancel";
    control::concurrent::IOOperation{}.cancel(run.takenReads[0]);

    ScriptedRun none;
    none.outputs = {CloseRequested{}};
    EXPECT_TRUE(runScreenLoop(paths, {}, none.servicesReadingAhead()));
    EXPECT_TRUE(none.startedReads.empty());
}

// A read that no loading screen took over is cancelled, and its thread has ended, before the failure passes on:
// the window that cannot open, the audio output that cannot start (before its box is shown), the first loading
// screen failing before it took the read.
TEST_F(ScreenLoop, AReadNoScreenTookOverIsCancelledAndWaitedFor) {
    writeConfig(config::settingsFileText(config::defaultSettings), config::defaultStyleFileText());
    struct Case {
        const char* name;
        std::function<void(ScreenLoopServices&)> failing;
        Log log;
    };
    const Case cases[] = {
        {"the window",
         [](ScreenLoopServices& services) {
             services.initializeGraphics = [](const config::Style&, const std::string&) -> graphics::GraphicsContext {
                 throw graphics::SdlCallFailure(std::nullopt, "SDL_CreateRenderer", "no renderer");
             };
         },
         {"start reading /a.wav"}},
        {"the audio output",
         [](ScreenLoopServices& services) {
             services.initializeGraphics = [](const config::Style&, const std::string&) -> graphics::GraphicsContext {
                 throw audio::AudioOutputFailure(std::nullopt, "SDL_Init", "no server");
             };
         },
         {"start reading /a.wav", "tell no server"}},
        {"the loading screen",
         [](ScreenLoopServices& services) {
             services.screens.loading = [](const GlobalContext&, const StartupMessages&, const std::string&,
                                           EarlyRead) -> Output { throw std::logic_error("no screen"); };
         },
         {"start reading /a.wav", "open window tavren"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRun scripted;
        ScreenLoopServices services = scripted.servicesReadingAhead();
        c.failing(services);

        EXPECT_ANY_THROW((void)runScreenLoop(paths, {"/a.wav"}, services));

        EXPECT_EQ(scripted.log, c.log);
        ASSERT_EQ(scripted.startedReads.size(), 1U);
        EXPECT_TRUE(ScriptedRun::endedByCancellation(scripted.startedReads[0]));
    }
}
}  // namespace
}  // namespace tavren::app::screenLoopTest
