// Segmentation throughput per sample type, in samples per second, over narration-like audio: bursts
// of speech between pauses of near-silence, at 44.1 kHz with the default -60 dB and 50 ms.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <span>
#include <stdexcept>
#include <vector>

#include "Audio/AudioSample.hpp"
#include "Audio/Segmentation.hpp"
#include "Audio/Segments.hpp"

namespace {

using namespace tavren::audio;

constexpr std::uint32_t rate = 44100;
constexpr SampleCount sampleCount = SampleCount{1} << 23;  // about three minutes

/// Loud stretches of 0.3 to 3 s (with short dips inside words) between pauses of 0.1 to 1 s whose
/// samples stay within -60 dB. Values as fractions of full scale, mapped to each type below.
std::vector<float> narrationShape() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> loud(-0.5f, 0.5f);
    std::uniform_real_distribution<float> quiet(-0.0009f, 0.0009f);
    std::uniform_int_distribution<int> speech(rate * 3 / 10, rate * 3);
    std::uniform_int_distribution<int> pause(rate / 10, rate);
    std::vector<float> shape;
    shape.reserve(sampleCount);
    bool speaking = false;
    while (static_cast<SampleCount>(shape.size()) < sampleCount) {
        const int length = speaking ? speech(random) : pause(random);
        for (int i = 0; i < length && static_cast<SampleCount>(shape.size()) < sampleCount; ++i) {
            const bool dip = speaking && (i / 2000) % 5 == 4;  // short quiet moments inside speech
            shape.push_back(speaking && !dip ? loud(random) : quiet(random));
        }
        speaking = !speaking;
    }
    return shape;
}

template <class T>
std::vector<T> samplesOf(const std::vector<float>& shape) {
    std::vector<T> samples;
    samples.reserve(shape.size());
    for (float x : shape) {
        if constexpr (std::is_same_v<T, float>) {
            samples.push_back(x);
        } else if constexpr (std::is_same_v<T, std::uint8_t>) {
            samples.push_back(static_cast<std::uint8_t>(128 + static_cast<int>(x * 127.0f)));
        } else if constexpr (std::is_same_v<T, Int24>) {
            samples.push_back(Int24{static_cast<std::int32_t>(x * 8388607.0f)});
        } else {
            samples.push_back(static_cast<T>(x * static_cast<float>(AudioSample<T>::maxValue)));
        }
    }
    return samples;
}

/// A background operation's reporter: one relaxed store of the fraction and one cancellation check.
struct Reporter {
    std::atomic<float>* progress;
    const std::atomic<bool>* cancelled;
    void operator()(float fraction) const {
        progress->store(fraction, std::memory_order_relaxed);
        if (cancelled->load(std::memory_order_relaxed)) throw std::runtime_error("cancelled");
    }
};

/// The per-sample reference scan (segmentSamples) or the block scan the loading screen uses
/// (segmentSamplesInBlocks).
enum class Scan { PerSample, InBlocks };

template <class T, Scan scan>
void segmentation(benchmark::State& state) {
    const std::vector<T> samples = samplesOf<T>(narrationShape());
    std::atomic<float> progress{0.0f};
    std::atomic<bool> cancelled{false};
    SampleCount clips = 0;
    for (auto _ : state) {
        const Reporter reporter{&progress, &cancelled};
        const Segments segments =
            scan == Scan::PerSample
                ? segmentSamples(std::span<const T>(samples), rate, -60.0f, 50, reporter)
                : segmentSamplesInBlocks(std::span<const T>(samples), rate, -60.0f, 50, reporter);
        clips = segments.size() / 2;
        benchmark::DoNotOptimize(segments);
    }
    state.SetItemsProcessed(state.iterations() * sampleCount);
    state.counters["clips"] = static_cast<double>(clips);
}

BENCHMARK((segmentation<std::uint8_t, Scan::PerSample>))->Name("Segmentation/Word8")->Unit(benchmark::kMillisecond);
BENCHMARK((segmentation<std::int16_t, Scan::PerSample>))->Name("Segmentation/Int16")->Unit(benchmark::kMillisecond);
BENCHMARK((segmentation<Int24, Scan::PerSample>))->Name("Segmentation/Int24")->Unit(benchmark::kMillisecond);
BENCHMARK((segmentation<std::int32_t, Scan::PerSample>))->Name("Segmentation/Int32")->Unit(benchmark::kMillisecond);
BENCHMARK((segmentation<float, Scan::PerSample>))->Name("Segmentation/Float")->Unit(benchmark::kMillisecond);
BENCHMARK((segmentation<std::uint8_t, Scan::InBlocks>))->Name("Segmentation/InBlocks/Word8")->Unit(benchmark::kMillisecond);
BENCHMARK((segmentation<std::int16_t, Scan::InBlocks>))->Name("Segmentation/InBlocks/Int16")->Unit(benchmark::kMillisecond);
BENCHMARK((segmentation<Int24, Scan::InBlocks>))->Name("Segmentation/InBlocks/Int24")->Unit(benchmark::kMillisecond);
BENCHMARK((segmentation<std::int32_t, Scan::InBlocks>))->Name("Segmentation/InBlocks/Int32")->Unit(benchmark::kMillisecond);
BENCHMARK((segmentation<float, Scan::InBlocks>))->Name("Segmentation/InBlocks/Float")->Unit(benchmark::kMillisecond);

}  // namespace
