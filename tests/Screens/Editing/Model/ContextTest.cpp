#include "Screens/Editing/Model/Context.hpp"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "Audio/SegmentStarts.hpp"

#include "Screens/Editing/Model/Fixtures.hpp"
#include "Screens/Editing/Model/History.hpp"
#include "Screens/Editing/Model/Removal.hpp"
#include "Screens/Editing/Model/State.hpp"

namespace tavren::screens::editing::model::contextTest {
namespace {
using audio::Clip;
using audio::ReferenceGap;
using audio::Segments;

// A reply every frame asks for the positions of the state as it is then: the memo answers as a walk over
// the segments would, whatever changed since the last state (a cursor, the view, the segments), and also
// when the same segments come back in a new array.
TEST(PositionsMemo, AnswersAsAWalkOverTheSegmentsWould) {
    const Segments segments{ReferenceGap{0, 1000, 1000}, Clip{1000, 1500}, ReferenceGap{2500, 500, 500}};
    const AppState start = initialAppState(fixtures::int16File(3000), segments, 1024, std::nullopt);
    struct Step {
        const char* name;
        AppState state;
    };
    const AppState marked = setMarkingCursorInViewTo(1200, start);
    const AppState playing = setPlaybackCursorToMarkingCursor(marked);
    const AppState scrolled = moveViewCursorBy(300, playing);
    AppState copied = scrolled;
    copied.model.segments = Segments{ReferenceGap{0, 1000, 1000}, Clip{1000, 1500}, ReferenceGap{2500, 500, 500}};
    const AppState removed = removeInvolving(1100, copied);
    const Step steps[] = {
        {"the first state", start},
        {"the same state again", start},
        {"the marking cursor moved", marked},
        {"a playback cursor", playing},
        {"the view moved", scrolled},
        {"equal segments in another array", copied},
        {"a clip removed", removed},
        {"back to the first state", start},
    };
    PositionsMemo memo;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(memo.positionsOf(step.state.model.references, step.state.model.segments),
                  positionsOf(step.state.model.references, step.state.model.segments));
    }
    EXPECT_NE(positionsOf(removed.model.references, removed.model.segments),
              positionsOf(copied.model.references, copied.model.segments))
        << "the removal changes the positions";
}

// The positions as a walk over every segment gives them.
Positions walkedPositions(const References& references, const Segments& segments) {
    const auto walked = [&segments](const audio::Cursor& cursor) {
        (void)audio::segmentAt(cursor.segmentIndex, segments);
        SampleCount position = 0;
        for (SampleCount i = 0; i < cursor.segmentIndex; ++i) position += audio::lengthOf(segments[i]);
        return position + cursor.offset.value_or(0);
    };
    Positions positions;
    positions.marking = walked(references.markingCursor);
    positions.viewStart = walked(references.mainView.cursor);
    if (references.playbackView.cursor) positions.playback = walked(*references.playbackView.cursor);
    positions.total = audio::totalLengthOf(segments);
    return positions;
}

// A recording's list is long enough to have its starts worked out once: a playing recording, its view moved,
// an edit and its undo all answer as the walk did.
TEST(PositionsMemo, ALongRecordingAnswersAsTheWalk) {
    std::vector<audio::Segment> made;
    for (SampleCount at = 0; made.size() < static_cast<std::size_t>(audio::segmentStartsFrom) + 100; at += 300) {
        made.emplace_back(ReferenceGap{at, 100, 100});
        made.emplace_back(Clip{at + 100, 200});
    }
    const Segments segments(std::move(made));
    const AppState start = initialAppState(fixtures::int16File(audio::totalLengthOf(segments)), segments, 1024,
                                           std::nullopt);
    std::vector<AppState> states{start};
    AppState state = setPlaybackCursorToMarkingCursor(moveViewCursorBy(600'000, start));
    for (int frame = 0; frame < 40; ++frame) {
        states.push_back(state);
        state = moveViewStartTo(positionOf(*state.model.references.playbackView.cursor, state.model.segments),
                                recordSamplesPlayed(1024 * 37, state));
    }
    const AppState removed = removeInvolving(100, state);
    states.push_back(removed);
    states.push_back(moveViewCursorBy(1'000'000, removed));
    states.push_back(state);
    PositionsMemo memo;
    for (std::size_t i = 0; i < states.size(); ++i) {
        SCOPED_TRACE(i);
        const References& references = states[i].model.references;
        const Positions walked = walkedPositions(references, states[i].model.segments);
        EXPECT_EQ(memo.positionsOf(references, states[i].model.segments), walked);
        EXPECT_EQ(positionsOf(references, states[i].model.segments), walked);
    }
    EXPECT_NE(walkedPositions(removed.model.references, removed.model.segments).total,
              walkedPositions(state.model.references, state.model.segments).total);
}

template <class T>
std::string printed(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// The end of a save is recorded as what it left at the path, and the status follows from that through the steps
// after it (an undo, a redo, another edit): written segments count as saved while the current ones equal them; a
// file left as it was keeps the segments read before the save; a file that left its path leaves the work unsaved and
// a possibly damaged one errored, whatever the segments become, until a save completes.
TEST(SavedStatus, FollowsWhatTheEndOfASaveLeftAtThePath) {
    const Segments segments{ReferenceGap{0, 1000, 1000}, Clip{1000, 500}, ReferenceGap{1500, 500, 500},
                            Clip{2000, 500}, ReferenceGap{2500, 500, 500}};
    const AppState edited = removeInvolving(1100, initialAppState(fixtures::int16File(3000), segments, 1024,
                                                                  std::nullopt));
    const auto failed = [](audio::FileAfterFailure file) {
        return audio::SaveOutcome{audio::SaveFailure{"/recordings/take.wav", std::move(file), "it failed"}};
    };
    struct Case {
        const char* name;
        audio::SaveOutcome outcome;
        const char* recording;
        std::array<const char*, 4> statuses;  // at the end of the save, then after an undo, a redo, another edit
    };
    const Case cases[] = {
        {"written", audio::SaveOutcome{edited.model.segments}, "recordSavedSegments 3 segments",
         {"Saved", "Unsaved", "Saved", "Unsaved"}},
        {"left as it was", failed(audio::FileLeftAsItWas{}), "none", {"Unsaved", "Saved", "Unsaved", "Unsaved"}},
        {"elsewhere with the edits", failed(audio::FileNotAtItsPath{false, audio::EditsInTheFile::All}),
         "forgetSavedSegments NoRecordingAtThePath", {"Unsaved", "Unsaved", "Unsaved", "Unsaved"}},
        {"gone from its path", failed(audio::FileNotAtItsPath{}), "forgetSavedSegments NoRecordingAtThePath",
         {"Unsaved", "Unsaved", "Unsaved", "Unsaved"}},
        {"may be damaged", failed(audio::FileMayBeDamaged{file::BackupPlace::Gone}),
         "forgetSavedSegments PossiblyDamagedFile", {"SaveErrored", "SaveErrored", "SaveErrored", "SaveErrored"}},
        {"was missing", failed(audio::IncompleteNewFileAtItsPath{}), "forgetSavedSegments PossiblyDamagedFile",
         {"SaveErrored", "SaveErrored", "SaveErrored", "SaveErrored"}},
        {"out of reach and may be damaged",
         failed(audio::FileNotAtItsPath{true, audio::EditsInTheFile::MayBeDamaged}),
         "forgetSavedSegments PossiblyDamagedFile", {"SaveErrored", "SaveErrored", "SaveErrored", "SaveErrored"}},
        {"in another save", failed(audio::FileInAnotherSave{}), "forgetSavedSegments NoRecordingAtThePath",
         {"Unsaved", "Unsaved", "Unsaved", "Unsaved"}},
    };
    ASSERT_EQ(printed(savedStatusOf(edited)), "Unsaved");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Edit> recording = recordingOf(c.outcome);
        EXPECT_EQ(recording ? printed(*recording) : "none", c.recording);
        const AppState ended = recording ? (*recording)(edited) : edited;
        const AppState undone = undo(ended);
        const AppState redone = redo(undone);
        const AppState another = removeInvolving(1600, redone);  // the second clip
        const std::array<std::string, 4> statuses{printed(savedStatusOf(ended)), printed(savedStatusOf(undone)),
                                                  printed(savedStatusOf(redone)), printed(savedStatusOf(another))};
        EXPECT_EQ(statuses, (std::array<std::string, 4>{c.statuses[0], c.statuses[1], c.statuses[2], c.statuses[3]}));
    }
}
}  // namespace
}  // namespace tavren::screens::editing::model::contextTest
