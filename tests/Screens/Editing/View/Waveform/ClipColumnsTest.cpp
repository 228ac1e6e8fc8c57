/*
 * Checks ClipColumns, which turns segments and a waveform representation into, for each clip, the
 * pixel columns it covers and one level span per column, and for each column the union of the
 * spans that meet there. A reference, askEveryClip, asks each clip on its own through
 * runToPixelOffsets and getRepresentationExtremePair, and many segment layouts must give the same
 * answer both ways. appendUnion is checked against sorting spans and joining neighbours.
 * ClipColumnsCache must make the columns again exactly when one of its inputs changes, and again
 * after a make that threw.
 */
#include "Screens/Editing/View/Waveform/ClipColumns.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "Screens/Editing/View/Waveform/MemoryAudio.hpp"

namespace tavren::screens::editing::view::waveform::clipColumnsTest {
namespace {
using audio::Clip;
using audio::InsertedGap;
using audio::ReferenceGap;
using audio::Segment;
using audio::Segments;

// 4000 samples of noise whose loudness changes every 50 samples, some stretches silent; loaded as clips and
// gaps of 5 to 44 samples alternating, from a gap.
struct Loaded {
    Segments segments;
    std::shared_ptr<const WaveformRepresentation> representation;
};
// Built once and shared by every test. A generator with a fixed seed gives the same samples, and
// then the same segment lengths, on each run.
const Loaded& loaded() {
    static const Loaded made = [] {
        std::mt19937 random(7);
        std::vector<float> samples(4000);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // Gain is set per 50-sample block b: silent when b % 5 == 0 or b % 7 == 0, otherwise b
            // % 7 sevenths. For example, samples 100 to 149 are block 2 with gain 2/7, and block 7
            // is silent.
            const float gain = (i / 50) % 5 == 0 ? 0.0F : static_cast<float>((i / 50) % 7) / 7.0F;
            // The noise moves in steps of 0.001 from -1 to 1 before the gain scales it.
            samples[i] = gain * (static_cast<float>(random() % 2001) / 1000.0F - 1.0F);
        }
        std::vector<Segment> segments;
        for (audio::SampleCount at = 0; at < 4000;) {
            // Lengths run from 5 to 44 and are cut short at the end, so the segments add up to
            // exactly 4000.
            const audio::SampleCount length = std::min<audio::SampleCount>(4000 - at, 5 + random() % 40);
            // Even indexes are gaps and odd ones clips, so the first segment is a gap and index 31
            // below is a clip.
            if (segments.size() % 2 == 1) {
                segments.emplace_back(Clip{at, length});
            } else {
                segments.emplace_back(ReferenceGap{at, length, length});
            }
            at += length;
        }
        // The representation is built from l.segments after they have been moved in, so it matches
        // the segments the tests read.
        Loaded l{Segments(std::move(segments)), nullptr};
        l.representation = std::make_shared<const WaveformRepresentation>(
            makeWaveformRepresentation(testing::memoryAudio(std::move(samples)), l.segments, -60.0F, {}, {}, 1));
        return l;
    }();
    return made;
}

// Segments of the loading by index, and inserted gaps of the lengths given as negative numbers.
Segments pick(std::initializer_list<std::int64_t> indexes) {
    std::vector<Segment> segments;
    for (const std::int64_t i : indexes) {
        // A negative entry becomes an inserted gap of that length: -700 gives InsertedGap{700}.
        if (i < 0) {
            segments.emplace_back(InsertedGap{-i});
        } else {
            segments.push_back(loaded().segments[i]);
        }
    }
    return Segments(std::move(segments));
}

// What every clip draws in every column, asked as drawing clip after clip did: its entry found by a search of
// the representation, its levels in each of its columns, and each column's union of the clips meeting there.
struct Expected {
    std::vector<PixelRange> columns;
    std::vector<std::vector<LevelSpan>> spans;
    // Holds one list per pixel column; at high density there are twice as many pixel columns as
    // model columns.
    std::vector<std::vector<LevelSpan>> unions;
};
Expected askEveryClip(const Segments& segments, SampleCount start, const WaveformColumns& model, bool highDensity) {
    const auto& ranges = std::get<Extremes>(model).columnRanges;
    // At high density each model column splits into two pixels. Pixel c reads model column c >> 1,
    // and maybeSplitRange picks its half, so pixel 5 reads half of column 2.
    const int shift = highDensity ? 1 : 0;
    Expected expected;
    std::vector<std::vector<LevelSpan>> meeting(ranges.size() << shift);
    SampleCount offset = 0;  // from `start`, so that segments may end at the last position there is
    for (const Segment& segment : segments) {
        const SampleCount first = start + offset;
        if (std::holds_alternative<Clip>(segment)) {
            // This range is empty, with first above last, so the column loop never runs and an
            // empty clip keeps it with no spans.
            PixelRange pixels{0, -1};
            std::vector<LevelSpan> spans;
            if (audio::lengthOf(segment) > 0) {
                pixels = runToPixelOffsets(highDensity, audio::lengthOf(segment), first, model);
                const auto query = getRepresentationExtremePair(first, segment, *loaded().representation);
                for (std::int64_t c = pixels.first; c <= pixels.last; ++c) {
                    auto [low, high] = query(maybeSplitRange(ranges[static_cast<std::size_t>(c >> shift)], highDensity, c));
                    low = drawableLevel(low);
                    high = drawableLevel(high);
                    // The two drawable levels are put in order, so a span's lowest never exceeds
                    // its highest.
                    spans.push_back({std::min(low, high), std::max(low, high)});
                    meeting[static_cast<std::size_t>(c)].push_back(spans.back());
                }
            }
            // Every clip gets an entry, empty ones included, so entries line up one to one with
            // the clips ClipColumns reports.
            expected.columns.push_back(pixels);
            expected.spans.push_back(spans);
        }
        // Gaps advance the offset too, which places each clip after everything before it.
        offset += audio::lengthOf(segment);
    }
    for (const auto& spans : meeting) {
        // Spans that overlap or touch, joined.
        std::vector<LevelSpan> sorted = spans;
        // After sorting by lowest, each span either extends the last joined span, when it starts
        // at or below that span's highest, or starts a new one. Because the test is <=, touching
        // spans such as -0.5..0 and 0..0.3 join into -0.5..0.3.
        std::sort(sorted.begin(), sorted.end(), [](const LevelSpan& a, const LevelSpan& b) { return a.lowest < b.lowest; });
        std::vector<LevelSpan> joined;
        for (const LevelSpan& span : sorted) {
            if (!joined.empty() && span.lowest <= joined.back().highest) {
                joined.back().highest = std::max(joined.back().highest, span.highest);
            } else {
                joined.push_back(span);
            }
        }
        expected.unions.push_back(joined);
    }
    return expected;
}

TEST(ClipColumns, EachClipAndColumnHoldWhatAskingEveryClipFinds) {
    const Segments& all = loaded().segments;
    const std::int64_t last = all.size() - 1;
    // Clips 10 to 20 of the loading cut out, and clip 31 cut in two with its middle removed.
    const auto clip31 = std::get<Clip>(all[31]);
    std::vector<Segment> removed(all.begin(), all.begin() + 10);
    removed.insert(removed.end(), all.begin() + 21, all.begin() + 31);
    // Only the first 3 and last 2 samples of clip 31 remain, as two separate clips.
    removed.emplace_back(Clip{clip31.start, 3});
    removed.emplace_back(Clip{clip31.start + clip31.length - 2, 2});
    removed.insert(removed.end(), all.begin() + 32, all.end());
    const Segments afterRemoval(std::move(removed));
    struct Case {
        const char* name;
        Segments segments;
        std::int64_t width;
        SampleCount viewStart = 0;  // where the columns begin, from the segments' beginning
        SampleCount start = 0;      // where the segments begin
    };
    const Case cases[] = {
        {"as loaded: dozens of clips a column", all, 20},
        {"as loaded, a column for every few clips", all, 60},
        {"the first and the last segments alone, far apart", pick({0, 1, 2, -700, last - 2, last - 1, last}), 10},
        {"empty clips and gaps among them", Segments{all[1], Clip{0, 0}, InsertedGap{0}, all[3], InsertedGap{600}, Clip{5, 0}, all[5]}, 8},
        {"after a removal in the middle", afterRemoval, 20},
        {"clips out of file order, as a move leaves them", pick({41, 7, -100, 9, 3, -100, 99, 1}), 4},
        {"columns from inside the recording, clips on either side of them", all, 13, 1234},
        {"the recording ending at the last position there is", all, 20, 0,
         std::numeric_limits<SampleCount>::max() - (audio::totalLengthOf(all) - 1)},
        {"the same, columns from inside it", all, 13, 1234,
         std::numeric_limits<SampleCount>::max() - (audio::totalLengthOf(all) - 1)},
    };
    for (const auto& c : cases) {
        // The columns leave out viewStart samples at each end, so with 1234 some clips lie before
        // the columns and some after them.
        const SampleCount length = audio::totalLengthOf(c.segments) - 2 * c.viewStart;
        // This keeps at least 64 samples per column, or 32 per high-density half, in every case,
        // and askEveryClip reads the model as Extremes.
        ASSERT_GE(length, 2 * 32 * c.width) << c.name;
        // The columns begin viewStart past the segments' start. In the last two cases start is the
        // largest SampleCount minus the total length less one, which puts the final sample on the
        // largest position.
        const WaveformColumns model = makeWaveformViewModel(c.width, c.start + c.viewStart, length, 32);
        for (const bool highDensity : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (highDensity ? ", high density" : ""));
            const Expected expected = askEveryClip(c.segments, c.start, model, highDensity);
            EntryFinder finder(*loaded().representation);
            ClipColumns columns;
            columns.make(c.segments, c.start, loaded().representation.get(), model, highDensity, &finder);
            ASSERT_EQ(columns.clips().size(), expected.columns.size());
            for (std::size_t k = 0; k < expected.columns.size(); ++k) {
                const ClipRun& clip = columns.clips()[k];
                EXPECT_EQ(clip.columns, expected.columns[k]) << "clip " << k;
                const auto spans = columns.spansOf(clip);
                EXPECT_EQ(std::vector<LevelSpan>(spans.begin(), spans.end()), expected.spans[k]) << "clip " << k;
            }
            // The total includes gaps, so it equals the sum of every segment's length.
            EXPECT_EQ(columns.totalLength(), audio::totalLengthOf(c.segments));
            // Unions are compared only when the clips come in column order; unordered clips leave
            // columns() empty, as the next test shows.
            if (!columns.ordered()) continue;
            ASSERT_EQ(columns.columns().size(), expected.unions.size());
            for (std::size_t c2 = 0; c2 < expected.unions.size(); ++c2) {
                const auto unionIn = columns.unionIn(columns.columns()[c2]);
                EXPECT_EQ(std::vector<LevelSpan>(unionIn.begin(), unionIn.end()), expected.unions[c2]) << "column " << c2;
            }
        }
    }
}

TEST(ClipColumns, ClipsGoingBackAColumnAreNotOrdered) {
    const Segments& all = loaded().segments;
    const WaveformColumns model = makeWaveformViewModel(4, 0, 4000, 32);
    ClipColumns columns;
    columns.make(all, 0, loaded().representation.get(), model, false, nullptr);
    EXPECT_TRUE(columns.ordered());
    // A clip before the columns falls on the last column, left of which the next clip lies.
    const WaveformColumns shifted = makeWaveformViewModel(4, 1000, 1000, 32);
    columns.make(Segments{Clip{100, 20}, InsertedGap{1000}, Clip{200, 20}}, 0, loaded().representation.get(), shifted,
                 false, nullptr);
    EXPECT_EQ(columns.clips()[0].columns, (PixelRange{3, 3}));
    EXPECT_EQ(columns.clips()[1].columns, (PixelRange{0, 0}));
    EXPECT_FALSE(columns.ordered());
    EXPECT_TRUE(columns.columns().empty());
}

TEST(ClipColumns, UnionJoinsOverlappingAndTouchingSpansOnly) {
    struct Case {
        const char* name;
        std::vector<LevelSpan> spans;
        std::vector<LevelSpan> expected;
    };
    // Some cases list spans so that one meets another only after a third has joined it, as in the
    // chain given top down. The result must still equal what sorting and joining neighbours gives.
    const Case cases[] = {
        {"none", {}, {}},
        {"one", {{-0.5F, 0.5F}}, {{-0.5F, 0.5F}}},
        {"overlapping, in any order", {{0.0F, 0.6F}, {-0.5F, 0.1F}}, {{-0.5F, 0.6F}}},
        {"touching", {{-0.5F, 0.0F}, {0.0F, 0.3F}}, {{-0.5F, 0.3F}}},
        {"one inside another", {{-0.9F, 0.9F}, {-0.1F, 0.1F}}, {{-0.9F, 0.9F}}},
        {"apart: a hole between", {{0.2F, 0.4F}, {-0.4F, -0.2F}, {-0.3F, -0.25F}}, {{-0.4F, -0.2F}, {0.2F, 0.4F}}},
        {"single levels", {{0.1F, 0.1F}, {0.1F, 0.1F}, {0.2F, 0.2F}}, {{0.1F, 0.1F}, {0.2F, 0.2F}}},
        {"met only once the first has grown", {{0.5F, 0.6F}, {-0.1F, 0.1F}, {0.1F, 0.5F}}, {{-0.1F, 0.6F}}},
        {"a chain that grows by one link a pass, longer than the passes",
         {{0.0F, 0.1F}, {0.6F, 0.7F}, {0.5F, 0.6F}, {0.4F, 0.5F}, {0.3F, 0.4F}, {0.2F, 0.3F}, {0.1F, 0.2F}},
         {{0.0F, 0.7F}}},
        {"such a chain and spans apart from it",
         {{0.0F, 0.1F}, {0.9F, 1.0F}, {0.6F, 0.7F}, {0.5F, 0.6F}, {0.4F, 0.5F}, {0.3F, 0.4F}, {0.2F, 0.3F},
          {-0.5F, -0.4F}, {0.1F, 0.2F}, {-0.45F, -0.3F}},
         {{-0.5F, -0.3F}, {0.0F, 0.7F}, {0.9F, 1.0F}}},
        {"the first apart from all the others", {{0.8F, 0.9F}, {-0.2F, 0.1F}, {0.0F, 0.3F}}, {{-0.2F, 0.3F}, {0.8F, 0.9F}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LevelSpan> out{{9.0F, 9.0F}};  // appended to: what it held stays
        appendUnion(c.spans, out);
        std::vector<LevelSpan> expected{{9.0F, 9.0F}};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(out, expected);
    }
    // Many sets of spans on a coarse grid of levels, so that spans touch and nest often: what sorting the
    // spans and joining neighbours gives.
    std::mt19937 random(11);
    for (int set = 0; set < 2000; ++set) {
        // Each set has up to 13 spans, and each end is one of 21 levels from -1.0 to 1.0 in
        // tenths, so equal ends, touching spans and nesting are common.
        std::vector<LevelSpan> spans(random() % 14);
        for (LevelSpan& span : spans) {
            const float a = static_cast<float>(static_cast<int>(random() % 21) - 10) / 10.0F;
            const float b = static_cast<float>(static_cast<int>(random() % 21) - 10) / 10.0F;
            span = {std::min(a, b), std::max(a, b)};
        }
        std::vector<LevelSpan> sorted = spans;
        std::sort(sorted.begin(), sorted.end(), [](const LevelSpan& a, const LevelSpan& b) { return a.lowest < b.lowest; });
        std::vector<LevelSpan> expected;
        for (const LevelSpan& span : sorted) {
            if (!expected.empty() && span.lowest <= expected.back().highest) {
                expected.back().highest = std::max(expected.back().highest, span.highest);
            } else {
                expected.push_back(span);
            }
        }
        std::vector<LevelSpan> out;
        appendUnion(spans, out);
        ASSERT_EQ(out, expected) << "set " << set;
    }
}

// Each step changes one input to columnsFor, or none, and says whether the cache should make
// columns anew. made() must count exactly those makes, and what the cache hands back must match a
// fresh make() for the same inputs.
TEST(ClipColumnsCache, MakesTheColumnsAgainExactlyWhenTheStateTheyDependOnChanges) {
    const Segments& all = loaded().segments;
    const auto representation = loaded().representation;
    const auto other = std::make_shared<const WaveformRepresentation>(
        makeWaveformRepresentation(testing::memoryAudio(std::vector<float>(4000, 0.5F)), all, -60.0F, {}, {}, 1));
    const WaveformColumns model = makeWaveformViewModel(20, 0, 4000, 32);
    // Keeps segments 0 to 9 and from 20 on, so the edited list and its length differ from the
    // loading.
    const Segments edited = audio::concatSegments({audio::sliceSegments(0, 10, all), audio::sliceSegments(20, all.size() - 20, all)});
    const SampleCount editedLength = audio::totalLengthOf(edited);
    struct Step {
        const char* name;
        Segments segments;
        SampleCount start;
        std::shared_ptr<const WaveformRepresentation> representation;
        WaveformColumns model;
        bool highDensity;
        bool makes;
    };
    // The second step passes separate copies that are equal in value and must not cause a make, so
    // the cache compares inputs by value. Returning to the first state after the edit does cause a
    // make, so that first state is not kept.
    const Step steps[] = {
        {"the first state", all, 0, representation, model, false, true},
        {"the same state, every part a copy", Segments(std::vector<Segment>(all.begin(), all.end())), 0,
         representation, makeWaveformViewModel(20, 0, 4000, 32), false, false},
        {"an edit", edited, 0, representation, makeWaveformViewModel(20, 0, editedLength, 32), false, true},
        {"its undo", all, 0, representation, model, false, true},
        {"a zoom", all, 0, representation, makeWaveformViewModel(20, 0, 2000, 32), false, true},
        {"a resize", all, 0, representation, makeWaveformViewModel(25, 0, 2000, 32), false, true},
        {"the segments from another start", all, 7, representation, makeWaveformViewModel(25, 0, 2000, 32), false, true},
        {"another representation", all, 7, other, makeWaveformViewModel(25, 0, 2000, 32), false, true},
        {"high density", all, 7, other, makeWaveformViewModel(25, 0, 2000, 32), true, true},
        {"nothing changed since", all, 7, other, makeWaveformViewModel(25, 0, 2000, 32), true, false},
    };
    ClipColumnsCache cache;
    std::int64_t made = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const ClipColumns& kept =
            cache.columnsFor(step.segments, step.start, step.representation, step.model, step.highDensity);
        // The count grows only on the steps meant to make, so one make too many or too few shows
        // up at the step where it happens.
        made += step.makes ? 1 : 0;
        EXPECT_EQ(cache.made(), made);
        // What is handed out is what making them anew for the step gives.
        EntryFinder finder(*step.representation);
        ClipColumns fresh;
        fresh.make(step.segments, step.start, step.representation.get(), step.model, step.highDensity, &finder);
        ASSERT_EQ(kept.clips().size(), fresh.clips().size());
        for (std::size_t k = 0; k < fresh.clips().size(); ++k) {
            EXPECT_EQ(kept.clips()[k].columns, fresh.clips()[k].columns);
            EXPECT_EQ(kept.clips()[k].position, fresh.clips()[k].position);
            const auto a = kept.spansOf(kept.clips()[k]), b = fresh.spansOf(fresh.clips()[k]);
            EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end())) << "clip " << k;
        }
    }
}

// A representation with no entries cannot serve the clip, so columnsFor throws InvariantFailure.
// The second call must throw again instead of handing back anything left from the first, and a
// later call with good inputs and the same model must still make the columns.
TEST(ClipColumnsCache, ColumnsThatFailedToBeMadeAreMadeAgain) {
    const WaveformColumns model = makeWaveformViewModel(4, 0, 400, 32);
    ClipColumnsCache cache;
    const Segments uncovered{Clip{5000, 400}};
    const auto none = std::make_shared<const WaveformRepresentation>();  // no entry at or before the clip
    EXPECT_THROW((void)cache.columnsFor(uncovered, 0, none, model, false), InvariantFailure);
    EXPECT_THROW((void)cache.columnsFor(uncovered, 0, none, model, false), InvariantFailure);
    const Segments& all = loaded().segments;
    const ClipColumns& columns = cache.columnsFor(all, 0, loaded().representation, model, false);
    EXPECT_EQ(columns.totalLength(), 4000);
}

}  // namespace
}  // namespace tavren::screens::editing::view::waveform::clipColumnsTest
