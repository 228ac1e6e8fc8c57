/*
 * Maps pointer positions on the detail waveform to sample offsets and cursors in the visible
 * segments. readPointer gathers the latest message into one PointerReading: its input class, Alt
 * and Command state, whether the pointer lies inside the bounds, the sample under it, its column
 * and its horizontal motion. The sample comes from sampleUnderMouse. cursorAtOffset clamps an
 * offset onto the segments' first or last sample. removalPreview uses it to turn an anchor and the
 * pointer's sample into the span a removal would cover.
 */
#include "Screens/Editing/Presenter/DynamicWaveform/Lookups.hpp"

#include <ostream>
#include <variant>

#include "Screens/Editing/Model/Model.hpp"

namespace tavren::screens::editing::presenter::dynamicwaveform {
namespace {
using audio::Cursor;
using audio::Segments;

// Any alternative other than Clip counts as a gap here.
bool isClip(const audio::Segment& segment) { return std::holds_alternative<audio::Clip>(segment); }
}  // namespace

Cursor cursorAtOffset(SampleCount n, const Segments& segments) {
    const Cursor first = model::firstSampleCursor(segments);
    // A negative offset clamps to the first sample and never reaches advanceCursor.
    if (n < 0) return first;
    const auto cursor = audio::advanceCursor(n, first, segments);
    // When advancing runs past the end there is no cursor, so the last sample is used; an offset
    // beyond the total length still yields a cursor.
    return cursor ? *cursor : audio::cursorAtLastSample(segments);
}

std::optional<SampleCount> sampleUnderMouse(const primitive::Rectangle& bounds,
                                            const view::waveform::WaveformColumns& viewModel,
                                            const std::optional<primitive::Coordinates>& position) {
    if (!primitive::contains(bounds, position)) return std::nullopt;
    // The x passed is relative to the rectangle's left edge, and the view model's starting index
    // is subtracted so the result counts from the first shown sample.
    const auto sample = view::waveform::pixelOffsetToSample(position->x - bounds.coordinates.x, viewModel);
    if (!sample) return std::nullopt;
    return *sample - view::waveform::getStartingIndex(viewModel);
}

PointerReading readPointer(const shared::presenter::InputContext& input, const primitive::Rectangle& bounds,
                           const view::waveform::WaveformColumns& viewModel) {
    const shared::ViewToPresenter& message = shared::presenter::lastInputOf(input);
    const shared::presenter::MetaKeyStates& keys = shared::presenter::metaKeyStatesOf(input);
    const std::optional<primitive::Coordinates>& position =
        shared::presenter::mousePositionOf(shared::presenter::mouseStateOf(input));
    const auto motion = shared::presenter::motionOf(message);
    return PointerReading{
        shared::presenter::inputClassOf(message),
        shared::presenter::altHeldOf(keys),
        shared::presenter::commandHeld(keys),
        primitive::contains(bounds, position),
        sampleUnderMouse(bounds, viewModel, position),
        position ? std::optional<std::int64_t>(position->x - bounds.coordinates.x) : std::nullopt,
        motion ? motion->movedBy.dx : 0,
    };
}

std::optional<RemovalSpan> removalPreview(const Segments& segments, SampleCount anchor,
                                          const std::optional<SampleCount>& pointer) {
    if (!pointer || segments.empty()) return std::nullopt;
    const Cursor a = cursorAtOffset(anchor, segments);
    const Cursor b = cursorAtOffset(*pointer, segments);
    // Nothing to remove inside one gap.
    if (a.segmentIndex == b.segmentIndex && !isClip(segments[a.segmentIndex])) return std::nullopt;
    // Orders the ends so that p is the earlier cursor and q the later, whichever one the anchor
    // is.
    const bool anchorFirst = audio::cursorBefore(a, b);
    const Cursor& p = anchorFirst ? a : b;
    const Cursor& q = anchorFirst ? b : a;

    Cursor start = p;
    // A start inside a gap moves to the beginning of the following segment, or to the last sample
    // when no segment follows.
    if (!isClip(segments[p.segmentIndex])) {
        const auto next = audio::moveToBeginningOfNextSegment(p, segments);
        start = next ? *next : audio::cursorAtLastSample(segments);
    }
    Cursor end = q;
    if (isClip(segments[q.segmentIndex])) {
        // An empty next segment (the gap a split leaves) would also take the segment after it: stay in the clip.
        const auto next = audio::moveToBeginningOfNextSegment(q, segments);
        if (next && audio::lengthOf(segments[next->segmentIndex]) > 0) end = *next;
    }
    // Both cursors become sample positions through the model's positionOf, so the span uses the
    // model's own offsets.
    return RemovalSpan{model::positionOf(start, segments), model::positionOf(end, segments)};
}

std::ostream& operator<<(std::ostream& out, const RemovalSpan& span) {
    return out << "RemovalSpan{" << span.from << ", " << span.to << '}';
}
}  // namespace tavren::screens::editing::presenter::dynamicwaveform
