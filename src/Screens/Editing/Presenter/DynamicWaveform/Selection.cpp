/*
 * Chooses at most one request per message from how the interaction state changed and what the
 * pointer reading shows. A change out of AdjustmentDragging is checked first and always ends the
 * resize, even with no visible segments. A change into it starts a resize, and other changes are
 * matched against releases by releaseRequest. Only when none of these applies does a pointer
 * motion continue the resize or drag the view.
 */
#include "Screens/Editing/Presenter/DynamicWaveform/Selection.hpp"

#include <variant>

namespace tavren::screens::editing::presenter::dynamicwaveform {
namespace {
using C = InputClass;

template <class State>
bool is(const DynamicState& state) {
    return std::holds_alternative<State>(state);
}

// Every change out of a gap resize ends it, so that the model never keeps a resize open.
DynamicRequest endOfGapExpansion(const PointerReading& in) {
    // A left release completes the resize only with the pointer inside; the same release outside
    // aborts it.
    const bool released = in.inputClass == C::LeftButtonUp && in.pointerInside;
    const bool commandReleased = in.inputClass == C::CommandKey && !in.commandHeld;
    // Pressing Alt, or releasing Command so that none is held, also completes the resize; any
    // other change out of the resize aborts it.
    if (released || commandReleased || in.inputClass == C::AltDown) return CompleteGapExpansion{};
    return AbortGapExpansion{};
}

// The request for a change from `previous` to `current` that ends a press over a sample, if any.
std::optional<DynamicRequest> releaseRequest(const DynamicState& previous, const DynamicState& current,
                                             const PointerReading& in, const audio::Segments& segments) {
    // Every release request needs a sample, so a release off the waveform sends nothing.
    if (!in.sampleUnderPointer) return std::nullopt;
    const SampleCount s = *in.sampleUnderPointer;
    if (in.inputClass == C::RightButtonUp) {
        if (is<OperationPrimed>(previous)) return RemoveInvolving{s};
        if (const auto* dragging = std::get_if<OperationDragging>(&previous))
            return RemoveInvolvingSpan{dragging->pressedAt, s};
        // A precision press ends in a split or a truncation only when the state went back to
        // PrecisionIdle.
        if (is<PrecisionOperation>(previous) && is<PrecisionIdle>(current)) {
            const auto segment = view::waveform::segmentUnderSampleOffset(s, segments);
            if (!segment) return std::nullopt;
            if (std::holds_alternative<audio::Clip>(*segment)) return SplitClip{s};
            return TruncateGap{s};
        }
        return std::nullopt;
    }
    if (in.inputClass == C::LeftButtonUp) {
        if (is<NormalPrimed>(previous) && is<NormalIdle>(current)) {
            const auto segment = view::waveform::segmentUnderSampleOffset(s, segments);
            if (!segment) return std::nullopt;
            if (std::holds_alternative<audio::Clip>(*segment)) return PlayClipInViewAt{s};
            return SetMarkingCursorInViewTo{s};
        }
        // sampleUnderMouse may equal the span at the right edge; this bound keeps playback from
        // starting there.
        if (is<PrecisionPlayback>(previous) && is<PrecisionIdle>(current) && s < audio::totalLengthOf(segments))
            return PlayFromSampleInViewAt{s};
    }
    return std::nullopt;
}
}  // namespace

std::optional<DynamicRequest> selectRequest(const std::optional<DynamicState>& previous, const DynamicState& current,
                                            const PointerReading& input, const audio::Segments& segments,
                                            const view::waveform::WaveformColumns& viewModel) {
    // A message that left the state equal to what it was changed nothing.
    const bool changed = previous && *previous != current;
    // Checked before the empty-segments test, so a running resize is still ended when nothing is
    // on view.
    if (changed && is<AdjustmentDragging>(*previous)) return endOfGapExpansion(input);
    // Before the first status there is nothing on view to act on.
    if (segments.empty()) return std::nullopt;
    if (changed) {
        if (is<AdjustmentDragging>(current)) {
            if (input.sampleUnderPointer) return StartGapExpansion{*input.sampleUnderPointer};
        } else if (auto request = releaseRequest(*previous, current, input, segments)) {
            return request;
        }
    }
    if (input.inputClass != C::PointerMotion) return std::nullopt;
    // Without a column, or when expansionDelta gives none, nothing is sent, because the
    // NormalDragging case cannot match in this state.
    if (is<AdjustmentDragging>(current) && input.pointerColumn) {
        if (const auto d = expansionDelta(input.sampleUnderPointer, *input.pointerColumn, input.motionDx, viewModel))
            return ContinueGapExpansion{*d};
    }
    // The view moves by samplesToShift of the pixel motion, whether or not a sample lies under the
    // pointer.
    if (is<NormalDragging>(current)) return MoveViewCursorBy{view::waveform::samplesToShift(input.motionDx, viewModel)};
    return std::nullopt;
}
}  // namespace tavren::screens::editing::presenter::dynamicwaveform
