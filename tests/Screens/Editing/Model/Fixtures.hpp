#pragma once
// Loaded files made in memory for the editing model's tests.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Audio/AudioFile.hpp"
#include "Audio/Int24.hpp"

namespace tavren::screens::editing::model::fixtures {

template <class Of, class T>
std::shared_ptr<const audio::AudioFile> fileOf(const std::vector<T>& samples, audio::wave::SampleEncoding encoding,
                                               std::uint32_t rate, const std::string& path) {
    const auto count = static_cast<audio::SampleCount>(samples.size());
    std::shared_ptr<T[]> data(new T[samples.size() + 1]);
    for (std::size_t i = 0; i < samples.size(); ++i) data[i] = samples[i];
    audio::wave::WaveFileHeader header;
    header.wave.sampleRate = rate;
    header.sampleEncoding = encoding;
    header.sampleCount = count;
    auto wave = std::make_shared<const audio::WaveFile>(header, Of{audio::wave::SampleArray<T>(data, count)});
    return std::make_shared<const audio::AudioFile>(path, wave);
}

/// n 16-bit samples whose values are their index modulo 1000.
inline std::shared_ptr<const audio::AudioFile> int16File(audio::SampleCount n, std::uint32_t rate = 44100,
                                                         const std::string& path = "/recordings/take.wav") {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i % 1000);
    return fileOf<audio::wave::OfInt16>(samples, audio::wave::SampleEncoding::Int16LE, rate, path);
}

}  // namespace tavren::screens::editing::model::fixtures

namespace tavren::screens::editing::model::fixtures {

inline std::shared_ptr<const audio::AudioFile> word8File(const std::vector<std::uint8_t>& samples) {
    return fileOf<audio::wave::OfWord8>(samples, audio::wave::SampleEncoding::Word8NE, 8000, "/recordings/u8.wav");
}
inline std::shared_ptr<const audio::AudioFile> int16File(const std::vector<std::int16_t>& samples) {
    return fileOf<audio::wave::OfInt16>(samples, audio::wave::SampleEncoding::Int16LE, 8000, "/recordings/s16.wav");
}
inline std::shared_ptr<const audio::AudioFile> int24File(const std::vector<std::int32_t>& values) {
    std::vector<audio::Int24> samples;
    for (const auto v : values) samples.push_back(audio::Int24{v});
    return fileOf<audio::wave::OfInt24>(samples, audio::wave::SampleEncoding::Int24LE, 8000, "/recordings/s24.wav");
}
inline std::shared_ptr<const audio::AudioFile> int32File(const std::vector<std::int32_t>& samples) {
    return fileOf<audio::wave::OfInt32>(samples, audio::wave::SampleEncoding::Int32LE, 8000, "/recordings/s32.wav");
}
inline std::shared_ptr<const audio::AudioFile> floatFile(const std::vector<float>& samples) {
    return fileOf<audio::wave::OfFloat>(samples, audio::wave::SampleEncoding::FloatLE, 8000, "/recordings/f32.wav");
}

}  // namespace tavren::screens::editing::model::fixtures
