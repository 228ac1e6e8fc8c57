#pragma once
// The loaded file, the current segments and the cursors, with the model's cursor and view operations.
// Every operation is a pure function from one Model to the next; none can fail: a move that would run
// off either end of the audio stops at that end.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>

#include "Audio/Cursor.hpp"
#include "Audio/Segments.hpp"
#include "Screens/Editing/Model/References.hpp"

namespace tavren::audio {
class AudioFile;
}  // namespace tavren::audio

namespace tavren::screens::editing::model {

/// The loaded file (shared, never changed), the cursors and the current edit list.
struct Model {
    std::shared_ptr<const audio::AudioFile> audioFile;
    References references{};
    audio::Segments segments{};
};

[[nodiscard]] inline const audio::AudioFile& audioFileOf(const Model& model) { return *model.audioFile; }
[[nodiscard]] inline const References& referencesOf(const Model& model) { return model.references; }
[[nodiscard]] inline const audio::Segments& segmentsOf(const Model& model) { return model.segments; }

/// Readable form for test failures (the audio file left out).
std::ostream& operator<<(std::ostream& out, const Model& model);

// Positions: the absolute sample index of a cursor in the edited audio.

/// The cursor at the first sample of segment 0 (no offset when segment 0 is empty).
[[nodiscard]] audio::Cursor firstSampleCursor(const audio::Segments& segments);
/// The lengths of all segments before the cursor's segment plus its offset (none counts as 0): a lookup in a
/// long list, whose starts are worked out once (audio::absolutePositionOf).
[[nodiscard]] SampleCount positionOf(const audio::Cursor& cursor, const audio::Segments& segments);

// MarkingCursorManipulation
[[nodiscard]] SampleCount getMarkingCursorPosition(const Model& model);
/// The marking cursor goes to the start of the segment n samples after the view start (or to the
/// start of its own segment when that lies past the end).
[[nodiscard]] Model setMarkingCursorToClipInViewAt(SampleCount n, const Model& model);

// PlaybackManipulation
[[nodiscard]] std::optional<SampleCount> getPlaybackCursorPosition(const Model& model);

// ViewManipulation
/// Moves the view start by n samples (either sign), stopping at the first or the last sample.
[[nodiscard]] Model moveViewCursorBy(SampleCount n, const Model& model);
/// Moves the view start back by one span, stopping at the first sample.
[[nodiscard]] Model pageBackwardView(const Model& model);
/// Moves the view start on by one span, never past the last full page.
[[nodiscard]] Model pageForwardView(const Model& model);
/// Puts the view's last sample on the audio's last sample (the first sample when the audio is shorter).
[[nodiscard]] Model seekEndingView(const Model& model);
/// Scales the span by `factor` about the fraction `anchor` of the view, in single precision; a factor of
/// exactly 1 leaves the view as it is.
[[nodiscard]] Model zoomView(float anchor, float factor, const Model& model);

/// What a zoom does to the main view: the new span and how far the view start moves.
struct ZoomChange {
    SampleCount span = 0;
    SampleCount shift = 0;
    friend bool operator==(const ZoomChange&, const ZoomChange&) = default;
};

/// The zoom's arithmetic in single precision, for a view starting at position `viewStart` with `span`
/// samples over audio of `total` samples; empty when the zoom changes nothing: a factor of exactly 1, or a
/// zoom that would leave 100 samples or fewer in view.
[[nodiscard]] std::optional<ZoomChange> planZoom(float anchor, float factor, SampleCount viewStart, SampleCount span,
                                                 SampleCount total);

/// A single-precision value rounded to the nearest integer, ties to even; NaN gives 0 and values beyond
/// the 64-bit range saturate.
[[nodiscard]] SampleCount rintToCount(float value);

}  // namespace tavren::screens::editing::model
