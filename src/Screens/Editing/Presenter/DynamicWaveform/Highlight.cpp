/*
 * Maps the interaction state and the pointer's sample to what the detail waveform highlights.
 * Hover and activation mark the pointer's sample directly. The operation states go through
 * removalPreview, and when it gives no span the waveform shows no highlight. A precision right
 * press checks the segment under the pointer.
 */
#include "Screens/Editing/Presenter/DynamicWaveform/Highlight.hpp"

#include <variant>

#include "Overloaded.hpp"
#include "Screens/Editing/Presenter/DynamicWaveform/Lookups.hpp"
#include "Screens/Editing/View/Waveform/ViewModel.hpp"

namespace tavren::screens::editing::presenter::dynamicwaveform {
namespace {
using view::WaveformInteractivity;

WaveformInteractivity preview(const audio::Segments& segments, SampleCount anchor, SampleCount pointer) {
    const auto span = removalPreview(segments, anchor, pointer);
    // No span from removalPreview leaves nothing highlighted rather than an empty range.
    if (!span) return view::NoInteractivity{};
    return view::RemovingBetween{span->from, span->to};
}
}  // namespace

WaveformInteractivity interactivityOf(const DynamicState& current, const std::optional<SampleCount>& pointer,
                                      const audio::Segments& segments, SampleCount markingOffset) {
    // Checked first so that no branch below has to handle a missing sample or an empty segment
    // list; e.g. a pointer past the last column shows nothing even in NormalIdle.
    if (!pointer || segments.empty()) return view::NoInteractivity{};
    const SampleCount s = *pointer;
    return std::visit(
        Overloaded{
            [&](const NormalIdle&) -> WaveformInteractivity { return view::Hovering{s}; },
            [&](const NormalPrimed&) -> WaveformInteractivity { return view::Activating{s}; },
            [&](const OperationPrimed& pressed) -> WaveformInteractivity {
                // Pressed over a gap, a click removes from the marking cursor: preview that until the drag begins.
                const audio::Cursor at = cursorAtOffset(pressed.pressedAt, segments);
                // The pressed sample picks the anchor: over a clip the preview runs from it,
                // otherwise from the marking cursor. E.g. a press at 500 in a gap, with a marking
                // offset of 120 and the pointer at 640, previews from 120 to 640, as
                // removalPreview shapes it.
                const bool overClip = std::holds_alternative<audio::Clip>(audio::segmentAt(at.segmentIndex, segments));
                return preview(segments, overClip ? pressed.pressedAt : markingOffset, s);
            },
            [&](const OperationDragging& pressed) { return preview(segments, pressed.pressedAt, s); },
            [&](const PrecisionOperation&) -> WaveformInteractivity {
                const auto segment = view::waveform::segmentUnderSampleOffset(s, segments);
                // Only a gap under the pointer can be truncated; over a clip, or past every
                // segment, nothing is shown.
                if (!segment || std::holds_alternative<audio::Clip>(*segment)) return view::NoInteractivity{};
                return view::Truncating{s};
            },
            [](const AdjustmentIdle&) -> WaveformInteractivity { return view::NoInteractivity{}; },
            [](const AdjustmentDragging&) -> WaveformInteractivity { return view::NoInteractivity{}; },
            [](const NormalDragging&) -> WaveformInteractivity { return view::NoInteractivity{}; },
            [](const PrecisionIdle&) -> WaveformInteractivity { return view::NoInteractivity{}; },
            [](const PrecisionPlayback&) -> WaveformInteractivity { return view::NoInteractivity{}; },
        },
        current);
}
}  // namespace tavren::screens::editing::presenter::dynamicwaveform
