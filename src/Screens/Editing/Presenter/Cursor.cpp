/*
 * Follows one of the model's cursors over one waveform. reactWithModel keeps the position only
 * while it can be drawn and notes whether playback runs. reactWithViewModel keeps the columns of
 * its own waveform. productForView combines the two into a cursor drawing, or nothing while the
 * position is hidden.
 */
#include "Screens/Editing/Presenter/Cursor.hpp"

#include <ostream>
#include <variant>

namespace tavren::screens::editing::presenter {
void Cursor::reactWithModel(const Status& status) {
    playbackRunning_ = playbackActiveOf(status);
    // The marking position always exists; the playback position may be absent, and then the cursor
    // hides.
    const std::optional<std::int64_t> position =
        tracked_ == CursorKind::MarkingCursor ? std::optional<std::int64_t>(markingPositionOf(status))
                                              : playbackPositionOf(status);
    // Over the detail waveform a position outside the view has no column: it would be drawn at the left edge.
    const bool inView = host_ == WaveformKind::Full ||
                        (position && viewStartOf(status) <= *position && *position - viewStartOf(status) < viewSpanOf(status));
    visiblePosition_ = inView ? position : std::nullopt;
}

void Cursor::reactWithViewModel(const ViewModelRecord& record) {
    if (const auto* dynamic = std::get_if<ViewModelRecord::DynamicWaveform>(&record.value)) {
        // Records of the other waveform, or of other kinds, leave the kept columns as they were.
        if (host_ == WaveformKind::Dynamic) hostViewModel_ = dynamic->columns;
    } else if (const auto* full = std::get_if<ViewModelRecord::FullWaveform>(&record.value)) {
        if (host_ == WaveformKind::Full) hostViewModel_ = full->columns;
    }
}

std::optional<view::Cursor> Cursor::cursorViewOf() const {
    if (!visiblePosition_) return std::nullopt;
    using view::PlaybackCursorViewState;
    const view::CursorViewKind kind =
        tracked_ == CursorKind::MarkingCursor
            ? view::CursorViewKind{view::MarkingCursor{}}
            : view::CursorViewKind{view::PlaybackCursor{playbackRunning_ ? PlaybackCursorViewState::PlaybackCursorActive
                                                                          : PlaybackCursorViewState::PlaybackCursorIdle}};
    return view::Cursor{*visiblePosition_, kind, hostViewModel_};
}

std::optional<graphics::Rendering> Cursor::productForView() const {
    auto cursor = cursorViewOf();
    if (!cursor) return std::nullopt;
    // The cursor drawing is moved into the rendering.
    return graphics::Rendering(std::move(*cursor));
}

std::ostream& operator<<(std::ostream& out, CursorKind kind) {
    switch (kind) {
        case CursorKind::MarkingCursor: return out << "MarkingCursor";
        case CursorKind::PlaybackCursor: return out << "PlaybackCursor";
    }
    return out << "CursorKind(" << static_cast<int>(kind) << ')';
}
}  // namespace tavren::screens::editing::presenter
