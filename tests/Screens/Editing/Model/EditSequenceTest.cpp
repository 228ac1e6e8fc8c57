// Long random sequences of every edit, undo and redo, with drags interrupted by undo, redo and edits.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

#include "Screens/Editing/Model/ClipSplit.hpp"
#include "Screens/Editing/Model/EditFixtures.hpp"
#include "Screens/Editing/Model/GapExpansion.hpp"
#include "Screens/Editing/Model/GapTruncation.hpp"
#include "Screens/Editing/Model/History.hpp"
#include "Screens/Editing/Model/Removal.hpp"
#include "Screens/Editing/Model/State.hpp"

namespace tavren::screens::editing::model::editSequenceTest {
namespace {

using namespace fixtures;

/// Loaded-like segments: gaps and clips alternating over `fileSamples`, the ends loud or silent.
Segments randomRecording(std::mt19937_64& rng, SampleCount fileSamples) {
    std::vector<audio::Segment> out;
    std::uniform_int_distribution<SampleCount> len(1, 400);
    SampleCount at = 0;
    bool gap = rng() % 2 == 0;
    if (!gap) out.push_back(InsertedGap{0});
    while (at < fileSamples) {
        const SampleCount n = std::min(len(rng), fileSamples - at);
        if (gap) {
            out.push_back(ReferenceGap{at, n, n});
        } else {
            out.push_back(Clip{at, n});
        }
        at += n;
        gap = !gap;
    }
    if (gap) out.push_back(InsertedGap{0});  // the last one pushed was a clip
    return Segments(std::move(out));
}

/// One random sequence of 400 steps from the seed. Splits, removals and cuts come between drags, as
/// the presenter sends them, or also in the middle of one, as they may once the panes send them from
/// real input; undo and redo may come at any time.
void playRandomSequence(std::uint64_t seed, bool editsDuringDrags) {
    constexpr SampleCount fileSamples = 6000;
    std::mt19937_64 rng(seed);
    const Segments initial = randomRecording(rng, fileSamples);
    AppState state = initialAppState(int16File(fileSamples), initial, 64, std::nullopt);
    const auto total = [&] { return audio::totalLengthOf(state.model.segments); };
    const auto offset = [&] { return static_cast<SampleCount>(rng() % static_cast<std::uint64_t>(total() + 50)); };
    // The segments when the drag in progress started: aborting it must give them back.
    std::optional<Segments> dragStart;
    for (int step = 0; step < 400; ++step) {
        const unsigned kind = static_cast<unsigned>(rng() % 16);
        if (!editsDuringDrags && state.workspace && kind <= 3) state = completeGapExpansion(state);
        const bool aborting = kind == 11 && state.workspace;
        switch (kind) {
            case 0: state = splitClip(offset(), state); break;
            case 1: state = removeInvolving(offset(), state); break;
            case 2: state = removeInvolvingSpan(offset(), offset(), state); break;
            case 3: state = truncateGap(offset(), state); break;
            case 4:
            case 5: state = undo(state); break;
            case 6: state = redo(state); break;
            case 7:
                state = startGapExpansion(offset(), state);
                dragStart = state.model.segments;
                break;
            case 8:
            case 9: state = continueGapExpansion(static_cast<SampleCount>(rng() % 401) - 200, state); break;
            case 10: state = completeGapExpansion(state); break;
            case 11: state = abortGapExpansion(state); break;
            case 12: state = setMarkingCursorInViewTo(offset(), state); break;
            case 13: state = setPlaybackCursorToMarkingCursor(state); break;
            case 14: state = recordSamplesPlayed(64, state); break;
            case 15: state = moveViewCursorBy(static_cast<SampleCount>(rng() % 2001) - 1000, state); break;
        }
        ASSERT_TRUE(invariantsHold(state)) << "after step " << step << " kind " << kind;
        if (aborting) {
            ASSERT_EQ(state.model.segments, *dragStart) << "abort at step " << step;
        }
        ASSERT_GE(audio::totalLengthOf(state.model.segments), 0);
        ASSERT_TRUE(std::holds_alternative<InsertedGap>(state.model.segments[0]) ||
                    std::holds_alternative<ReferenceGap>(state.model.segments[0]));
    }
    state = completeGapExpansion(state);
    // Every change is in the history: undoing all of it gives the loaded segments back, and redoing
    // as many steps the segments where the sequence ended.
    const Segments last = state.model.segments;
    std::size_t undone = 0;
    for (; !state.undoStack.empty(); ++undone) {
        state = undo(state);
        ASSERT_TRUE(invariantsHold(state));
    }
    EXPECT_EQ(state.model.segments, initial);
    EXPECT_TRUE(matchesSavedOf(state.saveState));
    for (std::size_t i = 0; i < undone; ++i) {
        state = redo(state);
        ASSERT_TRUE(invariantsHold(state));
    }
    EXPECT_EQ(state.model.segments, last);
}

TEST(EditSequence, RandomEditsUndosAndRedosKeepEveryInvariant) {
    for (const bool editsDuringDrags : {false, true}) {
        SCOPED_TRACE(editsDuringDrags ? "edits during drags" : "edits between drags");
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(::testing::Message() << "seed " << seed);
            playRandomSequence(seed, editsDuringDrags);
        }
    }
}

}  // namespace
}  // namespace tavren::screens::editing::model::editSequenceTest

namespace tavren::screens::editing::model::editSequenceTest {
namespace {

using namespace fixtures;

// Edit lists that break the shape every edit relies on end in an invariant failure, never in a quietly
// wrong state.
TEST(EditSequence, BrokenInvariantsThrow) {
    const Segments clipFirst{Clip{0, 10}, ReferenceGap{10, 10, 10}};
    const Segments clipLast{ReferenceGap{0, 10, 10}, Clip{10, 10}};
    EXPECT_THROW((void)startGapExpansion(3, editState(clipFirst, at(0, 0), at(0, 0))), InvariantFailure);
    EXPECT_THROW((void)removeInvolving(13, editState(clipLast, at(0, 0), at(0, 0))), InvariantFailure);
    // A split's undo step applied to a model that lacks the split's segments.
    const AppState split = splitClip(15, editState(Segments{ReferenceGap{0, 10, 10}, Clip{10, 10}, InsertedGap{0}},
                                                   at(0, 0), at(0, 0)));
    AppState shortened = split;
    shortened.model.segments = Segments{ReferenceGap{0, 10, 10}, Clip{10, 10}, InsertedGap{0}};
    shortened.model.references = References{at(0, 0), PlaybackView{}, MainView{at(0, 0), 20}};
    EXPECT_THROW((void)undo(shortened), InvariantFailure);
}

}  // namespace
}  // namespace tavren::screens::editing::model::editSequenceTest
