// The full waveform of 1, 60 and 600 minutes of narration on a pane 1600 columns wide: what the frame after an
// edit, a zoom or a resize does for it (ClipColumnsMade: every clip's columns and levels made anew, in the
// storage of the last ones; ClipColumnsMadeFirst: in fresh storage, as the pane's first frame), and what every
// other frame does (FullPaneFrame: the pane drawn from its kept columns on a canvas that only counts its calls).
// The recording is made up as it is read: clips of speech-like noise between pauses, about 6,800 clips an hour
// (the generated benchmark files have nearly twice as many), so that ten hours need no samples in memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <map>
#include <random>
#include <span>
#include <vector>

#include "Audio/AudioData.hpp"
#include "Audio/AudioSample.hpp"
#include "Audio/Segments.hpp"
#include "Config/Style.hpp"
#include "CountingCanvas.hpp"
#include "Screens/Editing/View/Waveform.hpp"
#include "Screens/Editing/View/Waveform/ClipColumns.hpp"

namespace {
using namespace tavren;
using namespace tavren::screens::editing::view;
using audio::SampleCount;

constexpr SampleCount rate = 44100;

// A sample of position i: noise whose loudness changes every 8192 samples (quiet in gaps, where the
// segments put them).
std::int16_t sampleAt(SampleCount i) {
    std::uint64_t x = static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ULL;
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 32;
    std::uint64_t g = static_cast<std::uint64_t>(i >> 13) * 0x94D049BB133111EBULL;
    g ^= g >> 31;
    const auto gain = static_cast<std::int64_t>(200 + g % 14000);
    return static_cast<std::int16_t>((static_cast<std::int64_t>(x % 2001) - 1000) * gain / 1000);
}

// 16-bit samples computed when asked for.
class MadeUpAudio final : public audio::AudioData {
public:
    explicit MadeUpAudio(SampleCount samples) : samples_(samples) {}
    SampleCount numberOfSamplesIn() const override { return samples_; }
    SampleCount sampleRateOf() const override { return rate; }
    audio::AudioSampleType sampleTypeOf() const override { return audio::AudioSampleType::Int16; }
    void fillWith(SampleCount, const audio::Segment& segment, audio::ContentType tag,
                  audio::SampleRunConsumer consumer) const override {
        if (tag != audio::ContentType::Int16Content) return;
        const auto& clip = std::get<audio::Clip>(segment);
        thread_local std::vector<std::int16_t> run;
        run.resize(static_cast<std::size_t>(clip.length));
        for (SampleCount k = 0; k < clip.length; ++k) run[static_cast<std::size_t>(k)] = sampleAt(clip.start + k);
        consumer(std::span<const std::int16_t>(run));
    }
    float dBFSAt(SampleCount i) const override { return audio::AudioSample<std::int16_t>::dBFS(sampleAt(i)); }
    bool belowThreshold(float, SampleCount) const override { return false; }

private:
    SampleCount samples_;
};

struct Recording {
    audio::Segments segments;
    std::shared_ptr<const waveform::WaveformRepresentation> representation;
    SampleCount samples = 0;
};

// Pauses of 0.07 to 0.45 s and clips of 0.09 to 0.45 s, alternating, from a pause.
const Recording& recording(SampleCount minutes) {
    static std::map<SampleCount, Recording> made;
    if (const auto found = made.find(minutes); found != made.end()) return found->second;
    Recording r;
    const SampleCount total = minutes * 60 * rate;
    std::mt19937_64 random(static_cast<std::uint64_t>(minutes));
    std::vector<audio::Segment> segments;
    for (SampleCount at = 0; at < total;) {
        const bool clip = segments.size() % 2 == 1;
        const SampleCount length = std::min<SampleCount>(
            total - at, clip ? 4000 + static_cast<SampleCount>(random() % 16000)
                             : 3000 + static_cast<SampleCount>(random() % 17000));
        if (clip) {
            segments.emplace_back(audio::Clip{at, length});
        } else {
            segments.emplace_back(audio::ReferenceGap{at, length, length});
        }
        at += length;
    }
    r.segments = audio::Segments(std::move(segments));
    r.samples = total;
    r.representation = std::make_shared<const waveform::WaveformRepresentation>(waveform::makeWaveformRepresentation(
        std::make_shared<const MadeUpAudio>(total), r.segments, -60.0F, [](float) {}));
    return made.emplace(minutes, std::move(r)).first->second;
}

constexpr std::int64_t paneWidth = 1600;
const primitive::Rectangle fullPane{{0, 40}, {paneWidth, 300}};

void countClips(benchmark::State& state, const Recording& r) {
    state.counters["clips"] = static_cast<double>(r.segments.size() / 2);
}

void ClipColumnsMade(benchmark::State& state) {
    const Recording& r = recording(state.range(0));
    const waveform::WaveformColumns model = waveform::makeWaveformViewModel(paneWidth, 0, r.samples, 32);
    waveform::EntryFinder finder(*r.representation);
    waveform::ClipColumns columns;
    for (auto _ : state) {
        columns.make(r.segments, 0, r.representation.get(), model, false, &finder);
        benchmark::DoNotOptimize(columns.clips().data());
    }
    countClips(state, r);
}
BENCHMARK(ClipColumnsMade)->Arg(1)->Arg(60)->Arg(600)->Unit(benchmark::kMillisecond);

// The same in storage of their own, as the pane's first frame makes them: the difference is the cost of
// fresh memory.
void ClipColumnsMadeFirst(benchmark::State& state) {
    const Recording& r = recording(state.range(0));
    const waveform::WaveformColumns model = waveform::makeWaveformViewModel(paneWidth, 0, r.samples, 32);
    waveform::EntryFinder finder(*r.representation);
    for (auto _ : state) {
        waveform::ClipColumns columns;
        columns.make(r.segments, 0, r.representation.get(), model, false, &finder);
        benchmark::DoNotOptimize(columns.clips().data());
    }
    countClips(state, r);
}
BENCHMARK(ClipColumnsMadeFirst)->Arg(1)->Arg(60)->Arg(600)->Unit(benchmark::kMillisecond);

void FullPaneFrame(benchmark::State& state) {
    const Recording& r = recording(state.range(0));
    const Waveform pane{NoInteractivity{}, r.segments, 0, r.representation,
                        waveform::makeWaveformViewModel(paneWidth, 0, r.samples, 32),
                        ClipColumnsKeeper{std::make_shared<waveform::ClipColumnsCache>()}};
    tavren::bench::CountingCanvas canvas;
    const graphics::RenderContext context{canvas, config::defaultStyle()};
    render(context, pane, fullPane);  // makes the columns
    const std::int64_t before = canvas.calls;
    std::int64_t frames = 0;
    for (auto _ : state) {
        render(context, pane, fullPane);
        ++frames;
    }
    countClips(state, r);
    state.counters["calls_per_frame"] = static_cast<double>(canvas.calls - before) / static_cast<double>(frames);
}
BENCHMARK(FullPaneFrame)->Arg(1)->Arg(60)->Arg(600)->Unit(benchmark::kMicrosecond);

}  // namespace
