#pragma once
// Fakes for the editing presenter's tests: a model that answers from a script and names the edits it
// receives, and a view whose events, boxes, clock and window are scripted.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Audio/Cursor.hpp"
#include "Graphics/Clock.hpp"
#include "Screens/Editing/Messages.hpp"
#include "Screens/Editing/Model/AppState.hpp"
#include "Screens/Editing/Model/Fixtures.hpp"
#include "Screens/Editing/Model/History.hpp"
#include "Screens/Editing/Model/State.hpp"
#include "Screens/Editing/Presenter.hpp"
#include "Screens/Editing/Presenter/KeyCommands.hpp"
#include "Screens/Shared/View/Dialog.hpp"
#include "Screens/Shared/View/View.hpp"
#include "Support/RecordingCanvas.hpp"

namespace tavren::screens::editing::fixtures {
using audio::Clip;
using audio::Cursor;
using audio::Segments;
using model::AppState;

/// An editing state on which every edit a key or a button sends gives a different result: 300 samples in
/// segments of 100, 50 and 150, a span of 60 starting at sample 70, the marking cursor at sample 80, one
/// entry to undo (marking cursor to sample 5) and one to redo (marking cursor to sample 7).
inline AppState probeState() {
    AppState state = model::initialAppState(model::fixtures::int16File(300),
                                            Segments{Clip{0, 100}, Clip{100, 50}, Clip{150, 150}}, 1024, std::nullopt);
    state.model.references.mainView = {Cursor{0, 70}, 60};
    state.model.references.markingCursor = Cursor{0, 80};
    const auto markAt = [](model::SampleCount offset) {
        return model::ModelStep([offset](const model::Model& m) {
            model::Model next = m;
            next.references.markingCursor = Cursor{0, offset};
            return next;
        });
    };
    state.undoStack = state.undoStack.pushed(model::Patch{markAt(5), markAt(6)});
    state.redoStack = state.redoStack.pushed(model::Patch{markAt(8), markAt(7)});
    return state;
}

/// The name of the editing operation that the edit performs on the probe state, "unknown edit" for none of
/// those a key or a button sends.
inline std::string editName(const model::Edit& edit) {
    const AppState probe = probeState();
    const AppState result = edit(probe);
    const auto same = [&](const AppState& other) {
        return result.model.references == other.model.references &&
               result.undoStack.size() == other.undoStack.size() && result.redoStack.size() == other.redoStack.size();
    };
    const std::pair<const char*, AppState (*)(const AppState&)> candidates[] = {
        {"seekBeginningView", model::seekBeginningView},
        {"seekEndingView", model::seekEndingView},
        {"pageBackwardView", model::pageBackwardView},
        {"pageForwardView", model::pageForwardView},
        {"seekBeginningWithMarkingCursor", presenter::seekBeginningWithMarkingCursor},
        {"seekEndingWithMarkingCursor", presenter::seekEndingWithMarkingCursor},
        {"undo", model::undo},
        {"redo", model::redo},
    };
    for (const auto& [name, candidate] : candidates)
        if (same(candidate(probe))) return name;
    return "unknown edit";
}

/// A request as the tests compare it: its alternative, with the name of its edit.
inline std::string describe(const PresenterToModel& request) {
    std::ostringstream out;
    if (const auto* r = std::get_if<PerformAction>(&request))
        out << "PerformAction " << editName(r->edit);
    else if (const auto* r = std::get_if<PerformActions>(&request))
        out << "PerformActions " << editName(r->edit) << ' ' << r->action;
    else
        out << request;
    return out.str();
}

/// A model that logs every request and answers with a Status of the loaded path, the save status its script gives
/// for the request and the next scripted save failure; Stop ends it.
class FakeModel final : public ModelStage {
public:
    std::vector<std::string> requests;
    std::vector<PresenterToModel> received;
    /// The save status of the answer to a request; Saved unless set.
    std::function<SaveStatus(const PresenterToModel&)> saveStatusFor = [](const PresenterToModel&) {
        return SaveStatus(Saved{});
    };
    std::string path = "/recordings/take3.wav";
    /// The save failure each reply carries, in turn (none once the script runs out).
    std::deque<std::optional<std::exception_ptr>> saveErrors;

    [[nodiscard]] shared::Served<Status> serve(const PresenterToModel& request) override {
        requests.push_back(describe(request));
        received.push_back(request);
        if (const auto* stop = std::get_if<Stop>(&request)) return stop->output;
        Status status;
        status.filePath = path;
        status.saveStatus = saveStatusFor(request);
        if (!saveErrors.empty()) {
            status.saveError = saveErrors.front();
            saveErrors.pop_front();
        }
        return status;
    }
};

/// The view's world for one scripted screen: events to read, answers to questions, and a log of the boxes
/// shown and the titles set.
struct ScriptedView {
    std::deque<shared::ViewToPresenter> events;
    std::deque<std::optional<std::int32_t>> promptAnswers;
    std::vector<std::string> log;
    testing::RecordingCanvas canvas;

    struct Events final : shared::view::EventSource {
        ScriptedView& v;
        explicit Events(ScriptedView& view) : v(view) {}
        shared::ViewToPresenter readInput() override {
            if (v.events.empty()) throw std::logic_error("the screen goes on after its scripted events");
            shared::ViewToPresenter next = v.events.front();
            v.events.pop_front();
            return next;
        }
    };
    struct Boxes final : shared::view::Dialogs {
        ScriptedView& v;
        explicit Boxes(ScriptedView& view) : v(view) {}
        void alert(const std::string& title, const std::string& message) override {
            v.log.push_back("alert " + title + " / " + message);
        }
        void notify(const std::string& title, const std::string& message) override {
            v.log.push_back("notify " + title + " / " + message);
        }
        std::optional<std::int32_t> prompt(const std::string& title, const std::string& message,
                                           const std::vector<shared::DialogOption>& options) override {
            std::ostringstream out;
            out << "prompt " << title << " / " << message;
            for (const auto& option : options) out << " [" << option << ']';
            v.log.push_back(out.str());
            if (v.promptAnswers.empty()) return std::nullopt;
            const auto answer = v.promptAnswers.front();
            v.promptAnswers.pop_front();
            return answer;
        }
    };
    struct StillClock final : graphics::Clock {
        graphics::Ticks ticks() override { return 0; }
        void delay(graphics::Ticks) override {}
    };
    struct Window final : shared::view::ScreenWindow {
        ScriptedView& v;
        explicit Window(ScriptedView& view) : v(view) {}
        void refreshHighDensity() override {}
        void setTitle(const std::string& title) override { v.log.push_back("title " + title); }
        graphics::Canvas& canvas() override { return v.canvas; }
        primitive::Dimensions size() const override { return {800, 600}; }
    };

    Events eventSource{*this};
    Boxes dialogs{*this};
    StillClock clock;
    Window window{*this};

    /// Runs the view over the presenter until the chain ends; the script must end it.
    shared::Output run(PresenterStage& presenter) {
        shared::view::ViewServices services{eventSource, dialogs, clock, window, config::defaultStyle(),
                                            [] { return std::nullopt; }};
        return shared::view::runView(services, {}, presenter);
    }
};
}  // namespace tavren::screens::editing::fixtures
