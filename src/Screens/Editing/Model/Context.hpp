#pragma once
// The request server's own state (the playback device, the shared cell with the editing state, the
// screen's saves, the waveform representation) and the steps it builds every reply from. All of this
// runs on the main thread; the device is never called while the cell is held.
#include <deque>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

#include "Audio/Audio.hpp"
#include "Audio/AudioFile.hpp"
#include "Audio/Playback.hpp"
#include "Audio/SaveFailure.hpp"
#include "Audio/Segments.hpp"
#include "Control/Concurrent/Container.hpp"
#include "Control/Concurrent/Operation.hpp"
#include "Control/Saves.hpp"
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
    /// The saves this screen asked for whose outcome no reply has told yet, oldest first; only the newest may run.
    std::deque<std::shared_ptr<control::Save>> saves;
    Representation waveformRepresentation;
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
/// What a save's outcome changes in the editing state: recordSavedSegments after success; forgetSavedSegments after
/// a failure, with a PossiblyDamagedFile when it may have damaged the file and NoRecordingAtThePath when the file left
/// its path during it; nothing after one that left the file as it was.
[[nodiscard]] std::optional<Edit> recordingOf(const audio::SaveOutcome& outcome);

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

/// Records the screen's oldest save in the editing state once it has ended, and tells its end in this reply: how it
/// failed, when it did. One save a reply, so that every failure reaches a reply of its own.
template <class Ops>
[[nodiscard]] std::optional<audio::SaveFailure> updateSaveState(Context<Ops>& context) {
    if (context.saves.empty()) return std::nullopt;
    const std::shared_ptr<control::Save> oldest = context.saves.front();
    std::optional<audio::SaveOutcome> outcome = oldest->outcomeOf();
    if (!outcome) return std::nullopt;
    if (const auto recording = recordingOf(*outcome)) updateMainState(*recording, context);
    oldest->markTold();
    context.saves.pop_front();
    if (auto* failure = std::get_if<audio::SaveFailure>(&*outcome)) return std::move(*failure);
    return std::nullopt;
}

/// The reply's save status: the newest save's progress while it runs; once it has ended, what its outcome leaves
/// (before a later reply records it); with no save held, what the editing state says.
template <class Ops>
[[nodiscard]] SaveStatus getSaveState(const Context<Ops>& context) {
    const AppState state = control::concurrent::readValue(*context.appStateContainer);
    if (context.saves.empty()) return savedStatusOf(state);
    const control::Save& newest = *context.saves.back();
    const std::optional<audio::SaveOutcome> outcome = newest.outcomeOf();
    if (!outcome) return Saving{newest.progressOf()};
    const auto recording = recordingOf(*outcome);
    return savedStatusOf(recording ? (*recording)(state) : state);
}

/// Starts saving the state as it is now, listed in `saves` until a reply tells how it ended. Two saves of one file
/// never run at once: while the screen's last save runs this does nothing, and a save of the same file that another
/// screen left running is waited for on the new save's thread. The save's thread shares the loader, so it may outlive
/// the server. A save for which no thread can be made has failed, the file left as it was (audio::saveNotStarted): the
/// reply tells it as any failed save, and the next save may start.
template <class Ops>
void startSaveOp(const std::shared_ptr<const audio::AudioLoader>& loader, const Ops& operations,
                 control::Saves& saves, Context<Ops>& context) {
    if (!context.saves.empty() && !context.saves.back()->outcomeOf()) return;
    const AppState snapshot = control::concurrent::readValue(*context.appStateContainer);
    const std::shared_ptr<const audio::AudioFile>& file = snapshot.model.audioFile;
    std::shared_ptr<control::Save> save = saves.add(audio::pathOf(*file));
    context.saves.push_back(save);
    try {
        (void)operations.start([loader, save, file, segments = snapshot.model.segments](
                                   const ProgressReporter& progress) {
            save->run(
                [&](audio::SaveTarget& target, const ProgressReporter& reporter) {
                    return loader->saveAudio(target, *file, segments, reporter);
                },
                progress);
        });
    } catch (const std::system_error&) {
        // A limit on threads or processes is often met only for a moment: the program goes on, its edits unsaved, and
        // the other saves of the program run on.
        save->end(audio::saveNotStarted(std::current_exception(), audio::pathOf(*file)));
    } catch (...) {
        // Any other failure ends the program: nothing may wait for this save, which never ran.
        save->end(audio::saveNotStarted(std::current_exception(), audio::pathOf(*file)));
        throw;
    }
}

}  // namespace tavren::screens::editing::model
