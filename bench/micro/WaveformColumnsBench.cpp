// One frame's column queries of a waveform view over an hour of 44.1 kHz 16-bit narration:
// every clip the view shows is asked for the extremes of each pixel column it covers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <span>
#include <vector>

#include "Audio/AudioData.hpp"
#include "Audio/AudioSample.hpp"
#include "Audio/Segmentation.hpp"
#include "Audio/Segments.hpp"
#include "Screens/Editing/View/Waveform/Representation.hpp"
#include "Screens/Editing/View/Waveform/ViewModel.hpp"

namespace {

using namespace tavren;
using namespace tavren::screens::editing::view::waveform;
using audio::SampleCount;

class Int16Audio : public audio::AudioData {
public:
    explicit Int16Audio(std::vector<std::int16_t> samples) : samples_(std::move(samples)) {}
    SampleCount numberOfSamplesIn() const override { return static_cast<SampleCount>(samples_.size()); }
    SampleCount sampleRateOf() const override { return 44100; }
    audio::AudioSampleType sampleTypeOf() const override { return audio::AudioSampleType::Int16; }
    void fillWith(SampleCount, const audio::Segment& segment, audio::ContentType tag,
                  audio::SampleRunConsumer consumer) const override {
        if (tag != audio::ContentType::Int16Content) return;
        const auto& clip = std::get<audio::Clip>(segment);
        consumer(std::span<const std::int16_t>(samples_.data() + clip.start, static_cast<std::size_t>(clip.length)));
    }
    float dBFSAt(SampleCount i) const override {
        return audio::AudioSample<std::int16_t>::dBFS(samples_[static_cast<std::size_t>(i)]);
    }
    bool belowThreshold(float, SampleCount) const override { return false; }
    std::span<const std::int16_t> samples() const { return samples_; }

private:
    std::vector<std::int16_t> samples_;
};

// Speech-like bursts of noise of changing loudness, between pauses of room tone.
std::vector<std::int16_t> narration(std::size_t n) {
    std::mt19937 random(1);
    std::vector<std::int16_t> samples(n);
    std::size_t i = 0;
    while (i < n) {
        const std::size_t words = 4000 + random() % 60000;
        const int gain = 200 + static_cast<int>(random() % 14000);
        for (std::size_t k = 0; k < words && i < n; ++k, ++i) {
            const int wave = static_cast<int>(random() % 2001) - 1000;
            samples[i] = static_cast<std::int16_t>(wave * gain / 1000);
        }
        const std::size_t pause = 3000 + random() % 40000;
        for (std::size_t k = 0; k < pause && i < n; ++k, ++i) samples[i] = static_cast<std::int16_t>(random() % 9) - 4;
    }
    return samples;
}

struct Hour {
    std::shared_ptr<const Int16Audio> audio;
    audio::Segments segments;
    WaveformRepresentation representation;
};

const Hour& hour() {
    static const Hour built = [] {
        Hour h;
        h.audio = std::make_shared<const Int16Audio>(narration(3600ULL * 44100ULL));
        h.segments = audio::segmentSamples(h.audio->samples(), 44100, -60.0F, 50, [](float) {});
        h.representation = makeWaveformRepresentation(h.audio, h.segments, -60.0F, [](float) {});
        return h;
    }();
    return built;
}

// What the waveform view does for one frame: for each clip it shows, a query function (its entry found
// from the previous clip's), asked once per pixel column of the clip.
void drawFrame(const Hour& h, const WaveformColumns& model, benchmark::State& state) {
    const auto& columns = std::get<Extremes>(model).columnRanges;
    const SampleCount first = columns.front().first;
    const SampleCount last = columns.back().last;
    SampleCount position = 0;
    float sum = 0.0F;
    std::int64_t queries = 0;
    EntryFinder finder(h.representation);
    for (const auto& segment : h.segments) {
        const SampleCount length = audio::lengthOf(segment);
        if (std::holds_alternative<audio::Clip>(segment) && position <= last && position + length - 1 >= first) {
            const PixelRange pixels = segmentToPixelOffsets(false, segment, position, model);
            const auto query = getRepresentationExtremePair(position, segment, h.representation, finder);
            for (SampleCount x = pixels.first; x <= pixels.last; ++x) {
                const auto [low, high] = query(columns[static_cast<std::size_t>(x)]);
                sum += high - low;
                ++queries;
            }
        }
        position += length;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["queries"] = static_cast<double>(queries);
}

void FrameFullWidth(benchmark::State& state) {
    const Hour& h = hour();
    const auto model = makeWaveformViewModel(2000, 0, h.audio->numberOfSamplesIn(), 32);
    for (auto _ : state) drawFrame(h, model, state);
}
BENCHMARK(FrameFullWidth)->Unit(benchmark::kMicrosecond);

// Zoomed to `span` samples in the middle of the hour.
void FrameZoomed(benchmark::State& state) {
    const Hour& h = hour();
    const SampleCount span = state.range(0);
    const auto model = makeWaveformViewModel(2000, h.audio->numberOfSamplesIn() / 2, span, 32);
    for (auto _ : state) drawFrame(h, model, state);
}
// Ten minutes, ten seconds, and the closest zoom that still draws column extremes (64 per column).
BENCHMARK(FrameZoomed)->Arg(600 * 44100)->Arg(10 * 44100)->Arg(128000)->Unit(benchmark::kMicrosecond);

}  // namespace
