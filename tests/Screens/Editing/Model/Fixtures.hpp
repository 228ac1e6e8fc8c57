/*
 * Builds AudioFile objects in memory from sample vectors, through memoryWaveFile, so that model
 * tests need no files on disk. Every builder goes through fileOf. The count form of int16File
 * makes a repeating ramp at a chosen rate, while the typed overloads use a fixed rate of 8000 and
 * a path named after the sample type.
 */
#pragma once
// Loaded files made in memory for the editing model's tests.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Audio/AudioFile.hpp"
#include "Audio/Int24.hpp"
#include "Support/MemoryWave.hpp"

namespace tavren::screens::editing::model::fixtures {

// Wraps the in-memory WaveFile in a shared pointer and pairs it with the path, which names the
// file but is never opened.
template <class T>
std::shared_ptr<const audio::AudioFile> fileOf(const std::vector<T>& samples, std::uint32_t rate,
                                               const std::string& path) {
    return std::make_shared<const audio::AudioFile>(
        path, std::make_shared<const audio::WaveFile>(testing::memoryWaveFile(samples, rate)));
}

/// n 16-bit samples whose values are their index modulo 1000.
inline std::shared_ptr<const audio::AudioFile> int16File(audio::SampleCount n, std::uint32_t rate = 44100,
                                                         const std::string& path = "/recordings/take.wav") {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(n));
    // Ramps from 0 to 999 and then wraps, so sample 1234 holds 234, always within int16 range.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i % 1000);
    return fileOf(samples, rate, path);
}

}  // namespace tavren::screens::editing::model::fixtures

namespace tavren::screens::editing::model::fixtures {

inline std::shared_ptr<const audio::AudioFile> word8File(const std::vector<std::uint8_t>& samples) {
    return fileOf(samples, 8000, "/recordings/u8.wav");
}
inline std::shared_ptr<const audio::AudioFile> int16File(const std::vector<std::int16_t>& samples) {
    return fileOf(samples, 8000, "/recordings/s16.wav");
}
inline std::shared_ptr<const audio::AudioFile> int24File(const std::vector<std::int32_t>& values) {
    std::vector<audio::Int24> samples;
    // Each 32-bit value is passed unchanged to the Int24 constructor, with no range check here.
    for (const auto v : values) samples.push_back(audio::Int24{v});
    return fileOf(samples, 8000, "/recordings/s24.wav");
}
inline std::shared_ptr<const audio::AudioFile> int32File(const std::vector<std::int32_t>& samples) {
    return fileOf(samples, 8000, "/recordings/s32.wav");
}
inline std::shared_ptr<const audio::AudioFile> floatFile(const std::vector<float>& samples) {
    return fileOf(samples, 8000, "/recordings/f32.wav");
}

}  // namespace tavren::screens::editing::model::fixtures
