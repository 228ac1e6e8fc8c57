// The work the audio thread does under the editing state's lock (one playback buffer) and the reply the
// model builds for every request, on a recording of 100,000 segments.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Audio/AudioFile.hpp"
#include "LongRecording.hpp"
#include "Audio/Cursor.hpp"
#include "Audio/Playback.hpp"
#include "Control/Concurrent/Container.hpp"
#include "Control/Concurrent/Operation.hpp"
#include "Screens/Editing/Model/Context.hpp"
#include "Screens/Editing/Model/State.hpp"

namespace {

using namespace tavren;
using screens::editing::model::AppState;

// With longRecording's 441-sample segments this is 44,100,000 samples, so the offsets of 50,000
// and 900,000 from the end used below fall inside the recording.
constexpr audio::SampleCount segmentCount = 100000;

// Builds a new file on every call; each benchmark calls it once while setting up, outside its
// timed loop.
std::shared_ptr<const audio::AudioFile> recording() { return tavren::bench::longRecording(segmentCount); }

audio::Segments manySegments() { return tavren::bench::longSegments(segmentCount); }

// Every cursor near the end, where positions cost the most to work out.
AppState stateNearTheEnd() {
    AppState state = screens::editing::model::initialAppState(recording(), manySegments(), 1024, 20);
    const audio::SampleCount total = audio::totalLengthOf(state.model.segments);
    // The marking cursor is placed 50,000 samples before the end, and the playback cursor is then
    // put on it, so playback starts deep in the segment list.
    state = screens::editing::model::setMarkingCursorInViewTo(total - 50000, state);
    state = screens::editing::model::setPlaybackCursorToMarkingCursor(state);
    // Moves the view cursor by total − 900,000 samples, which is 43,200,000 for the
    // 44,100,000-sample recording.
    return screens::editing::model::moveViewCursorBy(total - 900000, state);
}

void PlaybackBufferFill(benchmark::State& bench) {
    const AppState state = stateNearTheEnd();
    std::vector<std::byte> scratch(1024 * 4), stream(1024 * 2);
    // One untimed fill checks that the playback cursor moves on by exactly 1024 samples. If the
    // state does not play, the benchmark reports an error instead of timing a fill that does
    // nothing.
    const AppState after = audio::fillPlaybackBuffer(state, audio::ContentType::Int16Content, 1024, scratch, stream, [] {});
    if (screens::editing::model::getPlaybackCursorPosition(after) !=
        *screens::editing::model::getPlaybackCursorPosition(state) + 1024)
        bench.SkipWithError("the state does not play");
    for (auto _ : bench) {
        // Every iteration starts again from the same state and throws away the state it returns,
        // so each buffer is filled at the same position.
        AppState next = audio::fillPlaybackBuffer(state, audio::ContentType::Int16Content, 1024, scratch, stream, [] {});
        benchmark::DoNotOptimize(next);
        benchmark::DoNotOptimize(stream.data());
    }
}
BENCHMARK(PlaybackBufferFill)->Unit(benchmark::kMicrosecond);

// The whole callback: lock, fill and put back, playing on from buffer to buffer.
void PlaybackCallbackThroughTheCell(benchmark::State& bench) {
    const AppState start = stateNearTheEnd();
    auto cell = control::concurrent::create(start);
    audio::PlaybackCallback<AppState, screens::editing::model::StateCell> callback(
        cell, 1024, audio::AudioSampleType::Int16, [](audio::DeviceId) {});
    // The device is opened with a 16-bit format to match the Int16 callback and the 1024 × 2-byte
    // stream.
    callback.deviceOpened(1, audio::deviceformat::s16lsb);
    std::vector<std::byte> stream(1024 * 2);
    for (auto _ : bench) {
        callback.fill(stream);
        benchmark::DoNotOptimize(stream.data());
        bench.PauseTiming();
        // The callback keeps the cell's state moving on from buffer to buffer. Once playback is
        // suspended, the cell is put back to the start state with timing paused, so later
        // iterations still fill real buffers.
        if (screens::editing::model::playbackSuspended(control::concurrent::readValue(*cell)))
            control::concurrent::modifyValue(*cell, [&](const AppState&) { return start; });
        bench.ResumeTiming();
    }
}
BENCHMARK(PlaybackCallbackThroughTheCell)->Unit(benchmark::kMicrosecond);

void MakeResponse(benchmark::State& bench) {
    using Ops = control::concurrent::IOOperation;
    // The reply is built from the state near the end, with an empty waveform representation.
    screens::editing::model::Context<Ops> context{1, control::concurrent::create(stateNearTheEnd()), {},
                                                  std::make_shared<const screens::editing::view::waveform::WaveformRepresentation>()};
    for (auto _ : bench) {
        auto status = screens::editing::model::makeResponse(true, screens::editing::Saved{}, std::nullopt, context);
        benchmark::DoNotOptimize(status);
    }
}
BENCHMARK(MakeResponse)->Unit(benchmark::kMicrosecond);

}  // namespace
