#pragma once
// Every operation of the editing model that an edit runs, each paired here once with its name: the presenter's
// requests, buttons and key commands, and the model's own record of an ended save, make their edits from these, so
// an edit's name is always that of the function it runs (edits::removeInvolving(30) prints "removeInvolving 30").
#include "Screens/Editing/Model/ClipSplit.hpp"
#include "Screens/Editing/Model/Edit.hpp"
#include "Screens/Editing/Model/GapExpansion.hpp"
#include "Screens/Editing/Model/GapTruncation.hpp"
#include "Screens/Editing/Model/History.hpp"
#include "Screens/Editing/Model/Removal.hpp"
#include "Screens/Editing/Model/State.hpp"

namespace tavren::screens::editing::model::edits {
// Edits: each is one step of the history.
inline constexpr NamedOperation<SampleCount> removeInvolving{"removeInvolving", model::removeInvolving};
inline constexpr NamedOperation<SampleCount, SampleCount> removeInvolvingSpan{"removeInvolvingSpan",
                                                                             model::removeInvolvingSpan};
inline constexpr NamedOperation<SampleCount> splitClip{"splitClip", model::splitClip};
inline constexpr NamedOperation<SampleCount> truncateGap{"truncateGap", model::truncateGap};
inline constexpr NamedOperation<SampleCount> startGapExpansion{"startGapExpansion", model::startGapExpansion};
inline constexpr NamedOperation<SampleCount> continueGapExpansion{"continueGapExpansion", model::continueGapExpansion};
inline constexpr NamedOperation<> completeGapExpansion{"completeGapExpansion", model::completeGapExpansion};
inline constexpr NamedOperation<> abortGapExpansion{"abortGapExpansion", model::abortGapExpansion};
inline constexpr NamedOperation<> undo{"undo", model::undo};
inline constexpr NamedOperation<> redo{"redo", model::redo};

// Cursors.
inline constexpr NamedOperation<SampleCount> setMarkingCursorToClipInViewAt{"setMarkingCursorToClipInViewAt",
                                                                           model::setMarkingCursorToClipInViewAt};
inline constexpr NamedOperation<SampleCount> setMarkingCursorInViewTo{"setMarkingCursorInViewTo",
                                                                     model::setMarkingCursorInViewTo};
inline constexpr NamedOperation<> setPlaybackCursorToMarkingCursor{"setPlaybackCursorToMarkingCursor",
                                                                   model::setPlaybackCursorToMarkingCursor};
inline constexpr NamedOperation<> maybeInitPlaybackCursor{"maybeInitPlaybackCursor", model::maybeInitPlaybackCursor};

// The view.
inline constexpr NamedOperation<SampleCount> moveViewCursorBy{"moveViewCursorBy", model::moveViewCursorBy};
inline constexpr NamedOperation<SampleCount> moveViewStartTo{"moveViewStartTo", model::moveViewStartTo};
inline constexpr NamedOperation<float, float> zoomView{"zoomView", model::zoomView};
inline constexpr NamedOperation<> pageBackwardView{"pageBackwardView", model::pageBackwardView};
inline constexpr NamedOperation<> pageForwardView{"pageForwardView", model::pageForwardView};
inline constexpr NamedOperation<> seekBeginningView{"seekBeginningView", model::seekBeginningView};
inline constexpr NamedOperation<> seekEndingView{"seekEndingView", model::seekEndingView};
inline constexpr NamedOperation<> seekBeginningWithMarkingCursor{"seekBeginningWithMarkingCursor",
                                                                 model::seekBeginningWithMarkingCursor};
inline constexpr NamedOperation<> seekEndingWithMarkingCursor{"seekEndingWithMarkingCursor",
                                                              model::seekEndingWithMarkingCursor};

// What the model records once a save has ended.
inline constexpr NamedOperation<audio::Segments> recordSavedSegments{"recordSavedSegments",
                                                                     model::recordSavedSegments};
inline constexpr NamedOperation<NoSavedSegments> forgetSavedSegments{"forgetSavedSegments",
                                                                     model::forgetSavedSegments};
}  // namespace tavren::screens::editing::model::edits
