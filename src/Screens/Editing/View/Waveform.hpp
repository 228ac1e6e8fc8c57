#pragma once
// One waveform pane of the editing screen as a value drawn anew every frame: the dead space, one gap
// background with an optional removal or truncation mark, then every clip's background and trace in
// the colours of the state the pointer gives it.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <variant>

#include "Audio/Segment.hpp"
#include "Audio/Segments.hpp"
#include "Graphics/Renderable.hpp"
#include "Screens/Editing/View/Waveform/ClipColumns.hpp"
#include "Screens/Editing/View/Waveform/Representation.hpp"
#include "Screens/Editing/View/Waveform/ViewModel.hpp"

namespace tavren::screens::editing::view {
using audio::SampleCount;

/// No pointer feedback (always so on the full waveform).
struct NoInteractivity {
    friend bool operator==(const NoInteractivity&, const NoInteractivity&) = default;
};
/// The pointer rests over a position.
struct Hovering {
    SampleCount position = 0;
    friend bool operator==(const Hovering&, const Hovering&) = default;
};
/// The pointer presses on a position.
struct Activating {
    SampleCount position = 0;
    friend bool operator==(const Activating&, const Activating&) = default;
};
/// A removal of the positions from `from` to `to` is previewed; `from` is not after `to`.
struct RemovingBetween {
    SampleCount from = 0;
    SampleCount to = 0;
    friend bool operator==(const RemovingBetween&, const RemovingBetween&) = default;
};
/// A truncation of the segment at a position is previewed.
struct Truncating {
    SampleCount position = 0;
    friend bool operator==(const Truncating&, const Truncating&) = default;
};
/// What the pointer does over the pane. Positions count samples from the first sample of the pane's
/// segments.
using WaveformInteractivity = std::variant<NoInteractivity, Hovering, Activating, RemovingBetween, Truncating>;

/// How a clip is shown; selects its background and trace colours.
enum class ClipState : std::uint8_t { ClipActive, ClipHover, ClipNeutral, ClipRemoving };

/// Where a pane keeps its clip columns from one frame to the next: held by the presenter that makes the
/// pane, so that every frame of that pane finds the columns its previous frame made. No part of what the
/// pane shows: any two are equal. Without one, each frame makes its columns anew.
struct ClipColumnsKeeper {
    std::shared_ptr<waveform::ClipColumnsCache> cache;
    friend bool operator==(const ClipColumnsKeeper&, const ClipColumnsKeeper&) { return true; }
};

/// One pane's frame.
struct Waveform {
    WaveformInteractivity interactivity;
    /// The segments drawn, in order: all of them on the full waveform, the visible ones on the detail one.
    audio::Segments segments;
    /// Sample of the edited audio where those segments begin; equals the view model's first sample.
    SampleCount start = 0;
    /// Display levels of the clips, shared with the loaded file.
    std::shared_ptr<const waveform::WaveformRepresentation> clips;
    /// How samples map to the pane's columns.
    waveform::WaveformColumns viewModel;
    /// The columns kept for the pane (zoomed out).
    ClipColumnsKeeper keeper{};
    /// The same representation object, not equal levels: a frame compares in constant time.
    friend bool operator==(const Waveform&, const Waveform&) = default;
};
[[nodiscard]] inline const WaveformInteractivity& waveformInteractivityOf(const Waveform& w) { return w.interactivity; }
[[nodiscard]] inline const audio::Segments& waveformSegmentsOf(const Waveform& w) { return w.segments; }
[[nodiscard]] inline SampleCount waveformStartOf(const Waveform& w) { return w.start; }
[[nodiscard]] inline const std::shared_ptr<const waveform::WaveformRepresentation>& waveformClipsOf(const Waveform& w) {
    return w.clips;
}
[[nodiscard]] inline const waveform::WaveformColumns& waveformViewModelOf(const Waveform& w) { return w.viewModel; }

/// The state of a segment whose first sample lies at `position` (in the units of the interactivity's
/// positions). A segment of length 0 holds no position.
[[nodiscard]] ClipState clipStateFor(const WaveformInteractivity& interactivity, const audio::Segment& segment,
                                     SampleCount position);

/// Paints the pane in four passes: dead space, gap background and mark, clip backgrounds, clip traces.
/// The draw colour changes only where a clip's state differs from the previous clip's. Zoomed out with
/// more clips than renderer columns, in opaque colours, each column is painted once a pass in the colour
/// its clips leave it (its trace: once for each run of clips in one state that meet there), which paints
/// the same pixels as painting clip after clip. Throws InvariantFailure for a clip the representation has
/// no levels for.
void render(const graphics::RenderContext& context, const Waveform& waveform, const primitive::Rectangle& bounds);

/// The y of a display level (-1 .. 1) in a pane `height` pixels high from `top`: 1 on the top row, -1
/// on the row below the last, computed in single precision, halves to the even neighbour.
[[nodiscard]] std::int64_t levelToY(std::int64_t top, std::int64_t height, float level);

std::ostream& operator<<(std::ostream& out, const WaveformInteractivity& interactivity);
std::ostream& operator<<(std::ostream& out, ClipState state);
}  // namespace tavren::screens::editing::view
