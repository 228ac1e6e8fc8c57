#pragma once
// The editing state as audio data and as the playback source, and the cursor and view operations on
// the whole editing state. None of these records an undoable edit: the history, the save state, the
// workspace, the segments and the loaded file are carried over unchanged.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "Audio/AudioData.hpp"
#include "Audio/Cursor.hpp"
#include "Audio/Segments.hpp"
#include "Screens/Editing/Model/AppState.hpp"

namespace tavren::screens::editing::model {

/// The state with its model replaced and every other field kept.
[[nodiscard]] AppState withModel(const AppState& state, Model model);

// AudioData (what the playback device is opened with)

/// The loaded file's sample rate, widened.
[[nodiscard]] std::int64_t sampleRateOf(const AppState& state);
[[nodiscard]] audio::AudioSampleType sampleTypeOf(const AppState& state);
/// Renders one segment of the loaded samples in the buffer's content type for the consumer.
void fillWith(SampleCount offset, const AppState& state, const audio::Segment& segment, audio::ContentType content,
              audio::SampleRunConsumer consumer);
/// Writes what fillWith renders into `destination` (exactly the segment's length), allocating nothing.
void renderInto(const AppState& state, const audio::Segment& segment, audio::ContentType content,
                std::span<std::byte> destination);

// PlaybackSource (called on the audio thread while the state is held)

/// True exactly when there is no playback cursor.
[[nodiscard]] bool playbackSuspended(const AppState& state);
/// The segments of the next buffer (the playback view's length, not `count`): silence when there is no
/// playback cursor, else the run from the playback cursor padded with silence at the end of the audio.
[[nodiscard]] audio::Segments getSegmentsToPlay(SampleCount count, const AppState& state);
/// Calls visit with each segment of getSegmentsToPlay in order, building no sequence: the audio
/// callback's form, which allocates nothing.
template <class Visit>
void forEachSegmentToPlay(SampleCount count, const AppState& state, Visit&& visit) {
    (void)count;
    const PlaybackView& view = state.model.references.playbackView;
    if (!view.cursor) {
        visit(audio::Segment{audio::InsertedGap{view.length}});
        return;
    }
    audio::forEachExactSegment(audio::SpanRequest{view.length, audio::SpanMode::Padded}, *view.cursor,
                               state.model.segments, visit);
}
/// The playback cursor moved on by the playback view's length (not `count`); none past the end.
[[nodiscard]] AppState recordSamplesPlayed(SampleCount count, const AppState& state);

// MarkingCursorManipulation
[[nodiscard]] SampleCount getMarkingCursorPosition(const AppState& state);
[[nodiscard]] AppState setMarkingCursorToClipInViewAt(SampleCount n, const AppState& state);
/// Marking cursor := the view start advanced by n; unchanged state when that runs past the end.
[[nodiscard]] AppState setMarkingCursorInViewTo(SampleCount n, const AppState& state);
/// Marking cursor := the last sample of the audio.
[[nodiscard]] AppState setMarkingCursorToEnding(const AppState& state);

// PlaybackManipulation
[[nodiscard]] std::optional<SampleCount> getPlaybackCursorPosition(const AppState& state);
/// Playback cursor := the marking cursor.
[[nodiscard]] AppState setPlaybackCursorToMarkingCursor(const AppState& state);
/// Playback cursor := the marking cursor, only when there is none (so playback resumes where it stopped).
[[nodiscard]] AppState maybeInitPlaybackCursor(const AppState& state);

// ViewManipulation
[[nodiscard]] AppState moveViewCursorBy(SampleCount n, const AppState& state);
/// The main view's first sample at the absolute sample `target`, measured from the view's start in this state
/// (so that other edits of the same frame do not shift it); the view stops at the first sample, or with its
/// start on the last sample. Nothing else changes.
[[nodiscard]] AppState moveViewStartTo(SampleCount target, const AppState& state);
[[nodiscard]] AppState pageBackwardView(const AppState& state);
[[nodiscard]] AppState pageForwardView(const AppState& state);
[[nodiscard]] AppState seekEndingView(const AppState& state);
/// View start := the first sample; the span is kept.
[[nodiscard]] AppState seekBeginningView(const AppState& state);
[[nodiscard]] AppState zoomView(float anchor, float factor, const AppState& state);

// Moving the marking cursor with the view (Cmd or Ctrl with Home or End)

/// The marking cursor and the main view's start on the first sample; the span is kept.
[[nodiscard]] AppState seekBeginningWithMarkingCursor(const AppState& state);
/// The marking cursor on the last sample and the view moved as seekEndingView moves it.
[[nodiscard]] AppState seekEndingWithMarkingCursor(const AppState& state);

}  // namespace tavren::screens::editing::model
