#pragma once
// Removing runs of whole segments: between two positions, under a click, or across a dragged span; and
// how the references follow a removal and its undo. Every removal first completes (records) a gap
// expansion in progress.
#include <optional>

#include "Audio/Cursor.hpp"
#include "Audio/Segments.hpp"
#include "Screens/Editing/Model/AppState.hpp"

namespace tavren::screens::editing::model {

/// The references carried over the removal of old segments i .. (index of `end`) from `before`, giving
/// `after`: before the run unchanged, after it on the same sample of audio, inside it on the first
/// sample after the run (the view start moves back so the audio after the run keeps its distance).
/// Throws InvariantFailure for i = 0 (no segment before the run).
[[nodiscard]] References removalReferencesUpdater(SampleCount i, const audio::Cursor& end,
                                                  const audio::Segments& before, const audio::Segments& after,
                                                  const References& references);

/// The references carried over the insertion of `inserted` right after segment i of `before`, giving
/// `after`: before the insertion point unchanged, at or after it on the same sample of audio.
[[nodiscard]] References insertionReferencesUpdater(SampleCount i, const audio::Segments& inserted,
                                                    const audio::Segments& before, const audio::Segments& after,
                                                    const References& references);

/// Removes the whole segments between the two positions (either order; none stands for the last
/// sample), widened to start at a clip and end with a gap, as one undoable edit. Unchanged state when
/// both lie in the same gap.
[[nodiscard]] AppState removeBetweenCursors(const std::optional<audio::Cursor>& first,
                                            const std::optional<audio::Cursor>& second, const AppState& state);
/// A click n samples after the view start: on a clip, that clip and the gap after it go; on a gap or
/// past the end, everything from the marking cursor to there. Unchanged state for a negative n.
[[nodiscard]] AppState removeInvolving(SampleCount n, const AppState& state);
/// A drag from a to b samples after the view start removes everything from the segment under one end
/// to the segment under the other. Unchanged state when either is negative.
[[nodiscard]] AppState removeInvolvingSpan(SampleCount a, SampleCount b, const AppState& state);

}  // namespace tavren::screens::editing::model
