// One frame of both waveform panes of the editing screen on a 1600x1000 window, over the one-hour
// benchmark recording: the full pane shows the whole hour, the detail pane a zoomed span (from ten
// minutes down into the range drawn as a line through every sample). The canvas only counts its calls,
// so the figures are the views' own cost; the allocations a frame makes are counted too.
//
// The recording is read from $TAVREN_BENCH_WAV, else /tmp/bench-1h.wav; make it with
//   scripts/bench.sh generate /tmp/bench-1h.wav
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "Audio/Cursor.hpp"
#include "Audio/Segmentation.hpp"
#include "Audio/WaveFile.hpp"
#include "Config/Style.hpp"
#include "Screens/Editing/View/Waveform.hpp"

namespace {
// Allocations made on this thread, counted by the replaced global operator new below.
thread_local std::int64_t allocations = 0;
}  // namespace

// The standard library's operator delete frees what malloc gave, so only operator new is replaced.
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

namespace {
using namespace tavren;
using namespace tavren::screens::editing::view;
using audio::SampleCount;

// Draws nothing; counts the calls a frame makes.
class CountingCanvas final : public graphics::Canvas {
public:
    std::int64_t calls = 0;
    std::int64_t points = 0;
    [[nodiscard]] primitive::Dimensions lowDensitySizeOf(const graphics::TextureName&) const override { return {8, 16}; }
    [[nodiscard]] bool highDensity() const override { return false; }
    [[nodiscard]] primitive::Dimensions sizeOf(const graphics::TextureName&) const override { return {8, 16}; }
    void setDrawColor(primitive::Color) override { ++calls; }
    void fillRect(const primitive::Rectangle&) override { ++calls; }
    void drawLine(const primitive::Line&) override { ++calls; }
    void drawLines(std::span<const primitive::Coordinates> p) override {
        ++calls;
        points += static_cast<std::int64_t>(p.size());
    }
    void copy(const graphics::TextureName&, const std::optional<primitive::Rectangle>&,
              const primitive::Rectangle&) override {
        ++calls;
    }
    void setClip(const std::optional<primitive::Rectangle>&) override { ++calls; }
    void clear() override { ++calls; }
    void present() override { ++calls; }
};

struct Recording {
    std::shared_ptr<const audio::WaveFile> file;
    audio::Segments segments;
    std::shared_ptr<const waveform::WaveformRepresentation> representation;
    SampleCount samples = 0;
};

const Recording* recording() {
    static const std::unique_ptr<const Recording> loaded = []() -> std::unique_ptr<const Recording> {
        const char* given = std::getenv("TAVREN_BENCH_WAV");
        const std::string path = given != nullptr ? given : "/tmp/bench-1h.wav";
        if (!std::filesystem::exists(path)) return nullptr;
        auto r = std::make_unique<Recording>();
        r->file = std::make_shared<const audio::WaveFile>(audio::readWaveFile(path, [](float) {}));
        r->segments = audio::segmentWaveFile(*r->file, -60.0F, 50, [](float) {});
        r->representation = std::make_shared<const waveform::WaveformRepresentation>(
            waveform::makeWaveformRepresentation(r->file, r->segments, -60.0F, [](float) {}));
        r->samples = audio::totalLengthOf(r->segments);
        return r;
    }();
    return loaded.get();
}

constexpr std::int64_t windowWidth = 1600;
const primitive::Rectangle fullPane{{0, 40}, {windowWidth, 300}};
const primitive::Rectangle detailPane{{0, 380}, {windowWidth, 560}};

// The detail pane as the presenter builds it: the segments from the first sample its view model shows.
Waveform detailWaveform(const Recording& r, SampleCount viewStart, SampleCount span) {
    waveform::WaveformColumns model = waveform::makeWaveformViewModel(windowWidth, viewStart, span, 32);
    const SampleCount first = waveform::getStartingIndex(model);
    const audio::Cursor origin{0, audio::offsetOfFirstSampleIn(audio::segmentAt(0, r.segments))};
    const audio::Cursor at = audio::advanceCursor(first, origin, r.segments).value();
    const SampleCount shown = std::min(span, r.samples - first);
    return Waveform{Hovering{span / 3}, audio::getExactSegments({shown, audio::SpanMode::Exact}, at, r.segments),
                    first, r.representation, std::move(model)};
}

void BothPanes(benchmark::State& state) {
    const Recording* r = recording();
    if (r == nullptr) {
        state.SkipWithError("no benchmark recording: scripts/bench.sh generate /tmp/bench-1h.wav");
        return;
    }
    const SampleCount span = state.range(0);
    const Waveform full{NoInteractivity{}, r->segments, 0, r->representation,
                        waveform::makeWaveformViewModel(windowWidth, 0, r->samples, 32)};
    // Mid-recording, where speech and pauses alternate.
    const Waveform detail = detailWaveform(*r, r->samples / 2 + 12345, span);
    CountingCanvas canvas;
    const graphics::RenderContext context{canvas, config::defaultStyle()};
    std::int64_t frames = 0;
    const std::int64_t allocationsBefore = allocations;
    for (auto _ : state) {
        render(context, full, fullPane);
        render(context, detail, detailPane);
        ++frames;
    }
    state.counters["calls_per_frame"] = static_cast<double>(canvas.calls) / static_cast<double>(frames);
    state.counters["points_per_frame"] = static_cast<double>(canvas.points) / static_cast<double>(frames);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations - allocationsBefore) / static_cast<double>(frames);
}
// Detail spans: ten minutes, one minute, ten seconds, the closest zoom still drawn as column extremes
// (64 samples a column), and two zooms drawn as lines through the samples (two seconds, a tenth).
BENCHMARK(BothPanes)
    ->Arg(600 * 44100)
    ->Arg(60 * 44100)
    ->Arg(10 * 44100)
    ->Arg(64 * windowWidth)
    ->Arg(2 * 44100)
    ->Arg(4410)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
