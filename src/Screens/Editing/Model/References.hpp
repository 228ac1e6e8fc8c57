#pragma once
// The three cursors the edits keep valid: the marking cursor, the playback view and the main view.
#include <cstdint>
#include <iosfwd>
#include <optional>

#include "Audio/Cursor.hpp"

namespace tavren::screens::editing::model {

using audio::SampleCount;

/// A cursor with a length: the main view (first sample shown, span) or the playback view (playback
/// cursor if any, samples per device buffer).
template <class CursorValue>
struct View {
    CursorValue cursor{};
    SampleCount length = 0;
    friend bool operator==(const View&, const View&) = default;
};

/// The playback view: no cursor when nothing plays.
using PlaybackView = View<std::optional<audio::Cursor>>;
/// The main (detail) view: its cursor is the first sample shown, its length the span.
using MainView = View<audio::Cursor>;

template <class CursorValue>
[[nodiscard]] const CursorValue& viewCursorOf(const View<CursorValue>& view) {
    return view.cursor;
}
template <class CursorValue>
[[nodiscard]] SampleCount viewLengthOf(const View<CursorValue>& view) {
    return view.length;
}

/// The cursors of the editing state; every one names a segment of the model's segments.
struct References {
    audio::Cursor markingCursor{};
    PlaybackView playbackView{};
    MainView mainView{};
    friend bool operator==(const References&, const References&) = default;
};

[[nodiscard]] inline const audio::Cursor& markingCursorOf(const References& references) {
    return references.markingCursor;
}
[[nodiscard]] inline const PlaybackView& playbackViewOf(const References& references) {
    return references.playbackView;
}
[[nodiscard]] inline const MainView& mainViewOf(const References& references) { return references.mainView; }

/// Readable forms for test failures.
std::ostream& operator<<(std::ostream& out, const PlaybackView& view);
std::ostream& operator<<(std::ostream& out, const MainView& view);
std::ostream& operator<<(std::ostream& out, const References& references);

}  // namespace tavren::screens::editing::model
