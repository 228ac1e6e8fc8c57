#include "Screens/Editing/Model/AppState.hpp"

#include <stdexcept>

#include "Audio/AudioFile.hpp"
#include "Audio/Playback.hpp"
#include "InvariantFailure.hpp"
#include "Primitive/Saturating.hpp"

namespace tavren::screens::editing::model {

Model ModelStep::operator()(const Model& model) const {
    if (!step_) throw InvariantFailure("empty model step applied");
    return (*step_)(model);
}

SampleCount initialViewSpan(SampleCount total, std::uint32_t sampleRate, std::optional<std::int64_t> defaultViewSpanInS) {
    if (!defaultViewSpanInS) return total;
    const SampleCount product =
        primitive::saturatingMul(*defaultViewSpanInS, static_cast<SampleCount>(sampleRate));
    SampleCount span = total > product ? product : total;
    if (total > 0 && span < 1) span = 1;
    return span;
}

AppState initialAppState(std::shared_ptr<const audio::AudioFile> audioFile, audio::Segments segments,
                         std::int64_t playbackBufferSampleCount, std::optional<std::int64_t> defaultViewSpanInS) {
    const SampleCount total = audio::totalLengthOf(segments);
    const auto rate = static_cast<std::uint32_t>(audio::sampleRateOf(*audioFile));
    const audio::Cursor start = firstSampleCursor(segments);
    AppState state;
    state.saveState = SaveState{segments, true};
    state.model.audioFile = std::move(audioFile);
    state.model.references = References{
        start, PlaybackView{std::nullopt, audio::playbackBufferLength(playbackBufferSampleCount)},
        MainView{start, initialViewSpan(total, rate, defaultViewSpanInS)}};
    state.model.segments = std::move(segments);
    return state;
}

}  // namespace tavren::screens::editing::model
