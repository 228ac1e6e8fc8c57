// One cycle of the editing presenter on a one-hour recording of 100,000 segments: the view's message, the
// components' reactions to it, the merged request, the model's Status, the reactions to it, the layout and
// view-model steps and the renderings of the frame (not drawn). Also reports the process's peak resident
// memory against the size of the file's samples.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <vector>

#include "Audio/AudioFile.hpp"
#include "Audio/Segments.hpp"
#include "Control/Concurrent/Operation.hpp"
#include "Screens/Editing/Model.hpp"
#include "Screens/Editing/Presenter.hpp"
#include "Screens/Editing/Presenter/Components.hpp"
#include "Screens/Editing/View/Waveform/Representation.hpp"
#include "Screens/Shared/UserInput.hpp"

namespace {
using namespace tavren;

constexpr audio::SampleCount sampleRate = 44100;
constexpr audio::SampleCount hourOfSamples = 3600 * sampleRate;
constexpr audio::SampleCount segmentCount = 100000;

/// A 16-bit file of one hour of a repeating ramp.
std::shared_ptr<const audio::AudioFile> hourLongFile() {
    std::shared_ptr<std::int16_t[]> data(new std::int16_t[static_cast<std::size_t>(hourOfSamples)]);
    for (audio::SampleCount i = 0; i < hourOfSamples; ++i)
        data[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i % 2000 - 1000);
    audio::wave::WaveFileHeader header;
    header.sampleEncoding = audio::wave::SampleEncoding::Int16LE;
    header.sampleCount = hourOfSamples;
    header.wave.sampleRate = static_cast<std::uint32_t>(sampleRate);
    auto wave = std::make_shared<const audio::WaveFile>(
        header, audio::wave::OfInt16{audio::wave::SampleArray<std::int16_t>(data, hourOfSamples)});
    return std::make_shared<const audio::AudioFile>("/bench/hour.wav", wave);
}

/// Pauses and speech alternating, as loading leaves them: a pause first.
audio::Segments hourOfSegments() {
    const audio::SampleCount length = hourOfSamples / segmentCount;
    std::vector<audio::Segment> segments;
    for (audio::SampleCount i = 0; i < segmentCount; ++i) {
        const audio::SampleCount start = i * length;
        const audio::SampleCount end = i + 1 == segmentCount ? hourOfSamples : start + length;
        if (i % 2 == 0)
            segments.emplace_back(audio::ReferenceGap{start, end - start, end - start});
        else
            segments.emplace_back(audio::Clip{start, end - start});
    }
    return audio::Segments(std::move(segments));
}

/// A device that never plays.
class SilentPlayer final : public screens::editing::model::Player {
public:
    audio::DeviceId openPlaybackDevice(std::shared_ptr<screens::editing::model::StateCell>) override { return 1; }
    void releasePlaybackDevice(audio::DeviceId) override {}
    void resumePlaybackDevice(audio::DeviceId) override {}
    void pausePlaybackDevice(audio::DeviceId) override {}
    void togglePlaybackDevice(audio::DeviceId) override {}
    bool isPlaybackDevicePlaying(audio::DeviceId) override { return false; }
};

/// Every texture 12 by 16 window units (the status bar's and the axis's glyphs, the icons).
class FixedTextures final : public graphics::TextureSizes {
public:
    primitive::Dimensions lowDensitySizeOf(const graphics::TextureName&) const override { return {12, 16}; }
};

std::int64_t peakRssKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void PresenterCycle(benchmark::State& bench, screens::shared::ViewToPresenter message) {
    const auto file = hourLongFile();
    const audio::Segments segments = hourOfSegments();
    auto representation = std::make_shared<const screens::editing::view::waveform::WaveformRepresentation>(
        screens::editing::view::waveform::makeWaveformRepresentation(file, segments, -60.0f, [](float) {}));
    SilentPlayer player;
    const control::concurrent::IOOperation operations;
    screens::editing::RequestServer<control::concurrent::IOOperation> model(
        {nullptr, player, operations, [] { return config::defaultSettings; }}, file, segments, representation);
    FixedTextures textures;
    const config::Style style = config::defaultStyle();
    screens::shared::presenter::LayoutContext layoutContext{textures, style};
    auto presenter = screens::editing::startPresenter({1280, 800}, layoutContext,
                                                      screens::editing::presenter::editingComponents(), model, "tavren");
    (void)presenter->serve(screens::shared::fromview::Render{});
    for (auto _ : bench) {
        auto frame = presenter->serve(message);
        benchmark::DoNotOptimize(frame);
    }
    const double fileBytes = static_cast<double>(hourOfSamples) * 2;
    bench.counters["fileMB"] = fileBytes / 1e6;
    bench.counters["peakRssMB"] = static_cast<double>(peakRssKilobytes()) * 1024 / 1e6;
    bench.counters["rssPerFile"] = static_cast<double>(peakRssKilobytes()) * 1024 / fileBytes;
}

// Nothing happened: the usual frame.
BENCHMARK_CAPTURE(PresenterCycle, Render, screens::shared::ViewToPresenter(screens::shared::fromview::Render{}))
    ->Unit(benchmark::kMicrosecond);
// The pointer moving over the detail waveform: every component reads it.
BENCHMARK_CAPTURE(PresenterCycle, PointerOverTheDetail,
                  screens::shared::ViewToPresenter(screens::shared::fromview::Interactivity{screens::shared::Mouse{
                      screens::shared::Position{screens::shared::Movement{{640, 300}, {1, 0}}}}}))
    ->Unit(benchmark::kMicrosecond);
}  // namespace
