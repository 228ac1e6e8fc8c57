#pragma once
// What the editing presenter and the editing model say to each other: one request per frame, one
// Status per request (none after Stop).
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "Audio/AudioSample.hpp"
#include "Audio/SaveFailure.hpp"
#include "Audio/Segments.hpp"
#include "Screens/Editing/Model/Edit.hpp"
#include "Screens/Editing/View/Waveform/Representation.hpp"
#include "Screens/Shared/Chain.hpp"
#include "Screens/Shared/Output.hpp"

namespace tavren::screens::editing {

/// What to do with playback.
enum class AudioAction { StartPlayback, StopPlayback };

/// Change nothing; reply with a fresh Status.
struct Monitor {};
/// Apply the edit to the editing state.
struct PerformAction {
    model::Edit edit;
};
/// Apply the edit, then carry out the audio action.
struct PerformActions {
    model::Edit edit;
    AudioAction action = AudioAction::StopPlayback;
};
/// Carry out the audio action only.
struct PerformAudioAction {
    AudioAction action = AudioAction::StopPlayback;
};
/// Start saving the file in place in the background.
struct Save {};
/// Close the playback device and end the editing screen with this output.
struct Stop {
    shared::Output output;
};
/// The presenter's request.
using PresenterToModel = std::variant<Monitor, PerformAction, PerformActions, PerformAudioAction, Save, Stop>;

/// Merges two requests of one frame (the `<>` of requests): associative, with Monitor as neutral
/// element; Save wins over everything, then the left Stop, then the right Stop. Of two edits the right
/// one runs first (the merged edit lists its steps in that order); of two audio actions StartPlayback wins.
[[nodiscard]] PresenterToModel combine(const PresenterToModel& left, const PresenterToModel& right);

/// Saving failed (the file may be damaged).
struct SaveErrored {
    friend bool operator==(const SaveErrored&, const SaveErrored&) = default;
};
/// No save runs and the current segments equal those last saved.
struct Saved {
    friend bool operator==(const Saved&, const Saved&) = default;
};
/// A save runs; the fraction done, 0 to 1.
struct Saving {
    float fraction = 0.0f;
    friend bool operator==(const Saving&, const Saving&) = default;
};
/// No save runs and the current segments differ from those last saved.
struct Unsaved {
    friend bool operator==(const Unsaved&, const Unsaved&) = default;
};
using SaveStatus = std::variant<SaveErrored, Saved, Saving, Unsaved>;

/// The waveform representation of the loaded file; the model only carries it.
using Representation = std::shared_ptr<const view::waveform::WaveformRepresentation>;

/// The model's reply to every request except Stop; every field describes one snapshot of the state.
struct Status {
    audio::Segments currentSegments;
    bool redoAvailable = false;
    bool undoAvailable = false;
    /// How the save whose end was seen while building this reply failed; empty when it did not.
    std::optional<audio::SaveFailure> saveError;
    std::string filePath;
    bool playbackActive = false;
    std::optional<audio::SampleCount> playbackPosition;
    audio::AudioSampleType audioSampleType = audio::AudioSampleType::Int16;
    SaveStatus saveStatus = Saved{};
    /// The segments that exactly cover the main view (not padded).
    audio::Segments visibleSegments;
    Representation representation;
    audio::SampleCount markingPosition = 0;
    audio::SampleCount totalSamples = 0;
    std::uint32_t audioSampleRate = 0;
    audio::SampleCount viewStart = 0;
    audio::SampleCount viewSpan = 0;
};

[[nodiscard]] inline const audio::Segments& currentSegmentsOf(const Status& s) { return s.currentSegments; }
[[nodiscard]] inline bool redoAvailableOf(const Status& s) { return s.redoAvailable; }
[[nodiscard]] inline bool undoAvailableOf(const Status& s) { return s.undoAvailable; }
[[nodiscard]] inline const std::optional<audio::SaveFailure>& saveErrorOf(const Status& s) { return s.saveError; }
[[nodiscard]] inline const std::string& filePathOf(const Status& s) { return s.filePath; }
[[nodiscard]] inline bool playbackActiveOf(const Status& s) { return s.playbackActive; }
[[nodiscard]] inline std::optional<audio::SampleCount> playbackPositionOf(const Status& s) {
    return s.playbackPosition;
}
[[nodiscard]] inline audio::AudioSampleType audioSampleTypeOf(const Status& s) { return s.audioSampleType; }
[[nodiscard]] inline const SaveStatus& saveStatusOf(const Status& s) { return s.saveStatus; }
[[nodiscard]] inline const audio::Segments& visibleSegmentsOf(const Status& s) { return s.visibleSegments; }
[[nodiscard]] inline const Representation& representationOf(const Status& s) { return s.representation; }
[[nodiscard]] inline audio::SampleCount markingPositionOf(const Status& s) { return s.markingPosition; }
[[nodiscard]] inline audio::SampleCount totalSamplesOf(const Status& s) { return s.totalSamples; }
[[nodiscard]] inline std::uint32_t audioSampleRateOf(const Status& s) { return s.audioSampleRate; }
[[nodiscard]] inline audio::SampleCount viewStartOf(const Status& s) { return s.viewStart; }
[[nodiscard]] inline audio::SampleCount viewSpanOf(const Status& s) { return s.viewSpan; }

/// The editing model as the presenter sees it: one Status per request, or the Output of Stop.
using ModelStage = shared::Stage<PresenterToModel, Status>;

/// Readable forms for test failures and logs, e.g. "PerformAction removeInvolving 30" or "PerformActions
/// setPlaybackCursorToMarkingCursor then StartPlayback".
std::ostream& operator<<(std::ostream& out, AudioAction action);
std::ostream& operator<<(std::ostream& out, const SaveStatus& status);
std::ostream& operator<<(std::ostream& out, const PresenterToModel& request);

}  // namespace tavren::screens::editing
