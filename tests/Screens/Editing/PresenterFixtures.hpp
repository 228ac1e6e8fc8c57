#pragma once
// Fakes for the editing presenter's tests: a model that answers from a script and logs the requests it
// receives by name, and a view whose events, boxes, clock and window are scripted.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Graphics/Clock.hpp"
#include "Screens/Editing/Messages.hpp"
#include "Screens/Editing/Presenter.hpp"
#include "Screens/Shared/View/Dialog.hpp"
#include "Screens/Shared/View/View.hpp"
#include "Support/RecordingCanvas.hpp"

namespace tavren::screens::editing::fixtures {

/// A request as the tests compare it: its printed form, e.g. "PerformAction undo".
inline std::string describe(const PresenterToModel& request) {
    std::ostringstream out;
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
    std::deque<std::optional<audio::SaveFailure>> saveErrors;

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

/// The view's world for one scripted screen: events to read (one a frame), answers to questions, and a log of the
/// boxes shown and the titles set.
struct ScriptedView {
    std::deque<shared::ViewToPresenter> events;
    std::deque<std::optional<std::int32_t>> promptAnswers;
    std::vector<std::string> log;
    testing::RecordingCanvas canvas;

    struct Events final : shared::view::EventSource {
        ScriptedView& v;
        explicit Events(ScriptedView& view) : v(view) {}
        std::optional<shared::ViewToPresenter> readInput() override {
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
    // Each reading a frame's budget after the one before: every frame's work takes all of its budget, so each
    // frame takes one message and draws it, and every scripted message reaches the presenter, Render too.
    struct BusyClock final : graphics::Clock {
        graphics::Ticks now = 0;
        graphics::Ticks ticks() override { return now += 1000 / shared::view::frameRate; }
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
    BusyClock clock;
    Window window{*this};

    /// Runs the view over the presenter until the chain ends; the script must end it.
    shared::Output run(PresenterStage& presenter) {
        shared::view::ViewServices services{eventSource, dialogs, clock, window, config::defaultStyle(),
                                            [] { return std::nullopt; }};
        return shared::view::runView(services, {}, presenter);
    }
};
}  // namespace tavren::screens::editing::fixtures
