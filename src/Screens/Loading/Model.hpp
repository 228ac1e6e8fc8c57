#pragma once
// The top of the loading screen's chain: it reads a file, segments it and builds its waveform
// representation, one background operation after the other, and answers every request of the presenter
// with the progress, polling the running operation once and never waiting for it. It ends the screen with
// the loaded file, with the failure of a stage, or with the output the presenter hands over to stop.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "Audio/Audio.hpp"
#include "Audio/AudioFile.hpp"
#include "Audio/Segments.hpp"
#include "Config/Settings.hpp"
#include "Control/Concurrent/Operation.hpp"
#include "InvariantFailure.hpp"
#include "Overloaded.hpp"
#include "Screens/Editing/View/Waveform/Representation.hpp"
#include "ProgressReporter.hpp"
#include "Screens/Loading/Messages.hpp"
#include "Screens/Shared/Chain.hpp"
#include "Screens/Shared/Output.hpp"

namespace tavren::screens::loading {

/// The loaded file, shared read-only by the later stages and the editing screen.
using LoadedFile = std::shared_ptr<const audio::AudioFile>;
/// The waveform representation, shared read-only.
using Representation = std::shared_ptr<const editing::view::waveform::WaveformRepresentation>;

/// A stage's work on its operation's thread: reports its progress (each report is also a cancellation
/// point) and returns its result. It owns everything it reads.
template <class T>
using StageAction = std::function<T(const ProgressReporter&)>;

/// The three stages, each made from what the earlier ones produced and the settings read for it.
struct LoadingStages {
    /// Reads the file at the path.
    std::function<StageAction<LoadedFile>(const std::string& path)> reading;
    /// Splits the loaded samples into clips and gaps: silent at or below the threshold (dB below full scale),
    /// a clip ending at a silence longer than the limit (ms).
    std::function<StageAction<audio::Segments>(const LoadedFile& file, float thresholdDb, std::int64_t maxSilenceMs)>
        segmenting;
    /// Builds the display data of the clips, with the threshold as the display floor.
    std::function<StageAction<Representation>(const LoadedFile& file, const audio::Segments& segments, float floorDb)>
        creatingVisuals;
};

/// The program's stages: the loader's readAudio; segmentation of the loaded samples; the waveform
/// representation on every core. The loader is shared with the reading stage's thread. Each action puts the
/// thread it runs on, the operation's own, in the workers' scheduling class (machine::scheduleAsWorker), and with
/// it the threads it starts (the file's readers), so the window's thread still answers beside them.
[[nodiscard]] LoadingStages programStages(std::shared_ptr<const audio::AudioLoader> loader);

/// The settings in force, asked for at the moment a setting is needed.
using SettingsSource = std::function<config::Settings()>;

/// The text given for every failure of the visuals stage, whatever it was.
inline constexpr std::string_view visualsFailureText = "Something went wrong when creating visuals for the file.";
/// The text a failure shows the user: what() of a standard exception (for the program's file errors, their
/// constructor's name and fields), else a fixed text.
[[nodiscard]] std::string displayTextOf(const std::exception_ptr& failure);

/// A read of the file at a path started ahead of its loading screen (the program starts reading the file named on
/// its command line as it starts, beside the window's start-up), for that screen's model to carry on with. It owns
/// the running read until a model of the same path takes it; dropped untaken, or given up with cancel(), the read is
/// cancelled and waited for, so no reading thread outlives it unseen. Movable, not copyable.
template <control::concurrent::Operation Ops>
class StartedRead {
public:
    using Handle = typename Ops::template Handle<LoadedFile>;
    /// No read.
    StartedRead() = default;
    StartedRead(std::string path, Handle operation, Ops operations = Ops{})
        : path_(std::move(path)), operation_(std::move(operation)), operations_(std::move(operations)) {}
    StartedRead(StartedRead&& other) noexcept
        : path_(std::move(other.path_)),
          operation_(std::exchange(other.operation_, std::nullopt)),
          operations_(std::move(other.operations_)) {}
    StartedRead& operator=(StartedRead&& other) noexcept {
        if (this != &other) {
            cancel();
            path_ = std::move(other.path_);
            operation_ = std::exchange(other.operation_, std::nullopt);
            operations_ = std::move(other.operations_);
        }
        return *this;
    }
    StartedRead(const StartedRead&) = delete;
    StartedRead& operator=(const StartedRead&) = delete;
    ~StartedRead() { cancel(); }

    /// The running read when it reads `path`, handed over: the caller polls and cancels it from then on. Nothing
    /// when there is none (none started, taken already or cancelled), or when it reads another path: that one is
    /// cancelled.
    [[nodiscard]] std::optional<Handle> takeFor(const std::string& path) {
        if (operation_ && path == path_) return std::exchange(operation_, std::nullopt);
        cancel();
        return std::nullopt;
    }
    /// Cancels the read, if one is held, and waits until its thread has ended.
    void cancel() noexcept {
        if (!operation_) return;
        const Handle operation = *std::exchange(operation_, std::nullopt);
        // Waiting cannot fail; what the read ended with (its cancellation) nobody asks for.
        operations_.cancel(operation);
    }
    /// Whether a read is held.
    [[nodiscard]] bool holdsRead() const { return operation_.has_value(); }

private:
    std::string path_;
    std::optional<Handle> operation_;
    Ops operations_;
};

/// Starts the stage's read of the path on its own operation, for the loading screen of that path to take over.
/// Throws what starting an operation throws (std::system_error when no thread can be made).
template <control::concurrent::Operation Ops>
[[nodiscard]] StartedRead<Ops> startReading(const LoadingStages& stages, const std::string& path, Ops operations = Ops{}) {
    auto operation = operations.start(stages.reading(path));
    return StartedRead<Ops>(path, std::move(operation), std::move(operations));
}

/// The loading model over the background operations of `Ops`: the program's IOOperation, or a script in tests.
template <control::concurrent::Operation Ops>
class Model final : public shared::Stage<PresenterToModel, ModelToPresenter> {
public:
    /// Nothing starts before the first request. A read of the path started ahead is the model's to carry on with,
    /// and goes (cancelled) with it if no request came.
    Model(std::string path, LoadingStages stages, SettingsSource settings, Ops operations = Ops{},
          StartedRead<Ops> startedRead = {})
        : path_(std::move(path)),
          stages_(std::move(stages)),
          settings_(std::move(settings)),
          operations_(std::move(operations)),
          startedRead_(std::move(startedRead)) {}

    /// The first request, whatever it is, takes over the read started ahead of the screen for the model's path,
    /// or starts reading when there is none; it is then handled like every later one. Report
    /// polls the running stage once: its progress while it runs; when it has completed, the next stage is
    /// started and the answer shows the finished stage at 1 and the new one at 0; a failure ends the screen
    /// with FileLoadErrored, the last stage's completion with FileLoaded. Stop cancels the running stage, waits
    /// until its thread has ended, and ends the screen with the output it carries. Asking again after the
    /// end is an invariant failure.
    [[nodiscard]] std::variant<Progress, shared::Output> serve(const PresenterToModel& request) override;

private:
    template <class T>
    using Handle = typename Ops::template Handle<T>;
    struct NotStarted {};
    struct Reading {
        Handle<LoadedFile> operation;
    };
    struct Segmenting {
        LoadedFile file;
        Handle<audio::Segments> operation;
    };
    struct CreatingVisuals {
        LoadedFile file;
        audio::Segments segments;
        Handle<Representation> operation;
    };
    struct Ended {};
    using Served = std::variant<Progress, shared::Output>;

    Served loadingFile(Reading& reading, const PresenterToModel& request);
    Served makingSegments(Segmenting& segmenting, const PresenterToModel& request);
    Served makingVisuals(CreatingVisuals& creating, const PresenterToModel& request);
    Served end(shared::Output output) {
        state_ = Ended{};
        return output;
    }
    /// Cancels the operation and ends with the output of a Stop; none for a Report.
    template <class T>
    std::optional<Served> stopIfAsked(const Handle<T>& operation, const PresenterToModel& request) {
        const Stop* stop = std::get_if<Stop>(&request);
        if (!stop) return std::nullopt;
        operations_.cancel(operation);
        return end(stop->output);
    }

    std::string path_;
    LoadingStages stages_;
    SettingsSource settings_;
    Ops operations_;
    StartedRead<Ops> startedRead_;
    std::variant<NotStarted, Reading, Segmenting, CreatingVisuals, Ended> state_;
};

// ---- Implementation details ----

template <control::concurrent::Operation Ops>
auto Model<Ops>::serve(const PresenterToModel& request) -> Served {
    if (std::holds_alternative<NotStarted>(state_)) {
        if (auto started = startedRead_.takeFor(path_))
            state_ = Reading{std::move(*started)};
        else
            state_ = Reading{operations_.start(stages_.reading(path_))};
    }
    return std::visit(Overloaded{
                          [](NotStarted&) -> Served { throw InvariantFailure("the loading model did not start"); },
                          [&](Reading& reading) { return loadingFile(reading, request); },
                          [&](Segmenting& segmenting) { return makingSegments(segmenting, request); },
                          [&](CreatingVisuals& creating) { return makingVisuals(creating, request); },
                          [](Ended&) -> Served { throw InvariantFailure("the loading model was asked after it ended"); },
                      },
                      state_);
}

template <control::concurrent::Operation Ops>
auto Model<Ops>::loadingFile(Reading& reading, const PresenterToModel& request) -> Served {
    if (auto stopped = stopIfAsked(reading.operation, request)) return std::move(*stopped);
    using namespace control::concurrent;
    auto status = operations_.poll(reading.operation);
    if (const auto* running = std::get_if<Progressing>(&status)) return Progress{path_, running->progress, 0.0F, 0.0F};
    if (const auto* failed = std::get_if<Errored>(&status))
        return end(shared::FileLoadErrored{path_, displayTextOf(failed->exception)});
    LoadedFile file = std::move(std::get<Completed<LoadedFile>>(status).result);
    const float thresholdDb = settings_().thresholdIndBDown;
    const std::int64_t maxSilenceMs = settings_().maxIntraclipSilenceInMs;
    auto segmenting = operations_.start(stages_.segmenting(file, thresholdDb, maxSilenceMs));
    Progress answer{file->pathOf(), 1.0F, 0.0F, 0.0F};
    state_ = Segmenting{std::move(file), std::move(segmenting)};
    return answer;
}

template <control::concurrent::Operation Ops>
auto Model<Ops>::makingSegments(Segmenting& segmenting, const PresenterToModel& request) -> Served {
    if (auto stopped = stopIfAsked(segmenting.operation, request)) return std::move(*stopped);
    using namespace control::concurrent;
    const std::string& path = segmenting.file->pathOf();
    auto status = operations_.poll(segmenting.operation);
    if (const auto* running = std::get_if<Progressing>(&status)) return Progress{path, 1.0F, running->progress, 0.0F};
    if (const auto* failed = std::get_if<Errored>(&status))
        return end(shared::FileLoadErrored{path, displayTextOf(failed->exception)});
    audio::Segments segments = std::move(std::get<Completed<audio::Segments>>(status).result);
    const float floorDb = settings_().thresholdIndBDown;
    auto creating = operations_.start(stages_.creatingVisuals(segmenting.file, segments, floorDb));
    Progress answer{path, 1.0F, 1.0F, 0.0F};
    LoadedFile file = segmenting.file;
    state_ = CreatingVisuals{std::move(file), std::move(segments), std::move(creating)};
    return answer;
}

template <control::concurrent::Operation Ops>
auto Model<Ops>::makingVisuals(CreatingVisuals& creating, const PresenterToModel& request) -> Served {
    if (auto stopped = stopIfAsked(creating.operation, request)) return std::move(*stopped);
    using namespace control::concurrent;
    const std::string& path = creating.file->pathOf();
    auto status = operations_.poll(creating.operation);
    if (const auto* running = std::get_if<Progressing>(&status)) return Progress{path, 1.0F, 1.0F, running->progress};
    if (std::holds_alternative<Errored>(status))
        return end(shared::FileLoadErrored{path, std::string(visualsFailureText)});
    shared::FileLoaded loaded{creating.file, creating.segments,
                              std::move(std::get<Completed<Representation>>(status).result)};
    return end(std::move(loaded));
}
}  // namespace tavren::screens::loading
