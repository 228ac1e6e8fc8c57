#include "Audio/SegmentStarts.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tavren::audio::segmentStartsTest {
namespace {

// The position as it was always worked out: the lengths of the segments before the cursor's, in order, plus
// its offset.
SampleCount walkedPosition(const Cursor& cursor, const Segments& segments) {
    (void)segmentAt(cursor.segmentIndex, segments);
    SampleCount position = 0;
    for (SampleCount i = 0; i < cursor.segmentIndex; ++i) position += lengthOf(segments[i]);
    return position + cursor.offset.value_or(0);
}

// Every way of asking agrees with the walk, for a cursor at the start, inside and at the end of every segment,
// and every index outside the list throws as a walk does.
void expectPositionsAsWalked(const Segments& segments) {
    const SegmentStarts starts(segments);
    const auto cached = segmentStartsOf(segments);
    EXPECT_EQ(starts.total(), totalLengthOf(segments));
    EXPECT_EQ(cached->total(), totalLengthOf(segments));
    for (SampleCount i = 0; i < segments.size(); ++i) {
        const SampleCount length = lengthOf(segments[i]);
        std::vector<Cursor> cursors{Cursor{i, std::nullopt}};
        if (length > 0) cursors.insert(cursors.end(), {Cursor{i, 0}, Cursor{i, length / 2}, Cursor{i, length - 1}});
        for (const Cursor& cursor : cursors) {
            const SampleCount walked = walkedPosition(cursor, segments);
            ASSERT_EQ(starts.positionOf(cursor), walked) << cursor;
            ASSERT_EQ(cached->positionOf(cursor), walked) << cursor;
            ASSERT_EQ(absolutePositionOf(cursor, segments), walked) << cursor;
        }
        ASSERT_EQ(starts.startOf(i), walkedPosition(Cursor{i, std::nullopt}, segments));
    }
    for (const SampleCount outside : {SampleCount{-1}, segments.size(), segments.size() + 1, INT64_MIN}) {
        SCOPED_TRACE(outside);
        EXPECT_THROW((void)starts.positionOf(Cursor{outside, 0}), IndexOutOfBounds);
        EXPECT_THROW((void)starts.startOf(outside), IndexOutOfBounds);
        EXPECT_THROW((void)absolutePositionOf(Cursor{outside, 0}, segments), IndexOutOfBounds);
    }
}

// `count` segments of every kind, empty ones among them, with lengths up to a minute.
Segments randomSegments(std::mt19937_64& random, SampleCount count) {
    std::uniform_int_distribution<int> kind(0, 5);
    std::uniform_int_distribution<SampleCount> length(1, 2'646'000);
    std::vector<Segment> made;
    SampleCount fileAt = 0;
    for (SampleCount i = 0; i < count; ++i) {
        const SampleCount n = length(random);
        switch (kind(random)) {
            case 0: made.emplace_back(InsertedGap{n}); break;
            case 1: made.emplace_back(InsertedGap{0}); break;
            case 2: made.emplace_back(ReferenceGap{fileAt, n, n / 2}); break;
            default: made.emplace_back(Clip{fileAt, n}); break;
        }
        fileAt += n;
    }
    return Segments(std::move(made));
}

TEST(SegmentStarts, PositionsAreThoseOfTheWalk) {
    struct Case {
        const char* name;
        Segments segments;
    };
    const Case cases[] = {
        {"no segments", emptySegments()},
        {"one clip", Segments{Clip{0, 10}}},
        {"one empty gap", Segments{InsertedGap{0}}},
        {"gaps and clips", Segments{ReferenceGap{0, 1000, 1000}, Clip{1000, 1500}, ReferenceGap{2500, 500, 500}}},
        {"empty segments between", Segments{Clip{0, 10}, InsertedGap{0}, InsertedGap{0}, Clip{10, 1}, InsertedGap{0}}},
        {"a slice of a longer list",
         sliceSegments(1, 2, Segments{Clip{0, 7}, InsertedGap{3}, Clip{7, 5}, Clip{12, 1}})},
        // Lengths whose sum passes 2^32: positions are 64-bit throughout.
        {"a hundred hours", Segments{Clip{0, 4'000'000'000}, InsertedGap{4'000'000'000}, Clip{0, 8'000'000'000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectPositionsAsWalked(c.segments);
    }
}

// Lists as long as a recording's, edited the ways the editor edits them: every answer is the walk's, from the
// index each list has, never from one made for an earlier list.
TEST(SegmentStarts, EditedLongListsAnswerAsTheirWalk) {
    std::mt19937_64 random(42);
    Segments segments = randomSegments(random, segmentStartsFrom + 1000);
    for (int edit = 0; edit < 12; ++edit) {
        SCOPED_TRACE(edit);
        std::uniform_int_distribution<SampleCount> index(0, segments.size() - 1);
        const SampleCount a = index(random);
        const SampleCount b = std::min(segments.size() - 1, a + index(random) % 300);
        switch (edit % 4) {
            case 0:  // a removal
                segments = replaceSegments(Cursor{a, 0}, Cursor{b, 0}, emptySegments(), segments);
                break;
            case 1:  // an insertion
                segments = insertAfter(Cursor{a, 0}, randomSegments(random, 300), segments);
                break;
            case 2:  // a replacement with a list of another length
                segments = replaceSegments(Cursor{a, 0}, Cursor{b, 0}, randomSegments(random, 2000), segments);
                break;
            case 3:  // a split
                segments = replaceSegments(Cursor{a, 0}, Cursor{a, 0},
                                           Segments{Clip{0, 5}, InsertedGap{0}, Clip{5, 9}}, segments);
                break;
        }
        ASSERT_GE(segments.size(), segmentStartsFrom);
        std::uniform_int_distribution<SampleCount> at(0, segments.size() - 1);
        for (int probe = 0; probe < 200; ++probe) {
            const SampleCount i = at(random);
            const SampleCount length = lengthOf(segments[i]);
            const Cursor cursor{i, length > 0 ? std::optional<SampleCount>(length - 1) : std::nullopt};
            ASSERT_EQ(absolutePositionOf(cursor, segments), walkedPosition(cursor, segments)) << cursor;
        }
        EXPECT_EQ(segmentStartsOf(segments)->total(), totalLengthOf(segments));
    }
    expectPositionsAsWalked(segments);
}

// Storage an edit list leaves is reused by the next list of its size: the index held for the old list keeps
// that storage, so a new list of the same size can never be taken for the old one.
TEST(SegmentStarts, ANewListIsNeverTakenForTheOneBeforeIt) {
    std::mt19937_64 random(7);
    const Segments base = randomSegments(random, segmentStartsFrom + 10);
    SampleCount oldAnswer = 0;
    {
        const Segments old = concatSegments({base, Segments{Clip{0, 100}}});
        oldAnswer = absolutePositionOf(Cursor{old.size() - 1, 0}, old);
    }  // only the index holds the old list now
    const Segments next = concatSegments({Segments{Clip{0, 5}}, base});
    const Cursor last{next.size() - 1, 0};
    ASSERT_NE(walkedPosition(last, next), oldAnswer);
    EXPECT_EQ(absolutePositionOf(last, next), walkedPosition(last, next));
}

// A frame asks about the same list again and again: it is walked once. Another list (a slice of the same
// storage counts as one) has starts of its own.
TEST(SegmentStarts, ALongListIsWalkedOncePerThread) {
    std::mt19937_64 random(3);
    const Segments segments = randomSegments(random, segmentStartsFrom * 2);
    const auto first = segmentStartsOf(segments);
    const Segments copy = segments;  // a copy is the same list
    EXPECT_EQ(segmentStartsOf(copy), first);
    const Segments slice = sliceSegments(1, segments.size() - 1, segments);
    const auto sliced = segmentStartsOf(slice);
    EXPECT_NE(sliced, first);
    EXPECT_TRUE(sliced->describes(slice));
    EXPECT_FALSE(sliced->describes(segments));
    EXPECT_EQ(sliced->startOf(0), 0);
    EXPECT_EQ(sliced->total(), first->total() - lengthOf(segments[0]));
    // An equal list in another array is another list.
    const Segments equal(std::vector<Segment>(segments.begin(), segments.end()));
    EXPECT_FALSE(first->describes(equal));
}

}  // namespace
}  // namespace tavren::audio::segmentStartsTest
