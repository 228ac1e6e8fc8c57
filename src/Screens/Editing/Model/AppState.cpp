/*
 * Implements applying a ModelStep, the queries and printing of what is known of the file at the
 * path, and the request server's starting state. The initial view span is the configured seconds
 * in samples, capped by the recording's length.
 */
#include "Screens/Editing/Model/AppState.hpp"

#include <ostream>
#include <stdexcept>

#include "Audio/AudioFile.hpp"
#include "Audio/Playback.hpp"
#include "InvariantFailure.hpp"
#include "Primitive/Saturating.hpp"

namespace tavren::screens::editing::model {
namespace {
std::ostream& print(std::ostream& out, const SavedSegments& saved) {
    return out << "SavedSegments{segments=" << saved.segments << ", " << (saved.matchesCurrent ? "" : "not ")
               << "matching}";
}
std::ostream& print(std::ostream& out, const NoRecordingAtThePath&) { return out << "NoRecordingAtThePath"; }
std::ostream& print(std::ostream& out, const PossiblyDamagedFile&) { return out << "PossiblyDamagedFile"; }
// Routes each alternative to its print overload; SaveState and NoSavedSegments both print through
// it.
template <class Known>
std::ostream& printAlternative(std::ostream& out, const Known& known) {
    return std::visit([&out](const auto& alternative) -> std::ostream& { return print(out, alternative); }, known);
}
}  // namespace

Model ModelStep::operator()(const Model& model) const {
    // A default-constructed step holds no function; applying it throws instead of calling through
    // a null pointer.
    if (!step_) throw InvariantFailure("empty model step applied");
    return (*step_)(model);
}

std::optional<audio::Segments> savedSegmentsOf(const SaveState& state) {
    if (const auto* saved = std::get_if<SavedSegments>(&state)) return saved->segments;
    return std::nullopt;
}

bool matchesSavedOf(const SaveState& state) {
    const auto* saved = std::get_if<SavedSegments>(&state);
    return saved != nullptr && saved->matchesCurrent;
}

std::ostream& operator<<(std::ostream& out, const SaveState& state) { return printAlternative(out, state); }

std::ostream& operator<<(std::ostream& out, const NoSavedSegments& known) { return printAlternative(out, known); }

SampleCount initialViewSpan(SampleCount total, std::uint32_t sampleRate, std::optional<std::int64_t> defaultViewSpanInS) {
    if (!defaultViewSpanInS) return total;
    // 10 s at 44100 Hz gives 441000 samples, and a 300000-sample recording caps the span at
    // 300000; saturation keeps a huge setting from wrapping.
    const SampleCount product =
        primitive::saturatingMul(*defaultViewSpanInS, static_cast<SampleCount>(sampleRate));
    SampleCount span = total > product ? product : total;
    // A default of zero seconds gives a product of 0, raised here to 1 for a non-empty recording;
    // an empty recording skips the raise.
    if (total > 0 && span < 1) span = 1;
    return span;
}

AppState initialAppState(std::shared_ptr<const audio::AudioFile> audioFile, audio::Segments segments,
                         std::int64_t playbackBufferSampleCount, std::optional<std::int64_t> defaultViewSpanInS) {
    // Taken before the segments are moved into the model below.
    const SampleCount total = audio::totalLengthOf(segments);
    const auto rate = static_cast<std::uint32_t>(audio::sampleRateOf(*audioFile));
    const audio::Cursor start = firstSampleCursor(segments);
    AppState state;
    // The segments came from the file at the path, so they start out saved and matching.
    state.saveState = SavedSegments{segments, true};
    state.model.audioFile = std::move(audioFile);
    state.model.references = References{
        start, PlaybackView{std::nullopt, audio::playbackBufferLength(playbackBufferSampleCount)},
        MainView{start, initialViewSpan(total, rate, defaultViewSpanInS)}};
    state.model.segments = std::move(segments);
    return state;
}

}  // namespace tavren::screens::editing::model
