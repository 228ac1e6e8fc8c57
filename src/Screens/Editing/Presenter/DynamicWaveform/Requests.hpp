#pragma once
// The twelve requests the detail waveform sends to the editing model, as values that name the model operation
// and hold its arguments, and the requests they become. Every offset counts samples from the main view's start
// and is resolved by the model when it applies the edit, against the view of that moment.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <variant>

#include "Screens/Editing/Messages.hpp"
#include "Screens/Editing/Presenter/DynamicWaveform/Interaction.hpp"
#include "Screens/Editing/View/Waveform/ViewModel.hpp"

namespace tavren::screens::editing::presenter::dynamicwaveform {
/// Start resizing the gap under the sample (the gap before it under a clip).
struct StartGapExpansion {
    SampleCount at = 0;
    friend bool operator==(const StartGapExpansion&, const StartGapExpansion&) = default;
};
/// Change the length of the gap being resized by `by` samples, never below 0.
struct ContinueGapExpansion {
    SampleCount by = 0;
    friend bool operator==(const ContinueGapExpansion&, const ContinueGapExpansion&) = default;
};
/// End the resize as one undoable edit.
struct CompleteGapExpansion {
    friend bool operator==(const CompleteGapExpansion&, const CompleteGapExpansion&) = default;
};
/// End the resize and put the gap back.
struct AbortGapExpansion {
    friend bool operator==(const AbortGapExpansion&, const AbortGapExpansion&) = default;
};
/// Move the view's start by `by` samples (toward the beginning when negative); the span stays.
struct MoveViewCursorBy {
    SampleCount by = 0;
    friend bool operator==(const MoveViewCursorBy&, const MoveViewCursorBy&) = default;
};
/// Marking and playback cursor to the first sample of the segment under the sample, then play.
struct PlayClipInViewAt {
    SampleCount at = 0;
    friend bool operator==(const PlayClipInViewAt&, const PlayClipInViewAt&) = default;
};
/// Marking cursor to the sample.
struct SetMarkingCursorInViewTo {
    SampleCount at = 0;
    friend bool operator==(const SetMarkingCursorInViewTo&, const SetMarkingCursorInViewTo&) = default;
};
/// Remove the clip under the sample with the segment after it, or, over a gap, everything from the marking
/// cursor to the sample.
struct RemoveInvolving {
    SampleCount at = 0;
    friend bool operator==(const RemoveInvolving&, const RemoveInvolving&) = default;
};
/// Remove the segments from the one under the pressed sample to the one under the released sample.
struct RemoveInvolvingSpan {
    SampleCount pressedAt = 0;
    SampleCount releasedAt = 0;
    friend bool operator==(const RemoveInvolvingSpan&, const RemoveInvolvingSpan&) = default;
};
/// Marking and playback cursor to the exact sample, then play.
struct PlayFromSampleInViewAt {
    SampleCount at = 0;
    friend bool operator==(const PlayFromSampleInViewAt&, const PlayFromSampleInViewAt&) = default;
};
/// Split the clip under the sample there.
struct SplitClip {
    SampleCount at = 0;
    friend bool operator==(const SplitClip&, const SplitClip&) = default;
};
/// Cut the gap under the sample so that it ends there.
struct TruncateGap {
    SampleCount at = 0;
    friend bool operator==(const TruncateGap&, const TruncateGap&) = default;
};

/// One request of the detail waveform.
using DynamicRequest =
    std::variant<StartGapExpansion, ContinueGapExpansion, CompleteGapExpansion, AbortGapExpansion, MoveViewCursorBy,
                 PlayClipInViewAt, SetMarkingCursorInViewTo, RemoveInvolving, RemoveInvolvingSpan,
                 PlayFromSampleInViewAt, SplitClip, TruncateGap>;

/// The model request: an edit of the editing state made from the model operation with these arguments, with
/// StartPlayback after it for the two that play.
[[nodiscard]] PresenterToModel modelRequestFor(const DynamicRequest& request);

/// How far the gap being resized changes for a pointer motion of `dx` pixels that ended at column `x` (from
/// the waveform's left edge) over sample `sample`: the samples between the sample under the column before the
/// motion, x - dx, and `sample`. None without a sample, when the previous column lies at or past the view
/// model's last column, before the first column of an `Extremes` model, or in a model without columns. Over
/// `Samples` a previous column left of the waveform maps to a sample before its start.
[[nodiscard]] std::optional<SampleCount> expansionDelta(const std::optional<SampleCount>& sample, std::int64_t x,
                                                        std::int64_t dx, const view::waveform::WaveformColumns& viewModel);

std::ostream& operator<<(std::ostream& out, const DynamicRequest& request);
}  // namespace tavren::screens::editing::presenter::dynamicwaveform
