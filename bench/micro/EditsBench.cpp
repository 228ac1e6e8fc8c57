// The undoable edits on a recording of 100,000 segments: split, removal, one step of a gap drag, undo
// and redo. Each replaces the edit list once (a copy of every segment), so these bound what one edit
// costs on a long narration.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Audio/AudioFile.hpp"
#include "LongRecording.hpp"
#include "Screens/Editing/Model/ClipSplit.hpp"
#include "Screens/Editing/Model/GapExpansion.hpp"
#include "Screens/Editing/Model/GapTruncation.hpp"
#include "Screens/Editing/Model/History.hpp"
#include "Screens/Editing/Model/Removal.hpp"
#include "Screens/Editing/Model/State.hpp"

namespace {

using namespace tavren;
using namespace tavren::screens::editing::model;

constexpr audio::SampleCount segmentCount = 100001;  // gaps and clips alternating, a gap at each end

std::shared_ptr<const audio::AudioFile> recording() { return tavren::bench::longRecording(segmentCount); }

audio::Segments manySegments() { return tavren::bench::longSegments(segmentCount); }

// The view in the middle of the recording, the marking cursor a little later, playback near the end:
// every reference has to be carried across the edit.
const AppState& middleState() {
    static const AppState state = [] {
        AppState s = initialAppState(recording(), manySegments(), 1024, 20);
        const audio::SampleCount total = audio::totalLengthOf(s.model.segments);
        s = moveViewCursorBy(total / 2, s);
        s = setMarkingCursorInViewTo(100000, s);
        s = setPlaybackCursorToMarkingCursor(s);
        return s;
    }();
    return state;
}

// An offset from the view start that lands 200 samples into a clip.
audio::SampleCount clipOffset() {
    const AppState& state = middleState();
    const audio::Cursor view = state.model.references.mainView.cursor;
    const audio::SampleCount off = view.offset.value_or(0);
    const bool onClip = std::holds_alternative<audio::Clip>(state.model.segments[view.segmentIndex]);
    if (onClip && off < 200) return 200 - off;
    return (tavren::bench::benchSegmentLength - off) + (onClip ? tavren::bench::benchSegmentLength : 0) + 200;
}

void Split(benchmark::State& bench) {
    const AppState& state = middleState();
    const audio::SampleCount n = clipOffset();
    for (auto _ : bench) benchmark::DoNotOptimize(splitClip(n, state));
}
BENCHMARK(Split)->Unit(benchmark::kMicrosecond);

void Removal(benchmark::State& bench) {
    const AppState& state = middleState();
    const audio::SampleCount n = clipOffset();
    for (auto _ : bench) benchmark::DoNotOptimize(removeInvolving(n, state));
}
BENCHMARK(Removal)->Unit(benchmark::kMicrosecond);

void GapDragStep(benchmark::State& bench) {
    const AppState dragging = continueGapExpansion(10, startGapExpansion(clipOffset() + 300, middleState()));
    audio::SampleCount d = 1;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(continueGapExpansion(d, dragging));
        d = -d;
    }
}
BENCHMARK(GapDragStep)->Unit(benchmark::kMicrosecond);

void UndoSplit(benchmark::State& bench) {
    const AppState split = splitClip(clipOffset(), middleState());
    for (auto _ : bench) benchmark::DoNotOptimize(undo(split));
}
BENCHMARK(UndoSplit)->Unit(benchmark::kMicrosecond);

void RedoSplit(benchmark::State& bench) {
    const AppState undone = undo(splitClip(clipOffset(), middleState()));
    for (auto _ : bench) benchmark::DoNotOptimize(redo(undone));
}
BENCHMARK(RedoSplit)->Unit(benchmark::kMicrosecond);

void UndoRemoval(benchmark::State& bench) {
    const AppState removed = removeInvolving(clipOffset(), middleState());
    for (auto _ : bench) benchmark::DoNotOptimize(undo(removed));
}
BENCHMARK(UndoRemoval)->Unit(benchmark::kMicrosecond);

void RedoRemoval(benchmark::State& bench) {
    const AppState undone = undo(removeInvolving(clipOffset(), middleState()));
    for (auto _ : bench) benchmark::DoNotOptimize(redo(undone));
}
BENCHMARK(RedoRemoval)->Unit(benchmark::kMicrosecond);

// Undo of an edit that keeps the segment count: the saved flag compares every segment.
void UndoTruncation(benchmark::State& bench) {
    const AppState cut = truncateGap(clipOffset() + 300, middleState());
    for (auto _ : bench) benchmark::DoNotOptimize(undo(cut));
}
BENCHMARK(UndoTruncation)->Unit(benchmark::kMicrosecond);

}  // namespace
