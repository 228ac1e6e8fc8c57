#include "Screens/Editing/View/Waveform.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

#include "Audio/Cursor.hpp"
#include "Graphics/Draw.hpp"
#include "Overloaded.hpp"

namespace tavren::screens::editing::view {
namespace {
using graphics::Canvas;
using primitive::Color;
using primitive::Coordinates;
using primitive::Rectangle;
using waveform::PixelRange;
using waveform::WaveformColumns;

// A model from which pixels can be computed: it covers at least one sample across at least one column.
bool showsSamples(const WaveformColumns& model) {
    return std::visit(Overloaded{[](const waveform::Samples& s) { return s.span > 0 && s.width > 0; },
                                 [](const waveform::Extremes& e) { return e.span > 0 && !e.columnRanges.empty(); }},
                      model);
}

// The pixel columns of a run of samples from `start`; empty for a run without samples or a model that
// shows none (the mapping has no meaningful columns for either).
PixelRange runColumns(const graphics::Canvas& canvas, SampleCount length, SampleCount start,
                      const WaveformColumns& model) {
    if (length <= 0 || !showsSamples(model)) return {0, -1};
    return waveform::runToPixelOffsets(canvas.highDensity(), length, start, model);
}

// Fills the columns of `range` (offsets from the pane's left edge) over the pane's full height. The
// columns are first limited to the pane and one column either side of it, so an offset far outside
// never wraps into view when the canvas narrows coordinates to 32 bits; a range with no column there
// fills nothing.
void fillColumns(Canvas& canvas, const Rectangle& pane, PixelRange range) {
    const std::int64_t first = std::max<std::int64_t>(range.first, -1);
    const std::int64_t last = std::min(range.last, pane.dimensions.width);
    if (last < first) return;
    canvas.fillRect({{pane.coordinates.x + first, pane.coordinates.y}, {last - first + 1, pane.dimensions.height}});
}

// The run a mark covers: from the sample at `from` to the sample before the last one of the segment
// that holds the sample at `to` (or of the last segment when `to` lies past the end). Positions count
// from the first sample of the segments, which must not be empty.
struct Run {
    SampleCount start = 0;
    SampleCount length = 0;
};
Run markRun(const audio::Segments& segments, SampleCount from, SampleCount to) {
    const audio::Cursor first{0, audio::offsetOfFirstSampleIn(audio::segmentAt(0, segments))};
    const audio::Cursor at = audio::advanceCursor(to, first, segments).value_or(audio::cursorAtLastSample(segments));
    const audio::Cursor end = audio::moveToEndOfSegment(at, segments);
    return {from, audio::numSamplesBetween(first, end, segments) - from};
}

// Step 2: one gap background under all segments, then the mark of a previewed removal or truncation.
void renderGapAndMark(Canvas& canvas, const config::Style& style, const Waveform& waveform,
                      SampleCount startingIndex, const Rectangle& pane) {
    const auto& segments = waveform.segments;
    const PixelRange background = runColumns(canvas, audio::totalLengthOf(segments), startingIndex, waveform.viewModel);
    canvas.setDrawColor(neutralGapBackgroundColorOf(style));
    fillColumns(canvas, pane, background);

    // Without segments there is nothing to mark.
    if (segments.empty()) return;
    const std::optional<Run> mark = std::visit(
        Overloaded{[&](const RemovingBetween& r) -> std::optional<Run> { return markRun(segments, r.from, r.to); },
                   [&](const Truncating& t) -> std::optional<Run> { return markRun(segments, t.position, t.position); },
                   [](const NoInteractivity&) -> std::optional<Run> { return std::nullopt; },
                   [](const Hovering&) -> std::optional<Run> { return std::nullopt; },
                   [](const Activating&) -> std::optional<Run> { return std::nullopt; }},
        waveform.interactivity);
    // A mark whose run is empty or negative (a position on or past the last sample of its segment)
    // shows nothing.
    if (!mark || mark->length <= 0) return;
    canvas.setDrawColor(removingGapBackgroundColorOf(style));
    fillColumns(canvas, pane, runColumns(canvas, mark->length, startingIndex + mark->start, waveform.viewModel));
}

// The walk the two clip passes share: every clip with its state and the sample index of its first
// sample; `changeColour` runs before a clip whose state differs from the previous clip's (the state
// before the first clip is neutral). Gaps neither paint nor change the carried state.
template <class ChangeColour, class Paint>
void walkClips(const Waveform& waveform, SampleCount startingIndex, ChangeColour&& changeColour, Paint&& paint) {
    SampleCount position = waveform.start - startingIndex;
    ClipState carried = ClipState::ClipNeutral;
    for (const audio::Segment& segment : waveform.segments) {
        if (const auto* clip = std::get_if<audio::Clip>(&segment)) {
            const ClipState state = clipStateFor(waveform.interactivity, segment, position);
            if (state != carried) {
                changeColour(state);
                carried = state;
            }
            paint(*clip, startingIndex + position);
        }
        position += audio::lengthOf(segment);
    }
}

Color backgroundColorOf(const config::Style& style, ClipState state) {
    switch (state) {
        case ClipState::ClipActive: return activeClipBackgroundColorOf(style);
        case ClipState::ClipHover: return hoverClipBackgroundColorOf(style);
        case ClipState::ClipNeutral: return neutralClipBackgroundColorOf(style);
        case ClipState::ClipRemoving: return removingClipBackgroundColorOf(style);
    }
    throw InvariantFailure("clip state out of range");
}

Color foregroundColorOf(const config::Style& style, ClipState state) {
    switch (state) {
        case ClipState::ClipActive: return activeClipForegroundColorOf(style);
        case ClipState::ClipHover: return hoverClipForegroundColorOf(style);
        case ClipState::ClipNeutral: return neutralClipForegroundColorOf(style);
        case ClipState::ClipRemoving: return removingClipForegroundColorOf(style);
    }
    throw InvariantFailure("clip state out of range");
}

// Step 3: each clip's columns over the full height, in its state's background colour.
void renderClipBackgrounds(Canvas& canvas, const config::Style& style, const Waveform& waveform,
                           SampleCount startingIndex, const Rectangle& pane) {
    canvas.setDrawColor(neutralClipBackgroundColorOf(style));
    walkClips(
        waveform, startingIndex, [&](ClipState state) { canvas.setDrawColor(backgroundColorOf(style, state)); },
        [&](const audio::Clip& clip, SampleCount first) {
            fillColumns(canvas, pane, runColumns(canvas, clip.length, first, waveform.viewModel));
        });
}

std::int64_t levelToYWith(std::int64_t top, float halfHeight, float level) {
    // Single precision throughout, as the level itself; a level that is no number lies on the centre line.
    const float product = halfHeight * (1.0F - waveform::drawableLevel(level));
    return top + static_cast<std::int64_t>(std::nearbyintf(product));
}

// The representation a clip's trace reads. The lookups in it fail with a message of their own for a clip
// that has no entry, and for one whose samples its entry's levels do not cover.
const waveform::WaveformRepresentation& representationFor(const audio::Clip& clip, const Waveform& waveform) {
    if (waveform.clips != nullptr) return *waveform.clips;
    std::ostringstream message;
    message << "waveform trace of " << audio::Segment{clip} << ": the pane has no waveform representation";
    throw InvariantFailure(message.str());
}

// Step 4, zoomed out: one vertical line per renderer column between the lowest and highest level of
// the samples the column stands for (half a view-model column each on a high-density display).
void traceExtremes(Canvas& canvas, const waveform::Extremes& model, const Waveform& waveform,
                   const audio::Clip& clip, SampleCount first, const Rectangle& pane, float halfHeight,
                   std::optional<waveform::EntryFinder>& finder) {
    const bool highDensity = canvas.highDensity();
    const PixelRange pixels = runColumns(canvas, clip.length, first, waveform.viewModel);
    if (pixels.last < pixels.first) return;
    const int shift = highDensity ? 1 : 0;
    const auto columns = static_cast<std::int64_t>(model.columnRanges.size());
    if ((pixels.first >> shift) < 0 || (pixels.last >> shift) >= columns) {
        std::ostringstream message;
        message << "waveform trace of " << audio::Segment{clip} << ": renderer columns " << pixels.first << " to "
                << pixels.last << " lie outside the view model's " << columns << " columns";
        throw InvariantFailure(message.str());
    }
    const auto& representation = representationFor(clip, waveform);
    if (!finder) finder.emplace(representation);
    const auto extremes = waveform::getRepresentationExtremePair(first, clip, representation, *finder);
    const std::int64_t left = pane.coordinates.x;
    const std::int64_t top = pane.coordinates.y;
    for (std::int64_t c = pixels.first; c <= pixels.last; ++c) {
        const auto range = waveform::maybeSplitRange(model.columnRanges[static_cast<std::size_t>(c >> shift)],
                                                     highDensity, c);
        const auto [lowest, highest] = extremes(range);
        canvas.drawLine({{left + c, levelToYWith(top, halfHeight, lowest)},
                         {left + c, levelToYWith(top, halfHeight, highest)}});
    }
}

// Step 4, zoomed in: one polyline through every sample of the clip; a sample outside the span shown
// lies on the pane's left edge.
struct PolylineBuffers {
    std::vector<float> levels;
    std::vector<Coordinates> points;
};
void traceSamples(Canvas& canvas, const waveform::Samples& model, const Waveform& waveform, const audio::Clip& clip,
                  SampleCount first, const Rectangle& pane, float halfHeight, PolylineBuffers& buffers) {
    if (clip.length <= 0) return;
    const waveform::DisplayLevels levels = waveform::getRepresentationSamples(clip, representationFor(clip, waveform));
    const auto n = static_cast<std::size_t>(clip.length);
    buffers.levels.resize(n);
    buffers.points.resize(n);
    levels.copyTo(buffers.levels);
    const std::int64_t scale = canvas.highDensity() ? 2 : 1;
    const auto span = static_cast<double>(model.span);
    const auto width = static_cast<double>(model.width);
    for (std::size_t i = 0; i < n; ++i) {
        const SampleCount offset = first + static_cast<SampleCount>(i) - model.start;
        const std::int64_t x = (offset < 0 || offset >= model.span)
                                   ? 0
                                   : scale * static_cast<std::int64_t>(
                                                 std::nearbyint(static_cast<double>(offset) / span * width));
        buffers.points[i] = {pane.coordinates.x + x, levelToYWith(pane.coordinates.y, halfHeight, buffers.levels[i])};
    }
    canvas.drawLines(buffers.points);
}

void renderTraces(Canvas& canvas, const config::Style& style, const Waveform& waveform, SampleCount startingIndex,
                  const Rectangle& pane) {
    canvas.setDrawColor(neutralClipForegroundColorOf(style));
    const bool drawn = showsSamples(waveform.viewModel);
    const float halfHeight = static_cast<float>(pane.dimensions.height) / 2.0F;
    PolylineBuffers buffers;
    std::optional<waveform::EntryFinder> finder;  // the clips come in order: each entry is found from the last
    walkClips(
        waveform, startingIndex, [&](ClipState state) { canvas.setDrawColor(foregroundColorOf(style, state)); },
        [&](const audio::Clip& clip, SampleCount first) {
            if (!drawn) return;
            std::visit(Overloaded{[&](const waveform::Extremes& m) {
                                      traceExtremes(canvas, m, waveform, clip, first, pane, halfHeight, finder);
                                  },
                                  [&](const waveform::Samples& m) {
                                      traceSamples(canvas, m, waveform, clip, first, pane, halfHeight, buffers);
                                  }},
                       waveform.viewModel);
        });
}
}  // namespace

ClipState clipStateFor(const WaveformInteractivity& interactivity, const audio::Segment& segment,
                       SampleCount position) {
    const SampleCount length = audio::lengthOf(segment);
    const auto holds = [&](SampleCount n) { return position <= n && n - position < length; };
    return std::visit(Overloaded{[](const NoInteractivity&) { return ClipState::ClipNeutral; },
                                 [&](const Hovering& h) {
                                     return holds(h.position) ? ClipState::ClipHover : ClipState::ClipNeutral;
                                 },
                                 [&](const Activating& a) {
                                     return holds(a.position) ? ClipState::ClipActive : ClipState::ClipNeutral;
                                 },
                                 [&](const RemovingBetween& r) {
                                     const bool inside = holds(r.from) || (r.from < position && position <= r.to);
                                     return inside ? ClipState::ClipRemoving : ClipState::ClipNeutral;
                                 },
                                 [](const Truncating&) { return ClipState::ClipNeutral; }},
                      interactivity);
}

void render(const graphics::RenderContext& context, const Waveform& waveform, const primitive::Rectangle& bounds) {
    Canvas& canvas = context.canvas;
    const config::Style& style = context.style;
    const SampleCount startingIndex = waveform::getStartingIndex(waveform.viewModel);
    graphics::draw(canvas, deadSpaceColorOf(style), bounds);
    renderGapAndMark(canvas, style, waveform, startingIndex, bounds);
    renderClipBackgrounds(canvas, style, waveform, startingIndex, bounds);
    renderTraces(canvas, style, waveform, startingIndex, bounds);
}

std::int64_t levelToY(std::int64_t top, std::int64_t height, float level) {
    return levelToYWith(top, static_cast<float>(height) / 2.0F, level);
}

std::ostream& operator<<(std::ostream& out, const WaveformInteractivity& interactivity) {
    std::visit(Overloaded{[&](const NoInteractivity&) { out << "NoInteractivity"; },
                          [&](const Hovering& h) { out << "Hovering " << h.position; },
                          [&](const Activating& a) { out << "Activating " << a.position; },
                          [&](const RemovingBetween& r) { out << "RemovingBetween " << r.from << ' ' << r.to; },
                          [&](const Truncating& t) { out << "Truncating " << t.position; }},
               interactivity);
    return out;
}

std::ostream& operator<<(std::ostream& out, ClipState state) {
    switch (state) {
        case ClipState::ClipActive: return out << "ClipActive";
        case ClipState::ClipHover: return out << "ClipHover";
        case ClipState::ClipNeutral: return out << "ClipNeutral";
        case ClipState::ClipRemoving: return out << "ClipRemoving";
    }
    return out << "ClipState(" << static_cast<int>(state) << ')';
}
}  // namespace tavren::screens::editing::view
