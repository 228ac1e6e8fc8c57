/*
 * Tests the waveform view model. makeWaveformViewModel gives a Samples model (start, span, width)
 * below 64 samples a column. At or above that it gives an Extremes model, which cuts the span into
 * column ranges on a grid repeating every span samples, rotated to begin at the column holding the
 * start. The other functions read either model: they map samples, runs and segments to pixel
 * columns, pixels back to samples, drags to sample shifts and scroll steps to sample counts, with
 * high DPI doubling the columns. ColumnWalk must match runToPixelOffsets run by run, and many
 * cases pin rounding and overflow at the ends of the 64-bit range.
 */
#include "Screens/Editing/View/Waveform/ViewModel.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <random>
#include <vector>

namespace tavren::screens::editing::view::waveform::viewModelTest {
namespace {

using Columns = std::vector<ColumnRange>;
// Shorthand for an expected empty result from the optional-returning lookups.
constexpr std::optional<std::int64_t> none = std::nullopt;

// Columns of `count` equal ranges of `length` samples from `first`.
Columns evenColumns(std::int64_t first, std::int64_t length, std::int64_t count) {
    Columns columns;
    // Each range is inclusive at both ends, so a column of 100 samples from 0 is {0, 99}.
    for (std::int64_t i = 0; i < count; ++i) columns.push_back({first + i * length, first + (i + 1) * length - 1});
    return columns;
}

// The model for width 7, span 1000 and start 500: the grid's columns from the one holding 500,
// {428, 570}, through the wrap into the next period, where {0, 141} comes back as {1000, 1141}.
// That column holds 142 samples; every other holds 143.
const Columns firstExample{{428, 570}, {571, 713}, {714, 856}, {857, 999}, {1000, 1141}, {1142, 1284}, {1285, 1427}};

TEST(ViewModel, MakesColumnsOnAGridRotatedToTheStart) {
    // The grid for width 7 and span 1000 counted from sample 0: one column of 142 and six of 143,
    // 1000 in all.
    const Columns pattern{{0, 141}, {142, 284}, {285, 427}, {428, 570}, {571, 713}, {714, 856}, {857, 999}};
    // Starting at 571 drops {428, 570} and adds {1428, 1570}, the same grid column one period
    // later.
    const Columns from571{{571, 713}, {714, 856}, {857, 999}, {1000, 1141}, {1142, 1284}, {1285, 1427}, {1428, 1570}};
    // With width 10 and span 1000 the grid has columns of 100, so start -5 falls in {-100, -1},
    // and the other nine columns run from 0 to 899.
    Columns fromMinus5 = evenColumns(0, 100, 9);
    fromMinus5.insert(fromMinus5.begin(), ColumnRange{-100, -1});
    struct Case {
        const char* name;
        std::int64_t width, start, span;
        WaveformColumns expected;
    };
    // A span of 127 over 2 columns (63.5 a column) stays a Samples model keeping the start as
    // given. A span of 128 over 2 (64 a column) becomes Extremes, whose first column is the grid
    // column holding the start: 63 lands in {0, 63}, while 64 and 65 land in {64, 127}. A width of
    // zero or below gives no columns but keeps the span, and a negative span gives Samples.
    const Case cases[] = {
        {"worked example", 7, 500, 1000, Extremes{firstExample, 1000}},
        {"start at a column's last", 7, 570, 1000, Extremes{firstExample, 1000}},
        {"start in the next column", 7, 571, 1000, Extremes{from571, 1000}},
        {"start 0 is the pattern", 7, 0, 1000, Extremes{pattern, 1000}},
        {"start 3 is the pattern", 7, 3, 1000, Extremes{pattern, 1000}},
        {"negative start", 10, -5, 1000, Extremes{fromMinus5, 1000}},
        {"start past one span", 10, 1500, 1000, Extremes{evenColumns(1500, 100, 10), 1000}},
        {"one column", 1, 12345, 100, Extremes{{{12300, 12399}}, 100}},
        {"just below the bound", 2, 7, 127, Samples{7, 127, 2}},
        {"at the bound", 2, 0, 128, Extremes{{{0, 63}, {64, 127}}, 128}},
        {"at the bound, start 63", 2, 63, 128, Extremes{{{0, 63}, {64, 127}}, 128}},
        {"at the bound, start 64", 2, 64, 128, Extremes{{{64, 127}, {128, 191}}, 128}},
        {"at the bound, start 65", 2, 65, 128, Extremes{{{64, 127}, {128, 191}}, 128}},
        {"no width, no span", 0, 9, 0, Extremes{{}, 0}},
        {"no width", 0, 9, 500, Extremes{{}, 500}},
        {"negative span", 3, 9, -5, Samples{9, -5, 3}},
        {"negative width", -1, 9, 100, Extremes{{}, 100}},
    };
    for (const auto& c : cases) {
        // The case name labels any failure inside this iteration.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(makeWaveformViewModel(c.width, c.start, c.span, 32), c.expected);
    }
}

TEST(ViewModel, ColumnsKeepTheirInvariantsForAnyStart) {
    // The fixed seed makes the 300 rounds the same on every run.
    std::mt19937_64 random(11);
    for (int round = 0; round < 300; ++round) {
        const std::int64_t width = 1 + static_cast<std::int64_t>(random() % 300);
        // At least 64 samples a column, so every model here is Extremes and the std::get below
        // holds.
        const std::int64_t span = 64 * width + static_cast<std::int64_t>(random() % 100000);
        // Starts are drawn from -1000000 to 1000000 inclusive.
        const std::int64_t start = static_cast<std::int64_t>(random() % 2000001) - 1000000;
        const auto model = makeWaveformViewModel(width, start, span, 32);
        const auto& columns = std::get<Extremes>(model).columnRanges;
        ASSERT_EQ(static_cast<std::int64_t>(columns.size()), width);
        // The first column must contain the start.
        EXPECT_LE(columns.front().first, start);
        EXPECT_GE(columns.front().last, start);
        // The columns together hold exactly the span.
        EXPECT_EQ(columnsSampleCount(columns), span);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const auto length = columns[i].last - columns[i].first + 1;
            // Column lengths differ by at most one: for span 1000 and width 7, each holds 142 or
            // 143.
            ASSERT_TRUE(length == span / width || length == span / width + 1) << i;
            if (i > 0) {
                // Each column begins right after the previous one ends, leaving no gap or overlap.
                ASSERT_EQ(columns[i].first, columns[i - 1].last + 1) << i;
            }
        }
        // Moving the start within the first column changes nothing.
        EXPECT_EQ(makeWaveformViewModel(width, columns.front().last, span, 32), model);
        // Every sample the columns cover is found in its own column, and nothing outside.
        for (std::int64_t i = 0; i < width; i += 1 + width / 10) {
            // The step 1 + width / 10 checks about ten columns a round rather than all of them.
            const auto& column = columns[static_cast<std::size_t>(i)];
            // Both ends of column i must map back to index i.
            ASSERT_EQ(rangeContaining(column.first, span, columns), i);
            ASSERT_EQ(rangeContaining(column.last, span, columns), i);
        }
        // One sample before the first column, or after the last, is in no column.
        EXPECT_EQ(rangeContaining(columns.front().first - 1, span, columns), none);
        EXPECT_EQ(rangeContaining(columns.back().last + 1, span, columns), none);
    }
}

TEST(ViewModel, RangeContainingFindsTheColumnOfASample) {
    struct Case {
        std::int64_t sample;
        std::optional<std::int64_t> expected;
    };
    // Against firstExample: 427 and 1428 lie just outside its two ends, while 570/571 and 999/1000
    // straddle column boundaries. The 64-bit extremes must also give none.
    const Case cases[] = {{427, none}, {428, 0}, {500, 0}, {570, 0}, {571, 1}, {999, 3}, {1000, 4},
                          {1427, 6},   {1428, none}, {-1, none}, {3000, none},
                          {std::numeric_limits<std::int64_t>::max(), none},
                          {std::numeric_limits<std::int64_t>::min(), none}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        EXPECT_EQ(rangeContaining(c.sample, 1000, firstExample), c.expected);
    }
    // No columns means no sample is found.
    EXPECT_EQ(rangeContaining(5, 100, Columns{}), none);
    // rangeContainingFrom takes a starting column index. From 6 it still finds 428 in column 0,
    // and from 0 it finds 1427 in column 6. An index outside the columns, 7 or -1, gives none.
    EXPECT_EQ(rangeContainingFrom(6, firstExample, 428), 0);
    EXPECT_EQ(rangeContainingFrom(0, firstExample, 1427), 6);
    EXPECT_EQ(rangeContainingFrom(7, firstExample, 1427), none);
    EXPECT_EQ(rangeContainingFrom(-1, firstExample, 428), none);
}

TEST(ViewModel, StartingIndexAndSampleCount) {
    // The empty model starts at 0 and a Samples model at its start field. An Extremes model starts
    // at its first column's first sample, or at 0 without columns.
    EXPECT_EQ(getStartingIndex(emptyWaveformViewModel), 0);
    EXPECT_EQ(getStartingIndex(makeWaveformViewModel(7, 500, 1000, 32)), 428);
    EXPECT_EQ(getStartingIndex(Samples{77, 10, 5}), 77);
    EXPECT_EQ(getStartingIndex(Extremes{{}, 400}), 0);
    // firstExample holds the full span: 1427 - 428 + 1 = 1000.
    EXPECT_EQ(columnsSampleCount(firstExample), 1000);
    EXPECT_EQ(columnsSampleCount(Columns{}), 0);
    // Columns 2 to 4 of firstExample run from 714 to 1141, 428 samples.
    EXPECT_EQ(columnsSampleCount(std::span(firstExample).subspan(2, 3)), 1141 - 714 + 1);
}

// ---- Coordinate mapping ----

const WaveformColumns samplesModel = Samples{1000, 500, 100};
// 400 / 4 = 100 samples a column is past the Samples bound, and start 0 is a grid column's first
// sample, so this is four columns of 100 from 0.
const WaveformColumns extremesModel = makeWaveformViewModel(4, 0, 400, 32);

TEST(ViewModel, ExtremesModelOfTheMappingExamples) {
    EXPECT_EQ(extremesModel, (WaveformColumns{Extremes{evenColumns(0, 100, 4), 400}}));
}

// A Samples model maps a sample to (sample - start) * width / span, rounded half to even. In
// samplesModel (start 1000, span 500, width 100), 1250 gives 250 * 100 / 500 = 50, and 1499 gives
// 99.8, rounded to 100. In Samples{0, 4, 10}, sample 1 gives 2.5, rounded to 2, and sample 3 gives
// 7.5, rounded to 8. High DPI doubles after rounding: 4 and 16. An Extremes model gives the column
// index, doubled for high DPI.
TEST(ViewModel, SampleToPixelOffset) {
    struct Case {
        const char* name;
        WaveformColumns model;
        bool highDPI;
        std::int64_t sample;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {"first sample", samplesModel, false, 1000, 0},
        {"middle", samplesModel, false, 1250, 50},
        {"middle, high DPI", samplesModel, true, 1250, 100},
        {"last sample lands one past the last column", samplesModel, false, 1499, 100},
        {"before", samplesModel, false, 999, none},
        {"after", samplesModel, false, 1500, none},
        {"half goes to even (down)", Samples{0, 4, 10}, false, 1, 2},
        {"half goes to even (up)", Samples{0, 4, 10}, false, 3, 8},
        {"half, high DPI", Samples{0, 4, 10}, true, 1, 4},
        {"half up, high DPI", Samples{0, 4, 10}, true, 3, 16},
        {"empty model", emptyWaveformViewModel, false, 0, none},
        {"span 0", Samples{5, 0, 10}, false, 5, none},
        {"width 0", Samples{5, 10, 0}, false, 5, none},
        {"column", extremesModel, false, 150, 1},
        {"column, high DPI", extremesModel, true, 150, 2},
        {"last column, high DPI", extremesModel, true, 399, 6},
        {"before the columns", extremesModel, false, -1, none},
        {"after the columns", extremesModel, false, 400, none},
        {"no columns", Extremes{{}, 400}, false, 0, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sampleToPixelOffset(c.highDPI, c.sample, c.model), c.expected);
    }
}

TEST(ViewModel, RunToPixelOffsets) {
    struct Case {
        const char* name;
        WaveformColumns model;
        std::int64_t start, length;
        PixelRange expected, expectedHighDPI;
    };
    // In high DPI the last offset is twice the column plus one, so each column covers two device
    // pixels: {0, 20} becomes {0, 41}. A Samples run may begin at a negative pixel; 900 is 100
    // samples before start 1000, which gives -20. Extremes runs reaching past column 3 stay in
    // column 3. An empty run can end before it begins, as {2, 1} at 200. A model that shows
    // nothing gives {0, -1}.
    const Case cases[] = {
        {"begins before the span", samplesModel, 900, 100, {-20, 0}, {-40, 1}},
        {"begins at the span", samplesModel, 1000, 100, {0, 20}, {0, 41}},
        {"inside the columns", extremesModel, 50, 150, {0, 1}, {0, 3}},
        {"end past the last column", extremesModel, 350, 100, {3, 3}, {6, 7}},
        {"wholly after the columns", extremesModel, 450, 100, {3, 3}, {6, 7}},
        {"empty, wholly before", extremesModel, -50, 0, {3, 3}, {6, 7}},
        {"empty at 0", extremesModel, 0, 0, {0, 3}, {0, 7}},
        {"empty at the end", extremesModel, 400, 0, {0, 3}, {0, 7}},
        {"empty inside", extremesModel, 200, 0, {2, 1}, {4, 3}},
        {"starts before, ends inside", extremesModel, -50, 100, {0, 0}, {0, 1}},
        {"shows nothing: span 0", Samples{0, 0, 10}, 0, 5, {0, -1}, {0, -1}},
        {"shows nothing: width 0", Samples{0, 10, 0}, 0, 5, {0, -1}, {0, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case checks one run at both densities.
        EXPECT_EQ(runToPixelOffsets(false, c.length, c.start, c.model), c.expected);
        EXPECT_EQ(runToPixelOffsets(true, c.length, c.start, c.model), c.expectedHighDPI);
    }
}

// The walk that follows a pane's clips from column to column finds, run after run, the columns each run's own
// proportional guess finds (runToPixelOffsets): runs that follow one another across the columns and past both
// ends, runs that go back (a moved clip), empty runs, one-sample runs at column edges, over columns of a
// few samples and of 2^50, a hundred thousand columns, and columns that end at the last 64-bit position.
TEST(ViewModel, ColumnWalkFollowingRunsFindsTheColumnsOfEachRunsGuess) {
    // Runs near the top of the 64-bit range use max so they end exactly at it.
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* name;
        WaveformColumns model;
    };
    // The spans make the columns uneven. 100000 * 64 + 99999 over 100000 columns gives 64 samples
    // each, plus one in 99999 of them. 1600 * 2^50 + 1599 over 1600 gives 2^50, plus one in 1599
    // of them. In the last-position case, start + span - 1 is exactly the largest int64.
    const Case cases[] = {
        {"even columns", extremesModel},
        {"uneven columns from inside the span", makeWaveformViewModel(7, 500, 1000, 32)},
        {"a hundred thousand columns", makeWaveformViewModel(100000, 12345, 100000 * 64 + 99999, 32)},
        {"columns of 2^50 samples", makeWaveformViewModel(1600, 3, 1600 * (std::int64_t{1} << 50) + 1599, 32)},
        {"columns ending at the last position", makeWaveformViewModel(1601, max - 1601 * 70 - 12, 1601 * 70 + 13, 32)},
        {"one column", makeWaveformViewModel(1, 10, 64, 32)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is built at or above the Samples bound, so the std::get holds.
        const auto& model = std::get<Extremes>(c.model);
        const auto& columns = model.columnRanges;
        const SampleCount first = columns.front().first, last = columns.back().last;
        // Integer division gives the shorter column length, which sizes the runs and margins
        // below.
        const SampleCount perColumn = model.span / static_cast<SampleCount>(columns.size());
        // Runs one after another from before the columns to their end (or past it, where there is room).
        std::mt19937_64 random(static_cast<std::uint64_t>(columns.size()));
        std::vector<std::pair<SampleCount, SampleCount>> runs;  // start, length
        // Subtracting at most first keeps before at zero or above, and at most three columns
        // before the first.
        const SampleCount before = first - std::min<SampleCount>(first, 3 * perColumn);
        // Adding at most max - last keeps end from overflowing when the columns end at the largest
        // int64.
        const SampleCount end = last + std::min<SampleCount>(max - last, 2 * perColumn);
        // Of up to three samples, an eighth of a column, a column or five columns.
        const SampleCount longest[] = {3, std::max<SampleCount>(perColumn / 8, 1), perColumn, 5 * perColumn};
        // upTo returns a length from 1 to most inclusive.
        const auto upTo = [&](SampleCount most) {
            return 1 + static_cast<SampleCount>(random() % static_cast<std::uint64_t>(most));
        };
        for (SampleCount at = before; at <= end;) {
            // Limiting the length to end - at + 1 keeps the final run from passing end.
            const SampleCount length = std::min<SampleCount>(end - at + 1, upTo(longest[random() % 4]));
            runs.emplace_back(at, length);
            // About one run in sixteen is followed by an empty run at the same place.
            if (random() % 16 == 0) runs.emplace_back(at, 0);
            // end may be the largest int64, so at <= end alone would never turn false and at +=
            // length could overflow. Breaking here ends the loop instead.
            if (length > end - at) break;  // at the end, which may be the last position there is
            at += length;
            // Limiting the gap to end - at keeps at from passing end.
            if (random() % 8 == 0) at += std::min(perColumn / 3, end - at);  // a gap between clips
        }
        // A clip moved back to the start, and runs at the edges of the columns and of the range.
        runs.emplace_back(first, 1);
        // A two-sample run straddling the boundary into the middle column.
        runs.emplace_back(columns[columns.size() / 2].first - 1, 2);
        runs.emplace_back(last - 1, 1);
        runs.emplace_back(last, 1);
        runs.emplace_back(first - 1, 1);
        // The last ten positions of the 64-bit range, beyond the columns in every case but the
        // last-position one.
        runs.emplace_back(max - 9, 10);
        // One run covering every column.
        runs.emplace_back(first, last - first + 1);
        // Passing true asks the walk to follow. With contiguous columns holding the span, it must
        // report that it does.
        ColumnWalk following(model, true);
        EXPECT_TRUE(following.follows());
        // The walk is built once and fed every run in order, so the backward runs at the end check
        // that it recovers from a column it found earlier.
        for (const auto& [start, length] : runs) {
            EXPECT_EQ(following.runColumns(length, start), runToPixelOffsets(false, length, start, c.model))
                << "run of " << length << " from " << start;
        }
    }
}

// Where the columns leave a gap, overlap, or hold other than the model's span, a walk from the column found
// last could find another column than the guess does (or none at all): such a walk starts from the guess.
TEST(ViewModel, ColumnWalkFollowsOnlyColumnsWithoutGapsThatHoldTheSpan) {
    struct Case {
        const char* name;
        Extremes model;
        bool follows;
        std::int64_t start, length;
        PixelRange expected;
    };
    const Case cases[] = {
        {"the model's columns", std::get<Extremes>(extremesModel), true, 250, 1, {2, 2}},
        // Guessed at column 5 of 4: outside, as runToPixelOffsets has it; walked to, column 2.
        {"a span shorter than the columns", Extremes{evenColumns(0, 100, 4), 200}, false, 250, 1, {3, 3}},
        {"a span longer than the columns", Extremes{evenColumns(0, 100, 4), 800}, false, 250, 1, {2, 2}},
        {"overlapping columns", Extremes{{{0, 99}, {50, 199}, {200, 299}}, 300}, false, 60, 1, {0, 0}},
        {"an empty column", Extremes{{{0, 99}, {100, 99}, {100, 299}}, 300}, false, 150, 1, {2, 2}},
        {"no columns", Extremes{{}, 400}, false, 0, 10, {-1, -1}},
    };
    // Each model breaks one condition for following: its span differs from what the columns hold,
    // columns overlap, one is empty, or there are none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ColumnWalk walk(c.model, true);
        // When follows() is false, runColumns must still give what runToPixelOffsets gives.
        EXPECT_EQ(walk.follows(), c.follows);
        EXPECT_EQ(walk.runColumns(c.length, c.start), c.expected);
        EXPECT_EQ(runToPixelOffsets(false, c.length, c.start, c.model), c.expected);
        // Passing false never follows, even for contiguous columns that hold the span.
        EXPECT_FALSE(ColumnWalk(c.model, false).follows());
    }
}

TEST(ViewModel, SegmentToPixelOffsetsUsesTheSegmentsLength) {
    // A segment maps like the run of its length at the given start. Clip{7, 150} at 50 is the run
    // 50 to 199, columns 0 and 1.
    EXPECT_EQ(segmentToPixelOffsets(false, audio::Clip{7, 150}, 50, extremesModel), (PixelRange{0, 1}));
    EXPECT_EQ(segmentToPixelOffsets(true, audio::ReferenceGap{0, 100, 3}, 350, extremesModel), (PixelRange{6, 7}));
    // InsertedGap{100} at 1000 matches the samplesModel run from 1000 of 100 samples, {0, 41} in
    // high DPI.
    EXPECT_EQ(segmentToPixelOffsets(true, audio::InsertedGap{100}, 1000, samplesModel), (PixelRange{0, 41}));
    // An empty gap gives the empty-run result {2, 1} seen in RunToPixelOffsets.
    EXPECT_EQ(segmentToPixelOffsets(false, audio::InsertedGap{0}, 200, extremesModel), (PixelRange{2, 1}));
}

TEST(ViewModel, SegmentUnderSampleOffset) {
    using audio::Clip;
    using audio::InsertedGap;
    using audio::ReferenceGap;
    using audio::Segment;
    // Clip{0, 100} covers offsets 0 to 99 and the empty InsertedGap covers none. The cases place
    // the ReferenceGap at 100 to 149, so offset 150 is past the end.
    const audio::Segments three{Clip{0, 100}, InsertedGap{0}, ReferenceGap{500, 50, 50}};
    struct Case {
        const char* name;
        audio::Segments segments;
        std::int64_t offset;
        std::optional<Segment> expected;
    };
    // An offset on the boundary after an empty segment belongs to the next non-empty segment. Only
    // empty segments, no segments or a negative offset give nullopt.
    const Case cases[] = {
        {"first sample", three, 0, Clip{0, 100}},
        {"last of the clip", three, 99, Clip{0, 100}},
        {"empty gap passed over", three, 100, ReferenceGap{500, 50, 50}},
        {"last sample", three, 149, ReferenceGap{500, 50, 50}},
        {"past the end", three, 150, std::nullopt},
        {"leading empty segment", audio::Segments{InsertedGap{0}, Clip{3, 10}}, 0, Clip{3, 10}},
        {"one empty segment", audio::Segments{InsertedGap{0}}, 0, std::nullopt},
        {"one empty segment, later", audio::Segments{InsertedGap{0}}, 5, std::nullopt},
        {"no segments", audio::Segments{}, 0, std::nullopt},
        {"negative offset", three, -1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(segmentUnderSampleOffset(c.offset, c.segments), c.expected);
    }
}

TEST(ViewModel, MaybeSplitRange) {
    struct Case {
        SampleRange range;
        bool highDPI;
        std::int64_t x;
        SampleRange expected;
    };
    // In high DPI an even x picks the first half of the range and an odd x the second. {100, 199}
    // splits after 149. For the 101 samples of {100, 200}, the first half takes the extra sample,
    // leaving {151, 200} for odd x. A one-sample range is not split, and without high DPI the
    // range comes back whole.
    const Case cases[] = {{{100, 199}, true, 6, {100, 149}}, {{100, 199}, true, 7, {150, 199}},
                          {{100, 100}, true, 6, {100, 100}}, {{100, 100}, true, 7, {100, 100}},
                          {{100, 101}, true, 6, {100, 100}}, {{100, 101}, true, 7, {101, 101}},
                          {{100, 199}, false, 7, {100, 199}}, {{100, 200}, true, 1, {151, 200}}};
    for (const auto& c : cases) {
        // Message joins the range, x and density into one trace label.
        SCOPED_TRACE(::testing::Message() << c.range << " x=" << c.x << " highDPI=" << c.highDPI);
        EXPECT_EQ(maybeSplitRange(c.range, c.highDPI, c.x), c.expected);
    }
}

TEST(ViewModel, PixelOffsetToSample) {
    struct Case {
        const char* name;
        WaveformColumns model;
        std::int64_t x;
        std::optional<std::int64_t> expected;
    };
    // A Samples model maps x to start + x * span / width. In samplesModel, x = 1 gives 1005, x =
    // 99 gives 1495, and x = 100, one past the last column, gives none. Samples{0, 5, 2} at x = 1
    // gives 2.5, rounded to the even 2. An Extremes model gives the first sample of column x.
    const Case cases[] = {
        {"samples: first", samplesModel, 0, 1000},   {"samples: second", samplesModel, 1, 1005},
        {"samples: last", samplesModel, 99, 1495},   {"samples: past", samplesModel, 100, none},
        {"samples: half to even", Samples{0, 5, 2}, 1, 2},  // 2.5
        {"columns: first", extremesModel, 0, 0},     {"columns: third", extremesModel, 2, 200},
        {"columns: past", extremesModel, 4, none},   {"empty model", emptyWaveformViewModel, 0, none},
        {"no columns", Extremes{{}, 400}, 0, none},  {"negative pixel", samplesModel, -1, none},
        {"span 0", Samples{7, 0, 10}, 0, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pixelOffsetToSample(c.x, c.model), c.expected);
    }
}

// The column-to-sample conversion both the pointer lookups and the gap resize use: the offset from the first
// sample shown, and the position pixelOffsetToSample makes of it (only for columns from 0 on). A style may
// make the zoomed waveform 2^32 + 1 columns wide, and a pointer motion may start billions of columns away, so
// span * x can pass 2^63 long before the sample it gives does: the product is exact, and only an offset or a
// position beyond the 64-bit range is none.
TEST(ViewModel, SampleOffsetUnderColumn) {
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    // 2^32 + 1 columns over 2^37 samples is just under 32 samples a column.
    constexpr std::int64_t hugeWidth = (std::int64_t{1} << 32) + 1;
    constexpr std::int64_t hugeSpan = std::int64_t{1} << 37;  // below 64 samples a column: a Samples model
    // The start equals hugeWidth, so each position is hugeWidth plus its offset.
    const WaveformColumns huge = Samples{hugeWidth, hugeSpan, hugeWidth};
    const WaveformColumns uneven = makeWaveformViewModel(7, 500, 1000, 32);  // columns from 428
    struct Case {
        const char* name;
        WaveformColumns model;
        std::int64_t x;
        std::optional<std::int64_t> offset, position;
    };
    // Offsets count from the first sample shown: in uneven, column 1 begins at 571, 143 after the
    // first column's 428. A Samples model accepts negative x, giving offsets before the start but
    // no position, while an Extremes model gives none left of its first column. In the 2^60-column
    // case, max * (2^60 - 1) / 2^60 is about 2^63 - 9. Doubles below 2^63 are 1024 apart, so it
    // rounds to 2^63, outside the range. A huge last column is 2^37 - 32 + 32 / (2^32 + 1), which
    // rounds to 137438953440.
    const Case cases[] = {
        {"samples: first column", samplesModel, 0, 0, 1000},
        {"samples: second column", samplesModel, 1, 5, 1005},
        {"samples: last column", samplesModel, 99, 495, 1495},
        {"samples: past the last column", samplesModel, 100, none, none},
        {"samples: 2.5 goes to the even 2", Samples{0, 10, 4}, 1, 2, 2},
        {"samples: 7.5 goes to the even 8", Samples{0, 10, 4}, 3, 8, 8},
        {"samples: left of the view, before its start", samplesModel, -1, -5, none},
        {"samples: far left of the view", Samples{0, 100, 100}, -5, -5, none},
        {"samples: span 0 shows nothing", Samples{7, 0, 10}, 0, none, none},
        {"samples: a negative span shows nothing", Samples{7, -10, 10}, 1, none, none},
        {"samples: the empty model", emptyWaveformViewModel, 0, none, none},
        {"columns: first", extremesModel, 0, 0, 0},
        {"columns: third", extremesModel, 2, 200, 200},
        {"columns: past the last", extremesModel, 4, none, none},
        {"columns: left of the first", extremesModel, -1, none, none},
        {"columns: counted from the first column's first sample", uneven, 1, 143, 571},
        {"columns: none at all", Extremes{{}, 400}, 0, none, none},
        // 2^37 * 2^32 = 2^69 wrapped to 0 in 64 bits, and clamped it gave 2^63 / (2^32 + 1).
        {"huge width: the last column, past 2^63 in the product", huge, hugeWidth - 1, 137438953440,
         hugeWidth + 137438953440},
        {"huge width: a motion begun 2^32 columns left", huge, -(hugeWidth - 1), -137438953440, none},
        {"huge span: -(2^63 - 1) as a double is the range's lowest", Samples{0, max, 1}, -1,
         std::numeric_limits<std::int64_t>::min(), none},
        {"huge span: an offset below the range", Samples{0, max, 1}, -2, none, none},
        {"huge span: a quotient the double rounds up to 2^63", Samples{0, max, std::int64_t{1} << 60},
         (std::int64_t{1} << 60) - 1, none, none},
        {"a position past the range", Samples{max - 10, 100, 10}, 5, 50, none},
        {"the range's last position", Samples{max - 10, 100, 10}, 1, 10, max},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each x is checked as an offset and as the position made from it. The position is none
        // where start + offset passes the largest int64, as max - 10 + 50 does, or where the
        // offset lies before the start.
        EXPECT_EQ(sampleOffsetUnderColumn(c.x, c.model), c.offset);
        EXPECT_EQ(pixelOffsetToSample(c.x, c.model), c.position);
    }
}

TEST(ViewModel, SamplesToShift) {
    struct Case {
        const char* name;
        WaveformColumns model;
        std::int64_t d, expected;
    };
    // The shift is the negated column offset. In samplesModel, d = 3 gives -3 * 5 = -15. In
    // Samples{0, 250, 100}, d = 1 gives -2.5, rounded to -2. An Extremes model sums the lengths of
    // the columns passed over and stops at the whole span, 400 in extremesModel.
    const Case cases[] = {
        {"samples right", samplesModel, 3, -15},  {"samples left", samplesModel, -3, 15},
        {"half to even", Samples{0, 250, 100}, 1, -2}, {"half to even, left", Samples{0, 250, 100}, -1, 2},
        {"width 0", Samples{0, 250, 0}, 1, 0},    {"columns left", extremesModel, -2, 200},
        {"columns right", extremesModel, 2, -200}, {"right past all", extremesModel, 10, -400},
        {"left past all", extremesModel, -10, 400}, {"still", extremesModel, 0, 0},
        {"no columns", Extremes{{}, 400}, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(samplesToShift(c.d, c.model), c.expected);
    }
    // Uneven columns: the shift counts the samples of the columns passed over.
    const auto uneven = makeWaveformViewModel(7, 500, 1000, 32);
    // Moving left by one counts the first column, {428, 570}: 143 samples.
    EXPECT_EQ(samplesToShift(-1, uneven), 143);
    // Moving right by two counts the last two columns, 143 samples each.
    EXPECT_EQ(samplesToShift(2, uneven), -(1427 - 1142 + 1));
}

// A drag's shift is the column-to-sample rule of sampleOffsetUnderColumn, negated: the product exact however
// large. Multiplied in 64 bits it wrapped from |span * d| > 2^63 on (each case notes what that gave), and a
// quotient the double rounded to 2^63 became the range's lowest value; a shift beyond the range now stops at
// its end, as the cursor it moves does.
TEST(ViewModel, SamplesToShiftIsExactWhereThe64BitProductOverflowed) {
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t hugeWidth = (std::int64_t{1} << 32) + 1;
    const WaveformColumns huge = Samples{0, std::int64_t{1} << 37, hugeWidth};
    // With hugeWidth columns over 2^37 samples, d = 2^26 makes span * d exactly 2^63.
    constexpr std::int64_t twoToThe26 = std::int64_t{1} << 26;
    struct Case {
        const char* name;
        WaveformColumns model;
        std::int64_t d, expected;
    };
    // For d = 2^26, 2^63 / (2^32 + 1) is 2^31 minus just under a half, so it rounds to 2^31,
    // giving the shift -2^31. With Samples{0, 10, 10}, the lowest motion has the offset min, whose
    // negation does not exist, so the shift stops at max.
    const Case cases[] = {
        {"huge width: a product of -2^63 still fits", huge, twoToThe26, -2147483648},
        {"huge width: a product of 2^63 (was -2147483648)", huge, -twoToThe26, 2147483648},
        {"huge width: just past the range (was 2147483616)", huge, twoToThe26 + 1, -2147483680},
        {"huge width: 2^64 (was 0)", huge, 2 * twoToThe26, -4294967295},
        {"huge width: 3 * 2^62, wrapped the other way (was 1073741824)", huge, 3 * (twoToThe26 >> 1), -3221225471},
        {"huge width: a motion across the whole pane (was 0)", huge, -(hugeWidth - 1), 137438953440},
        {"huge span: 2^63 - 1 rounds to 2^63 as a double (was the lowest value)", Samples{0, max, 1}, -1, max},
        {"huge span: -(2^63 - 1) as a double is the lowest value", Samples{0, max, 1}, 1, min},
        {"huge span: twice the range (was -2)", Samples{0, max, 1}, -2, max},
        {"huge span: twice the range the other way (was 2)", Samples{0, max, 1}, 2, min},
        {"the lowest motion, which has no negation (was 0)", Samples{0, 10, 10}, min, max},
        {"the highest motion (was 1)", Samples{0, 10, 10}, max, min},
        {"columns: the lowest motion passes all of them (read past the columns)", extremesModel, min, 400},
        {"columns: the highest motion", extremesModel, max, -400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(samplesToShift(c.d, c.model), c.expected);
    }
}

// The shift of a drag by d columns and the offset of column d are one rule, opposite in sign: where the offset is
// in the 64-bit range the shift is its negation (the lowest value aside, which has none), and where it lies
// beyond, the shift stops at the end of the range opposite to the motion's.
TEST(ViewModel, ShiftAndColumnOffsetFollowOneRule) {
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t hugeWidth = (std::int64_t{1} << 32) + 1;
    // Models run from 5 samples a column to spans of the largest int64, with the huge-width model
    // among them, so large motions push span * d past 2^63.
    const Samples models[] = {Samples{1000, 500, 100}, Samples{0, 250, 100},           Samples{0, 10, 4},
                              Samples{5, 63, 1},       Samples{0, std::int64_t{1} << 37, hugeWidth},
                              Samples{0, max, 1},      Samples{0, max, std::int64_t{1} << 60},
                              Samples{0, max - 1, 3}};
    for (const Samples& model : models) {
        // -model.width and -2 * model.width are motions one and two pane widths to the left, and
        // min is a motion with no negation.
        std::vector<std::int64_t> motions{0, 1, -1, 2, -2, 3, -3, -model.width, -2 * model.width, min};
        // Powers of two up to 2^62, their negations and their neighbours reach products on both
        // sides of the 64-bit limit.
        for (const std::int64_t shift : {1, 7, 26, 27, 31, 32, 40, 62}) {
            motions.push_back(std::int64_t{1} << shift);
            motions.push_back(-(std::int64_t{1} << shift));
            motions.push_back((std::int64_t{1} << shift) + 1);
            motions.push_back(-(std::int64_t{1} << shift) - 1);
        }
        // Motions to the last three columns, or fewer when the width is below 3, just inside the
        // pane.
        for (std::int64_t d = std::max<std::int64_t>(model.width - 3, 0); d < model.width; ++d) motions.push_back(d);
        for (const std::int64_t d : motions) {
            if (d >= model.width) continue;  // no column there to have an offset
            SCOPED_TRACE(::testing::Message() << WaveformColumns{model} << " d=" << d);
            const std::optional<SampleCount> offset = sampleOffsetUnderColumn(d, model);
            // An offset equal to the lowest value is not checked, since its negation lies outside
            // the range.
            if (offset && *offset != min) {
                EXPECT_EQ(samplesToShift(d, model), -*offset);
            } else if (!offset) {
                // An offset outside the range makes the shift stop at the far end: max for a
                // leftward motion, min for a rightward one.
                EXPECT_EQ(samplesToShift(d, model), d < 0 ? max : min);
            }
        }
    }
}

TEST(ViewModel, SamplesToScrollIsFourPercentRoundedDown) {
    struct Case {
        std::int64_t visible, step, expected;
    };
    // The result is 4% of visible, floored, with the step's sign; the step's size does not matter.
    // 1010 gives 40.4, so 40 forward and -41 back. 1000 gives exactly -40. 24 gives 0.96, so 0 and
    // -1. A step of 0 gives 0.
    const Case cases[] = {{1010, 1, 40}, {1010, 7, 40},  {1010, -1, -41}, {1010, -9, -41},
                          {1000, -1, -40}, {24, 1, 0},   {24, -1, -1},    {1010, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.visible << " step " << c.step);
        EXPECT_EQ(samplesToScroll(c.visible, c.step), c.expected);
    }
}

TEST(ViewModel, NonFiniteLevelsDrawAsZero) {
    EXPECT_EQ(drawableLevel(std::numeric_limits<float>::quiet_NaN()), 0.0F);
    EXPECT_EQ(drawableLevel(std::numeric_limits<float>::infinity()), 0.0F);
    EXPECT_EQ(drawableLevel(-std::numeric_limits<float>::infinity()), 0.0F);
    // A finite level, even a negative one, is returned unchanged.
    EXPECT_EQ(drawableLevel(-0.5F), -0.5F);
}

}  // namespace
}  // namespace tavren::screens::editing::view::waveform::viewModelTest
