/*
 * Adapts the editing state to the audio-data and playback-source roles and applies cursor and view
 * operations to the whole state. Each function copies the given AppState and swaps in either a new
 * model through withModel or only new references through withReferences, so every other field
 * rides along in the copy. Most view and marking operations hand the model to the Model-level
 * overload of the same name and wrap its result. Playback reads and advances the playback view's
 * cursor, where an empty cursor means playback is suspended and the source yields silence.
 */
#include "Screens/Editing/Model/State.hpp"

#include "Audio/AudioFile.hpp"
#include "Audio/Cursor.hpp"
#include "Primitive/Saturating.hpp"

namespace tavren::screens::editing::model {

namespace {

// Only the references are replaced; the segments stay, so a cursor-only move never rebuilds the
// audio model.
AppState withReferences(const AppState& state, References references) {
    AppState next = state;
    next.model.references = std::move(references);
    return next;
}

}  // namespace

AppState withModel(const AppState& state, Model model) {
    AppState next = state;
    next.model = std::move(model);
    return next;
}

std::int64_t sampleRateOf(const AppState& state) { return audio::sampleRateOf(audioFileOf(modelOf(state))); }

audio::AudioSampleType sampleTypeOf(const AppState& state) { return audio::sampleTypeOf(audioFileOf(modelOf(state))); }

void fillWith(SampleCount offset, const AppState& state, const audio::Segment& segment, audio::ContentType content,
              audio::SampleRunConsumer consumer) {
    // The loaded file is passed viewed as its AudioData, the form audio::fillWith takes.
    audio::fillWith(offset, static_cast<const audio::AudioData&>(audioFileOf(modelOf(state))), segment, content, consumer);
}

void renderInto(const AppState& state, const audio::Segment& segment, audio::ContentType content,
                std::span<std::byte> destination) {
    audio::renderInto(audioFileOf(modelOf(state)), segment, content, destination);
}

bool playbackSuspended(const AppState& state) { return !state.model.references.playbackView.cursor; }

// The request length comes from the view, not the unnamed count: with a view length of 512, the
// buffer is 512 samples whether count is 256 or 1024. Padded mode fills the part past the end of
// the audio with silence, so the run always has the full view length.
audio::Segments getSegmentsToPlay(SampleCount, const AppState& state) {
    const PlaybackView& view = state.model.references.playbackView;
    if (!view.cursor) return audio::singletonSegments(audio::InsertedGap{view.length});
    return audio::getExactSegments(audio::SpanRequest{view.length, audio::SpanMode::Padded}, *view.cursor, state.model.segments);
}

AppState recordSamplesPlayed(SampleCount, const AppState& state) {
    const PlaybackView& view = state.model.references.playbackView;
    if (!view.cursor) return state;
    References references = state.model.references;
    // advanceCursor yields none once the move runs past the end, which leaves the cursor empty;
    // playbackSuspended then turns true and the next buffer is a single gap of silence.
    references.playbackView.cursor = audio::advanceCursor(view.length, *view.cursor, state.model.segments);
    return withReferences(state, std::move(references));
}

SampleCount getMarkingCursorPosition(const AppState& state) { return getMarkingCursorPosition(state.model); }

AppState setMarkingCursorToClipInViewAt(SampleCount n, const AppState& state) {
    return withModel(state, setMarkingCursorToClipInViewAt(n, state.model));
}

AppState setMarkingCursorInViewTo(SampleCount n, const AppState& state) {
    if (n < 0) return state;  // offsets come from the pointer's place in the view, never before it
    const auto target = audio::advanceCursor(n, state.model.references.mainView.cursor, state.model.segments);
    if (!target) return state;
    References references = state.model.references;
    references.markingCursor = *target;
    return withReferences(state, std::move(references));
}

AppState setMarkingCursorToEnding(const AppState& state) {
    References references = state.model.references;
    references.markingCursor = audio::cursorAtLastSample(state.model.segments);
    return withReferences(state, std::move(references));
}

std::optional<SampleCount> getPlaybackCursorPosition(const AppState& state) {
    return getPlaybackCursorPosition(state.model);
}

AppState setPlaybackCursorToMarkingCursor(const AppState& state) {
    References references = state.model.references;
    // The marking cursor's value is copied, so later moves of the marking cursor do not carry
    // playback along.
    references.playbackView.cursor = references.markingCursor;
    return withReferences(state, std::move(references));
}

AppState maybeInitPlaybackCursor(const AppState& state) {
    if (state.model.references.playbackView.cursor) return state;
    return setPlaybackCursorToMarkingCursor(state);
}

AppState moveViewCursorBy(SampleCount n, const AppState& state) { return withModel(state, moveViewCursorBy(n, state.model)); }

AppState moveViewStartTo(SampleCount target, const AppState& state) {
    // The move is made relative to the current start: with the view at sample 10000 and a target
    // of 4000, the view moves by -6000, and moveViewCursorBy stops it at the ends.
    const SampleCount viewStart = positionOf(state.model.references.mainView.cursor, state.model.segments);
    // A target from an extreme curve point must not overflow the difference; the move stops at the ends anyway.
    return moveViewCursorBy(primitive::saturatingAdd(target, -viewStart), state);
}

AppState pageBackwardView(const AppState& state) { return withModel(state, pageBackwardView(state.model)); }

AppState pageForwardView(const AppState& state) { return withModel(state, pageForwardView(state.model)); }

AppState seekEndingView(const AppState& state) { return withModel(state, seekEndingView(state.model)); }

AppState seekBeginningView(const AppState& state) {
    References references = state.model.references;
    // Only the view start changes; the view's length and the marking cursor are kept.
    references.mainView.cursor = firstSampleCursor(state.model.segments);
    return withReferences(state, std::move(references));
}

AppState zoomView(float anchor, float factor, const AppState& state) {
    return withModel(state, zoomView(anchor, factor, state.model));
}

AppState seekBeginningWithMarkingCursor(const AppState& state) {
    References references = state.model.references;
    // One cursor value is used for both, so the marking cursor and the view start land on the same
    // sample.
    const audio::Cursor first = firstSampleCursor(state.model.segments);
    references.markingCursor = first;
    references.mainView.cursor = first;
    return withReferences(state, std::move(references));
}

AppState seekEndingWithMarkingCursor(const AppState& state) {
    // The view is moved first; the last sample is then read from the incoming state's segments.
    AppState next = seekEndingView(state);
    next.model.references.markingCursor = audio::cursorAtLastSample(state.model.segments);
    return next;
}

}  // namespace tavren::screens::editing::model
