/*
 * Tests the operations on a single Segment: splitting, trimming at either end, widening or
 * narrowing gaps, the accessors, equality and printing. A Segment is a Clip{start, length}, an
 * InsertedGap{length} or a ReferenceGap{start, length, referenceLength}. The cases pin down when a
 * ReferenceGap keeps its reference after a cut, when it becomes an InsertedGap, and when it drops
 * none. Most tests are tables run row by row under SCOPED_TRACE, so a failure names its row.
 */
#include "Audio/Segment.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace tavren::audio::segmentTest {
namespace {

using Split = std::optional<std::pair<Segment, Segment>>;

// splitSegment(k, segment) gives two parts only when 0 < k < length; any other k, and any empty
// segment, gives none. A ReferenceGap's first part keeps the whole reference, and the second
// starts k later with the reference left over: {500,100,100} at 30 gives {500,30,100} and
// {530,70,70}. When no reference is left for the second part, as with {500,100,20} at 30, that
// part is InsertedGap{70}.
TEST(Segment, SplitSegment) {
    struct Case {
        const char* name;
        SampleCount k;
        Segment segment;
        Split expected;
    };
    const Case cases[] = {
        {"zero is no split", 0, Clip{40, 5}, std::nullopt},
        {"negative is no split", -1, Clip{40, 5}, std::nullopt},
        {"whole length is no split", 5, Clip{40, 5}, std::nullopt},
        {"beyond length is no split", 6, Clip{40, 5}, std::nullopt},
        {"empty gap never splits", 1, InsertedGap{0}, std::nullopt},
        {"empty gap, zero", 0, InsertedGap{0}, std::nullopt},
        {"two-sample clip", 1, Clip{40, 2}, std::pair<Segment, Segment>{Clip{40, 1}, Clip{41, 1}}},
        {"inserted gap", 3, InsertedGap{10}, std::pair<Segment, Segment>{InsertedGap{3}, InsertedGap{7}}},
        {"reference gap fully backed", 30, ReferenceGap{500, 100, 100},
         std::pair<Segment, Segment>{ReferenceGap{500, 30, 100}, ReferenceGap{530, 70, 70}}},
        {"reference used up inside the first part", 30, ReferenceGap{500, 100, 20},
         std::pair<Segment, Segment>{ReferenceGap{500, 30, 20}, InsertedGap{70}}},
        {"reference ends exactly at the split", 20, ReferenceGap{500, 100, 20},
         std::pair<Segment, Segment>{ReferenceGap{500, 20, 20}, InsertedGap{80}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(splitSegment(c.k, c.segment), c.expected);
    }
}

// trimBeginning(k) moves a start forward by k and shortens the reference by k. A ReferenceGap
// whose reference reaches zero becomes an InsertedGap: {500,10,3} by 3 gives InsertedGap{7}. One
// with a zero reference becomes an InsertedGap even when k is 0. trimEnd shortens only the length,
// so it keeps the start and the whole reference, even down to length 0.
TEST(Segment, TrimBeginningAndEnd) {
    struct Case {
        const char* name;
        bool fromBeginning;
        SampleCount k;
        Segment segment;
        Segment expected;
    };
    const Case cases[] = {
        {"clip start moves", true, 3, Clip{10, 5}, Clip{13, 2}},
        {"clip by zero unchanged", true, 0, Clip{10, 5}, Clip{10, 5}},
        {"inserted gap", true, 4, InsertedGap{4}, InsertedGap{0}},
        {"reference left", true, 2, ReferenceGap{500, 10, 3}, ReferenceGap{502, 8, 1}},
        {"reference equal to k is used up", true, 3, ReferenceGap{500, 10, 3}, InsertedGap{7}},
        {"zero reference turns inserted even for k 0", true, 0, ReferenceGap{500, 100, 0}, InsertedGap{100}},
        {"end of clip keeps start", false, 2, Clip{10, 5}, Clip{10, 3}},
        {"end of inserted gap", false, 1, InsertedGap{1}, InsertedGap{0}},
        {"end keeps the whole reference", false, 60, ReferenceGap{500, 100, 100}, ReferenceGap{500, 40, 100}},
        {"end down to empty stays a reference gap", false, 100, ReferenceGap{500, 100, 100},
         ReferenceGap{500, 0, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.fromBeginning ? trimBeginning(c.k, c.segment) : trimEnd(c.k, c.segment), c.expected);
    }
}

// expandGap adds d to a gap's length, clamped at 0 and saturating at INT64_MAX. A ReferenceGap
// keeps its reference whichever way it moves, and a Clip is returned unchanged.
TEST(Segment, ExpandGap) {
    struct Case {
        const char* name;
        SampleCount d;
        Segment segment;
        Segment expected;
    };
    const Case cases[] = {
        {"inserted gap narrowed below zero", -500, InsertedGap{100}, InsertedGap{0}},
        {"inserted gap widened", 5, InsertedGap{100}, InsertedGap{105}},
        {"reference gap narrowed stays a reference gap", -500, ReferenceGap{500, 100, 100}, ReferenceGap{500, 0, 100}},
        {"reference gap widened keeps its reference", 50, ReferenceGap{500, 100, 100}, ReferenceGap{500, 150, 100}},
        {"clip unchanged", 50, Clip{10, 20}, Clip{10, 20}},
        {"clip unchanged when narrowed", -5, Clip{10, 20}, Clip{10, 20}},
        {"widening saturates instead of wrapping", INT64_MAX, InsertedGap{100}, InsertedGap{INT64_MAX}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(expandGap(c.d, c.segment), c.expected);
    }
}

TEST(Segment, Accessors) {
    EXPECT_EQ(lengthOf(Clip{3, 7}), 7);
    EXPECT_EQ(lengthOf(InsertedGap{4}), 4);
    EXPECT_EQ(lengthOf(ReferenceGap{1, 5, 9}), 5);  // the whole length, not the reference
    EXPECT_EQ(startOf(Clip{3, 7}), 3);
    EXPECT_EQ(startOf(ReferenceGap{11, 5, 9}), 11);
    EXPECT_EQ(referenceLengthOf(ReferenceGap{1, 5, 9}), 9);
    // No first sample exists in a segment of length zero, whatever its reference; a clip's first
    // sample is at offset 0.
    EXPECT_EQ(offsetOfFirstSampleIn(InsertedGap{0}), std::nullopt);
    EXPECT_EQ(offsetOfFirstSampleIn(ReferenceGap{9, 0, 4}), std::nullopt);
    EXPECT_EQ(offsetOfFirstSampleIn(Clip{7, 1}), SampleCount{0});
}

// An InsertedGap has no start in the file, so startOf throws NoMatchInRecordSelector, and the
// message names the selector.
TEST(Segment, StartOfAnInsertedGapIsAnInvariantFailure) {
    try {
        (void)startOf(InsertedGap{3});
        FAIL() << "no exception";
    } catch (const NoMatchInRecordSelector& e) {
        EXPECT_STREQ(e.what(), "No match in record selector startOf");
    }
}

// Two empty segments of different kinds are unequal, and two ReferenceGaps differ on
// referenceLength alone.
TEST(Segment, EqualityComparesAlternativeThenFields) {
    const Segment emptyClip = Clip{0, 0}, emptyGap = InsertedGap{0};
    const Segment gap = ReferenceGap{5, 10, 10}, sameGap = ReferenceGap{5, 10, 10};
    const Segment lessReference = ReferenceGap{5, 10, 9}, clip = Clip{5, 10};
    EXPECT_NE(emptyClip, emptyGap);
    EXPECT_NE(gap, lessReference);
    EXPECT_NE(clip, gap);
    EXPECT_EQ(gap, sameGap);
}

// Each kind prints as its name with its named fields in braces, so failing rows read plainly.
TEST(Segment, PrintsReadably) {
    std::ostringstream out;
    out << Segment{Clip{0, 4410}} << ' ' << Segment{InsertedGap{2}} << ' ' << Segment{ReferenceGap{1, 2, 3}};
    EXPECT_EQ(out.str(),
              "Clip{start=0, length=4410} InsertedGap{length=2} ReferenceGap{start=1, length=2, referenceLength=3}");
}

}  // namespace
}  // namespace tavren::audio::segmentTest
