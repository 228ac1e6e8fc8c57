// One frame of both waveform panes of the editing screen on a 1600x1000 window, over the one-hour
// benchmark recording: the full pane shows the whole hour, the detail pane a zoomed span (from ten
// minutes down into the range drawn as a line through every sample). BothPanes draws on a canvas that
// only counts its calls, so its figures are the views' own cost (each pane keeps its clip columns as the
// presenters' panes do, so every frame but the first draws from them) (the allocations a frame makes are
// counted too); BothPanesOnSoftwareRenderer draws the same frames with the SDL canvas into a surface,
// BothPanesOnAcceleratedRenderer on a window's accelerated renderer (it needs a display: run it under
// xvfb-run, where it measures Mesa's OpenGL; without one it is skipped).
//
// The recording is read from $TAVREN_BENCH_WAV, else /tmp/bench-1h.wav; make it with
//   scripts/bench.sh generate /tmp/bench-1h.wav
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "Audio/Cursor.hpp"
#include "Audio/Segmentation.hpp"
#include "Audio/WaveFile.hpp"
#include "Config/Style.hpp"
#include "CountingCanvas.hpp"
#include "Graphics/SdlCanvas.hpp"
#include "Screens/Editing/View/Waveform.hpp"

namespace {
// Allocations made on this thread, counted by the replaced global operator new below.
thread_local std::int64_t allocations = 0;
}  // namespace

// Counts every plain allocation; the matching deletes free what malloc gave.
namespace {
void* allocate(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void release(void* memory) noexcept { std::free(memory); }
}  // namespace
void* operator new(std::size_t size) { return allocate(size); }
void operator delete(void* memory) noexcept { release(memory); }
void operator delete(void* memory, std::size_t) noexcept { release(memory); }

namespace {
using namespace tavren;
using namespace tavren::screens::editing::view;
using audio::SampleCount;

using tavren::bench::CountingCanvas;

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
                    first, r.representation, std::move(model),
                    ClipColumnsKeeper{std::make_shared<waveform::ClipColumnsCache>()}};
}

// The frames of one detail span: the full pane, and the detail pane mid-recording, where speech and
// pauses alternate.
struct Frame {
    Waveform full;
    Waveform detail;
};
std::optional<Frame> frameFor(benchmark::State& state) {
    const Recording* r = recording();
    if (r == nullptr) {
        state.SkipWithError("no benchmark recording: scripts/bench.sh generate /tmp/bench-1h.wav");
        return std::nullopt;
    }
    return Frame{Waveform{NoInteractivity{}, r->segments, 0, r->representation,
                          waveform::makeWaveformViewModel(windowWidth, 0, r->samples, 32),
                          ClipColumnsKeeper{std::make_shared<waveform::ClipColumnsCache>()}},
                 detailWaveform(*r, r->samples / 2 + 12345, state.range(0))};
}

void BothPanes(benchmark::State& state) {
    const auto frame = frameFor(state);
    if (!frame) return;
    CountingCanvas canvas;
    const graphics::RenderContext context{canvas, config::defaultStyle()};
    std::int64_t frames = 0;
    const std::int64_t allocationsBefore = allocations;
    for (auto _ : state) {
        render(context, frame->full, fullPane);
        render(context, frame->detail, detailPane);
        ++frames;
    }
    std::int64_t clips = 0;
    for (const audio::Segment& segment : frame->full.segments) clips += std::holds_alternative<audio::Clip>(segment);
    state.counters["clips_in_full_pane"] = static_cast<double>(clips);
    state.counters["calls_per_frame"] = static_cast<double>(canvas.calls) / static_cast<double>(frames);
    state.counters["points_per_frame"] = static_cast<double>(canvas.points) / static_cast<double>(frames);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations - allocationsBefore) / static_cast<double>(frames);
}

// SDL's software renderer drawing into a 1600x1000 surface, blending as the program's renderer does.
class SoftwareSurface {
public:
    SoftwareSurface()
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, windowWidth, 1000, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer_(surface_ != nullptr ? SDL_CreateSoftwareRenderer(surface_) : nullptr) {
        if (renderer_ != nullptr) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    SoftwareSurface(const SoftwareSurface&) = delete;
    SoftwareSurface& operator=(const SoftwareSurface&) = delete;
    ~SoftwareSurface() {
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        if (surface_ != nullptr) SDL_FreeSurface(surface_);
    }
    [[nodiscard]] SDL_Renderer* renderer() const { return renderer_; }

private:
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
};

// The SDL canvas on a renderer: each pane clipped to its bounds, as the display step does; the frame
// counts as drawn once a pixel of it has been read back, which waits for every call to be carried out.
void drawBothPanes(benchmark::State& state, SDL_Renderer* renderer) {
    const auto frame = frameFor(state);
    if (!frame) return;
    graphics::GraphicsContext context;
    context.renderer = renderer;
    context.highDPIFlag = std::make_shared<bool>(false);
    graphics::SdlCanvas canvas(context);
    const graphics::RenderContext drawing{canvas, config::defaultStyle()};
    for (auto _ : state) {
        canvas.setClip(fullPane);
        render(drawing, frame->full, fullPane);
        canvas.setClip(detailPane);
        render(drawing, frame->detail, detailPane);
        canvas.flush();
        Uint32 pixel = 0;
        const SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
        benchmark::DoNotOptimize(pixel);
    }
}

void BothPanesOnSoftwareRenderer(benchmark::State& state) {
    const SoftwareSurface surface;
    if (surface.renderer() == nullptr) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    drawBothPanes(state, surface.renderer());
}

// The renderer the program asks for: an accelerated one on a 1600x1000 window (under Xvfb, Mesa's
// llvmpipe behind OpenGL).
void BothPanesOnAcceleratedRenderer(benchmark::State& state) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, windowWidth, 1000, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (renderer == nullptr) {
        state.SkipWithError(SDL_GetError());
    } else {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        state.SetLabel(info.name);
        drawBothPanes(state, renderer);
        SDL_DestroyRenderer(renderer);
    }
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Detail spans: ten minutes, one minute, ten seconds, the closest zoom still drawn as column extremes
// (64 samples a column), and two zooms drawn as lines through the samples (two seconds, a tenth).
void detailSpans(benchmark::internal::Benchmark* benchmark) {
    for (const SampleCount span :
         std::initializer_list<SampleCount>{600 * 44100, 60 * 44100, 10 * 44100, 64 * windowWidth, 2 * 44100, 4410})
        benchmark->Arg(span);
    benchmark->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
}
BENCHMARK(BothPanes)->Apply(detailSpans);
BENCHMARK(BothPanesOnSoftwareRenderer)->Apply(detailSpans);
BENCHMARK(BothPanesOnAcceleratedRenderer)->Apply(detailSpans);

}  // namespace
