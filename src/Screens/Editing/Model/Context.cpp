/*
 * Works out where a state's cursors lie in its audio, in samples, caches that for repeated frames,
 * and turns the editing state and a save's outcome into the save status and the Status of a reply.
 * positionsOf chooses between lookups in precomputed segment starts and one linear walk, depending
 * on the number of segments. PositionsMemo keeps only the last answer and recomputes when the
 * references or segments change. statusOf copies the snapshot's segments, history flags, file
 * facts and view into the Status, taking the cursor positions from positionsOf or from the caller.
 */
#include "Screens/Editing/Model/Context.hpp"

#include <ostream>
#include <variant>

#include "Audio/Cursor.hpp"
#include "Audio/SegmentStarts.hpp"
#include "InvariantFailure.hpp"
#include "Overloaded.hpp"
#include "Screens/Editing/Model/Edits.hpp"
#include "Screens/Editing/Model/State.hpp"

namespace tavren::screens::editing::model {

// A cursor without an offset stands at the first sample of its segment, so it counts as an offset
// of 0.
Positions positionsOf(const References& references, const audio::Segments& segments) {
    const audio::Cursor& marking = references.markingCursor;
    const std::optional<audio::Cursor>& playback = references.playbackView.cursor;
    const audio::Cursor& view = references.mainView.cursor;
    // Long lists pay once for their starts and then look each cursor up; short lists are cheaper
    // to walk directly.
    if (segments.size() >= audio::segmentStartsFrom) {
        const auto starts = audio::segmentStartsOf(segments);
        Positions positions;
        positions.marking = starts->positionOf(marking);
        positions.viewStart = starts->positionOf(view);
        if (playback) positions.playback = starts->positionOf(*playback);
        positions.total = starts->total();
        return positions;
    }
    // An index outside the segments is a broken invariant.
    (void)audio::segmentAt(marking.segmentIndex, segments);
    (void)audio::segmentAt(view.segmentIndex, segments);
    if (playback) (void)audio::segmentAt(playback->segmentIndex, segments);
    // The walk below sets each position only when it reaches that cursor's index, so the checks
    // above are what stop a stale index from silently leaving a position at 0.
    Positions positions;
    SampleCount before = 0;
    // Each cursor gets the total length of the segments before its own plus its offset: with
    // lengths 100 and 200 and marking at segment 1, offset 5, marking is 100 + 5 = 105 and total
    // is 300.
    for (SampleCount i = 0; i < segments.size(); ++i) {
        if (i == marking.segmentIndex) positions.marking = before + marking.offset.value_or(0);
        if (i == view.segmentIndex) positions.viewStart = before + view.offset.value_or(0);
        if (playback && i == playback->segmentIndex) positions.playback = before + playback->offset.value_or(0);
        before += audio::lengthOf(segments[i]);
    }
    positions.total = before;
    return positions;
}

std::ostream& operator<<(std::ostream& out, const Positions& positions) {
    out << "Positions{marking=" << positions.marking << ", playback=";
    if (positions.playback)
        out << *positions.playback;
    else
        out << "none";
    return out << ", viewStart=" << positions.viewStart << ", total=" << positions.total << '}';
}

// The returned reference points into the memo, so a later call with other arguments changes the
// value it shows.
const Positions& PositionsMemo::positionsOf(const References& references, const audio::Segments& segments) {
    // Comparing the segments costs nothing while they are the very ones of the last call.
    if (!last_ || last_->references != references || last_->segments != segments)
        last_ = Entry{references, segments, model::positionsOf(references, segments)};
    return last_->positions;
}

SaveStatus savedStatusOf(const AppState& state) {
    return std::visit(Overloaded{
                          [](const SavedSegments& saved) -> SaveStatus {
                              // Saved only when the recorded segments match the current ones; any
                              // later edit makes the state Unsaved.
                              if (matchesCurrentOf(saved)) return Saved{};
                              return Unsaved{};
                          },
                          // No file the program knows is at the path: the work is not in it, and nothing there errs.
                          [](const NoRecordingAtThePath&) -> SaveStatus { return Unsaved{}; },
                          [](const PossiblyDamagedFile&) -> SaveStatus { return SaveErrored{}; },
                      },
                      saveStateOf(state));
}

namespace {
/// What a failed save changes: the saved segments stay only where the file at the path is known to hold exactly
/// them, the recording as it was.
std::optional<Edit> recordingAfter(audio::KnownAtThePath known) {
    // Only a failure that left the recording untouched keeps the saved segments; the other
    // outcomes replace them with the reason the file no longer holds them.
    switch (known) {
        case audio::KnownAtThePath::TheRecordingAsItWas:
            return std::nullopt;
        case audio::KnownAtThePath::Nothing:
            return edits::forgetSavedSegments(NoRecordingAtThePath{});
        case audio::KnownAtThePath::APossiblyDamagedFile:
            return edits::forgetSavedSegments(PossiblyDamagedFile{});
    }
    // Reached only if the value lies outside the three named cases.
    throw InvariantFailure("unknown KnownAtThePath");
}
}  // namespace

std::optional<Edit> recordingOf(const audio::SaveOutcome& outcome) {
    return std::visit(Overloaded{
                          [](const audio::Segments& written) -> std::optional<Edit> {
                              return edits::recordSavedSegments(written);
                          },
                          [](const audio::SaveFailure& failure) {
                              return recordingAfter(audio::knownAtThePathOf(failure));
                          },
                      },
                      outcome);
}

// Computes the positions afresh on every call, bypassing any PositionsMemo.
Status statusOf(const AppState& snapshot, bool playing, SaveStatus saveStatus,
                std::optional<audio::SaveFailure> saveError, Representation representation) {
    return statusOf(snapshot, positionsOf(snapshot.model.references, snapshot.model.segments), playing,
                    std::move(saveStatus), std::move(saveError), std::move(representation));
}

Status statusOf(const AppState& snapshot, const Positions& positions, bool playing, SaveStatus saveStatus,
                std::optional<audio::SaveFailure> saveError, Representation representation) {
    const Model& model = snapshot.model;
    const References& references = model.references;
    const audio::AudioFile& file = audioFileOf(model);
    Status status;
    status.currentSegments = model.segments;
    status.redoAvailable = !snapshot.redoStack.empty();
    status.undoAvailable = !snapshot.undoStack.empty();
    status.saveError = std::move(saveError);
    status.filePath = audio::pathOf(file);
    status.playbackActive = playing;
    status.playbackPosition = positions.playback;
    status.audioSampleType = audio::sampleTypeOf(file);
    status.saveStatus = std::move(saveStatus);
    // The visible segments are exactly the view's length of samples, taken from the view cursor
    // on.
    status.visibleSegments = audio::getExactSegments(audio::SpanRequest{references.mainView.length, audio::SpanMode::Exact},
                                                     references.mainView.cursor, model.segments);
    status.representation = std::move(representation);
    status.markingPosition = positions.marking;
    status.totalSamples = positions.total;
    status.audioSampleRate = static_cast<std::uint32_t>(audio::sampleRateOf(file));
    status.viewStart = positions.viewStart;
    status.viewSpan = references.mainView.length;
    return status;
}

}  // namespace tavren::screens::editing::model
