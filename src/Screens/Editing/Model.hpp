#pragma once
// The editing screen's model: a request server that holds the editing state of one loaded recording
// and answers each of the presenter's requests with one Status, until a Stop ends it: the top stage of the
// editing screen's chain, which the presenter asks once per frame on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>

#include "Config/Settings.hpp"
#include "InvariantFailure.hpp"
#include "Screens/Editing/Messages.hpp"
#include "Screens/Editing/Model/AppState.hpp"
#include "Screens/Editing/Model/Context.hpp"
#include "Screens/Editing/Model/State.hpp"

namespace tavren::screens::editing {

/// A request after Stop: the presenter's fault.
class RequestAfterStop : public InvariantFailure {
public:
    RequestAfterStop() : InvariantFailure("request sent to the editing model after Stop") {}
};

/// The request server; `Ops` runs background saves (control::concurrent::Operation).
template <class Ops>
class RequestServer final : public ModelStage {
public:
    /// The services of the screen the server runs in; all must outlive the server.
    struct Services {
        /// The loader's save writes the file; shared with the save's thread, which may outlive the server.
        std::shared_ptr<const audio::AudioLoader> loader;
        model::Player& player;
        const Ops& operations;
        /// The settings in force; read once, when the first request arrives.
        std::function<config::Settings()> getSettings;
        /// The program's list of saves: each save of this screen is listed there until a reply tells how it ended;
        /// what no reply told is left to the next screens and the program's exit path.
        control::Saves& saves = control::programSaves();
    };

    /// Does nothing until the first request arrives.
    RequestServer(Services services, std::shared_ptr<const audio::AudioFile> audioFile, audio::Segments segments,
                  Representation representation)
        : services_(std::move(services)),
          audioFile_(std::move(audioFile)),
          segments_(std::move(segments)),
          representation_(std::move(representation)) {}
    RequestServer(const RequestServer&) = delete;
    RequestServer& operator=(const RequestServer&) = delete;
    /// The saves no reply told (still running, or ended since the last reply) are left to the screen that comes next.
    ~RequestServer() override {
        if (context_)
            for (const auto& save : context_->saves) save->markOrphaned();
    }

    /// Serves one request: its effect first, then the Status built after it; Stop's Output ends the chain.
    [[nodiscard]] shared::Served<Status> serve(const PresenterToModel& request) override {
        if (stopped_) throw RequestAfterStop();
        if (!context_) setUp();
        auto& context = *context_;
        if (const auto* stop = std::get_if<Stop>(&request)) {
            stopped_ = true;
            model::closePlaybackDevice(services_.player, context);
            return stop->output;
        }
        std::visit(Effects{*this}, request);
        const bool playing = model::getPlaybackState(services_.player, context);
        auto saveError = model::updateSaveState(context);
        auto saveStatus = model::getSaveState(context);
        return model::makeResponse(playing, std::move(saveStatus), std::move(saveError), context);
    }

    /// The shared cell with the editing state (empty before the first request); for the presenter's tests.
    [[nodiscard]] std::shared_ptr<model::StateCell> stateCellOf() const {
        return context_ ? context_->appStateContainer : nullptr;
    }

private:
    struct Effects {
        RequestServer& server;
        void operator()(const Monitor&) const {}
        void operator()(const PerformAction& r) const { model::updateMainState(r.edit, *server.context_); }
        void operator()(const PerformActions& r) const {
            model::updateMainState(r.edit, *server.context_);
            model::updatePlaybackState(server.services_.player, r.action, *server.context_);
        }
        void operator()(const PerformAudioAction& r) const {
            model::updatePlaybackState(server.services_.player, r.action, *server.context_);
        }
        void operator()(const Save&) const {
            model::startSaveOp(server.services_.loader, server.services_.operations, server.services_.saves,
                               *server.context_);
        }
        void operator()(const Stop&) const {}
    };

    void setUp() {
        const config::Settings settings = services_.getSettings();
        auto cell = control::concurrent::create(model::initialAppState(
            audioFile_, segments_, settings.playbackBufferSampleCount, settings.defaultViewSpanInS));
        const audio::DeviceId device = services_.player.openPlaybackDevice(cell);
        context_.emplace(model::Context<Ops>{device, std::move(cell), {}, representation_});
    }

    Services services_;
    std::shared_ptr<const audio::AudioFile> audioFile_;
    audio::Segments segments_;
    Representation representation_;
    std::optional<model::Context<Ops>> context_;
    bool stopped_ = false;
};

}  // namespace tavren::screens::editing
