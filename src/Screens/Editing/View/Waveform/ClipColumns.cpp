#include "Screens/Editing/View/Waveform/ClipColumns.hpp"

#include <algorithm>
#include <limits>
#include <sstream>

namespace tavren::screens::editing::view::waveform {
namespace {
LevelSpan drawnSpan(std::pair<float, float> extremes) {
    const float a = drawableLevel(extremes.first), b = drawableLevel(extremes.second);
    return {std::min(a, b), std::max(a, b)};
}

// A model over whose columns clips can be drawn: it covers at least one sample across at least one column.
bool showsColumns(const Extremes& model) { return model.span > 0 && !model.columnRanges.empty(); }

// The arrays a making of clip columns fills (those of the ClipColumns it is for), and those it works in: kept
// outside the making, as their addresses go to calls that are not inline, so that its own state can stay in
// registers.
struct Arrays {
    std::vector<ClipRun>& clips;
    std::vector<LevelSpan>& spans;
    std::vector<ColumnClips>& columns;
    std::vector<LevelSpan>& unions;
    std::vector<LevelSpan>& meeting;  // the spans of the clips meeting in the column being finished
    std::optional<EntryFinder>& ownFinder;  // for a caller without one
};

// One making of a pane's clip columns, clip after clip: what it works from, where it has got to.
class Making {
public:
    Making(const Extremes& model, SampleCount startingIndex, bool highDensity,
           const WaveformRepresentation* representation, EntryFinder* finder, Arrays arrays)
        : model_(model), startingIndex_(startingIndex), highDensity_(highDensity), representation_(representation),
          finder_(finder), arrays_(arrays), shows_(showsColumns(model)), walk_(model, true) {}

    // Adds the clip of segment `index`, at `position`, with its columns and their spans; gives its columns.
    PixelRange addClip(const audio::Segment& segment, SampleCount index, SampleCount position, SampleCount length) {
        const std::size_t firstSpan = arrays_.spans.size();
        const PixelRange pixels =
            length > 0 && shows_ ? physicalColumns(walk_.runColumns(length, startingIndex_ + position), highDensity_)
                                 : PixelRange{0, -1};
        if (pixels.first <= pixels.last) addSpans(segment, position, length, pixels);
        arrays_.clips.push_back({index, position, pixels, firstSpan});
        return pixels;
    }

    // While the clips come in order, each column is finished (which clips meet there, the union of their
    // spans) as soon as a clip begins right of it, from clips just made rather than in passes of their own
    // over a long recording's megabytes of clips. The clip added last, with its columns `pixels` (not empty),
    // joins them and finishes those left of it; false when it ends the order instead.
    bool joinColumns(PixelRange pixels) {
        if (pixels.first < previous_.first || pixels.last < previous_.last) return false;
        previous_ = pixels;
        // No clip after this one begins left of it.
        finishColumnsBefore(pixels.first);
        const auto k = static_cast<std::int64_t>(arrays_.clips.size()) - 1;
        for (std::int64_t c = pixels.first; c <= pixels.last; ++c) {
            ColumnClips& column = arrays_.columns[static_cast<std::size_t>(c)];
            if (column.firstClip > column.lastClip) column.firstClip = k;
            column.lastClip = k;
        }
        return true;
    }

    // Finishes the columns from the first unfinished one to `end` (excluded).
    void finishColumnsBefore(std::int64_t end) {
        for (; finished_ < end; ++finished_) {
            const std::int64_t c = finished_;
            ColumnClips& column = arrays_.columns[static_cast<std::size_t>(c)];
            arrays_.meeting.clear();
            for (std::int64_t k = column.firstClip; k <= column.lastClip; ++k) {
                const ClipRun& clip = arrays_.clips[static_cast<std::size_t>(k)];
                if (clip.columns.first <= c && c <= clip.columns.last) {
                    const std::size_t span = clip.firstSpan + static_cast<std::size_t>(c - clip.columns.first);
                    arrays_.meeting.push_back(arrays_.spans[span]);
                }
            }
            column.firstUnion = arrays_.unions.size();
            appendUnion(arrays_.meeting, arrays_.unions);
            column.unionCount = arrays_.unions.size() - column.firstUnion;
        }
    }

private:
    // Adds the spans of a clip in its columns, `pixels`; throws where they cannot be drawn.
    void addSpans(const audio::Segment& segment, SampleCount position, SampleCount length, PixelRange pixels) {
        const int shift = highDensity_ ? 1 : 0;
        const auto modelColumns = static_cast<std::int64_t>(model_.columnRanges.size());
        if ((pixels.first >> shift) < 0 || (pixels.last >> shift) >= modelColumns) {
            std::ostringstream message;
            message << "renderer columns " << pixels.first << " to " << pixels.last << " lie outside the view model's "
                    << modelColumns << " columns";
            cannotDraw(segment, message.str());
        }
        if (representation_ == nullptr) cannotDraw(segment, "the pane has no waveform representation");
        if (finder_ == nullptr) finder_ = &arrays_.ownFinder.emplace(*representation_);
        const auto& clip = std::get<audio::Clip>(segment);
        const EntryFinder::Entry& entry = finder_->entryFor(clip.start);
        const SampleCount first = startingIndex_ + position;
        const SampleCount base = first - (clip.start - entry.start);  // where the entry's clip begins
        for (std::int64_t c = pixels.first; c <= pixels.last; ++c) {
            const auto range =
                maybeSplitRange(model_.columnRanges[static_cast<std::size_t>(c >> shift)], highDensity_, c);
            arrays_.spans.push_back(drawnSpan(extremePairOf(entry, base, first, length, range)));
        }
    }

    [[noreturn]] static void cannotDraw(const audio::Segment& segment, const std::string& why) {
        std::ostringstream message;
        message << "waveform trace of " << segment << ": " << why;
        throw InvariantFailure(message.str());
    }

    const Extremes& model_;
    SampleCount startingIndex_;  // the model's first sample
    bool highDensity_;
    const WaveformRepresentation* representation_;
    EntryFinder* finder_;
    Arrays arrays_;
    bool shows_;       // no clip has columns where the model shows nothing
    ColumnWalk walk_;  // to each clip's columns
    // The columns of the last clip that has some; before the first, left of every column.
    PixelRange previous_{std::numeric_limits<Pixels>::min(), std::numeric_limits<Pixels>::min()};
    std::int64_t finished_ = 0;  // the columns left of it are finished
};
}  // namespace

void ClipColumns::make(const audio::Segments& segments, SampleCount start,
                       const WaveformRepresentation* representation, const WaveformColumns& columns,
                       bool highDensity, EntryFinder* finder) {
    const auto* model = std::get_if<Extremes>(&columns);
    if (model == nullptr) throw InvariantFailure("clip columns of a zoomed-in view model");
    // The arrays keep their storage from the last state: a long recording's are megabytes, whose fresh pages
    // would cost the frame after an edit more than filling them.
    segments_ = segments;
    clips_.clear();
    spans_.clear();
    totalLength_ = 0;
    ordered_ = true;
    columns_.assign(showsColumns(*model) ? model->columnRanges.size() << (highDensity ? 1 : 0) : 0, ColumnClips{});
    unions_.clear();
    // With room to spare, so that the edits after this one (a split adds two segments) find it.
    const auto clips = static_cast<std::size_t>(segments.size() / 2 + 1);
    if (clips_.capacity() < clips) clips_.reserve(clips + clips / 8);
    // The first sample asked of `columns` itself: a variant made from `model` would copy its columns.
    const SampleCount startingIndex = getStartingIndex(columns);
    std::vector<LevelSpan> meeting;
    std::optional<EntryFinder> ownFinder;
    Making making(*model, startingIndex, highDensity, representation, finder,
                  {clips_, spans_, columns_, unions_, meeting, ownFinder});
    SampleCount position = start - startingIndex;
    for (SampleCount index = 0; index < segments.size(); ++index) {
        const audio::Segment& segment = segments[index];
        const SampleCount length = audio::lengthOf(segment);
        if (std::holds_alternative<audio::Clip>(segment)) {
            const PixelRange pixels = making.addClip(segment, index, position, length);
            // Clips without columns take no part in the order.
            if (ordered_ && pixels.first <= pixels.last) ordered_ = making.joinColumns(pixels);
        }
        position += length;
        totalLength_ += length;
    }
    if (!ordered_) {
        columns_.clear();
        unions_.clear();
        return;
    }
    making.finishColumnsBefore(static_cast<std::int64_t>(columns_.size()));
}

std::span<const LevelSpan> ClipColumns::spansOf(const ClipRun& clip) const {
    if (clip.columns.first > clip.columns.last) return {};
    return std::span(spans_).subspan(clip.firstSpan, static_cast<std::size_t>(clip.columns.last - clip.columns.first + 1));
}

std::span<const LevelSpan> ClipColumns::unionIn(const ColumnClips& column) const {
    return std::span(unions_).subspan(column.firstUnion, column.unionCount);
}

std::size_t ClipColumns::firstClipAfter(SampleCount position) const {
    const auto after = std::upper_bound(clips_.begin(), clips_.end(), position,
                                        [](SampleCount p, const ClipRun& clip) { return p < clip.position; });
    return static_cast<std::size_t>(after - clips_.begin());
}

void appendUnion(std::span<const LevelSpan> spans, std::vector<LevelSpan>& out) {
    if (spans.empty()) return;
    const std::size_t first = out.size();
    // The clips meeting in a column mostly all cross one level (silence, between their troughs and peaks):
    // one span that grows by every span it meets is then the union, found without sorting. Spans it has not
    // met yet are looked at again while it still grows, a few times at most.
    LevelSpan joined = spans.front();
    out.insert(out.end(), spans.begin() + 1, spans.end());
    constexpr int rounds = 4;
    for (int round = 0; round < rounds && out.size() > first; ++round) {
        const std::size_t before = out.size();
        std::size_t kept = first;
        for (std::size_t i = first; i < before; ++i) {
            const LevelSpan span = out[i];
            if (span.lowest <= joined.highest && joined.lowest <= span.highest) {
                joined.lowest = std::min(joined.lowest, span.lowest);
                joined.highest = std::max(joined.highest, span.highest);
            } else {
                out[kept++] = span;
            }
        }
        out.resize(kept);
        if (kept == before) break;  // nothing it did not meet will meet it
    }
    out.push_back(joined);
    if (out.size() == first + 1) return;
    // Separate spans: sorted, overlapping or touching ones become one.
    const auto begin = out.begin() + static_cast<std::ptrdiff_t>(first);
    std::sort(begin, out.end(), [](const LevelSpan& a, const LevelSpan& b) { return a.lowest < b.lowest; });
    auto kept = begin;
    for (auto next = begin + 1; next != out.end(); ++next) {
        if (next->lowest <= kept->highest) {
            kept->highest = std::max(kept->highest, next->highest);
        } else {
            *++kept = *next;
        }
    }
    out.erase(kept + 1, out.end());
}

const ClipColumns& ClipColumnsCache::columnsFor(const audio::Segments& segments, SampleCount start,
                                                const std::shared_ptr<const WaveformRepresentation>& representation,
                                                const WaveformColumns& model, bool highDensity) {
    if (source_ && source_->segments == segments && source_->start == start &&
        source_->representation == representation && source_->highDensity == highDensity && source_->model == model) {
        return columns_;
    }
    if (representation != indexed_ || !finder_) {
        finder_ = representation ? std::make_unique<EntryFinder>(*representation) : nullptr;
        indexed_ = representation;
    }
    // Columns that failed to be made stand for no state, and are made again when next asked for.
    source_.reset();
    columns_.make(segments, start, representation.get(), model, highDensity, finder_.get());
    source_ = Source{segments, start, representation, model, highDensity};
    ++made_;
    return columns_;
}

}  // namespace tavren::screens::editing::view::waveform
