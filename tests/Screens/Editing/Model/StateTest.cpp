/*
 * Tests the editing AppState outside of edits: playback, marking and playback cursor setters,
 * main-view paging, seeking and zooming, the initial state built from settings, and sharing of
 * undo history between copies. Each state comes from initialAppState over a fixture audio file.
 * Positions are read back as absolute sample numbers through the position getters and positionOf.
 * expectHistoryUntouched proves that cursor and view operations leave segments, the audio file,
 * both stacks, the save state and the workspace as they were.
 */
#include "Screens/Editing/Model/State.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "Audio/Cursor.hpp"
#include "Screens/Editing/Model/Fixtures.hpp"

namespace tavren::screens::editing::model::stateTest {
namespace {

using audio::Clip;
using audio::Cursor;
using audio::InsertedGap;
using audio::ReferenceGap;
using audio::Segments;

// 3000 samples: a gap of 1000, a clip of 1500, a final gap of 500.
const Segments threeParts{ReferenceGap{0, 1000, 1000}, Clip{1000, 1500}, ReferenceGap{2500, 500, 500}};

// With no default span in seconds, the main view covers the whole 3000-sample recording.
AppState stateOver(const Segments& segments, SampleCount bufferLength = 1024) {
    return initialAppState(fixtures::int16File(3000), segments, bufferLength, std::nullopt);
}

// Advances from the first sample by an absolute position, so 900 in threeParts lands inside the
// first 1000-sample gap. A missing position clears the playback cursor.
AppState withPlaybackAt(const AppState& state, std::optional<SampleCount> position) {
    AppState next = state;
    next.model.references.playbackView.cursor =
        position ? audio::advanceCursor(*position, firstSampleCursor(state.model.segments), state.model.segments)
                 : std::nullopt;
    return next;
}

// The fields that no cursor or view operation may touch.
void expectHistoryUntouched(const AppState& before, const AppState& after) {
    EXPECT_EQ(after.undoStack.size(), before.undoStack.size());
    EXPECT_EQ(after.redoStack.size(), before.redoStack.size());
    EXPECT_EQ(after.saveState, before.saveState);
    EXPECT_EQ(after.workspace.has_value(), before.workspace.has_value());
    EXPECT_EQ(after.model.segments, before.model.segments);
    EXPECT_EQ(after.model.audioFile, before.model.audioFile);
    // Whatever the state before, no cursor or view operation may leave reserved set.
    EXPECT_FALSE(after.reserved);
}

// The playback cursor moves by the view's 1024 samples whatever count is passed. 100 becomes 1124,
// and 900 crosses from the first gap into the clip at 1924. A start at 1976 or later has no sample
// to land on in 3000, so the cursor goes away.
TEST(State, RecordSamplesPlayedMovesByThePlaybackViewLength) {
    struct Case {
        const char* name;
        std::optional<SampleCount> from;
        std::optional<SampleCount> expected;
    };
    const Case cases[] = {
        {"well inside", 100, 1124},
        {"across a boundary", 900, 1924},
        {"exactly one buffer left", 3000 - 1024, std::nullopt},
        {"less than a buffer left", 2700, std::nullopt},
        {"no cursor", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AppState state = withPlaybackAt(stateOver(threeParts), c.from);
        // Counts of 1, 1024 and 99999 must all give the same result.
        for (const SampleCount count : {SampleCount{1}, SampleCount{1024}, SampleCount{99999}}) {
            const AppState next = recordSamplesPlayed(count, state);
            EXPECT_EQ(getPlaybackCursorPosition(next), c.expected);
            EXPECT_EQ(next.model.references.playbackView.length, 1024);
            expectHistoryUntouched(state, next);
        }
    }
}

// With no playback cursor, playback is suspended and a 1024-sample inserted gap comes back. From
// 900 the run is the 100 gap samples left plus 924 clip samples, 1024 in all; the count argument 7
// does not shorten it.
TEST(State, SegmentsToPlay) {
    const AppState idle = stateOver(threeParts);
    EXPECT_TRUE(playbackSuspended(idle));
    EXPECT_EQ(getSegmentsToPlay(7, idle), Segments{InsertedGap{1024}});

    const AppState inside = withPlaybackAt(idle, 900);
    EXPECT_FALSE(playbackSuspended(inside));
    EXPECT_EQ(getSegmentsToPlay(7, inside), (Segments{ReferenceGap{900, 100, 100}, Clip{1000, 924}}));

    // 300 samples left in a final gap: the gap is lengthened to fill the buffer.
    const AppState last = withPlaybackAt(idle, 2700);
    const Segments run = getSegmentsToPlay(1024, last);
    EXPECT_EQ(audio::totalLengthOf(run), 1024);
    // Only the gap's second field grows to 1024; the third stays at the 300 samples left.
    EXPECT_EQ(run, (Segments{ReferenceGap{2700, 1024, 300}}));
    const AppState after = recordSamplesPlayed(1024, last);
    // Playing that buffer runs past the last sample, so playback is suspended.
    EXPECT_TRUE(playbackSuspended(after));

    // A playback cursor in an empty segment plays from the start of the next one (the empty segment
    // stays in the run, adding no samples).
    const Segments withEmpty{InsertedGap{0}, Clip{0, 3000}, InsertedGap{0}};
    AppState empty = stateOver(withEmpty);
    empty.model.references.playbackView.cursor = Cursor{0, std::nullopt};
    EXPECT_EQ(getSegmentsToPlay(1, empty), (Segments{InsertedGap{0}, Clip{0, 1024}}));
    // One buffer played from the empty segment ends 1024 samples into the clip.
    EXPECT_EQ(getPlaybackCursorPosition(recordSamplesPlayed(1, empty)), 1024);
}

// The view starts at 500, so an in-view offset of 600 marks sample 1100, and 2499 marks the last
// sample, 2999. 2500 reaches past the last sample and -1 is a negative offset, so neither changes
// any reference.
TEST(State, MarkingAndPlaybackCursorOperations) {
    AppState state = stateOver(threeParts);
    state = moveViewCursorBy(500, state);

    const AppState marked = setMarkingCursorInViewTo(600, state);
    EXPECT_EQ(getMarkingCursorPosition(marked), 1100);
    expectHistoryUntouched(state, marked);
    EXPECT_EQ(getMarkingCursorPosition(setMarkingCursorInViewTo(2499, state)), 2999);
    const AppState beyond = setMarkingCursorInViewTo(2500, state);
    EXPECT_EQ(beyond.model.references, state.model.references);
    EXPECT_EQ(setMarkingCursorInViewTo(-1, state).model.references, state.model.references);

    EXPECT_EQ(getMarkingCursorPosition(setMarkingCursorToEnding(state)), 2999);
    AppState endsEmpty = stateOver(Segments{InsertedGap{0}, Clip{0, 3000}, InsertedGap{0}});
    // With an empty last segment, the ending is that segment with no offset.
    EXPECT_EQ(setMarkingCursorToEnding(endsEmpty).model.references.markingCursor, (Cursor{2, std::nullopt}));

    const AppState playing = setPlaybackCursorToMarkingCursor(marked);
    EXPECT_EQ(getPlaybackCursorPosition(playing), 1100);
    expectHistoryUntouched(marked, playing);
    const AppState moved = setMarkingCursorInViewTo(0, playing);
    // maybeInitPlaybackCursor keeps an existing playback cursor at 1100, while
    // setPlaybackCursorToMarkingCursor follows the marking cursor to 500. With no playback cursor,
    // maybeInitPlaybackCursor creates one at 0.
    EXPECT_EQ(getPlaybackCursorPosition(maybeInitPlaybackCursor(moved)), 1100);
    EXPECT_EQ(getPlaybackCursorPosition(setPlaybackCursorToMarkingCursor(moved)), 500);
    EXPECT_EQ(getPlaybackCursorPosition(maybeInitPlaybackCursor(state)), 0);
}

// The view is 1000 samples long and moved to 2500, so paging back lands on 1500. Paging forward
// and seeking to the end stop at 2000, the last start that keeps a full view inside 3000 samples.
TEST(State, ViewOperationsOnTheEditingState) {
    AppState state = initialAppState(fixtures::int16File(3000), threeParts, 1024, std::nullopt);
    state.model.references.mainView.length = 1000;
    state = moveViewCursorBy(2500, state);
    EXPECT_EQ(positionOf(pageBackwardView(state).model.references.mainView.cursor, threeParts), 1500);
    EXPECT_EQ(positionOf(seekBeginningView(state).model.references.mainView.cursor, threeParts), 0);
    EXPECT_EQ(positionOf(pageForwardView(state).model.references.mainView.cursor, threeParts), 2000);
    EXPECT_EQ(positionOf(seekEndingView(state).model.references.mainView.cursor, threeParts), 2000);
    // From a view at 1500, factor 0.9 shortens the length from 1000 to 900 and keeps the point
    // half way along, sample 2000, fixed: 2000 - 450 = 1550.
    const AppState zoomed = zoomView(0.5f, 0.9f, moveViewCursorBy(-1000, state));
    EXPECT_EQ(zoomed.model.references.mainView.length, 900);
    EXPECT_EQ(positionOf(zoomed.model.references.mainView.cursor, threeParts), 1550);
    expectHistoryUntouched(state, zoomed);

    // With an empty first segment, seeking to the beginning gives that segment with no offset.
    const AppState loudStart = stateOver(Segments{InsertedGap{0}, Clip{0, 3000}, InsertedGap{0}});
    EXPECT_EQ(seekBeginningView(moveViewCursorBy(10, loudStart)).model.references.mainView.cursor,
              (Cursor{0, std::nullopt}));
}

// A state over the segments with a span of 60 samples and both cursors somewhere in the middle.
AppState spanOf60Over(Segments segments, Cursor viewStart, Cursor marking) {
    SampleCount total = 0;
    for (const auto& segment : segments) total += audio::lengthOf(segment);
    AppState state =
        initialAppState(fixtures::int16File(std::max<SampleCount>(total, 1)), std::move(segments), 1024, std::nullopt);
    state.model.references.mainView = {viewStart, 60};
    state.model.references.markingCursor = marking;
    return state;
}

// Over clips of 100, 50 and 30 samples, seeking to the end puts the marking cursor on sample 179,
// {2, 29}, and the view start on 180 - 60 = 120, {1, 20}. Seeking to the beginning puts both on
// the first sample. When the recording is only 50 samples, shorter than the 60-sample span, the
// view start stays at the first sample.
TEST(State, SeekingWithTheMarkingCursor) {
    struct Case {
        const char* name;
        AppState state;
        AppState (*seek)(const AppState&);
        Cursor marking;
        Cursor viewStart;
    };
    const Segments three{Clip{0, 100}, Clip{100, 50}, Clip{150, 30}};
    const Case cases[] = {
        {"end of 180 samples", spanOf60Over(three, {0, 10}, {1, 5}), seekEndingWithMarkingCursor, {2, 29}, {1, 20}},
        {"beginning of 180 samples", spanOf60Over(three, {1, 10}, {2, 5}), seekBeginningWithMarkingCursor, {0, 0},
         {0, 0}},
        {"empty first segment", spanOf60Over({InsertedGap{0}, Clip{0, 100}}, {1, 10}, {1, 50}),
         seekBeginningWithMarkingCursor, {0, std::nullopt}, {0, std::nullopt}},
        {"empty last segment", spanOf60Over({Clip{0, 100}, InsertedGap{0}}, {0, 10}, {0, 50}),
         seekEndingWithMarkingCursor, {1, std::nullopt}, {0, 40}},
        {"recording within one span", spanOf60Over({Clip{0, 40}, Clip{40, 10}}, {0, 5}, {0, 6}),
         seekEndingWithMarkingCursor, {1, 9}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AppState after = c.seek(c.state);
        EXPECT_EQ(after.model.references.markingCursor, c.marking);
        EXPECT_EQ(after.model.references.mainView.cursor, c.viewStart);
        EXPECT_EQ(after.model.references.mainView.length, 60);
        // Only the marking and main-view cursors may change; the playback view and the segments
        // must not.
        EXPECT_EQ(after.model.references.playbackView, c.state.model.references.playbackView);
        EXPECT_EQ(after.model.segments, c.state.model.segments);
    }
}

// Moves, not edits: history, save state and a gap expansion in progress stay as they were.
TEST(State, SeekingWithTheMarkingCursorKeepsHistorySaveStateAndWorkspace) {
    AppState state = spanOf60Over({Clip{0, 100}, Clip{100, 50}, Clip{150, 150}}, {0, 70}, {0, 80});
    const auto markAt = [](SampleCount offset) {
        return ModelStep([offset](const Model& m) {
            Model next = m;
            next.references.markingCursor = Cursor{0, offset};
            return next;
        });
    };
    // Each stack gets one patch that only sets the marking cursor, so its size after the seek
    // shows whether an entry was pushed or dropped.
    state.undoStack = state.undoStack.pushed(Patch{markAt(5), markAt(6)});
    state.redoStack = state.redoStack.pushed(Patch{markAt(8), markAt(7)});
    // The save state and workspace are set to values initialAppState never produces, so a reset by
    // the seek would show.
    state.saveState = PossiblyDamagedFile{};
    state.workspace = Workspace{Cursor{1, 3}, ModelStep([](const Model& m) { return m; })};
    for (const auto seek : {seekBeginningWithMarkingCursor, seekEndingWithMarkingCursor}) {
        const AppState after = seek(state);
        EXPECT_EQ(after.undoStack.size(), 1u);
        EXPECT_EQ(after.redoStack.size(), 1u);
        EXPECT_EQ(after.saveState, SaveState{PossiblyDamagedFile{}});
        ASSERT_TRUE(after.workspace);
        EXPECT_EQ(after.workspace->gapCursor, (Cursor{1, 3}));
        EXPECT_TRUE(after.workspace->restoreModel);
    }
}

// The default span is spanInS seconds at 44100 samples per second, capped at the recording's
// length. 20 s is 882000 samples, so a 500000-sample recording keeps its whole length while a
// 2000000-sample one gets 882000. With 2^62 seconds the product overflows 64 bits and saturates,
// so the 1000-sample cap wins.
TEST(State, InitialStateFromTheSettings) {
    struct Case {
        const char* name;
        Segments segments;
        std::optional<std::int64_t> spanInS;
        SampleCount expectedSpan;
    };
    const Case cases[] = {
        {"no default span: the whole recording", Segments{ReferenceGap{0, 500000, 500000}}, std::nullopt, 500000},
        {"shorter than the default", Segments{ReferenceGap{0, 500000, 500000}}, 20, 500000},
        {"longer than the default", Segments{ReferenceGap{0, 2000000, 2000000}}, 20, 20 * 44100},
        {"exactly the default", Segments{ReferenceGap{0, 20 * 44100, 20 * 44100}}, 20, 20 * 44100},
        {"no samples", Segments{InsertedGap{0}}, 20, 0},
        {"a product beyond 64 bits saturates", Segments{ReferenceGap{0, 1000, 1000}}, std::int64_t{1} << 62, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AppState state = initialAppState(fixtures::int16File(10, 44100), c.segments, 1024, c.spanInS);
        EXPECT_EQ(state.model.references.mainView.length, c.expectedSpan);
        EXPECT_TRUE(state.undoStack.empty());
        EXPECT_TRUE(state.redoStack.empty());
        EXPECT_FALSE(state.reserved);
        EXPECT_FALSE(state.workspace);
        EXPECT_EQ(state.saveState, SaveState(SavedSegments{c.segments, true}));
        EXPECT_FALSE(state.model.references.playbackView.cursor);
        EXPECT_EQ(state.model.references.playbackView.length, 1024);
        EXPECT_EQ(state.model.references.markingCursor, state.model.references.mainView.cursor);
    }
    // The initial marking cursor is on the first segment: with no offset when that segment is
    // empty, and at offset 0 otherwise.
    EXPECT_EQ(initialAppState(fixtures::int16File(10), Segments{InsertedGap{0}, Clip{0, 10}}, 1024, 20)
                  .model.references.markingCursor,
              (Cursor{0, std::nullopt}));
    EXPECT_EQ(initialAppState(fixtures::int16File(10), Segments{ReferenceGap{0, 5, 5}, Clip{5, 5}}, 1024, 20)
                  .model.references.markingCursor,
              (Cursor{0, 0}));
    // A 65536-sample buffer length yields a 32768-sample playback view.
    EXPECT_EQ(initialAppState(fixtures::int16File(10), threeParts, 65536, 20).model.references.playbackView.length,
              32768);
}

// Arguments are total samples, rate and seconds. A zero rate still gives one sample when there are
// samples, no samples give 0, and a huge product is capped at the 1000-sample total.
TEST(State, InitialViewSpanIsAtLeastOneWithSamples) {
    EXPECT_EQ(initialViewSpan(1000, 0, 20), 1);
    EXPECT_EQ(initialViewSpan(0, 44100, 20), 0);
    EXPECT_EQ(initialViewSpan(1000, 4294967295u, std::numeric_limits<std::int64_t>::max()), 1000);
}

// Copying an AppState shares the undo stack's nodes, so the copy's front patch has the same
// address as the original's; rest() is the stack below the front.
TEST(State, CopiesShareTheHistory) {
    AppState state = stateOver(threeParts);
    const ModelStep identity([](const Model& m) { return m; });
    for (int i = 0; i < 3; ++i) state.undoStack = state.undoStack.pushed(Patch{identity, identity});
    const AppState copy = state;
    EXPECT_EQ(copy.undoStack.size(), 3u);
    EXPECT_EQ(&copy.undoStack.front(), &state.undoStack.front());
    EXPECT_EQ(state.undoStack.rest().size(), 2u);

    // A long history is released without deep recursion.
    PatchStack longHistory;
    for (int i = 0; i < 1000000; ++i) longHistory = longHistory.pushed(Patch{identity, identity});
    // Assigning an empty stack drops the only handle to all million nodes at once.
    longHistory = PatchStack();
    EXPECT_TRUE(longHistory.empty());
}

}  // namespace
}  // namespace tavren::screens::editing::model::stateTest
