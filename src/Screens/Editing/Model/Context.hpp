#pragma once
// The request server's own state (the playback device, the shared cell with the editing state, the
// running save, the waveform representation) and the steps it builds every reply from. All of this
// runs on the main thread; the device is never called while the cell is held.
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "Audio/Audio.hpp"
#include "Audio/AudioFile.hpp"
#include "Audio/Playback.hpp"
#include "Audio/SaveFailure.hpp"
#include "Audio/Segments.hpp"
#include "Control/Concurrent/Container.hpp"
#include "Control/Concurrent/Operation.hpp"
#include "Screens/Editing/Messages.hpp"
#include "Screens/Editing/Model/AppState.hpp"
#include "Screens/Editing/Model/Edits.hpp"

namespace tavren::screens::editing::model {

/// The cell, guarded by a lock, that holds the current editing state; shared with the audio callback.
using StateCell = control::concurrent::SharedCell<AppState>;
/// The playback device as the model controls it.
using Player = audio::AudioPlayer<StateCell>;

/// Where a state's cursors lie in its audio, and how long the audio is, in samples.
struct Positions {
    SampleCount marking = 0;
    std::optional<SampleCount> playback;
    SampleCount viewStart = 0;
    SampleCount total = 0;
    friend bool operator==(const Positions&, const Positions&) = default;
};
/// Readable form for test failures, e.g. "Positions{marking=5, playback=none, viewStart=0, total=300}".
std::ostream& operator<<(std::ostream& out, const Positions& positions);
/// The positions of the references' cursors in the segments: lookups in the starts of a long list, worked out
/// once per list (audio::segmentStartsOf), one walk over a short one.
[[nodiscard]] Positions positionsOf(const References& references, const audio::Segments& segments);

/// The positions of the last state asked about: every frame asks about the state, which stays the same while
/// nobody edits or plays.
class PositionsMemo {
public:
    /// The positions of the references' cursors in the segments, worked out anew only when the references
    /// or the segments differ from the last call's.
    [[nodiscard]] const Positions& positionsOf(const References& references, const audio::Segments& segments);

private:
    struct Entry {
        References references;
        audio::Segments segments;
        Positions positions;
    };
    std::optional<Entry> last_;
};

/// The server's state; `Ops` runs the background saves (control::concurrent::Operation).
template <class Ops>
struct Context {
    audio::DeviceId audioDevice = 0;
    std::shared_ptr<StateCell> appStateContainer;
    std::optional<typename Ops::template Handle<audio::Segments>> saveOperation;
    Representation waveformRepresentation;
    /// The failure of an ended save that startSaveOp recorded before starting the next one, until a
    /// reply carries it.
    std::optional<audio::SaveFailure> unreportedSaveFailure{};
    PositionsMemo positions{};
};

/// The Status of one snapshot of the editing state, with what the server passes in.
[[nodiscard]] Status statusOf(const AppState& snapshot, bool playing, SaveStatus saveStatus,
                              std::optional<audio::SaveFailure> saveError, Representation representation);
/// The same, with the positions of the snapshot's cursors already worked out.
[[nodiscard]] Status statusOf(const AppState& snapshot, const Positions& positions, bool playing,
                              SaveStatus saveStatus, std::optional<audio::SaveFailure> saveError,
                              Representation representation);

/// The save status of a state when no save is held.
[[nodiscard]] SaveStatus savedStatusOf(const AppState& state);

/// Applies the edit to the state in the cell at this moment (never to an earlier copy).
template <class Ops>
void updateMainState(const Edit& edit, const Context<Ops>& context) {
    control::concurrent::modifyValue(*context.appStateContainer, edit);
}

/// Builds the reply from one read of the cell; the reply is built after the lock is released.
template <class Ops>
[[nodiscard]] Status makeResponse(bool playing, SaveStatus saveStatus, std::optional<audio::SaveFailure> saveError,
                                  Context<Ops>& context) {
    const AppState snapshot = control::concurrent::readValue(*context.appStateContainer);
    const Positions& positions = context.positions.positionsOf(snapshot.model.references, snapshot.model.segments);
    return statusOf(snapshot, positions, playing, std::move(saveStatus), std::move(saveError),
                    context.waveformRepresentation);
}

/// Whether the device plays.
template <class Ops>
[[nodiscard]] bool getPlaybackState(Player& player, const Context<Ops>& context) {
    return player.isPlaybackDevicePlaying(context.audioDevice);
}

/// Resumes or pauses the device; the editing state is neither read nor changed.
template <class Ops>
void updatePlaybackState(Player& player, AudioAction action, const Context<Ops>& context) {
    switch (action) {
    case AudioAction::StartPlayback: player.resumePlaybackDevice(context.audioDevice); break;
    case AudioAction::StopPlayback: player.pausePlaybackDevice(context.audioDevice); break;
    }
}

/// Closes the device; a running save goes on.
template <class Ops>
void closePlaybackDevice(Player& player, const Context<Ops>& context) {
    player.releasePlaybackDevice(context.audioDevice);
}

/// Polls the held save and, once it has ended, records its outcome in the editing state (recordSavedSegments after
/// success, forgetSavedSegments after a failure that may have damaged the file) and forgets it. How the save failed,
/// when it ended in failure.
template <class Ops>
[[nodiscard]] std::optional<audio::SaveFailure> recordEndedSave(const Ops& operations, Context<Ops>& context) {
    if (!context.saveOperation) return std::nullopt;
    auto status = operations.poll(*context.saveOperation);
    if (std::holds_alternative<control::concurrent::Progressing>(status)) return std::nullopt;
    context.saveOperation.reset();
    if (auto* completed = std::get_if<control::concurrent::Completed<audio::Segments>>(&status)) {
        updateMainState(edits::recordSavedSegments(std::move(completed->result)), context);
        return std::nullopt;
    }
    const AppState state = control::concurrent::readValue(*context.appStateContainer);
    audio::SaveFailure failure = audio::saveFailureOf(std::get<control::concurrent::Errored>(status).exception,
                                                      audio::pathOf(*state.model.audioFile));
    if (audio::leavesFileDamaged(failure)) updateMainState(edits::forgetSavedSegments(), context);
    return failure;
}

/// Records the held save once it has ended, as recordEndedSave does. The failure for this one reply:
/// one that startSaveOp recorded comes first, and one seen now then waits for the next reply, so that
/// every failure reaches exactly one reply.
template <class Ops>
[[nodiscard]] std::optional<audio::SaveFailure> updateSaveState(const Ops& operations, Context<Ops>& context) {
    std::optional<audio::SaveFailure> failure = recordEndedSave(operations, context);
    if (context.unreportedSaveFailure) std::swap(failure, context.unreportedSaveFailure);
    return failure;
}

/// Polls the held save again and tells the reply's save status.
template <class Ops>
[[nodiscard]] SaveStatus getSaveState(const Ops& operations, const Context<Ops>& context) {
    std::optional<control::concurrent::OperationStatus<audio::Segments>> status;
    if (context.saveOperation) status = operations.poll(*context.saveOperation);
    const AppState state = control::concurrent::readValue(*context.appStateContainer);
    if (!status) return savedStatusOf(state);
    if (const auto* progressing = std::get_if<control::concurrent::Progressing>(&*status))
        return Saving{progressing->progress};
    if (std::holds_alternative<control::concurrent::Errored>(*status)) return SaveErrored{};
    const auto& written = std::get<control::concurrent::Completed<audio::Segments>>(*status).result;
    if (written == state.model.segments) return Saved{};
    return Unsaved{};
}

/// Starts saving the state as it is now. Two saves of one file never run at once: a save still
/// running makes this do nothing; one that has ended is first recorded, and its failure kept for the
/// next reply. The save's thread shares the loader, so it may outlive the server.
template <class Ops>
void startSaveOp(const std::shared_ptr<const audio::AudioLoader>& loader, const Ops& operations,
                 Context<Ops>& context) {
    if (context.saveOperation) {
        if (std::holds_alternative<control::concurrent::Progressing>(operations.poll(*context.saveOperation))) return;
        if (auto failure = recordEndedSave(operations, context)) context.unreportedSaveFailure = std::move(failure);
    }
    const AppState snapshot = control::concurrent::readValue(*context.appStateContainer);
    context.saveOperation =
        operations.start([loader, file = snapshot.model.audioFile, segments = snapshot.model.segments](
                             const ProgressReporter& progress) {
            return loader->saveAudio(*file, segments, progress);
        });
}

}  // namespace tavren::screens::editing::model
