#include "Screens/Editing/View/Waveform/ClipColumns.hpp"

#include <algorithm>
#include <sstream>

namespace tavren::screens::editing::view::waveform {
namespace {
LevelSpan drawnSpan(std::pair<float, float> extremes) {
    const float a = drawableLevel(extremes.first), b = drawableLevel(extremes.second);
    return {std::min(a, b), std::max(a, b)};
}
// The renderer columns of runs of samples as runToPixelOffsets gives them, for runs that mostly follow one
// another: the column holding a sample is found by moving on from the one found last, so a pass over a
// pane's clips costs its clips and its columns rather than two 128-bit divisions a clip. Only for columns
// that follow one another without a gap and hold the model's span, as makeWaveformViewModel makes them (where
// moving on and runToPixelOffsets' proportional guess find the same column).
class RunColumns {
public:
    RunColumns(const Extremes& model, bool highDensity) : ranges_(model.columnRanges), highDensity_(highDensity) {}

    [[nodiscard]] static bool applies(const Extremes& model) {
        const auto& ranges = model.columnRanges;
        if (ranges.empty() || columnsSampleCount(ranges) != model.span) return false;
        for (std::size_t i = 1; i < ranges.size(); ++i) {
            if (ranges[i].first != ranges[i - 1].last + 1 || ranges[i].last < ranges[i].first) return false;
        }
        return ranges.front().last >= ranges.front().first;
    }

    [[nodiscard]] PixelRange operator()(SampleCount length, SampleCount start) {
        const auto n = static_cast<std::int64_t>(ranges_.size());
        const auto f = columnOf(start);
        const auto l = columnOf(start + length - 1);
        const PixelRange logical = f && l ? PixelRange{*f, *l}
                                   : f    ? PixelRange{*f, n - 1}
                                   : l    ? PixelRange{0, *l}
                                          : PixelRange{n - 1, n - 1};
        return highDensity_ ? PixelRange{2 * logical.first, 2 * logical.last + 1} : logical;
    }

private:
    std::optional<std::int64_t> columnOf(SampleCount sample) {
        if (sample < ranges_.front().first || sample > ranges_.back().last) return std::nullopt;
        while (sample > ranges_[at_].last) ++at_;
        while (sample < ranges_[at_].first) --at_;
        return static_cast<std::int64_t>(at_);
    }

    const std::vector<ColumnRange>& ranges_;
    bool highDensity_;
    std::size_t at_ = 0;
};
}  // namespace

void ClipColumns::make(const audio::Segments& segments, SampleCount start,
                       const WaveformRepresentation* representation, const WaveformColumns& columns,
                       bool highDensity, EntryFinder* finder) {
    const auto* zoomedOut = std::get_if<Extremes>(&columns);
    if (zoomedOut == nullptr) throw InvariantFailure("clip columns of a zoomed-in view model");
    // The mapping is handed the view model itself: one made from `model` would copy its columns every clip.
    const Extremes& model = *zoomedOut;
    // The arrays keep their storage from the last state: a long recording's are megabytes, whose fresh pages
    // would cost the frame after an edit more than filling them.
    segments_ = segments;
    clips_.clear();
    spans_.clear();
    totalLength_ = 0;
    ordered_ = true;
    columns_.clear();
    unions_.clear();
    // With room to spare, so that the edits after this one (a split adds two segments) find it.
    const auto clips = static_cast<std::size_t>(segments.size() / 2 + 1);
    if (clips_.capacity() < clips) clips_.reserve(clips + clips / 8);
    const SampleCount startingIndex = model.columnRanges.empty() ? 0 : model.columnRanges.front().first;
    const bool shows = model.span > 0 && !model.columnRanges.empty();
    const int shift = highDensity ? 1 : 0;
    const auto modelColumns = static_cast<std::int64_t>(model.columnRanges.size());
    SampleCount position = start - startingIndex;
    std::optional<PixelRange> previous;  // the columns of the last clip that has some
    std::optional<RunColumns> following;
    std::optional<EntryFinder> ownFinder;  // for a caller without one
    if (shows && RunColumns::applies(model)) following.emplace(model, highDensity);

    // While the clips come in order, each column is finished (which clips meet there, the union of their
    // spans) as soon as a clip begins right of it, from clips just made rather than in passes of their own
    // over a long recording's megabytes of clips.
    const std::int64_t rendererColumns = shows ? modelColumns << shift : 0;
    columns_.assign(static_cast<std::size_t>(rendererColumns), ColumnClips{});
    std::int64_t finished = 0;  // the columns left of it are finished
    std::vector<LevelSpan> meeting;
    const auto finishColumnsBefore = [&](std::int64_t end) {
        for (; finished < end; ++finished) {
            const std::int64_t c = finished;
            ColumnClips& column = columns_[static_cast<std::size_t>(c)];
            meeting.clear();
            for (std::int64_t k = column.firstClip; k <= column.lastClip; ++k) {
                const ClipRun& clip = clips_[static_cast<std::size_t>(k)];
                if (clip.columns.first <= c && c <= clip.columns.last) {
                    meeting.push_back(spans_[clip.firstSpan + static_cast<std::size_t>(c - clip.columns.first)]);
                }
            }
            column.firstUnion = unions_.size();
            appendUnion(meeting, unions_);
            column.unionCount = unions_.size() - column.firstUnion;
        }
    };

    for (SampleCount index = 0; index < segments.size(); ++index) {
        const audio::Segment& segment = segments[index];
        const SampleCount length = audio::lengthOf(segment);
        if (const auto* clip = std::get_if<audio::Clip>(&segment)) {
            ClipRun run{index, position, {0, -1}, spans_.size()};
            const SampleCount first = startingIndex + position;
            if (length > 0 && shows) {
                run.columns = following ? (*following)(length, first)
                                        : runToPixelOffsets(highDensity, length, first, columns);
            }
            const PixelRange pixels = run.columns;
            if (pixels.first <= pixels.last) {
                if ((pixels.first >> shift) < 0 || (pixels.last >> shift) >= modelColumns) {
                    std::ostringstream message;
                    message << "waveform trace of " << segment << ": renderer columns " << pixels.first << " to "
                            << pixels.last << " lie outside the view model's " << modelColumns << " columns";
                    throw InvariantFailure(message.str());
                }
                if (representation == nullptr) {
                    std::ostringstream message;
                    message << "waveform trace of " << segment << ": the pane has no waveform representation";
                    throw InvariantFailure(message.str());
                }
                if (finder == nullptr) finder = &ownFinder.emplace(*representation);
                const EntryFinder::Entry& entry = finder->entryFor(clip->start);
                const SampleCount base = first - (clip->start - entry.start);  // where the entry's clip begins
                for (std::int64_t c = pixels.first; c <= pixels.last; ++c) {
                    const auto range = maybeSplitRange(model.columnRanges[static_cast<std::size_t>(c >> shift)],
                                                       highDensity, c);
                    spans_.push_back(drawnSpan(extremePairOf(entry, base, first, length, range)));
                }
                // Clips without columns take no part in the order.
                if (previous && (pixels.first < previous->first || pixels.last < previous->last)) ordered_ = false;
                previous = pixels;
                if (ordered_) {
                    // No clip after this one begins left of it.
                    finishColumnsBefore(pixels.first);
                    const auto k = static_cast<std::int64_t>(clips_.size());
                    for (std::int64_t c = pixels.first; c <= pixels.last; ++c) {
                        ColumnClips& column = columns_[static_cast<std::size_t>(c)];
                        if (column.firstClip > column.lastClip) column.firstClip = k;
                        column.lastClip = k;
                    }
                }
            }
            clips_.push_back(run);
        }
        position += length;
        totalLength_ += length;
    }
    if (!ordered_) {
        columns_.clear();
        unions_.clear();
        return;
    }
    finishColumnsBefore(rendererColumns);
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
