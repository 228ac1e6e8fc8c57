#pragma once
// The five sample types of loaded audio and what each offers: size in a file, limits, silence value,
// level in dB below full scale and back, mirror about silence.
#include <cmath>
#include <cstdint>
#include <iosfwd>

#include "Audio/Decibel.hpp"
#include "Audio/Int24.hpp"

namespace tavren::audio {
/// The sample format of loaded audio, in this order.
enum class AudioSampleType { Word8, Int16, Int24, Int32, Float };
/// The name of the alternative, e.g. "Int16".
std::ostream& operator<<(std::ostream& out, AudioSampleType type);

/// powf(10, dB / 20) in single precision: the amplitude scale of a level (-60 gives 0.001, 0 gives 1.0).
[[nodiscard]] inline float dBFSToScale(float dB) { return std::pow(10.0f, dB / 20.0f); }

/// The largest integer not above `p`, for finite p; NaN gives 0 and values beyond 64 bits are clamped
/// (only thresholds far above 0 dB, which settings never produce, come near them).
[[nodiscard]] std::int64_t floorOfFloat(float p);

/// What every sample type offers: size in a file, limits, silence value, level in dB below full scale and back,
/// mirror about silence. Specialised for std::uint8_t, std::int16_t, Int24, std::int32_t and float.
template <typename T>
struct AudioSample;

template <>
struct AudioSample<std::uint8_t> {
    static constexpr AudioSampleType type = AudioSampleType::Word8;
    static constexpr std::uint64_t sizeInBytes = 1;
    static constexpr std::uint8_t minValue = 0;
    static constexpr std::uint8_t zeroValue = 128;
    static constexpr std::uint8_t maxValue = 255;
    static float dBFS(std::uint8_t x) { return dBDownFrom(127.0f, static_cast<float>(x) - 128.0f); }
    static std::uint8_t dBFSToSample(float dB) {
        return static_cast<std::uint8_t>(floorOfFloat(127.0f * dBFSToScale(dB) + 128.0f));
    }
    /// 256 - x modulo 256: the mirror about 128 (0 stays 0).
    static std::uint8_t negateSample(std::uint8_t x) { return static_cast<std::uint8_t>(0u - x); }
};

template <>
struct AudioSample<std::int16_t> {
    static constexpr AudioSampleType type = AudioSampleType::Int16;
    static constexpr std::uint64_t sizeInBytes = 2;
    static constexpr std::int16_t minValue = -32768;
    static constexpr std::int16_t zeroValue = 0;
    static constexpr std::int16_t maxValue = 32767;
    static float dBFS(std::int16_t x) { return dBDownFrom(32767.0f, static_cast<float>(x)); }
    static std::int16_t dBFSToSample(float dB) {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(floorOfFloat(32767.0f * dBFSToScale(dB))));
    }
    /// 0 - x modulo 2^16: -32768 stays -32768.
    static std::int16_t negateSample(std::int16_t x) {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(0u - static_cast<std::uint16_t>(x)));
    }
};

template <>
struct AudioSample<Int24> {
    static constexpr AudioSampleType type = AudioSampleType::Int24;
    /// Bytes in a file; in memory a sample takes 4.
    static constexpr std::uint64_t sizeInBytes = 3;
    static constexpr Int24 minValue{-8388608};
    static constexpr Int24 zeroValue{0};
    static constexpr Int24 maxValue{8388607};
    static float dBFS(Int24 x) { return dBDownFrom(8388607.0f, static_cast<float>(x.value)); }
    static Int24 dBFSToSample(float dB) { return int24FromInteger(floorOfFloat(8388607.0f * dBFSToScale(dB))); }
    /// 0 - x in 32 bits: -8388608 gives +8388608.
    static Int24 negateSample(Int24 x) { return -x; }
};

template <>
struct AudioSample<std::int32_t> {
    static constexpr AudioSampleType type = AudioSampleType::Int32;
    static constexpr std::uint64_t sizeInBytes = 4;
    static constexpr std::int32_t minValue = -2147483647 - 1;
    static constexpr std::int32_t zeroValue = 0;
    static constexpr std::int32_t maxValue = 2147483647;
    /// The reference 2147483647 is 2147483648.0 in single precision.
    static float dBFS(std::int32_t x) { return dBDownFrom(2147483648.0f, static_cast<float>(x)); }
    /// Saturates at 2147483647: a level at (or within a float step of) 0 dB scales to 2^31, one above the range.
    static std::int32_t dBFSToSample(float dB) {
        const std::int64_t t = floorOfFloat(2147483648.0f * dBFSToScale(dB));
        if (t > maxValue) return maxValue;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(t)));
    }
    /// 0 - x modulo 2^32: -2147483648 stays -2147483648.
    static std::int32_t negateSample(std::int32_t x) {
        return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(x));
    }
};

template <>
struct AudioSample<float> {
    static constexpr AudioSampleType type = AudioSampleType::Float;
    static constexpr std::uint64_t sizeInBytes = 4;
    static constexpr float minValue = -1.0f;
    static constexpr float zeroValue = 0.0f;
    static constexpr float maxValue = 1.0f;
    static float dBFS(float x) { return dBDownFrom(1.0f, x); }
    static float dBFSToSample(float dB) { return dBFSToScale(dB); }
    /// 0.0 - x: +0.0 for both zeros.
    static float negateSample(float x) { return 0.0f - x; }
};
}  // namespace tavren::audio
