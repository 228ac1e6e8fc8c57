// The presenter cycle with fake components and a fake model, and the guards with a scripted view.
#include "Screens/Editing/Presenter.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Screens/Editing/Presenter/KeyCommands.hpp"
#include "Screens/Editing/Presenter/Title.hpp"
#include "Screens/Editing/PresenterFixtures.hpp"
#include "Screens/Shared/Fixtures.hpp"
#include "Screens/Shared/Presenter/Window.hpp"
#include "Screens/Shared/View/ColorFill.hpp"
#include "TESK/Container/Layered.hpp"
#include "TESK/Container/Window.hpp"

namespace tavren::screens::editing {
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

// Edits that leave a trace of their order in the view span, one digit each.
model::Edit appendDigit(int digit) {
    return [digit](const model::AppState& state) {
        model::AppState next = state;
        next.model.references.mainView.length = state.model.references.mainView.length * 10 + digit;
        return next;
    };
}
model::SampleCount trace(const PresenterToModel& request) {
    const auto* perform = std::get_if<PerformAction>(&request);
    if (!perform) return -1;
    return perform->edit(model::AppState{}).model.references.mainView.length;
}

TEST(Presenter, MergingRequestsFromTheRight) {
    EXPECT_TRUE(std::holds_alternative<Monitor>(mergeModelRequests({})));
    EXPECT_EQ(trace(mergeModelRequests({PerformAction{appendDigit(7)}})), 7);
    // a <> (b <> (c <> Monitor)): c's edit runs first, a's last.
    EXPECT_EQ(trace(mergeModelRequests(
                  {PerformAction{appendDigit(1)}, PerformAction{appendDigit(2)}, PerformAction{appendDigit(3)}})),
              321);
    const PresenterToModel playThenUndo =
        mergeModelRequests({PerformAudioAction{AudioAction::StartPlayback}, PerformAction{appendDigit(4)}});
    ASSERT_TRUE(std::holds_alternative<PerformActions>(playThenUndo));
    EXPECT_EQ(std::get<PerformActions>(playThenUndo).action, AudioAction::StartPlayback);
    const PresenterToModel saveAmongEdits =
        mergeModelRequests({PerformAction{appendDigit(1)}, Save{}, Stop{shared::CloseRequested{}}});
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
        p.request = [digit](const InputContext&) { return std::optional<PresenterToModel>(PerformAction{appendDigit(digit)}); };
        probes.push_back(p);
    }
    probes.insert(probes.begin() + 1, probe("silent"));
    Presenter presenter = presenterOf(probes);
    (void)presenter.serve(renderMessage());
    ASSERT_EQ(model.received.size(), 1u);
    EXPECT_EQ(trace(model.received.front()), 321);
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
            return std::optional<PresenterToModel>(PerformAction{appendDigit(9)});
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
    Log seen;  // boxes, and frames by their gauge
    shared::Output output;
};

GuardRun runGuarded(SaveStatus saveStatus, std::vector<shared::ViewToPresenter> events,
                    std::vector<std::optional<std::int32_t>> answers, std::vector<EditingReactor> components) {
    ScriptedView view;
    view.events.assign(events.begin(), events.end());
    view.promptAnswers.assign(answers.begin(), answers.end());
    FakeModel model;
    model.saveStatusFor = [saveStatus](const PresenterToModel&) { return saveStatus; };
    Presenter presenter(guardedScreen(view.canvas, std::move(components)), model, "tavren");
    GuardRun run{{}, {}, view.run(presenter)};
    run.requests = model.requests;
    for (const std::string& line : view.log)
        run.seen.push_back(line.rfind("title ", 0) == 0 ? "frame " + line.substr(6, 3) : line);
    return run;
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
         {"frame ☶", "frame ☶", "alert Already Saving / Save already in progress.", "frame ☶",
          "prompt Still saving!!! / Your file is STILL BEING SAVED, quit anyway?" + quitButtons},
         shared::CloseRequested{}},
        {"save while saving at 1",
         Saving{1.0f},
         {ctrl, s, closeRequested()},
         {0},
         {"Monitor", "Monitor", "Monitor", "Monitor", "Monitor", "Stop CloseRequested"},
         {"frame ☱", "frame ☱", "alert Already Saving / Save already in progress.", "frame ☱",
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
         {"frame ⚠", "frame ⚠", "frame ⚠", "prompt Save errored! / Your last save errored, quit anyway?" + quitButtons},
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
         {"frame ☷", "prompt Work unsaved! / You have unsaved work, load anyway?" + loadButtons, "frame ☷",
          "prompt Work unsaved! / You have unsaved work, quit anyway?" + quitButtons},
         shared::CloseRequested{}},
        {"drop unsaved, Return",
         Unsaved{},
         {fileDropped("/recordings/next.wav")},
         {0},
         {"Monitor", "Monitor", "Stop FileDropped{/recordings/next.wav}"},
         {"frame ☷", "prompt Work unsaved! / You have unsaved work, load anyway?" + loadButtons},
         dropped},
        {"box closed without a choice is Cancel",
         Unsaved{},
         {closeRequested(), closeRequested()},
         {std::nullopt, 0},
         {"Monitor", "Monitor", "Monitor", "Monitor", "Stop CloseRequested"},
         {"frame ☷", "prompt Work unsaved! / You have unsaved work, quit anyway?" + quitButtons, "frame ☷",
          "prompt Work unsaved! / You have unsaved work, quit anyway?" + quitButtons},
         shared::CloseRequested{}},
        {"Ctrl Q while saving",
         Saving{0.5f},
         {ctrl, keyDown(KeyName::KeyQ)},
         {0},
         {"Monitor", "Monitor", "Monitor", "Stop CloseRequested"},
         {"frame ☴", "frame ☴", "prompt Still saving!!! / Your file is STILL BEING SAVED, quit anyway?" + quitButtons},
         shared::CloseRequested{}},
        {"drop after a failed save",
         SaveErrored{},
         {fileDropped("/recordings/next.wav")},
         {0},
         {"Monitor", "Monitor", "Stop FileDropped{/recordings/next.wav}"},
         {"frame ⚠", "prompt Save errored! / Your last save errored, load anyway?" + loadButtons},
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
}  // namespace
}  // namespace tavren::screens::editing
