/*
 * Resizes one gap during a pointer drag in three phases over AppState. startGapExpansion picks the
 * gap and stores a Workspace holding the gap's cursor and a step that puts its original segment
 * back. continueGapExpansion then rewrites the model directly, with no history.
 * completeGapExpansion records one Patch from that stored step and the segment as it now is, while
 * abortGapExpansion applies the stored step. After start, each phase first checks that the stored
 * index still names a non-clip segment and otherwise only drops the workspace.
 */
#include "Screens/Editing/Model/GapExpansion.hpp"

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "Screens/Editing/Model/History.hpp"
#include "Screens/Editing/Model/ReferenceResizing.hpp"

namespace tavren::screens::editing::model {

namespace {

/// The restore or redo step: the segment put back at the gap's index.
ModelStep replacementStep(const audio::Cursor& gapCursor, const audio::Segment& segment) {
    // The lambda captures the cursor and one segment by value, so the step can be applied to any
    // later model and rebuilds only that index rather than holding a whole model.
    return ModelStep([gapCursor, segment](const Model& m) { return replaceGapSegment(gapCursor, segment, m); });
}

/// Whether the workspace's gap index still names a gap of the current segments. An undo, redo, split
/// or removal while the drag runs can move the segments under it.
bool gapStillThere(const Workspace& workspace, const audio::Segments& segments) {
    const SampleCount index = workspace.gapCursor.segmentIndex;
    if (index < 0 || index >= segments.size()) return false;
    // Any alternative other than a clip counts as a gap here.
    return !std::holds_alternative<audio::Clip>(segments[index]);
}

AppState withoutWorkspace(const AppState& state) {
    AppState next = state;
    next.workspace.reset();
    return next;
}

/// Ends an expansion whose gap is gone, keeping the model. The steps made so far stay in the segments,
/// so the saved flag, left alone during the drag, is brought up to date.
AppState droppedExpansion(const AppState& state) { return updateSaveState(withoutWorkspace(state)); }

}  // namespace

// Replaces the range that starts at segment i's first sample and spans one segment with the single
// new segment. The references are then carried over by comparing the old and new segment lists.
Model replaceGapSegment(const audio::Cursor& gapCursor, const audio::Segment& segment, const Model& model) {
    const SampleCount i = gapCursor.segmentIndex;
    const audio::Cursor only = audio::makeCursorSpanning(1, gapCursor, model.segments);
    audio::Segments after = audio::replaceSegments(firstSampleCursorOf(i, model.segments), only,
                                                   audio::singletonSegments(segment), model.segments);
    // Computed from both lists, so a cursor in segment i keeps its offset while it fits the new
    // length and otherwise moves on to segment i + 1.
    References references = resizeReferencesUpdater(i, model.segments, after, model.references);
    return Model{model.audioFile, std::move(references), std::move(after)};
}

AppState startGapExpansion(SampleCount n, const AppState& state) {
    if (n < 0) return state;
    // The running drag is recorded before the new one starts. The recursion runs once, since both
    // completion and a dropped expansion clear the workspace.
    if (state.workspace) return startGapExpansion(n, completeGapExpansion(state));
    const audio::Segments& segments = state.model.segments;
    const auto position = audio::advanceCursor(n, state.model.references.mainView.cursor, segments);
    audio::Cursor gap;
    // When n runs past the end, the last segment is taken as the gap.
    if (!position) {
        gap = audio::cursorAtLastSample(segments);
    } else if (std::holds_alternative<audio::Clip>(audio::segmentAt(position->segmentIndex, segments))) {
        // A clip under the sample means the gap just before it is used. A clip in segment 0 has no
        // such gap and is treated as a broken invariant.
        const auto previous = audio::moveToEndOfPreviousSegment(*position, segments);
        if (!previous) throw InvariantFailure("startGapExpansion: a clip is the first segment");
        gap = *previous;
    } else {
        gap = *position;
    }
    AppState next = state;
    // The restore step captures the segment before any continue step changes it. Both abort and
    // the recorded patch's undo step use it.
    next.workspace = Workspace{gap, replacementStep(gap, audio::segmentAt(gap.segmentIndex, segments))};
    return next;
}

AppState continueGapExpansion(SampleCount d, const AppState& state) {
    if (!state.workspace) return state;
    // The index is checked before the segment list is indexed below.
    if (!gapStillThere(*state.workspace, state.model.segments)) return droppedExpansion(state);
    const audio::Cursor& gap = state.workspace->gapCursor;
    // Each call changes the current length by d, so d is a change per motion. For example, a
    // 100-sample gap with motions of +30 then -50 becomes 130, then 80.
    const audio::Segment resized = audio::expandGap(d, state.model.segments[gap.segmentIndex]);
    AppState next = state;
    // Neither history nor the saved flag is touched here; the flag is brought up to date when the
    // drag ends.
    next.model = replaceGapSegment(gap, resized, state.model);
    return next;
}

AppState completeGapExpansion(const AppState& state) {
    if (!state.workspace) return state;
    if (!gapStillThere(*state.workspace, state.model.segments)) return droppedExpansion(state);
    const Workspace& workspace = *state.workspace;
    const audio::Segment current = state.model.segments[workspace.gapCursor.segmentIndex];
    Model model = replaceGapSegment(workspace.gapCursor, current, state.model);
    // The undo step is the restore step taken at start, and the redo step puts back the segment as
    // the drag left it. recordEdit also empties the redo stack.
    AppState next = recordEdit(state, std::move(model),
                               Patch{workspace.restoreModel, replacementStep(workspace.gapCursor, current)});
    // Clearing the workspace keeps a later undo or redo from completing this drag a second time.
    next.workspace.reset();
    return next;
}

AppState abortGapExpansion(const AppState& state) {
    if (!state.workspace) return state;
    if (!gapStillThere(*state.workspace, state.model.segments)) return droppedExpansion(state);
    AppState next = withoutWorkspace(state);
    // The restore step is applied to the current model, so only the gap's segment reverts and the
    // references are resized again.
    next.model = state.workspace->restoreModel(state.model);
    return updateSaveState(next);
}

}  // namespace tavren::screens::editing::model
