// tavren-e2e-tone FILE: writes the end-to-end scenarios' recording: a mono 16-bit 44.1 kHz WAVE file of 6 s,
// 0.5 s of silence, 2 s of a 440 Hz tone at -6 dBFS, 1 s of silence, 2 s of the tone, 0.5 s of silence. So it
// segments into gap, clip, gap, clip, gap with the default settings.
#include <cmath>
#include <cstdint>
#include <exception>
#include <iostream>
#include <numbers>
#include <vector>

#include "Support/Bytes.hpp"
#include "Support/WaveBytes.hpp"

namespace {
constexpr int rate = 44100;

void appendSilence(std::vector<std::int32_t>& samples, double seconds) {
    samples.insert(samples.end(), static_cast<std::size_t>(seconds * rate), 0);
}

void appendTone(std::vector<std::int32_t>& samples, double seconds) {
    const double amplitude = 32767.0 * std::pow(10.0, -6.0 / 20.0);
    const auto count = static_cast<std::size_t>(seconds * rate);
    for (std::size_t i = 0; i < count; ++i)
        samples.push_back(static_cast<std::int32_t>(
            std::lround(amplitude * std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / rate))));
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tavren-e2e-tone FILE\n";
        return 2;
    }
    try {
        std::vector<std::int32_t> samples;
        appendSilence(samples, 0.5);
        appendTone(samples, 2.0);
        appendSilence(samples, 1.0);
        appendTone(samples, 2.0);
        appendSilence(samples, 0.5);
        tavren::testing::writeBytes(argv[1], tavren::testing::pcmWave(rate, 2, samples));
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
