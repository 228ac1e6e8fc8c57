#include "Screens/Editing/View/Waveform.hpp"

#include <algorithm>
#include <array>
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
                      SampleCount startingIndex, SampleCount totalLength, const Rectangle& pane) {
    const auto& segments = waveform.segments;
    const PixelRange background = runColumns(canvas, totalLength, startingIndex, waveform.viewModel);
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
    const auto* model = std::get_if<waveform::Samples>(&waveform.viewModel);
    walkClips(
        waveform, startingIndex, [&](ClipState state) { canvas.setDrawColor(foregroundColorOf(style, state)); },
        [&](const audio::Clip& clip, SampleCount first) {
            if (drawn && model != nullptr) traceSamples(canvas, *model, waveform, clip, first, pane, halfHeight, buffers);
        });
}

// ---- Zoomed out: the clips from their columns, made once for the state they depend on. ----

// One vertical line of the trace in renderer column `c`.
void drawSpan(Canvas& canvas, const Rectangle& pane, float halfHeight, std::int64_t c, waveform::LevelSpan span) {
    const std::int64_t x = pane.coordinates.x + c;
    canvas.drawLine({{x, levelToYWith(pane.coordinates.y, halfHeight, span.lowest)},
                     {x, levelToYWith(pane.coordinates.y, halfHeight, span.highest)}});
}

// Steps 3 and 4 clip after clip, as the zoomed-in pane is drawn: each clip's columns in its state's
// background colour, then one vertical line per renderer column of each clip's trace.
void renderClipsOneByOne(Canvas& canvas, const config::Style& style, const Waveform& waveform,
                         const waveform::ClipColumns& columns, const Rectangle& pane, float halfHeight) {
    const auto walk = [&](auto&& colourOf, auto&& paint) {
        canvas.setDrawColor(colourOf(style, ClipState::ClipNeutral));
        ClipState carried = ClipState::ClipNeutral;
        for (const waveform::ClipRun& clip : columns.clips()) {
            const ClipState state = clipStateFor(waveform.interactivity, columns.segmentOf(clip), clip.position);
            if (state != carried) {
                canvas.setDrawColor(colourOf(style, state));
                carried = state;
            }
            paint(clip);
        }
    };
    walk(backgroundColorOf, [&](const waveform::ClipRun& clip) { fillColumns(canvas, pane, clip.columns); });
    walk(foregroundColorOf, [&](const waveform::ClipRun& clip) {
        const auto spans = columns.spansOf(clip);
        for (std::size_t i = 0; i < spans.size(); ++i) {
            drawSpan(canvas, pane, halfHeight, clip.columns.first + static_cast<std::int64_t>(i), spans[i]);
        }
    });
}

// The clips that pointer feedback shows in a state other than neutral: one run of consecutive clips, all
// in one state (see clipStateFor): the clip under a hovering or pressing pointer, or those a removal
// reaches, from the clip holding its first position to the last one starting at or before its second.
struct MarkedClips {
    std::size_t first = 0;
    std::size_t end = 0;  // one past the last
    ClipState state = ClipState::ClipNeutral;
};
MarkedClips markedClips(const WaveformInteractivity& interactivity, const waveform::ClipColumns& columns) {
    const auto& clips = columns.clips();
    // The clip holding `position` is the last one starting at or before it, if any holds it.
    const auto holder = [&](SampleCount position) -> std::optional<std::size_t> {
        const std::size_t after = columns.firstClipAfter(position);
        if (after == 0) return std::nullopt;
        const waveform::ClipRun& clip = clips[after - 1];
        if (position - clip.position >= audio::lengthOf(columns.segmentOf(clip))) return std::nullopt;
        return after - 1;
    };
    const auto one = [&](SampleCount position, ClipState state) {
        const auto k = holder(position);
        return k ? MarkedClips{*k, *k + 1, state} : MarkedClips{};
    };
    return std::visit(Overloaded{[&](const Hovering& h) { return one(h.position, ClipState::ClipHover); },
                                 [&](const Activating& a) { return one(a.position, ClipState::ClipActive); },
                                 [&](const RemovingBetween& r) {
                                     const std::size_t first = holder(r.from).value_or(columns.firstClipAfter(r.from));
                                     const std::size_t end = columns.firstClipAfter(r.to);
                                     return first < end ? MarkedClips{first, end, ClipState::ClipRemoving}
                                                        : MarkedClips{};
                                 },
                                 [](const NoInteractivity&) { return MarkedClips{}; },
                                 [](const Truncating&) { return MarkedClips{}; }},
                      interactivity);
}

// Steps 3 and 4 column by column, for opaque colours: what clip after clip leaves in each column. Its
// background is the colour of the last clip meeting there; its trace the union of the lines of each run
// of clips in one state meeting there, in clip order.
void renderClipsByColumn(Canvas& canvas, const config::Style& style, const waveform::ClipColumns& columns,
                         const MarkedClips& marked, const Rectangle& pane, float halfHeight) {
    const auto stateOf = [&](std::int64_t k) {
        const auto clip = static_cast<std::size_t>(k);
        return clip >= marked.first && clip < marked.end ? marked.state : ClipState::ClipNeutral;
    };
    const auto& perColumn = columns.columns();
    const auto count = static_cast<std::int64_t>(perColumn.size());

    canvas.setDrawColor(backgroundColorOf(style, ClipState::ClipNeutral));
    ClipState carried = ClipState::ClipNeutral;
    for (std::int64_t c = 0; c < count;) {
        const waveform::ColumnClips& column = perColumn[static_cast<std::size_t>(c)];
        if (column.firstClip > column.lastClip) {
            ++c;
            continue;
        }
        // A run of columns whose last clips share a state.
        const ClipState state = stateOf(column.lastClip);
        std::int64_t last = c;
        while (last + 1 < count) {
            const waveform::ColumnClips& next = perColumn[static_cast<std::size_t>(last + 1)];
            if (next.firstClip > next.lastClip || stateOf(next.lastClip) != state) break;
            ++last;
        }
        if (state != carried) {
            canvas.setDrawColor(backgroundColorOf(style, state));
            carried = state;
        }
        fillColumns(canvas, pane, {c, last});
        c = last + 1;
    }

    canvas.setDrawColor(foregroundColorOf(style, ClipState::ClipNeutral));
    carried = ClipState::ClipNeutral;
    const auto paint = [&](ClipState state, std::int64_t c, std::span<const waveform::LevelSpan> spans) {
        if (spans.empty()) return;
        if (state != carried) {
            canvas.setDrawColor(foregroundColorOf(style, state));
            carried = state;
        }
        for (const waveform::LevelSpan& span : spans) drawSpan(canvas, pane, halfHeight, c, span);
    };
    std::vector<waveform::LevelSpan> meeting, united;
    for (std::int64_t c = 0; c < count; ++c) {
        const waveform::ColumnClips& column = perColumn[static_cast<std::size_t>(c)];
        if (column.firstClip > column.lastClip) continue;
        const auto markedFirst = static_cast<std::int64_t>(marked.first);
        const auto markedEnd = static_cast<std::int64_t>(marked.end);
        if (column.lastClip < markedFirst || column.firstClip >= markedEnd) {
            paint(ClipState::ClipNeutral, c, columns.unionIn(column));
            continue;
        }
        if (column.firstClip >= markedFirst && column.lastClip < markedEnd) {
            paint(marked.state, c, columns.unionIn(column));
            continue;
        }
        // Where the marked clips begin or end: each run of clips in one state in turn.
        std::int64_t k = column.firstClip;
        while (k <= column.lastClip) {
            const ClipState state = stateOf(k);
            meeting.clear();
            for (; k <= column.lastClip && stateOf(k) == state; ++k) {
                const waveform::ClipRun& clip = columns.clips()[static_cast<std::size_t>(k)];
                if (clip.columns.first <= c && c <= clip.columns.last)
                    meeting.push_back(columns.spansOf(clip)[static_cast<std::size_t>(c - clip.columns.first)]);
            }
            united.clear();
            waveform::appendUnion(meeting, united);
            paint(state, c, united);
        }
    }
}

bool opaque(Color colour) { return colour.alpha == 255; }

// Steps 3 and 4, zoomed out.
void renderClipColumns(Canvas& canvas, const config::Style& style, const Waveform& waveform,
                       const waveform::ClipColumns& columns, const Rectangle& pane) {
    const float halfHeight = static_cast<float>(pane.dimensions.height) / 2.0F;
    const MarkedClips marked = markedClips(waveform.interactivity, columns);
    const bool opaqueColours = std::ranges::all_of(
        std::array{ClipState::ClipNeutral, marked.state}, [&](ClipState state) {
            return opaque(backgroundColorOf(style, state)) && opaque(foregroundColorOf(style, state));
        });
    // Column by column only where that saves work: with fewer clips than columns, clip after clip draws
    // no more, and every call it makes is as it always was.
    const bool byColumn = opaqueColours && columns.ordered() && !columns.columns().empty() &&
                          columns.clips().size() > columns.columns().size();
    if (byColumn) {
        renderClipsByColumn(canvas, style, columns, marked, pane, halfHeight);
    } else {
        renderClipsOneByOne(canvas, style, waveform, columns, pane, halfHeight);
    }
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
    const auto* zoomedOut = std::get_if<waveform::Extremes>(&waveform.viewModel);
    if (zoomedOut == nullptr || !showsSamples(waveform.viewModel)) {
        graphics::draw(canvas, deadSpaceColorOf(style), bounds);
        renderGapAndMark(canvas, style, waveform, startingIndex, audio::totalLengthOf(waveform.segments), bounds);
        renderClipBackgrounds(canvas, style, waveform, startingIndex, bounds);
        renderTraces(canvas, style, waveform, startingIndex, bounds);
        return;
    }
    // A pane drawn without a keeper keeps its columns for this frame only.
    waveform::ClipColumnsCache once;
    waveform::ClipColumnsCache& cache = waveform.keeper.cache ? *waveform.keeper.cache : once;
    const waveform::ClipColumns& columns =
        cache.columnsFor(waveform.segments, waveform.start, waveform.clips, waveform.viewModel, canvas.highDensity());
    graphics::draw(canvas, deadSpaceColorOf(style), bounds);
    renderGapAndMark(canvas, style, waveform, startingIndex, columns.totalLength(), bounds);
    renderClipColumns(canvas, style, waveform, columns, bounds);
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
