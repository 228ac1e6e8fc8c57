#pragma once
// A cursor line over a waveform: the marking cursor, the playback cursor and the precision cursor,
// each in the colour of its kind and state.
#include <cstdint>
#include <iosfwd>
#include <variant>

#include "Audio/Segment.hpp"
#include "Graphics/Renderable.hpp"
#include "Screens/Editing/View/Waveform/ViewModel.hpp"

namespace tavren::screens::editing::view {
using audio::SampleCount;

/// Whether playback is running while the playback cursor is shown.
enum class PlaybackCursorViewState : std::uint8_t { PlaybackCursorIdle, PlaybackCursorActive };
/// What the pointer does with the precision cursor.
enum class PrecisionCursorViewState : std::uint8_t {
    PrecisionCursorActivating,
    PrecisionCursorIdle,
    PrecisionCursorModifying,
};

/// The editing position.
struct MarkingCursor {
    friend bool operator==(const MarkingCursor&, const MarkingCursor&) = default;
};
/// The position being played.
struct PlaybackCursor {
    PlaybackCursorViewState state = PlaybackCursorViewState::PlaybackCursorIdle;
    friend bool operator==(const PlaybackCursor&, const PlaybackCursor&) = default;
};
/// The position under the pointer in precision mode.
struct PrecisionCursor {
    PrecisionCursorViewState state = PrecisionCursorViewState::PrecisionCursorIdle;
    friend bool operator==(const PrecisionCursor&, const PrecisionCursor&) = default;
};
/// Which cursor, and its state; selects the colour.
using CursorViewKind = std::variant<MarkingCursor, PlaybackCursor, PrecisionCursor>;

/// One cursor's frame.
struct Cursor {
    /// Sample of the edited audio the line marks.
    SampleCount position = 0;
    CursorViewKind kind;
    /// The view model of the waveform the line is drawn over.
    waveform::WaveformColumns viewModel;
    friend bool operator==(const Cursor&, const Cursor&) = default;
};
[[nodiscard]] inline SampleCount cursorPositionOf(const Cursor& c) { return c.position; }
[[nodiscard]] inline const CursorViewKind& cursorKindOf(const Cursor& c) { return c.kind; }
[[nodiscard]] inline const waveform::WaveformColumns& cursorViewModelOf(const Cursor& c) { return c.viewModel; }

/// The style colour of a cursor kind and state.
[[nodiscard]] primitive::Color cursorColorOf(const config::Style& style, const CursorViewKind& kind);

/// Draws one line at the position's column, from the bounds' top to the row below them (two lines, at
/// that column and the next, on a high-density display); at the left edge when the view model does
/// not place the position.
void render(const graphics::RenderContext& context, const Cursor& cursor, const primitive::Rectangle& bounds);

std::ostream& operator<<(std::ostream& out, const CursorViewKind& kind);
}  // namespace tavren::screens::editing::view
