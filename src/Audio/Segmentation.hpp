#pragma once
// Segmentation of loaded audio as the loading screen runs it: the silence threshold and the longest
// silence inside a clip come from the settings, the samples from where the loaded file keeps them.
#include <cstdint>
#include <variant>

#include "Audio/AudioData.hpp"
#include "Audio/Segments.hpp"
#include "Audio/WaveFile.hpp"

namespace tavren::audio {

/// Segments a loaded WAVE file. The typed samples are scanned directly, with the threshold converted to
/// sample limits once, so nothing per sample goes through a virtual call. thresholdDb: silence threshold
/// in dB below full scale (negative, e.g. -60); maxSilenceMs: longest silence inside a clip. Progress and
/// cancellation as constructSegments.
template <class Progress>
[[nodiscard]] Segments segmentWaveFile(const WaveFile& file, float thresholdDb, std::int64_t maxSilenceMs,
                                       Progress&& progress) {
    const std::uint32_t rate = waveOf(headerOf(file)).sampleRate;
    return std::visit(
        [&](const auto& contents) {
            return segmentSamples(contents.samples.span(), rate, thresholdDb, maxSilenceMs, progress);
        },
        contentsOf(file));
}

/// Segments any loaded audio through its belowThreshold; a WaveFile takes segmentWaveFile's direct path.
/// Callers holding the WaveFile behind another AudioData should pass the WaveFile itself: the general
/// path makes a virtual call per sample.
template <class Progress>
[[nodiscard]] Segments segmentAudio(const AudioData& audio, float thresholdDb, std::int64_t maxSilenceMs,
                                    Progress&& progress) {
    if (const auto* file = dynamic_cast<const WaveFile*>(&audio))
        return segmentWaveFile(*file, thresholdDb, maxSilenceMs, progress);
    const SegmentsReadingContext context{
        [&audio, thresholdDb](SampleCount i) { return belowThreshold(audio, thresholdDb, i); },
        static_cast<std::uint32_t>(sampleRateOf(audio)), maxSilenceMs, numberOfSamplesIn(audio)};
    return constructSegments(context, progress);
}

}  // namespace tavren::audio
