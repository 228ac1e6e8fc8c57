#pragma once
// The box over the full waveform that marks the span the detail waveform shows.
#include <cstdint>
#include <iosfwd>

#include "Audio/Segment.hpp"
#include "Graphics/Renderable.hpp"
#include "Screens/Editing/View/Waveform/ViewModel.hpp"

namespace tavren::screens::editing::view {
using audio::SampleCount;

/// Selects the box's colours: dragged, under the pointer, or neither.
enum class ViewWindowState : std::uint8_t { ViewWindowActive, ViewWindowHover, ViewWindowNeutral };

/// One frame of the box.
struct ViewWindow {
    ViewWindowState state = ViewWindowState::ViewWindowNeutral;
    /// The full waveform's view model.
    waveform::WaveformColumns viewModel;
    /// Samples in the box: the detail waveform's span.
    SampleCount boxLength = 0;
    /// Sample of the edited audio where the box begins.
    SampleCount boxStart = 0;
    friend bool operator==(const ViewWindow&, const ViewWindow&) = default;
};
[[nodiscard]] inline ViewWindowState viewWindowStateOf(const ViewWindow& v) { return v.state; }
[[nodiscard]] inline const waveform::WaveformColumns& viewWindowViewModelOf(const ViewWindow& v) { return v.viewModel; }
[[nodiscard]] inline SampleCount boxLengthOf(const ViewWindow& v) { return v.boxLength; }
[[nodiscard]] inline SampleCount boxStartOf(const ViewWindow& v) { return v.boxStart; }

/// Fills the box over the bounds' full height, from the column of its first sample up to (not
/// including) the column of its last, at least one pixel wide, then outlines it (twice, the second
/// one pixel inside, on a high-density display). A first sample without a column starts the box at
/// the left edge; a last sample without one runs it to one column past the right edge.
void render(const graphics::RenderContext& context, const ViewWindow& window, const primitive::Rectangle& bounds);

std::ostream& operator<<(std::ostream& out, ViewWindowState state);
}  // namespace tavren::screens::editing::view
