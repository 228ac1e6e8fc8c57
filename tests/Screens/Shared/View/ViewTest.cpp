#include "Screens/Shared/View/View.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <exception>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Audio/OutputFailure.hpp"
#include "Screens/Shared/Fixtures.hpp"
#include "Screens/Shared/Presenter/Context.hpp"
#include "Screens/Shared/Presenter/Window.hpp"
#include "Screens/Shared/View/ColorFill.hpp"
#include "Screens/Shared/View/Texture.hpp"
#include "Support/RecordingCanvas.hpp"
#include "TESK/Container/Layered.hpp"
#include "TESK/Container/Window.hpp"

namespace tavren::screens::shared::view::viewTest {
namespace {
using namespace fixtures;
using Log = std::vector<std::string>;

/// Everything the scripted screen did, in order.
struct Script {
    Log log;
    std::deque<ViewToPresenter> events;
    std::deque<std::optional<std::int32_t>> promptAnswers;
    std::deque<graphics::Ticks> ticks;
    /// Once the scripted ticks run out, each reading is this many milliseconds after the one before: 0 stands still
    /// (a frame's budget lasts for every queued event), 16 spends each frame's budget on its first message.
    graphics::Ticks tickStep = 0;
    std::deque<Served<PresenterToView>> answers;
    std::optional<std::string> driverFailure;
    /// Thrown by the driver check instead of answering, when set.
    std::exception_ptr driverThrows;
    /// Thrown by the presenter at the serve of this index (from 0), when set.
    std::optional<std::size_t> presenterThrowsAt;
    std::exception_ptr presenterThrows;
    std::size_t served = 0;
    /// The density each refresh finds, in turn; it stays as it is once they run out.
    std::deque<bool> densities;
};

template <class T>
std::string text(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

class ScriptedEvents final : public EventSource {
public:
    explicit ScriptedEvents(Script& s) : s_(s) {}
    std::optional<ViewToPresenter> readInput() override {
        s_.log.push_back("read");
        if (s_.events.empty()) return std::nullopt;
        ViewToPresenter next = s_.events.front();
        s_.events.pop_front();
        return next;
    }

private:
    Script& s_;
};

class ScriptedDialogs final : public Dialogs {
public:
    explicit ScriptedDialogs(Script& s) : s_(s) {}
    void alert(const std::string& title, const std::string& message) override {
        s_.log.push_back("alert " + title + ": " + message);
    }
    void notify(const std::string& title, const std::string& message) override {
        s_.log.push_back("notify " + title + ": " + message);
    }
    std::optional<std::int32_t> prompt(const std::string& title, const std::string& message,
                                       const std::vector<DialogOption>& options) override {
        s_.log.push_back("prompt " + title + ": " + message + " (" + std::to_string(options.size()) + " options)");
        const auto answer = s_.promptAnswers.front();
        s_.promptAnswers.pop_front();
        return answer;
    }

private:
    Script& s_;
};

/// Reads the scripted ticks in turn; then steps on from the last one (from 0) by the script's step.
class ScriptedClock final : public graphics::Clock {
public:
    explicit ScriptedClock(Script& s) : s_(s) {}
    graphics::Ticks ticks() override {
        if (s_.ticks.empty()) return now_ += s_.tickStep;
        now_ = s_.ticks.front();
        s_.ticks.pop_front();
        return now_;
    }
    void delay(graphics::Ticks milliseconds) override {
        // A frame whose budget is spent sleeps nothing: no sleep to log.
        if (milliseconds > 0) s_.log.push_back("sleep " + std::to_string(milliseconds));
    }

private:
    Script& s_;
    graphics::Ticks now_ = 0;
};

class ScriptedWindow final : public ScreenWindow {
public:
    explicit ScriptedWindow(Script& s) : s_(s) {}
    void refreshHighDensity() override {
        s_.log.push_back("density");
        if (s_.densities.empty()) return;
        canvas_.setHighDensity(s_.densities.front());
        s_.densities.pop_front();
    }
    void setTitle(const std::string& title) override { s_.log.push_back("title " + title); }
    graphics::Canvas& canvas() override { return canvas_; }
    Dimensions size() const override { return {800, 600}; }
    testing::RecordingCanvas canvas_;

private:
    Script& s_;
};

class ScriptedPresenter final : public PresenterStage {
public:
    explicit ScriptedPresenter(Script& s) : s_(s) {}
    Served<PresenterToView> serve(const ViewToPresenter& message) override {
        s_.log.push_back("serve " + text(message));
        if (s_.presenterThrowsAt == s_.served++) std::rethrow_exception(s_.presenterThrows);
        Served<PresenterToView> answer = s_.answers.front();
        s_.answers.pop_front();
        return answer;
    }

private:
    Script& s_;
};

/// A drawing that notes when it is drawn; drawings of different names paint different pixels.
struct Noted {
    Log* log;
    std::string name;
    friend bool operator==(const Noted&, const Noted&) = default;
};
void render(const graphics::RenderContext&, const Noted& noted, const Rectangle&) { noted.log->push_back("draw"); }

struct ViewLoop : ::testing::Test {
    Script s;
    ScriptedEvents events{s};
    ScriptedDialogs dialogs{s};
    ScriptedClock clock{s};
    ScriptedWindow window{s};
    ScriptedPresenter presenter{s};

    /// A frame whose drawing differs from every other frame's.
    Display frame(const std::string& title) { return picture(title, title); }
    /// A frame that draws the named picture.
    Display picture(const std::string& name, const std::string& title) {
        return Display{{DrawItem{Noted{&s.log, name}, {{{0, 0}, {10, 10}}}}}, title};
    }
    Output run(const std::vector<std::string>& startupMessages = {}) {
        ViewServices services{
            events, dialogs, clock, window, config::defaultStyle(), [this] {
                if (s.driverThrows) std::rethrow_exception(s.driverThrows);
                return s.driverFailure;
            }};
        return runView(services, startupMessages, presenter);
    }
};

TEST_F(ViewLoop, StartupBoxesComeBeforeThePresentersFirstMessage) {
    s.driverFailure = "Error initializing audio driver \"nosuch\".";
    s.answers = {Output(CloseRequested{})};

    EXPECT_EQ(run({"Error reading style file", "second problem"}), Output(CloseRequested{}));

    EXPECT_EQ(s.log, (Log{"notify Issue during initialization: Error initializing audio driver \"nosuch\".",
                          "notify Issue during initialization: Error reading style file",
                          "notify Issue during initialization: second problem", "serve Render"}));
}

// An audio output that cannot be opened ends the program, but not unseen: an error box with SDL's text
// comes first, whether the driver fails as the view starts or the device as the editing model opens it.
TEST_F(ViewLoop, AnAudioOutputThatCannotOpenIsShownBeforeItEndsTheProgram) {
    const auto failure = [](const char* function, const char* sdlText) {
        return std::make_exception_ptr(audio::AudioOutputFailure("SDL.Audio", function, sdlText));
    };
    struct Case {
        const char* name;
        std::exception_ptr driverThrows, presenterThrows;
        Log expected;
    };
    const Case cases[] = {
        {"the driver cannot start", failure("SDL_AudioInit", "pulseaudio: connection refused"), nullptr,
         {"alert Issue during initialization: pulseaudio: connection refused"}},
        {"the device cannot open at the first frame", nullptr,
         failure("SDL_OpenAudioDevice", "ALSA: Couldn't open audio device"),
         {"serve Render", "alert Issue during initialization: ALSA: Couldn't open audio device"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s = Script{};
        s.driverThrows = c.driverThrows;
        if (c.presenterThrows) s.presenterThrowsAt = 0;
        s.presenterThrows = c.presenterThrows;
        try {
            (void)run();
            ADD_FAILURE() << "the view went on";
        } catch (const audio::AudioOutputFailure& passed) {
            EXPECT_EQ(passed.labelOf(), std::optional<std::string>("SDL.Audio")) << "the same failure passes on";
        }
        EXPECT_EQ(s.log, c.expected);
    }
}

TEST_F(ViewLoop, OnlyTheAudioOutputsFailureGetsTheBox) {
    // Any other failure of the window system passes on as it is.
    s.presenterThrowsAt = 1;
    s.presenterThrows = std::make_exception_ptr(graphics::SdlCallFailure("SDL.Video.copy", "SDL_RenderCopy", "gone"));
    s.answers = {frame("t")};
    EXPECT_THROW((void)run(), graphics::SdlCallFailure);
    EXPECT_EQ(std::count_if(s.log.begin(), s.log.end(), [](const std::string& l) { return l.starts_with("alert"); }), 0);
}

TEST_F(ViewLoop, WithoutProblemsNoBoxIsShown) {
    s.answers = {Output(FileDropped{"/a b.wav"})};
    EXPECT_EQ(run(), Output(FileDropped{"/a b.wav"}));
    EXPECT_EQ(s.log, (Log{"serve Render"}));
}

// Each frame sleeps what its work left of 16 ms; the frame the chain ends in returns at once. From the screen's second
// frame on, a frame with its budget left looks for queued events before it draws; one whose budget is spent reads only
// the next frame's message.
TEST_F(ViewLoop, FramesSleepTheRestOfTheirBudget) {
    s.ticks = {100, 105, 200, 210, 216, 0xFFFFFFFE, 1, 3, 400, 420, 430, 500};
    s.answers = {frame("a"), frame("b"), frame("c"), frame("d"), Output(CloseRequested{})};

    EXPECT_EQ(run(), Output(CloseRequested{}));

    EXPECT_EQ(s.log, (Log{"serve Render", "density", "title a", "draw", "sleep 11", "read",
                          "serve Render", "read",  "density", "title b", "draw", "read",
                          "serve Render", "read",  "density", "title c", "draw", "sleep 11", "read",
                          "serve Render", "density", "title d", "draw", "read",
                          "serve Render"}));
}

// A box that answers an event queued behind the frame's first message covers the window as the messages before
// it left it: their frame is drawn first.
TEST_F(ViewLoop, BoxesAreAnsweredWithinTheFrameBeforeAnyEventIsRead) {
    const std::vector<DialogOption> options{{DialogOptionBinding::AcceptBinding, "Quit", 0}, cancelOption()};
    s.answers = {frame("0"),
                 Alert{"Already Saving", "Save already in progress."},
                 frame("1"),
                 Prompt{"Work unsaved!", "quit anyway?", options},
                 frame("2"),
                 Prompt{"Work unsaved!", "quit anyway?", options},
                 frame("3"),
                 Notify{"Note", "no screen sends this"},
                 frame("4"),
                 Output(CloseRequested{})};
    s.promptAnswers = {1, std::nullopt};
    s.events = {renderMessage(), keyDown(KeyName::MetaCtrl), keyDown(KeyName::KeyQ)};

    EXPECT_EQ(run(), Output(CloseRequested{}));

    EXPECT_EQ(s.log, (Log{"serve Render",
                          "density",
                          "title 0",
                          "draw",
                          "sleep 16",
                          "read",
                          "serve Render",
                          "alert Already Saving: Save already in progress.",
                          "serve Render",
                          "read",
                          "serve Interactivity{Keyboard{Down MetaCtrl}}",
                          "density",
                          "title 1",
                          "draw",
                          "prompt Work unsaved!: quit anyway? (2 options)",
                          "serve PromptResponse{1}",
                          "read",
                          "serve Interactivity{Keyboard{Down KeyQ}}",
                          "density",
                          "title 2",
                          "draw",
                          "prompt Work unsaved!: quit anyway? (2 options)",
                          "serve PromptResponse{none}",
                          "read",
                          "density",
                          "title 3",
                          "draw",
                          "sleep 16",
                          "read",
                          "serve Render",
                          "notify Note: no screen sends this",
                          "serve Render",
                          "read",
                          "density",
                          "title 4",
                          "draw",
                          "sleep 16",
                          "read",
                          "serve Render"}));
}

// A box that brings the frame it stands over has that frame carried out first, in place of the one the messages
// before it left: the title and the picture behind a box are never older than the box. A frame the window shows
// already gets its title and is not drawn again.
TEST_F(ViewLoop, ABoxStandsOverTheFrameItBrings) {
    const std::vector<DialogOption> options{{DialogOptionBinding::AcceptBinding, "Quit", 0}, cancelOption()};
    s.answers = {frame("0"),
                 frame("1"),
                 Alert{"Save failed!", "left as it was", frame("2")},
                 frame("3"),
                 Prompt{"Work unsaved!", "quit anyway?", options, frame("3")},
                 frame("4"),
                 Output(CloseRequested{})};
    s.promptAnswers = {1};
    s.events = {renderMessage(), keyDown(KeyName::MetaCtrl)};

    EXPECT_EQ(run(), Output(CloseRequested{}));

    EXPECT_EQ(s.log, (Log{"serve Render",
                          "density",
                          "title 0",
                          "draw",
                          "sleep 16",
                          "read",
                          "serve Render",
                          "read",
                          "serve Interactivity{Keyboard{Down MetaCtrl}}",
                          "density",
                          "title 2",
                          "draw",
                          "alert Save failed!: left as it was",
                          "serve Render",
                          "read",
                          "density",
                          "title 3",
                          "draw",
                          "sleep 16",
                          "read",
                          "serve Render",
                          "density",
                          "title 3",
                          "prompt Work unsaved!: quit anyway? (2 options)",
                          "serve PromptResponse{1}",
                          "read",
                          "density",
                          "title 4",
                          "draw",
                          "sleep 16",
                          "read",
                          "serve Render"}));
}

// A screen left alone answers every frame with the same drawing: the window shows it already, so it is
// neither drawn nor presented again, though the title is set. A different drawing or density draws; so
// does the frame after a box, or one whose message says the window was shown, exposed or resized.
TEST_F(ViewLoop, AFrameTheWindowShowsAlreadyIsNotDrawnAgain) {
    s.tickStep = 16;
    s.answers = {picture("a", "1"), picture("a", "1"), picture("a", "2"), picture("b", "2"), picture("b", "2"),
                 picture("b", "2"), picture("b", "2"), picture("b", "2"), picture("b", "2"), picture("b", "2"),
                 Alert{"Already Saving", "Save already in progress."}, picture("b", "2"), picture("b", "2"),
                 Output(CloseRequested{})};
    s.events = {renderMessage(), keyDown(KeyName::KeyQ), renderMessage(), renderMessage(), fromview::ContentDisplaying{true},
                windowResized(800, 600), fromview::ContentDisplaying{false}, renderMessage(), renderMessage(), renderMessage(),
                renderMessage()};
    // High density from the frame after the window was hidden on.
    s.densities = {false, false, false, false, false, false, false, false, true};

    EXPECT_EQ(run(), Output(CloseRequested{}));

    Log exchanged;
    std::copy_if(s.log.begin(), s.log.end(), std::back_inserter(exchanged), [](const std::string& line) {
        return line.starts_with("serve") || line.starts_with("title") || line == "draw" || line.starts_with("alert");
    });
    EXPECT_EQ(exchanged, (Log{"serve Render",
                              "title 1",
                              "draw",
                              "serve Render",
                              "title 1",
                              "serve Interactivity{Keyboard{Down KeyQ}}",
                              "title 2",
                              "serve Render",
                              "title 2",
                              "draw",
                              "serve Render",
                              "title 2",
                              "serve ContentDisplaying{true}",
                              "title 2",
                              "draw",
                              "serve WindowResized{800x600}",
                              "title 2",
                              "draw",
                              "serve ContentDisplaying{false}",
                              "title 2",
                              "draw",
                              "serve Render",
                              "title 2",
                              "draw",
                              "serve Render",
                              "title 2",
                              "serve Render",
                              "alert Already Saving: Save already in progress.",
                              "serve Render",
                              "title 2",
                              "draw",
                              "serve Render",
                              "title 2",
                              "serve Render"}));
}

// Other programs' windows flashing over this one queue events faster than frames come: taken one a frame, they would
// hold a key behind them for as long as the queue is long. The events queued behind a frame's message are served in
// the same frame, in order, while its budget lasts, and one drawing shows them all: the frame after the last
// message's answer.
// A queue longer than the budget goes on in the next frame, whose message is the next event; the frame before
// it is drawn first. An event that asks only for a frame (Render) is none of the frame's messages; several
// exposures draw once, and a frame the window shows already not again.
TEST_F(ViewLoop, EventsQueuedBehindAFramesMessageJoinItAndOneDrawingShowsThemAll) {
    struct Case {
        const char* name;
        std::vector<ViewToPresenter> events;
        std::vector<graphics::Ticks> ticks;
        std::vector<Display> frames;  // each served message's answer in turn; then the screen ends
        Log expected;
    };
    const Case cases[] = {
        {"the whole queue in one frame",
         {keyDown(KeyName::MetaCtrl), keyDown(KeyName::KeyZ), renderMessage(), renderMessage(), keyUp(KeyName::KeyZ)},
         {},
         {frame("1"), frame("2"), frame("3"), frame("4")},
         {"serve Render", "read", "serve Interactivity{Keyboard{Down MetaCtrl}}", "read",
          "serve Interactivity{Keyboard{Down KeyZ}}", "read", "read", "read", "serve Interactivity{Keyboard{Up KeyZ}}",
          "read", "density", "title 4", "draw", "sleep 16", "read", "serve Render"}},
        {"a queue longer than the budget",
         {keyDown(KeyName::MetaCtrl), keyDown(KeyName::KeyZ), keyUp(KeyName::KeyZ), keyUp(KeyName::MetaCtrl)},
         {0, 5, 10, 16, 17, 20, 21, 22, 23},
         {frame("1"), frame("2"), frame("3"), frame("4"), frame("5")},
         {"serve Render", "read", "serve Interactivity{Keyboard{Down MetaCtrl}}", "read",
          "serve Interactivity{Keyboard{Down KeyZ}}", "density", "title 3", "draw", "read",
          "serve Interactivity{Keyboard{Up KeyZ}}", "read", "serve Interactivity{Keyboard{Up MetaCtrl}}", "read",
          "density", "title 5", "draw", "sleep 13", "read", "serve Render"}},
        {"exposures draw once",
         {fromview::ContentDisplaying{true}, fromview::ContentDisplaying{true}, windowResized(800, 600)},
         {0, 16, 17, 20, 21, 22, 23, 24, 40, 41, 42},
         {picture("a", "t"), picture("a", "t"), picture("a", "t"), picture("a", "t"), picture("a", "t")},
         {"serve Render", "density", "title t", "draw", "read", "serve ContentDisplaying{true}", "read",
          "serve ContentDisplaying{true}", "read", "serve WindowResized{800x600}", "read", "density", "title t",
          "draw", "sleep 12", "read", "serve Render", "read", "density", "title t", "sleep 14", "read",
          "serve Render"}},
    };
    // Each case begins after the screen's first frame, which is drawn before any queued event joins a frame: the
    // case's first message is the second frame's.
    const Log firstFrame{"serve Render", "density", "title 0", "draw", "sleep 16", "read"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s = Script{};
        s.events.push_back(renderMessage());
        s.events.insert(s.events.end(), c.events.begin(), c.events.end());
        s.ticks = {0, 0};
        s.ticks.insert(s.ticks.end(), c.ticks.begin(), c.ticks.end());
        s.answers.push_back(picture("first", "0"));
        s.answers.insert(s.answers.end(), c.frames.begin(), c.frames.end());
        s.answers.push_back(Output(CloseRequested{}));

        EXPECT_EQ(run(), Output(CloseRequested{}));

        Log expected = firstFrame;
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(s.log, expected);
    }
}

// What happened away from the screen (a save whose screen has ended failed) is shown in error boxes at the start of
// the next frame, before its message is served, whatever the screen; the frame after them is drawn anew.
TEST_F(ViewLoop, LateAlertsComeAtTheStartOfTheNextFrame) {
    s.answers = {picture("a", "1"), picture("a", "1"), picture("a", "1"), Output(CloseRequested{})};
    std::deque<std::vector<Alert>> late = {{}, {Alert{"Save failed!", "one"}, Alert{"Save failed!", "two"}}, {}};
    ViewServices services{events, dialogs, clock, window, config::defaultStyle(), [] { return std::nullopt; },
                          [&](const ShowAlert& show) {
                              s.log.push_back("late");
                              if (late.empty()) return;
                              for (const Alert& alert : late.front()) show(alert);
                              late.pop_front();
                          }};

    EXPECT_EQ(runView(services, {}, presenter), Output(CloseRequested{}));

    Log exchanged;
    std::copy_if(s.log.begin(), s.log.end(), std::back_inserter(exchanged), [](const std::string& line) {
        return line.starts_with("serve") || line == "draw" || line.starts_with("alert") || line == "late";
    });
    EXPECT_EQ(exchanged, (Log{"late", "serve Render", "draw", "late", "alert Save failed!: one",
                              "alert Save failed!: two", "serve Render", "draw", "late", "serve Render", "late",
                              "serve Render"}));
}

TEST_F(ViewLoop, FramesAreDrawnOnTheWindowsCanvas) {
    s.answers = {frame("only"), Output(CloseRequested{})};
    (void)run();
    const std::vector<testing::DrawCall> calls = window.canvas_.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), testing::DrawCall(testing::SetDrawColor{primitive::black}));
    EXPECT_EQ(calls.back(), testing::DrawCall(testing::Present{}));
}

using presenter::Reactor;
using Screen = presenter::ScreenTypes<std::monostate, std::monostate, std::monostate, Output>;

/// A screen made of a layout alone: a background colour under a picture, and the window control. It ends
/// with the first output a component offers, else answers with the frame.
class PicturePresenter final : public PresenterStage {
public:
    PicturePresenter(const graphics::TextureSizes& textures, Dimensions window) : context_(layOut(textures, window)) {}
    Served<PresenterToView> serve(const ViewToPresenter& message) override {
        context_.integrateInput(message);
        const auto outputs = context_.getOutput([](const Reactor<Screen>& r) { return r.productForPresenter(); });
        if (!outputs.empty()) return outputs.front();
        return Display{context_.renderViewOutput(), "tavren"};
    }

private:
    static presenter::Context<Screen> layOut(const graphics::TextureSizes& textures, Dimensions window) {
        presenter::LayoutContext layoutContext{textures, config::defaultStyle()};
        tesk::container::LayeredM<Reactor<Screen>, presenter::LayoutContext> content;
        content.items.emplace_back(Reactor<Screen>(graphics::Color{10, 20, 30, 255}));
        content.items.emplace_back(Reactor<Screen>(graphics::TextureName(graphics::TextureKind::InstructionsScreen)));
        const auto control = [](tesk::GuideId right, tesk::GuideId bottom) {
            return Reactor<Screen>(presenter::WindowControl<Output>(presenter::windowEventHandler, right, bottom));
        };
        return presenter::Context<Screen>(tesk::container::layoutM(
            tesk::container::window(window.width, window.height, control, content), layoutContext));
    }

    presenter::Context<Screen> context_;
};

// Events in; frames, titles and the screen's end out: the presenter is made by the first message, a resize
// reaches the frames one frame later, Ctrl's press changes nothing drawn (that frame is not drawn again), and
// Ctrl+Q ends the screen.
TEST_F(ViewLoop, RunsAScreenMadeOfALayoutAndItsComponents) {
    using testing::Copy;
    using testing::DrawCall;
    const graphics::TextureName picture(graphics::TextureKind::InstructionsScreen);
    window.canvas_.setTextureSize(picture, {200, 100});
    s.events = {windowResized(1000, 700), renderMessage(), keyDown(KeyName::MetaCtrl), keyDown(KeyName::KeyQ)};
    s.tickStep = 16;
    int made = 0;
    LazyStage<ViewToPresenter, PresenterToView> stage([&] {
        ++made;
        return std::make_unique<PicturePresenter>(window.canvas_, window.size());
    });
    ViewServices services{events, dialogs, clock, window, config::defaultStyle(), [] { return std::nullopt; }};

    EXPECT_EQ(runView(services, {"a start-up problem"}, stage), Output(CloseRequested{}));

    EXPECT_EQ(made, 1);
    EXPECT_EQ(std::count(s.log.begin(), s.log.end(), "title tavren"), 4);
    std::vector<Rectangle> fills;
    std::vector<Rectangle> copies;
    for (const DrawCall& call : window.canvas_.calls()) {
        if (const auto* fill = std::get_if<testing::FillRect>(&call)) fills.push_back(fill->rectangle);
        if (const auto* copy = std::get_if<Copy>(&call)) copies.push_back(copy->destination);
    }
    const Rectangle before{{0, 0}, {800, 600}};
    const Rectangle after{{0, 0}, {1000, 700}};
    EXPECT_EQ(fills, (std::vector<Rectangle>{before, before, after}));
    EXPECT_EQ(copies, (std::vector<Rectangle>(3, Rectangle{{0, 0}, {200, 100}})));
}
}  // namespace
}  // namespace tavren::screens::shared::view::viewTest
