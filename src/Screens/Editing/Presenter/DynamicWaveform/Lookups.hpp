#pragma once
// What lies under the pointer on the detail waveform: the reading of a message, the sample, and the span a
// removal with the right button would take away. Offsets count samples from the first sample shown.
#include <cstdint>
#include <iosfwd>
#include <optional>

#include "Audio/Cursor.hpp"
#include "Audio/Segments.hpp"
#include "Primitive/Geometry.hpp"
#include "Screens/Editing/Presenter/DynamicWaveform/Interaction.hpp"
#include "Screens/Editing/View/Waveform/ViewModel.hpp"
#include "Screens/Shared/Presenter/InputContext.hpp"

namespace tavren::screens::editing::presenter::dynamicwaveform {
/// The sample under the pointer: none without a position, outside the rectangle, or where the view model has
/// no column (a model narrower than the rectangle, or one that shows nothing). Never negative; with several
/// columns per sample it may equal the span.
[[nodiscard]] std::optional<SampleCount> sampleUnderMouse(const primitive::Rectangle& bounds,
                                                          const view::waveform::WaveformColumns& viewModel,
                                                          const std::optional<primitive::Coordinates>& position);

/// The reading of the input context's latest message over a waveform in the rectangle that shows these columns.
[[nodiscard]] PointerReading readPointer(const shared::presenter::InputContext& input,
                                         const primitive::Rectangle& bounds,
                                         const view::waveform::WaveformColumns& viewModel);

/// The cursor `n` samples after the first of the segments: the first sample for a negative n, the last one
/// when n runs past the end. The segments must not be empty.
[[nodiscard]] audio::Cursor cursorAtOffset(SampleCount n, const audio::Segments& segments);

/// The two ends of a previewed removal, from <= to.
struct RemovalSpan {
    SampleCount from = 0;
    SampleCount to = 0;
    friend bool operator==(const RemovalSpan&, const RemovalSpan&) = default;
};

/// What a removal between the anchor and the pointer's sample would take from the visible segments, by the
/// editing model's rule: a start inside a gap moves on to the next segment, an end inside a clip moves on to
/// the next segment unless that one is empty (or there is none). The anchor is clamped onto the first or the
/// last sample, the pointer onto the last. None without a pointer sample, when both ends lie in one gap, and
/// for empty segments.
[[nodiscard]] std::optional<RemovalSpan> removalPreview(const audio::Segments& segments, SampleCount anchor,
                                                        const std::optional<SampleCount>& pointer);

std::ostream& operator<<(std::ostream& out, const RemovalSpan& span);
}  // namespace tavren::screens::editing::presenter::dynamicwaveform
