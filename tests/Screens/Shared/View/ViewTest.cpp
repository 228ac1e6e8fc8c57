#include "Screens/Shared/View/View.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "Screens/Shared/Fixtures.hpp"
#include "Support/RecordingCanvas.hpp"

namespace tavren::screens::shared::view {
namespace {
using namespace fixtures;
using Log = std::vector<std::string>;

/// Everything the scripted screen did, in order.
struct Script {
    Log log;
    std::deque<ViewToPresenter> events;
    std::deque<std::optional<std::int32_t>> promptAnswers;
    std::deque<graphics::Ticks> ticks;
    std::deque<Served<PresenterToView>> answers;
    std::optional<std::string> driverFailure;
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
    ViewToPresenter readInput() override {
        s_.log.push_back("read");
        if (s_.events.empty()) return fromview::Render{};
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

/// Reads the scripted ticks in turn; 0 once they run out.
class ScriptedClock final : public graphics::Clock {
public:
    explicit ScriptedClock(Script& s) : s_(s) {}
    graphics::Ticks ticks() override {
        if (s_.ticks.empty()) return 0;
        const graphics::Ticks next = s_.ticks.front();
        s_.ticks.pop_front();
        return next;
    }
    void delay(graphics::Ticks milliseconds) override { s_.log.push_back("sleep " + std::to_string(milliseconds)); }

private:
    Script& s_;
};

class ScriptedWindow final : public ScreenWindow {
public:
    explicit ScriptedWindow(Script& s) : s_(s) {}
    void refreshHighDensity() override { s_.log.push_back("density"); }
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
        Served<PresenterToView> answer = s_.answers.front();
        s_.answers.pop_front();
        return answer;
    }

private:
    Script& s_;
};

/// A drawing that notes when it is drawn.
struct Noted {
    Log* log;
};
void render(const graphics::RenderContext&, const Noted& noted, const Rectangle&) { noted.log->push_back("draw"); }

struct ViewLoop : ::testing::Test {
    Script s;
    ScriptedEvents events{s};
    ScriptedDialogs dialogs{s};
    ScriptedClock clock{s};
    ScriptedWindow window{s};
    ScriptedPresenter presenter{s};

    Display frame(const std::string& title) { return Display{{DrawItem{Noted{&s.log}, {{{0, 0}, {10, 10}}}}}, title}; }
    Output run(const std::vector<std::string>& startupMessages = {}) {
        ViewServices services{events, dialogs, clock, window, config::defaultStyle(), [this] { return s.driverFailure; }};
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

TEST_F(ViewLoop, WithoutProblemsNoBoxIsShown) {
    s.answers = {Output(FileDropped{"/a b.wav"})};
    EXPECT_EQ(run(), Output(FileDropped{"/a b.wav"}));
    EXPECT_EQ(s.log, (Log{"serve Render"}));
}

// Each frame sleeps what its work left of 16 ms; the frame the chain ends in returns at once.
TEST_F(ViewLoop, FramesSleepTheRestOfTheirBudget) {
    s.ticks = {100, 105, 200, 216, 0xFFFFFFFE, 3, 400, 430, 500};
    s.answers = {frame("a"), frame("b"), frame("c"), frame("d"), Output(CloseRequested{})};
    s.events = {keyDown(KeyName::KeyQ)};

    EXPECT_EQ(run(), Output(CloseRequested{}));

    EXPECT_EQ(s.log, (Log{"serve Render",
                          "density", "title a", "draw", "sleep 11", "read",
                          "serve Interactivity{Keyboard{Down KeyQ}}",
                          "density", "title b", "draw", "read",
                          "serve Render",
                          "density", "title c", "draw", "sleep 11", "read",
                          "serve Render",
                          "density", "title d", "draw", "read",
                          "serve Render"}));
}

TEST_F(ViewLoop, BoxesAreAnsweredWithinTheFrameBeforeAnyEventIsRead) {
    const std::vector<DialogOption> options{{DialogOptionBinding::AcceptBinding, "Quit", 0}, cancelOption()};
    s.answers = {Alert{"Already Saving", "Save already in progress."}, frame("1"),
                 Prompt{"Work unsaved!", "quit anyway?", options}, frame("2"),
                 Prompt{"Work unsaved!", "quit anyway?", options}, frame("3"),
                 Notify{"Note", "no screen sends this"}, frame("4"), Output(CloseRequested{})};
    s.promptAnswers = {1, std::nullopt};
    s.events = {keyDown(KeyName::MetaCtrl), keyDown(KeyName::KeyQ)};

    EXPECT_EQ(run(), Output(CloseRequested{}));

    EXPECT_EQ(s.log, (Log{"serve Render",
                          "alert Already Saving: Save already in progress.",
                          "serve Render",
                          "density", "title 1", "draw", "sleep 16", "read",
                          "serve Interactivity{Keyboard{Down MetaCtrl}}",
                          "prompt Work unsaved!: quit anyway? (2 options)",
                          "serve PromptResponse{1}",
                          "density", "title 2", "draw", "sleep 16", "read",
                          "serve Interactivity{Keyboard{Down KeyQ}}",
                          "prompt Work unsaved!: quit anyway? (2 options)",
                          "serve PromptResponse{none}",
                          "density", "title 3", "draw", "sleep 16", "read",
                          "serve Render",
                          "notify Note: no screen sends this",
                          "serve Render",
                          "density", "title 4", "draw", "sleep 16", "read",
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
}  // namespace
}  // namespace tavren::screens::shared::view
