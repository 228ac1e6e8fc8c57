#pragma once
// The visuals loading stage of `tavren-bench load`.
#include <memory>

#include "Audio/AudioData.hpp"
#include "Audio/Segments.hpp"

namespace tavren::bench {
/// Builds the waveform representation of the read file and its segments as the loading screen does
/// (the stage's action on a thread of its own, every core, progress polled meanwhile) and prints
/// `visuals_s` and `visual_entries`. `floor`: the display floor, the silence threshold in dB.
void benchVisuals(std::shared_ptr<const audio::AudioData> audio, const audio::Segments& segments, float floor);
}  // namespace tavren::bench
