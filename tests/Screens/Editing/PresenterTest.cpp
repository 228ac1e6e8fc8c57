// The presenter cycle with fake components and a fake model, the guards with a scripted view, and one
// editing run through the real components and model.
#include "Screens/Editing/Presenter.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Screens/Editing/Model/Fixtures.hpp"
#include "Screens/Editing/ModelFixtures.hpp"
#include "Screens/Editing/Presenter/Components.hpp"
#include "Screens/Editing/Presenter/KeyCommands.hpp"
#include "Screens/Editing/Presenter/ScrollControl.hpp"
#include "Screens/Editing/Presenter/Title.hpp"
#include "Screens/Editing/PresenterFixtures.hpp"
#include "Screens/Editing/View/Waveform/Representation.hpp"
#include "Screens/Editing/View/Waveform/ViewModel.hpp"
#include "Screens/Shared/Fixtures.hpp"
#include "Screens/Shared/Presenter/Window.hpp"
#include "Screens/Shared/SaveFailure.hpp"
#include "Screens/Shared/View/ColorFill.hpp"
#include "TESK/Container/Layered.hpp"
#include "TESK/Container/Window.hpp"

namespace tavren::screens::editing::presenterTest {
namespace {
using namespace shared::fixtures;
using editing::fixtures::FakeModel;
using editing::fixtures::ScriptedView;
using presenter::EditingReactor;
using presenter::OutputAction;
using presenter::PresenterAction;
using presenter::SaveAction;
using shared::KeyName;
using shared::presenter::InputContext;
using Log = std::vector<std::string>;

// A named edit per number, so that a merged request shows which edit runs when: "moveViewCursorBy 7".
PerformAction moveBy(model::SampleCount samples) { return PerformAction{presenter::moveView(samples)}; }

TEST(Presenter, MergingRequestsFromTheRight) {
    EXPECT_TRUE(std::holds_alternative<Monitor>(mergeModelRequests({})));
    EXPECT_EQ(fixtures::describe(mergeModelRequests({moveBy(7)})), "PerformAction moveViewCursorBy 7");
    // a <> (b <> (c <> Monitor)): c's edit runs first, a's last; the merged edit lists its steps as they run.
    EXPECT_EQ(fixtures::describe(mergeModelRequests({moveBy(1), moveBy(2), moveBy(3)})),
              "PerformAction moveViewCursorBy 3; moveViewCursorBy 2; moveViewCursorBy 1");
    EXPECT_EQ(fixtures::describe(mergeModelRequests({PerformAudioAction{AudioAction::StartPlayback}, moveBy(4)})),
              "PerformActions moveViewCursorBy 4 then StartPlayback");
    const PresenterToModel saveAmongEdits = mergeModelRequests({moveBy(1), Save{}, Stop{shared::CloseRequested{}}});
    EXPECT_TRUE(std::holds_alternative<Save>(saveAmongEdits));
}

/// A component that logs its reactions and the products it is asked for, and offers what its functions give.
struct Probe : shared::presenter::Reactable {
    std::string name;
    std::shared_ptr<Log> log;
    std::function<std::optional<PresenterToModel>(const InputContext&)> request = [](const InputContext&) {
        return std::optional<PresenterToModel>();
    };
    std::function<std::optional<PresenterAction>(const Status&)> action = [](const Status&) {
        return std::optional<PresenterAction>();
    };
    bool draws = false;
    std::optional<PresenterToModel> requested;
    std::optional<PresenterAction> acting;

    void reactWithView(const InputContext& input) {
        std::ostringstream out;
        out << name << " input " << input.lastInput;
        log->push_back(out.str());
        requested = request(input);
    }
    void reactWithModel(const Status& status) {
        log->push_back(name + " status " + std::string(presenter::saveGauge(status.saveStatus)));
        acting = action(status);
    }
    std::optional<PresenterToModel> productForModel() const {
        log->push_back(name + " asked for a request");
        return requested;
    }
    std::optional<PresenterAction> productForPresenter() const {
        log->push_back(name + " asked for an action");
        return acting;
    }
    std::optional<graphics::Rendering> productForView() const {
        if (!draws) return std::nullopt;
        return graphics::Rendering(graphics::Color{1, 2, 3, 255});
    }
};

class Cycle : public ::testing::Test {
protected:
    std::shared_ptr<Log> log = std::make_shared<Log>();
    FakeModel model;

    Probe probe(std::string name) {
        Probe p;
        p.name = std::move(name);
        p.log = log;
        return p;
    }
    Presenter presenterOf(std::vector<Probe> probes) {
        std::vector<EditingContext::Item> items;
        for (auto& p : probes) items.push_back({tesk::Bounds(1, 2, 3, 4), EditingReactor(std::move(p)), std::nullopt});
        const tesk::Layout layout =
            layoutOf({tesk::Absolute{0}, tesk::Absolute{0}, tesk::Absolute{800}, tesk::Absolute{600}});
        return Presenter(EditingContext(layout, std::move(items)), model, "tavren");
    }
    static const shared::Display& display(const shared::Served<shared::PresenterToView>& served) {
        return std::get<shared::Display>(std::get<shared::PresenterToView>(served));
    }
};

// Input first to every component, then the request, then the Status to every component, then the actions;
// one request and one frame for a Render.
TEST_F(Cycle, RenderCostsOneRequestAndOneFrame) {
    Probe drawing = probe("A");
    drawing.draws = true;
    Presenter presenter = presenterOf({drawing, probe("B")});
    const auto served = presenter.serve(renderMessage());
    EXPECT_EQ(display(served).title, "☰ take3.wav - tavren - /recordings/take3.wav");
    EXPECT_EQ(display(served).content.size(), 1u);
    EXPECT_EQ(model.requests, Log{"Monitor"});
    EXPECT_EQ(*log, (Log{"A input Render", "B input Render", "A asked for a request", "B asked for a request",
                         "A status ☰", "B status ☰", "A asked for an action", "B asked for an action"}));
}

TEST_F(Cycle, ThreeEditsMergeIntoOneAppliedLastFirst) {
    std::vector<Probe> probes;
    for (int digit : {1, 2, 3}) {
        Probe p = probe(std::to_string(digit));
        p.request = [digit](const InputContext&) { return std::optional<PresenterToModel>(moveBy(digit)); };
        probes.push_back(p);
    }
    probes.insert(probes.begin() + 1, probe("silent"));
    Presenter presenter = presenterOf(probes);
    (void)presenter.serve(renderMessage());
    ASSERT_EQ(model.received.size(), 1u);
    EXPECT_EQ(model.requests, Log{"PerformAction moveViewCursorBy 3; moveViewCursorBy 2; moveViewCursorBy 1"});
}

TEST_F(Cycle, OnlyTheFirstActionCounts) {
    Probe saving = probe("A");
    saving.action = [](const Status&) { return std::optional<PresenterAction>(SaveAction{}); };
    Probe leaving = probe("B");
    leaving.action = [](const Status&) { return std::optional<PresenterAction>(OutputAction{shared::CloseRequested{}}); };
    Presenter presenter = presenterOf({probe("first"), saving, leaving});
    const auto served = presenter.serve(renderMessage());
    EXPECT_EQ(model.requests, (Log{"Monitor", "Save"}));
    EXPECT_EQ(display(served).title.substr(0, 3), "☰");
}

// The components react to the answer to the save, but the frame's title shows the cycle's first Status.
TEST_F(Cycle, TitleOfTheCyclesFirstStatus) {
    model.saveStatusFor = [](const PresenterToModel& request) -> SaveStatus {
        if (std::holds_alternative<Save>(request)) return Saving{0.0f};
        return Unsaved{};
    };
    Probe saving = probe("A");
    saving.action = [](const Status& s) {
        if (std::holds_alternative<Unsaved>(s.saveStatus)) return std::optional<PresenterAction>(SaveAction{});
        return std::optional<PresenterAction>();
    };
    Presenter presenter = presenterOf({saving});
    const auto served = presenter.serve(keyDown(KeyName::KeyS));
    EXPECT_EQ(model.requests, (Log{"Monitor", "Save"}));
    EXPECT_EQ(display(served).title, "☷ take3.wav - tavren - /recordings/take3.wav");
    EXPECT_EQ(log->at(log->size() - 1), "A status ☶");
}

// The view's reply to a question is an answer, not input: no component reacts to it.
TEST_F(Cycle, ReplyToAQuestionIsNotInput) {
    model.saveStatusFor = [](const PresenterToModel&) { return SaveStatus(Unsaved{}); };
    Probe leaving = probe("A");
    leaving.request = [](const InputContext& input) {
        if (std::holds_alternative<shared::fromview::PromptResponse>(input.lastInput))
            return std::optional<PresenterToModel>(moveBy(9));
        return std::optional<PresenterToModel>();
    };
    leaving.action = [](const Status&) { return std::optional<PresenterAction>(OutputAction{shared::CloseRequested{}}); };
    Presenter presenter = presenterOf({leaving});
    const auto asked = presenter.serve(closeRequested());
    ASSERT_TRUE(std::holds_alternative<shared::Prompt>(std::get<shared::PresenterToView>(asked)));
    log->clear();
    const auto served = presenter.serve(shared::fromview::PromptResponse{1});
    EXPECT_EQ(display(served).title.substr(0, 3), "☷");
    EXPECT_EQ(model.requests, (Log{"Monitor", "Monitor"}));
    EXPECT_EQ(*log, Log{"A status ☷"});
    // The next message is input again.
    (void)presenter.serve(renderMessage());
    EXPECT_EQ(log->at(1), "A input Render");
}

// A screen of the save key, the window control and something drawn, over a model in one save state.
EditingContext guardedScreen(const graphics::TextureSizes& sizes, std::vector<EditingReactor> components) {
    shared::presenter::LayoutContext layoutContext{sizes, config::defaultStyle()};
    tesk::container::LayeredM<EditingReactor, shared::presenter::LayoutContext> content;
    for (auto& component : components) content.items.emplace_back(std::move(component));
    content.items.emplace_back(EditingReactor(graphics::Color{1, 2, 3, 255}));
    const auto control = [](tesk::GuideId right, tesk::GuideId bottom) {
        return EditingReactor(
            shared::presenter::WindowControl<PresenterAction>(presenter::editingWindowEventHandler, right, bottom));
    };
    return EditingContext(
        tesk::container::layoutM(tesk::container::window(800, 600, control, content), layoutContext));
}

struct GuardRun {
    Log requests;
    Log seen;  // boxes, frames by their gauge ("frame ☷"), and what a GaugePicture drew ("draw ☷")
    shared::Output output;
};

/// The model's part of a script: the save status of each reply in turn (the last one stays), and the save failure
/// each reply carries in turn (none once they run out).
struct ModelScript {
    std::vector<SaveStatus> statuses;
    std::vector<std::optional<audio::SaveFailure>> saveErrors;
};

/// Runs the components on a guarded screen in the view, whose events and answers are set, over a scripted model.
GuardRun runGuarded(ScriptedView& view, const ModelScript& script, std::vector<EditingReactor> components) {
    FakeModel model;
    auto statuses = std::make_shared<std::deque<SaveStatus>>(script.statuses.begin(), script.statuses.end());
    model.saveStatusFor = [statuses](const PresenterToModel&) {
        const SaveStatus status = statuses->front();
        if (statuses->size() > 1) statuses->pop_front();
        return status;
    };
    model.saveErrors.assign(script.saveErrors.begin(), script.saveErrors.end());
    Presenter presenter(guardedScreen(view.canvas, std::move(components)), model, "tavren");
    GuardRun run{{}, {}, view.run(presenter)};
    run.requests = model.requests;
    for (const std::string& line : view.log)
        run.seen.push_back(line.rfind("title ", 0) == 0 ? "frame " + line.substr(6, 3) : line);
    return run;
}

GuardRun runGuarded(SaveStatus saveStatus, std::vector<shared::ViewToPresenter> events,
                    std::vector<std::optional<std::int32_t>> answers, std::vector<EditingReactor> components) {
    ScriptedView view;
    view.events.assign(events.begin(), events.end());
    view.promptAnswers.assign(answers.begin(), answers.end());
    return runGuarded(view, ModelScript{{saveStatus}, {}}, std::move(components));
}

TEST(PresenterGuards, SaveAndLeaveByTheSaveState) {
    const auto ctrl = keyDown(KeyName::MetaCtrl);
    const auto s = keyDown(KeyName::KeyS);
    const std::string quitButtons = " [DialogOption{AcceptBinding, \"Quit\", 0}] [DialogOption{RejectBinding, \"Cancel\", 1}]";
    const std::string loadButtons = " [DialogOption{AcceptBinding, \"Load\", 0}] [DialogOption{RejectBinding, \"Cancel\", 1}]";
    const shared::Output dropped = shared::FileDropped{"/recordings/next.wav"};
    struct Case {
        const char* name;
        SaveStatus status;
        std::vector<shared::ViewToPresenter> events;
        std::vector<std::optional<std::int32_t>> answers;
        Log requests;
        Log seen;
        shared::Output output;
    };
    const Case cases[] = {
        {"save while saving at 0",
         Saving{0.0f},
         {ctrl, s, closeRequested()},
         {0},
         {"Monitor", "Monitor", "Monitor", "Monitor", "Monitor", "Stop CloseRequested"},
         {"frame ☶", "frame ☶", "frame ☶", "alert Already Saving / Save already in progress.", "frame ☶", "frame ☶",
          "prompt Still saving!!! / Your file is STILL BEING SAVED, quit anyway?" + quitButtons},
         shared::CloseRequested{}},
        {"save while saving at 1",
         Saving{1.0f},
         {ctrl, s, closeRequested()},
         {0},
         {"Monitor", "Monitor", "Monitor", "Monitor", "Monitor", "Stop CloseRequested"},
         {"frame ☱", "frame ☱", "frame ☱", "alert Already Saving / Save already in progress.", "frame ☱", "frame ☱",
          "prompt Still saving!!! / Your file is STILL BEING SAVED, quit anyway?" + quitButtons},
         shared::CloseRequested{}},
        {"save when saved",
         Saved{},
         {ctrl, s, closeRequested()},
         {},
         {"Monitor", "Monitor", "Monitor", "Save", "Monitor", "Stop CloseRequested"},
         {"frame ☰", "frame ☰", "frame ☰"},
         shared::CloseRequested{}},
        {"save after a failed save: no question",
         SaveErrored{},
         {ctrl, s, closeRequested()},
         {0},
         {"Monitor", "Monitor", "Monitor", "Save", "Monitor", "Stop CloseRequested"},
         {"frame ⚠", "frame ⚠", "frame ⚠", "frame ⚠",
          "prompt Save errored! / Your last save errored, quit anyway?" + quitButtons},
         shared::CloseRequested{}},
        {"close when saved", Saved{}, {closeRequested()}, {}, {"Monitor", "Monitor", "Stop CloseRequested"},
         {"frame ☰"}, shared::CloseRequested{}},
        {"drop when saved", Saved{}, {fileDropped("/recordings/next.wav")}, {},
         {"Monitor", "Monitor", "Stop FileDropped{/recordings/next.wav}"}, {"frame ☰"}, dropped},
        {"drop unsaved, Cancel",
         Unsaved{},
         {fileDropped("/recordings/next.wav"), closeRequested()},
         {1, 0},
         {"Monitor", "Monitor", "Monitor", "Monitor", "Stop CloseRequested"},
         {"frame ☷", "frame ☷", "prompt Work unsaved! / You have unsaved work, load anyway?" + loadButtons, "frame ☷",
          "frame ☷", "prompt Work unsaved! / You have unsaved work, quit anyway?" + quitButtons},
         shared::CloseRequested{}},
        {"drop unsaved, Return",
         Unsaved{},
         {fileDropped("/recordings/next.wav")},
         {0},
         {"Monitor", "Monitor", "Stop FileDropped{/recordings/next.wav}"},
         {"frame ☷", "frame ☷", "prompt Work unsaved! / You have unsaved work, load anyway?" + loadButtons},
         dropped},
        {"box closed without a choice is Cancel",
         Unsaved{},
         {closeRequested(), closeRequested()},
         {std::nullopt, 0},
         {"Monitor", "Monitor", "Monitor", "Monitor", "Stop CloseRequested"},
         {"frame ☷", "frame ☷", "prompt Work unsaved! / You have unsaved work, quit anyway?" + quitButtons, "frame ☷",
          "frame ☷", "prompt Work unsaved! / You have unsaved work, quit anyway?" + quitButtons},
         shared::CloseRequested{}},
        {"Ctrl Q while saving",
         Saving{0.5f},
         {ctrl, keyDown(KeyName::KeyQ)},
         {0},
         {"Monitor", "Monitor", "Monitor", "Stop CloseRequested"},
         {"frame ☴", "frame ☴", "frame ☴",
          "prompt Still saving!!! / Your file is STILL BEING SAVED, quit anyway?" + quitButtons},
         shared::CloseRequested{}},
        {"drop after a failed save",
         SaveErrored{},
         {fileDropped("/recordings/next.wav")},
         {0},
         {"Monitor", "Monitor", "Stop FileDropped{/recordings/next.wav}"},
         {"frame ⚠", "frame ⚠", "prompt Save errored! / Your last save errored, load anyway?" + loadButtons},
         dropped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GuardRun run = runGuarded(c.status, c.events, c.answers, {EditingReactor(presenter::saveControl())});
        EXPECT_EQ(run.requests, c.requests);
        EXPECT_EQ(run.seen, c.seen);
        EXPECT_EQ(run.output, c.output);
    }
}

// A Status that reports a failed save gets a box of its own, over its cycle's frame, before anything else of its cycle:
// the reply to a frame's first request (the cycle's action then waits for the box), or the reply to the save itself.
// One box per failure.
TEST(PresenterGuards, OneBoxForEachFailedSave) {
    const auto failure =
        audio::saveFailureOf(audio::FileSizeError{audio::audioTooLongMessage}, "/recordings/take3.wav");
    const std::string box = "alert Save failed! / " + shared::saveFailedAlert(failure).message;
    const std::string unsavedPrompt = "prompt Work unsaved! / You have unsaved work, quit anyway? [DialogOption{AcceptBinding, "
                                      "\"Quit\", 0}] [DialogOption{RejectBinding, \"Cancel\", 1}]";
    const std::optional<audio::SaveFailure> none;
    struct Case {
        const char* name;
        std::vector<shared::ViewToPresenter> events;
        std::vector<std::optional<audio::SaveFailure>> saveErrors;
        Log requests;
        Log seen;
    };
    const Case cases[] = {
        {"seen in a later frame: the box, then a fresh frame",
         {renderMessage(), renderMessage(), closeRequested()},
         {none, none, failure},
         {"Monitor", "Monitor", "Monitor", "Monitor", "Monitor", "Stop CloseRequested"},
         {"frame ☷", "frame ☷", "frame ☷", box, "frame ☷", "frame ☷", unsavedPrompt}},
        {"seen with a request to quit: the box, then the question",
         {closeRequested()},
         {none, failure},
         {"Monitor", "Monitor", "Stop CloseRequested"},
         {"frame ☷", "frame ☷", box, "frame ☷", unsavedPrompt}},
        {"seen in the reply to a save",
         {keyDown(KeyName::MetaCtrl), keyDown(KeyName::KeyS), closeRequested()},
         {none, none, none, failure},
         {"Monitor", "Monitor", "Monitor", "Save", "Monitor", "Monitor", "Stop CloseRequested"},
         {"frame ☷", "frame ☷", "frame ☷", box, "frame ☷", "frame ☷", unsavedPrompt}},
        {"two failures, two boxes",
         {renderMessage(), closeRequested()},
         {none, failure, failure},
         {"Monitor", "Monitor", "Monitor", "Monitor", "Monitor", "Stop CloseRequested"},
         {"frame ☷", "frame ☷", box, "frame ☷", box, "frame ☷", "frame ☷", unsavedPrompt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedView view;
        view.events.assign(c.events.begin(), c.events.end());
        view.promptAnswers.push_back(0);
        const GuardRun run =
            runGuarded(view, ModelScript{{Unsaved{}}, c.saveErrors}, {EditingReactor(presenter::saveControl())});
        EXPECT_EQ(run.output, shared::Output(shared::CloseRequested{}));
        EXPECT_EQ(run.requests, c.requests);
        EXPECT_EQ(run.seen, c.seen);
    }
}

/// The save gauge of a Status as a picture: drawing it notes which Status the window shows.
struct DrawnGauge {
    Log* log;
    std::string gauge;
    friend bool operator==(const DrawnGauge&, const DrawnGauge&) = default;
};
void render(const graphics::RenderContext&, const DrawnGauge& drawn, const primitive::Rectangle&) {
    drawn.log->push_back("draw " + drawn.gauge);
}
/// A component that draws the gauge of the latest Status it reacted to.
struct GaugePicture : shared::presenter::Reactable {
    explicit GaugePicture(Log& drawn) : log(&drawn) {}
    void reactWithModel(const Status& status) { gauge = std::string(presenter::saveGauge(saveStatusOf(status))); }
    graphics::Rendering productForView() const { return DrawnGauge{log, gauge}; }
    Log* log;
    std::string gauge;
};

// A box stays for as long as the user leaves it, and the window behind it shows what its cycle knows: the title and
// the picture are those of the Status that brought the box, set and drawn before the box, never those of a frame
// before it. A failed save noticed while the title read a save running shows the work unsaved behind its box; a save
// refused or a question asked while a save runs shows the save as far as it has come.
TEST(PresenterGuards, ABoxStandsOverTheFrameOfItsOwnCycle) {
    const auto failure =
        audio::saveFailureOf(audio::FileSizeError{audio::audioTooLongMessage}, "/recordings/take3.wav");
    const std::string box = "alert Save failed! / " + shared::saveFailedAlert(failure).message;
    const std::optional<audio::SaveFailure> none;
    const std::string quitButtons =
        " [DialogOption{AcceptBinding, \"Quit\", 0}] [DialogOption{RejectBinding, \"Cancel\", 1}]";
    struct Case {
        const char* name;
        std::vector<shared::ViewToPresenter> events;  // after the first frame's Render
        std::vector<SaveStatus> statuses;             // each reply's, in turn; the last one stays
        std::vector<std::optional<audio::SaveFailure>> saveErrors;
        Log seen;
    };
    const Case cases[] = {
        {"a failed save noticed in a later frame",
         {renderMessage(), renderMessage(), closeRequested()},
         {Saving{0.0f}, Saving{0.0f}, Unsaved{}},
         {none, none, failure},
         {"frame ☶", "draw ☶", "frame ☶", "frame ☷", "draw ☷", box, "frame ☷", "draw ☷", "frame ☷",
          "prompt Work unsaved! / You have unsaved work, quit anyway?" + quitButtons}},
        {"a save refused and a question asked while a save runs",
         {keyDown(KeyName::MetaCtrl), keyDown(KeyName::KeyS), closeRequested()},
         {Saving{0.1f}, Saving{0.4f}, Saving{0.6f}, Saving{0.6f}, Saving{0.9f}},
         {},
         {"frame ☶", "draw ☶", "frame ☴", "draw ☴", "frame ☳", "draw ☳",
          "alert Already Saving / Save already in progress.", "frame ☳", "draw ☳", "frame ☱", "draw ☱",
          "prompt Still saving!!! / Your file is STILL BEING SAVED, quit anyway?" + quitButtons}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedView view;
        view.events.assign(c.events.begin(), c.events.end());
        view.promptAnswers.push_back(0);
        const GuardRun run =
            runGuarded(view, ModelScript{c.statuses, c.saveErrors},
                       {EditingReactor(presenter::saveControl()), EditingReactor(GaugePicture(view.log))});
        EXPECT_EQ(run.output, shared::Output(shared::CloseRequested{}));
        EXPECT_EQ(run.seen, c.seen);
    }
}

// SDL releases the held keys when a box takes the focus: after Ctrl+Q is cancelled, the Ctrl release comes as
// input, and a plain Home, Z or S afterwards is no command.
TEST(PresenterGuards, CtrlIsReleasedAfterACancelledQuit) {
    using presenter::navigationControl;
    const GuardRun run = runGuarded(
        Unsaved{},
        {keyDown(KeyName::MetaCtrl), keyDown(KeyName::KeyQ), keyUp(KeyName::MetaCtrl), keyDown(KeyName::KeyHome),
         renderMessage(), keyDown(KeyName::KeyZ), keyDown(KeyName::KeyS), closeRequested()},
        {1, 0},
        {EditingReactor(navigationControl()), EditingReactor(presenter::redoControl()),
         EditingReactor(presenter::saveControl()), EditingReactor(presenter::undoControl())});
    EXPECT_EQ(run.requests, (Log{"Monitor", "Monitor", "Monitor", "Monitor", "Monitor",
                                 "PerformAction seekBeginningView", "Monitor", "Monitor", "Monitor", "Monitor",
                                 "Stop CloseRequested"}));
    EXPECT_EQ(std::count_if(run.seen.begin(), run.seen.end(), [](const std::string& l) { return l[0] == 'p'; }), 2);
}

// Every texture measures one size: the layout needs sizes, the run below no pixels.
struct UniformTextures final : graphics::TextureSizes {
    primitive::Dimensions lowDensitySizeOf(const graphics::TextureName&) const override { return {112, 28}; }
};

/// The real editing presenter with the real components over the real model's request server, as the editing
/// screen runs them, driven by view messages: a 400-sample recording at 8000 Hz, whole on view across an
/// 800-wide window. Each status the model sends up is kept, and the requests of the latest message by name.
class EditingRun {
public:
    explicit EditingRun(const audio::Segments& segments)
        : server_({std::make_shared<fixtures::FakeLoader>(), player_, ops_, [] { return config::Settings{}; }}, file_,
                  segments,
                  std::make_shared<const view::waveform::WaveformRepresentation>(
                      view::waveform::makeWaveformRepresentation(file_, segments, -60.0F, [](float) {}, {}, 1))),
          model_(server_, statuses_, requests_),
          presenter_(startPresenter({800, 600}, layout_, presenter::editingComponents(), model_, "tavren")) {}

    /// Serves one view message; the title of the frame it draws.
    std::string send(const shared::ViewToPresenter& message) {
        requests_.clear();
        const auto served = presenter_->serve(message);
        return std::get<shared::Display>(std::get<shared::PresenterToView>(served)).title;
    }
    /// Where the detail waveform draws a sample now, at a height inside it.
    std::int64_t xOf(audio::SampleCount sample) const {
        const Status& now = status();
        const auto columns = view::waveform::makeWaveformViewModel(800, now.viewStart, now.viewSpan, 32);
        return view::waveform::sampleToPixelOffset(false, sample, columns).value();
    }
    static constexpr std::int64_t y = 200;
    const Status& status() const { return statuses_.back(); }
    const std::vector<Status>& statuses() const { return statuses_; }
    /// The requests the latest message sent, e.g. "PerformAction removeInvolving 30".
    const Log& requests() const { return requests_; }

private:
    struct Recorded final : ModelStage {
        Recorded(RequestServer<fixtures::FakeOps>& server, std::vector<Status>& statuses, Log& requests)
            : server_(server), statuses_(statuses), requests_(requests) {}
        shared::Served<Status> serve(const PresenterToModel& request) override {
            requests_.push_back(fixtures::describe(request));
            auto served = server_.serve(request);
            if (const auto* status = std::get_if<Status>(&served)) statuses_.push_back(*status);
            return served;
        }
        RequestServer<fixtures::FakeOps>& server_;
        std::vector<Status>& statuses_;
        Log& requests_;
    };

    fixtures::FakePlayer player_;
    fixtures::FakeOps ops_;
    UniformTextures textures_;
    shared::presenter::LayoutContext layout_{textures_, config::defaultStyle()};
    std::vector<Status> statuses_;
    Log requests_;
    std::shared_ptr<const audio::AudioFile> file_ = model::fixtures::int16File(400, 8000);
    RequestServer<fixtures::FakeOps> server_;
    Recorded model_;
    std::unique_ptr<Presenter> presenter_;
};

// What every status keeps: segments, none of negative length, clips and references inside the file; the
// cursors and the view's start inside the edited audio.
::testing::AssertionResult statusHolds(const Status& s) {
    if (s.currentSegments.empty()) return ::testing::AssertionFailure() << "no segments";
    for (const audio::Segment& segment : s.currentSegments) {
        if (audio::lengthOf(segment) < 0) return ::testing::AssertionFailure() << "negative length: " << segment;
        if (const auto* clip = std::get_if<audio::Clip>(&segment); clip && clip->start + clip->length > 400)
            return ::testing::AssertionFailure() << "clip outside the file: " << segment;
        if (const auto* gap = std::get_if<audio::ReferenceGap>(&segment); gap && gap->start + gap->referenceLength > 400)
            return ::testing::AssertionFailure() << "reference outside the file: " << segment;
    }
    if (s.totalSamples != audio::totalLengthOf(s.currentSegments))
        return ::testing::AssertionFailure() << "total " << s.totalSamples << " is not the segments' length";
    if (s.markingPosition < 0 || s.markingPosition > s.totalSamples)
        return ::testing::AssertionFailure() << "marking cursor outside: " << s.markingPosition;
    if (s.playbackPosition && (*s.playbackPosition < 0 || *s.playbackPosition > s.totalSamples))
        return ::testing::AssertionFailure() << "playback cursor outside: " << *s.playbackPosition;
    // The view keeps its span when edits shorten the audio: past the end it shows dead space.
    if (s.viewStart < 0 || s.viewStart > s.totalSamples || s.viewSpan <= 0)
        return ::testing::AssertionFailure() << "view outside: " << s.viewStart << " + " << s.viewSpan;
    return ::testing::AssertionSuccess();
}

// One editing run through the whole chain: a click plays, a right click removes a clip, a Ctrl-drag widens a
// gap, Alt and a right click split a clip, and Ctrl+Z and Ctrl+Y walk every step back and forth; the title's
// gauge follows, and every status the model sends keeps the invariants.
TEST(EditingRun, ThroughThePresenterAndTheModel) {
    using audio::Clip;
    using audio::InsertedGap;
    using audio::ReferenceGap;
    using audio::Segments;
    const Segments recording{ReferenceGap{0, 20, 20}, Clip{20, 100}, ReferenceGap{120, 30, 30}, Clip{150, 200},
                             ReferenceGap{350, 50, 50}};
    EditingRun run(recording);
    const auto y = EditingRun::y;
    std::vector<Segments> history{recording};
    const auto settle = [&](const char* step, const std::string& title) {
        SCOPED_TRACE(step);
        for (const Status& status : run.statuses()) EXPECT_TRUE(statusHolds(status));
        EXPECT_EQ(run.status().currentSegments, history.back());
        EXPECT_EQ(run.status().undoAvailable, history.size() > 1);
        EXPECT_EQ(title.substr(0, 4), history.size() > 1 ? "☷ " : "☰ ");
    };

    EXPECT_EQ(run.send(renderMessage()), "☰ take.wav - tavren - /recordings/take.wav");
    ASSERT_EQ(run.status().viewSpan, 400);

    // A click over the second clip plays it from its first sample.
    run.send(leftDown(run.xOf(160), y));
    settle("click", run.send(leftUp(run.xOf(160), y)));
    EXPECT_EQ(run.requests(),
              Log{"PerformActions setMarkingCursorToClipInViewAt 160; setPlaybackCursorToMarkingCursor then StartPlayback"});
    EXPECT_TRUE(run.status().playbackActive);
    EXPECT_EQ(run.status().markingPosition, 150);
    EXPECT_EQ(run.status().playbackPosition, 150);

    // A right click over the first clip removes it with the gap after it.
    run.send(rightDown(run.xOf(30), y));
    const std::string removed = run.send(rightUp(run.xOf(30), y));
    EXPECT_EQ(run.requests(), Log{"PerformAction removeInvolving 30"});
    history.push_back(Segments{ReferenceGap{0, 20, 20}, Clip{150, 200}, ReferenceGap{350, 50, 50}});
    settle("right click", removed);

    // A Ctrl-drag to the right over the first gap lengthens it, as one edit.
    run.send(keyDown(KeyName::MetaCtrl));
    const std::int64_t from = run.xOf(10);
    run.send(leftDown(from, y));
    run.send(motion(from + 20, y, 20));
    run.send(motion(from + 40, y, 20));
    run.send(leftUp(from + 40, y));
    EXPECT_EQ(run.requests(), Log{"PerformAction completeGapExpansion"});
    const std::string widened = run.send(keyUp(KeyName::MetaCtrl));
    const audio::SampleCount gap = audio::lengthOf(run.status().currentSegments[0]);
    EXPECT_GT(gap, 20);
    history.push_back(Segments{ReferenceGap{0, gap, 20}, Clip{150, 200}, ReferenceGap{350, 50, 50}});
    settle("Ctrl-drag", widened);

    // Alt and a right click 65 samples into the clip split it there.
    run.send(keyDown(KeyName::MetaAlt));
    run.send(rightDown(run.xOf(gap + 65), y));
    run.send(rightUp(run.xOf(gap + 65), y));
    EXPECT_EQ(run.requests(), Log{"PerformAction splitClip " + std::to_string(gap + 65)});
    const std::string split = run.send(keyUp(KeyName::MetaAlt));
    history.push_back(Segments{ReferenceGap{0, gap, 20}, Clip{150, 65}, InsertedGap{0}, Clip{215, 135},
                               ReferenceGap{350, 50, 50}});
    settle("Alt-right click", split);

    // Ctrl+Z walks back through every step, Ctrl+Y forward again.
    const auto chord = [&](KeyName key) {
        run.send(keyDown(KeyName::MetaCtrl));
        run.send(keyDown(key));
        run.send(keyUp(key));
        return run.send(keyUp(KeyName::MetaCtrl));
    };
    const std::vector<Segments> steps = history;
    for (std::size_t step = steps.size() - 1; step > 0; --step) {
        history.pop_back();
        settle("undo", chord(KeyName::KeyZ));
    }
    EXPECT_FALSE(run.status().undoAvailable);
    for (std::size_t step = 1; step < steps.size(); ++step) {
        history.push_back(steps[step]);
        settle("redo", chord(KeyName::KeyY));
    }
    EXPECT_FALSE(run.status().redoAvailable);
}

// A save that fails in the background, through the real components and the real model: the failure shows in exactly
// one box, in the frame in which the model first takes note of it (also when the save fails as it starts); the gauge
// keeps its meaning: back to what the file holds when it was left as it was, the failed gauge until a save succeeds
// when it may be damaged.
TEST(EditingRun, AFailedSaveShowsOneBoxAndTheGaugeKeepsItsMeaning) {
    const std::string path = "/recordings/take.wav";
    const audio::IOError full(path, false, std::string("write"), audio::IOErrorKind::ResourceExhausted,
                              std::string("No space left on device"));
    const auto intact = std::make_exception_ptr(
        audio::AudioFileException(audio::ErrorPerformingOperation{audio::WaveFileException(full)}));
    const auto damaged = std::make_exception_ptr(audio::AudioFileException(
        audio::ErrorRestoringBackup{audio::IOError(path, false, std::string("copy"), audio::IOErrorKind::PermissionDenied,
                                                   std::string("Permission denied")),
                                    audio::WaveFileException(full), file::BackupPlace::AtItsPath}));
    const std::string quitButtons =
        " [DialogOption{AcceptBinding, \"Quit\", 0}] [DialogOption{RejectBinding, \"Cancel\", 1}]";
    const auto boxOf = [&](const std::exception_ptr& failure) {
        return "alert Save failed! / " + shared::saveFailedAlert(audio::saveFailureOf(failure, path)).message;
    };
    struct Case {
        const char* name;
        std::exception_ptr failsAtOnce;  // the save fails as it starts with this, when set
        std::exception_ptr failsLater;   // else it reports half its work before the Ctrl key comes up, then fails
        Log seen;
    };
    // Frames: the first, Ctrl down, S down (the save starts), Ctrl up, three more, then the window's close control.
    const Case cases[] = {
        {"left as it was", nullptr, intact,
         {"frame ☰", "frame ☰", "frame ☰", "frame ☴", boxOf(intact), "frame ☰", "frame ☰", "frame ☰"}},
        {"may be damaged", nullptr, damaged,
         {"frame ☰", "frame ☰", "frame ☰", "frame ☴", boxOf(damaged), "frame ⚠", "frame ⚠", "frame ⚠",
          "prompt Save errored! / Your last save errored, quit anyway?" + quitButtons}},
        {"fails as it starts", intact, nullptr,
         {"frame ☰", "frame ☰", boxOf(intact), "frame ☰", "frame ☰", "frame ☰", "frame ☰", "frame ☰"}},
    };
    UniformTextures textures;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::FakePlayer player;
        fixtures::FakeOps ops;
        ops.runAtOnce = c.failsAtOnce != nullptr;
        const auto loader = std::make_shared<fixtures::FakeLoader>();
        loader->failure = c.failsAtOnce;
        control::Saves saves;
        const auto file = model::fixtures::int16File(400, 8000);
        const audio::Segments recording{audio::Clip{0, 400}};
        RequestServer<fixtures::FakeOps> server(
            {loader, player, ops, [] { return config::Settings{}; }, saves}, file, recording,
            std::make_shared<const view::waveform::WaveformRepresentation>(
                view::waveform::makeWaveformRepresentation(file, recording, -60.0F, [](float) {}, {}, 1)));
        shared::presenter::LayoutContext layout{textures, config::defaultStyle()};
        const auto presenter = startPresenter({800, 600}, layout, presenter::editingComponents(), server, "tavren");
        // The view's part, without drawing: a box is answered at once within its frame (Return on a question).
        Log seen;
        std::optional<shared::Output> output;
        int frame = 0;
        for (const shared::ViewToPresenter& event :
             {renderMessage(), keyDown(KeyName::MetaCtrl), keyDown(KeyName::KeyS), keyUp(KeyName::MetaCtrl),
              renderMessage(), renderMessage(), renderMessage(), closeRequested()}) {
            ASSERT_FALSE(output) << "the screen ended before its last event";
            if (c.failsLater && frame == 3) saves.listed().at(0)->report(0.5f);
            if (c.failsLater && frame == 4) saves.listed().at(0)->end(audio::saveFailureOf(c.failsLater, path));
            ++frame;
            shared::ViewToPresenter message = event;
            for (bool drawn = false; !drawn && !output;) {
                auto served = presenter->serve(message);
                if (auto* ended = std::get_if<shared::Output>(&served)) {
                    output = *ended;
                } else if (const auto* answer = std::get_if<shared::PresenterToView>(&served)) {
                    if (const auto* frame = std::get_if<shared::Display>(answer)) {
                        seen.push_back("frame " + frame->title.substr(0, 3));
                        drawn = true;
                    } else if (const auto* alert = std::get_if<shared::Alert>(answer)) {
                        seen.push_back("alert " + alert->title + " / " + alert->message);
                        message = shared::fromview::Render{};
                    } else if (const auto* prompt = std::get_if<shared::Prompt>(answer)) {
                        std::ostringstream asked;
                        asked << "prompt " << prompt->title << " / " << prompt->message;
                        for (const auto& option : prompt->options) asked << " [" << option << ']';
                        seen.push_back(asked.str());
                        message = shared::fromview::PromptResponse{0};
                    }
                }
            }
        }
        EXPECT_EQ(output, shared::Output(shared::CloseRequested{}));
        EXPECT_EQ(ops.started.size(), 1u);
        EXPECT_EQ(seen, c.seen);
    }
}
}  // namespace
}  // namespace tavren::screens::editing::presenterTest
