#pragma once
// Loaded WAVE files made in memory from sample values, without a file behind them.
#include <cstdint>
#include <vector>

#include "Audio/Wave/Content.hpp"

namespace tavren::testing {
/// A loaded mono file holding `samples` at `rate` samples per second, its header's encoding the one
/// of T (std::uint8_t, std::int16_t, audio::Int24, std::int32_t or float).
template <class T>
[[nodiscard]] audio::wave::WaveFile memoryWaveFile(const std::vector<T>& samples, std::uint32_t rate);
}  // namespace tavren::testing
