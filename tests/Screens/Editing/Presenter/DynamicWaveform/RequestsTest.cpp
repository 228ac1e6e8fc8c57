/*
 * Checks how dynamic waveform requests become model requests. modelRequestFor turns each
 * DynamicRequest into a PerformAction, or into a PerformActions with StartPlayback for the two
 * playing requests. Its edit must match the model operation called directly, and its printed form
 * is checked too. A second test traces the playing requests through a fixed state, and the last
 * checks expansionDelta, the sample difference between the pointer's column before and after a
 * motion.
 */
#include "Screens/Editing/Presenter/DynamicWaveform/Requests.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <sstream>

#include "Screens/Editing/Model/ClipSplit.hpp"
#include "Screens/Editing/Model/EditFixtures.hpp"
#include "Screens/Editing/Model/GapExpansion.hpp"
#include "Screens/Editing/Model/GapTruncation.hpp"
#include "Screens/Editing/Model/Removal.hpp"
#include "Screens/Editing/Model/State.hpp"

namespace tavren::screens::editing::presenter::dynamicwaveform::requestsTest {
namespace {
using audio::Cursor;
using model::AppState;
using view::waveform::Extremes;
using view::waveform::Samples;
using namespace model::fixtures;
using Delta = std::optional<std::int64_t>;
// Expected value when no delta can be given.
constexpr Delta none = std::nullopt;

// As segmentation leaves them, between empty gaps: positions 0 .. 99 (clip), 100 .. 149 (gap), 150 .. 349
// (clip); the view starts at position 20 and the marking cursor stands in the last clip.
AppState viewedState() {
    // Segments 0 and 4 are the empty gaps, so at(3, 10) lies at position 160 in the last clip and
    // at(1, 20) at position 20.
    return editState(Segments{InsertedGap{0}, Clip{0, 100}, InsertedGap{50}, Clip{100, 200}, InsertedGap{0}},
                     at(3, 10), at(1, 20));
}

::testing::AssertionResult sameState(const AppState& actual, const AppState& expected) {
    // Compares segments, references, the presence of a workspace, the sizes of both history stacks
    // and the saved flag, stopping at the first difference and naming it.
    if (!(actual.model.segments == expected.model.segments))
        return ::testing::AssertionFailure() << "segments differ";
    if (!(actual.model.references == expected.model.references))
        return ::testing::AssertionFailure() << actual.model.references << " instead of " << expected.model.references;
    if (actual.workspace.has_value() != expected.workspace.has_value())
        return ::testing::AssertionFailure() << "workspace differs";
    if (actual.undoStack.size() != expected.undoStack.size() || actual.redoStack.size() != expected.redoStack.size())
        return ::testing::AssertionFailure() << "history differs";
    if (model::matchesSavedOf(actual.saveState) != model::matchesSavedOf(expected.saveState))
        return ::testing::AssertionFailure() << "saved flag differs";
    return ::testing::AssertionSuccess();
}

TEST(DynamicWaveformRequests, EachRequestCarriesItsModelOperation) {
    const AppState viewed = viewedState();
    // A gap expansion begun at 110 and continued by 7, for the requests that continue, complete or
    // abort one.
    const AppState expanding = model::continueGapExpansion(7, model::startGapExpansion(110, viewed));
    using Operation = std::function<AppState(const AppState&)>;
    struct Case {
        DynamicRequest request;
        AppState state;
        Operation expected;
        const char* printed;
    };
    // The two playing requests print as PerformActions with both steps and StartPlayback; the
    // others print as one PerformAction with the operation's name and arguments.
    const Case cases[] = {
        {StartGapExpansion{110}, viewed, [](const AppState& s) { return model::startGapExpansion(110, s); },
         "PerformAction startGapExpansion 110"},
        {ContinueGapExpansion{-4}, expanding, [](const AppState& s) { return model::continueGapExpansion(-4, s); },
         "PerformAction continueGapExpansion -4"},
        {CompleteGapExpansion{}, expanding, [](const AppState& s) { return model::completeGapExpansion(s); },
         "PerformAction completeGapExpansion"},
        {AbortGapExpansion{}, expanding, [](const AppState& s) { return model::abortGapExpansion(s); },
         "PerformAction abortGapExpansion"},
        {MoveViewCursorBy{-15}, viewed, [](const AppState& s) { return model::moveViewCursorBy(-15, s); },
         "PerformAction moveViewCursorBy -15"},
        {SetMarkingCursorInViewTo{40}, viewed,
         [](const AppState& s) { return model::setMarkingCursorInViewTo(40, s); },
         "PerformAction setMarkingCursorInViewTo 40"},
        {RemoveInvolving{40}, viewed, [](const AppState& s) { return model::removeInvolving(40, s); },
         "PerformAction removeInvolving 40"},
        {RemoveInvolvingSpan{110, 40}, viewed,
         [](const AppState& s) { return model::removeInvolvingSpan(110, 40, s); },
         "PerformAction removeInvolvingSpan 110 40"},
        {SplitClip{40}, viewed, [](const AppState& s) { return model::splitClip(40, s); }, "PerformAction splitClip 40"},
        {TruncateGap{100}, viewed, [](const AppState& s) { return model::truncateGap(100, s); },
         "PerformAction truncateGap 100"},
        {PlayClipInViewAt{40}, viewed,
         [](const AppState& s) {
             return model::setPlaybackCursorToMarkingCursor(model::setMarkingCursorToClipInViewAt(40, s));
         },
         "PerformActions setMarkingCursorToClipInViewAt 40; setPlaybackCursorToMarkingCursor then StartPlayback"},
        {PlayFromSampleInViewAt{40}, viewed,
         [](const AppState& s) { return model::setPlaybackCursorToMarkingCursor(model::setMarkingCursorInViewTo(40, s)); },
         "PerformActions setMarkingCursorInViewTo 40; setPlaybackCursorToMarkingCursor then StartPlayback"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.request);
        const PresenterToModel request = modelRequestFor(c.request);
        // Streams the request into a temporary ostringstream and compares the text.
        EXPECT_EQ((std::ostringstream() << request).str(), c.printed);
        // Playing requests must come back as PerformActions carrying StartPlayback; every other
        // request must be a PerformAction.
        if (const auto* actions = std::get_if<PerformActions>(&request)) {
            EXPECT_EQ(actions->action, AudioAction::StartPlayback);
            // The edit and the direct model call are applied to the same state of the case and
            // compared with sameState.
            EXPECT_TRUE(sameState(actions->edit(c.state), c.expected(c.state)));
        } else {
            const auto* action = std::get_if<PerformAction>(&request);
            ASSERT_NE(action, nullptr);
            EXPECT_TRUE(sameState(action->edit(c.state), c.expected(c.state)));
        }
    }
}

// The two requests that play move both cursors; offsets count from the view start.
TEST(DynamicWaveformRequests, PlayingRequestsMoveTheMarkingAndThePlaybackCursor) {
    struct Case {
        const char* name;
        DynamicRequest request;
        Cursor expected;
    };
    // Offset 40 is position 60, in the first clip, so a clip request plays from at(1, 0) and a
    // sample request at at(1, 60). Offset 200 is position 220, 70 into the clip that starts at
    // 150. Offset 100 is position 120, inside the gap. Past the end, a clip request takes the
    // marking cursor's segment and a sample request leaves the cursor unmoved.
    const Case cases[] = {
        {"a clip plays from its first sample", PlayClipInViewAt{40}, at(1, 0)},
        {"a gap is a segment of its own", PlayClipInViewAt{100}, at(2, 0)},
        {"past the end: the marking cursor's own segment", PlayClipInViewAt{5000}, at(3, 0)},
        {"the exact sample", PlayFromSampleInViewAt{40}, at(1, 60)},
        {"the exact sample past a gap", PlayFromSampleInViewAt{200}, at(3, 70)},
        {"past the end the marking cursor stays", PlayFromSampleInViewAt{5000}, at(3, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto request = std::get<PerformActions>(modelRequestFor(c.request));
        const AppState after = request.edit(viewedState());
        EXPECT_EQ(after.model.references.markingCursor, c.expected);
        // The playback cursor must end exactly where the marking cursor does.
        EXPECT_EQ(after.model.references.playbackView.cursor, std::optional<Cursor>(c.expected));
        EXPECT_EQ(after.model.references.mainView, viewedState().model.references.mainView);
        // Playing leaves the undo stack empty.
        EXPECT_TRUE(after.undoStack.empty());
    }
}

TEST(DynamicWaveformRequests, ExpansionDeltaBetweenTheColumnsBeforeAndAfterAMotion) {
    // 500 columns over 1000 samples, two per column, so column 100 is sample 200 and column 103 is
    // 206.
    const view::waveform::WaveformColumns samples = Samples{5000, 1000, 500};
    // A span of max over one column puts column −1 at −max, so the delta from it comes to max.
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    const view::waveform::WaveformColumns extremes = Extremes{{{500, 519}, {520, 539}, {540, 559}}, 60};
    struct Case {
        const char* name;
        std::optional<SampleCount> sample;
        // sample is what lies under the pointer now, x its column now and dx the motion that
        // brought it there.
        std::int64_t x, dx;
        view::waveform::WaveformColumns viewModel;
        Delta expected;
    };
    // The delta is the sample now under the pointer minus the sample of column x − dx: 206 − 200 =
    // 6, or 8 − 2 = 6 when column 1's 2.5 rounds to 2. Per-sample columns left of the view
    // extrapolate, so column −5 at one sample per column gives 5 − (−5) = 10. A column left of
    // extremes, or past the last column of either kind, gives nothing.
    const Case cases[] = {
        {"three columns right: 206 now, 200 before", 206, 103, 3, samples, 6},
        {"to the left", 200, 100, -3, samples, -6},
        {"a vertical motion", 206, 103, 0, samples, 0},
        {"both columns on one sample", 0, 1, 1, Samples{0, 1, 4}, 0},
        {"halves go to the even neighbour", 8, 3, 2, Samples{0, 10, 4}, 6},
        {"begun left of the waveform", 5, 5, 10, Samples{0, 100, 100}, 10},
        {"begun on the last column", 998, 499, 0, samples, 0},
        {"begun right of the last column", 998, 499, -1, samples, none},
        {"no sample under the pointer", none, 103, 3, samples, none},
        {"extremes: from the first sample of the column before", 40, 2, 1, extremes, 20},
        {"extremes: begun left of the waveform", 0, 0, 1, extremes, none},
        {"extremes: begun past the columns", 40, 2, -1, extremes, none},
        {"a view model without columns", 0, 0, 0, view::waveform::emptyWaveformViewModel, none},
        // A span at the end of the range (no real view has one) saturates instead of overflowing.
        {"begun left of a view model of absurd span", 0, 0, 1, Samples{0, max, 1}, max},
        // A style's huge width: span * p passes 2^63, the samples between the columns do not.
        {"begun 2^32 columns left of a view 2^32 + 1 wide", 0, 0, std::int64_t{1} << 32,
         Samples{0, std::int64_t{1} << 37, (std::int64_t{1} << 32) + 1}, 137438953440},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In the last case, column −2^32 of 2^32 + 1 columns over 2^37 samples maps to −2^69 /
        // (2^32 + 1), which rounds to −(2^37 − 32), so the expected delta is 137438953440.
        EXPECT_EQ(expansionDelta(c.sample, c.x, c.dx, c.viewModel), c.expected);
    }
}
}  // namespace
}  // namespace tavren::screens::editing::presenter::dynamicwaveform::requestsTest
