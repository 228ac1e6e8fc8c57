/*
 * Builds a loaded mono WaveFile in memory. It copies the samples into a shared array, fills a
 * header with the rate and count, and picks at compile time the encoding and content wrapper that
 * match the sample type. Only the five types instantiated at the end can be used from other files;
 * any other type reaching the last branch stops at the static_assert.
 */
#include "Support/MemoryWave.hpp"

#include <algorithm>
#include <memory>
#include <type_traits>

namespace tavren::testing {
using namespace audio::wave;

template <class T>
WaveFile memoryWaveFile(const std::vector<T>& samples, std::uint32_t rate) {
    const auto count = static_cast<audio::SampleCount>(samples.size());
    // shared_ptr<T[]> frees with delete[], matching new T[]; the array owns this copy, so later
    // changes to samples do not reach the file.
    std::shared_ptr<T[]> data(new T[samples.size()]);
    std::copy(samples.begin(), samples.end(), data.get());
    const SampleArray<T> array(std::move(data), count);
    WaveFileHeader header;
    header.wave.sampleRate = rate;
    header.sampleCount = count;
    // 8-bit samples get the Word8NE encoding; the wider types get little-endian ones.
    if constexpr (std::is_same_v<T, std::uint8_t>) {
        header.sampleEncoding = SampleEncoding::Word8NE;
        return WaveFile(header, OfWord8{array});
    } else if constexpr (std::is_same_v<T, std::int16_t>) {
        header.sampleEncoding = SampleEncoding::Int16LE;
        return WaveFile(header, OfInt16{array});
    } else if constexpr (std::is_same_v<T, audio::Int24>) {
        header.sampleEncoding = SampleEncoding::Int24LE;
        return WaveFile(header, OfInt24{array});
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        header.sampleEncoding = SampleEncoding::Int32LE;
        return WaveFile(header, OfInt32{array});
    } else {
        static_assert(std::is_same_v<T, float>);
        header.sampleEncoding = SampleEncoding::FloatLE;
        return WaveFile(header, OfFloat{array});
    }
}

// Explicit instantiations, needed because the template body exists only in this file.
template WaveFile memoryWaveFile(const std::vector<std::uint8_t>&, std::uint32_t);
template WaveFile memoryWaveFile(const std::vector<std::int16_t>&, std::uint32_t);
template WaveFile memoryWaveFile(const std::vector<audio::Int24>&, std::uint32_t);
template WaveFile memoryWaveFile(const std::vector<std::int32_t>&, std::uint32_t);
template WaveFile memoryWaveFile(const std::vector<float>&, std::uint32_t);
}  // namespace tavren::testing
