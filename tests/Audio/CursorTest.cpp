/*
 * Exercises the functions that address samples in a sequence of segments (clips, inserted gaps and
 * reference gaps). A Cursor is a segment index plus an offset, and the offset is empty in
 * zero-length segments. The movement tests check stepping forward and back across segments,
 * counting distance, and skipping empty segments. The editing tests check how removal ranges are
 * arranged and how segment runs are replaced, inserted and cut to a span. Sweep tests try every
 * start and count so that advance, retreat, distance and cut lengths stay mutually consistent.
 */
#include "Audio/Cursor.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace tavren::audio::cursorTest {
namespace {

using OptCursor = std::optional<Cursor>;
constexpr std::nullopt_t none = std::nullopt;

// Pass none as the offset for a cursor in a zero-length segment.
Cursor at(SampleCount index, std::optional<SampleCount> offset) { return Cursor{index, offset}; }

// ---- Forward movement ----

TEST(Cursor, CursorAtLastSampleAndEndOfSegment) {
    // A 10-sample clip's last sample is at offset 9. When the sequence ends in an empty gap, the
    // last cursor sits in that gap (index 2, no offset) rather than in the clip before it. An
    // empty sequence reports index -1 against size 0.
    EXPECT_EQ(cursorAtLastSample(Segments{Clip{0, 10}}), at(0, 9));
    EXPECT_EQ(cursorAtLastSample(Segments{InsertedGap{0}, Clip{0, 10}, InsertedGap{0}}), at(2, none));
    try {
        (void)cursorAtLastSample(emptySegments());
        FAIL() << "no exception";
    } catch (const IndexOutOfBounds& e) {
        EXPECT_STREQ(e.what(), "index out of bounds (-1,0)");
    }
    // The clip cursor moves to its segment's final offset: 4 in a 5-sample segment. In an empty
    // segment the offset is dropped, and an index past the end throws.
    EXPECT_EQ(moveToEndOfSegment(at(1, 0), Segments{Clip{0, 10}, ReferenceGap{10, 5, 5}}), at(1, 4));
    EXPECT_EQ(moveToEndOfSegment(at(0, 3), Segments{InsertedGap{0}, Clip{0, 4}}), at(0, none));
    EXPECT_THROW((void)moveToEndOfSegment(at(2, 0), Segments{InsertedGap{0}, Clip{0, 4}}), IndexOutOfBounds);
}

TEST(Cursor, MoveToBeginningOfNextSegment) {
    // Moving into an empty segment gives no offset. From the last segment, or in an empty
    // sequence, the result is none rather than an exception.
    EXPECT_EQ(moveToBeginningOfNextSegment(at(0, 3), Segments{Clip{0, 10}, InsertedGap{0}}), at(1, none));
    EXPECT_EQ(moveToBeginningOfNextSegment(at(0, 3), Segments{Clip{0, 10}, Clip{10, 2}}), at(1, 0));
    EXPECT_EQ(moveToBeginningOfNextSegment(at(1, 1), Segments{Clip{0, 10}, Clip{10, 2}}), none);
    EXPECT_EQ(moveToBeginningOfNextSegment(at(1, none), Segments{Clip{0, 10}, InsertedGap{0}}), none);
    EXPECT_EQ(moveToBeginningOfNextSegment(at(0, 0), emptySegments()), none);
}

TEST(Cursor, AdvanceCursor) {
    // The lengths are 10, 0, 5 and 3, so ReferenceGap{10, 5, 2} spans 5 samples. From (0,7), 2
    // steps reach (0,9), a third skips the empty gap to (2,0), and 7 steps end at (2,4). 10 steps
    // reach the final sample (3,2), so 11 is one past it.
    const Segments segments{Clip{0, 10}, InsertedGap{0}, ReferenceGap{10, 5, 2}, Clip{20, 3}};
    struct Case {
        const char* name;
        SampleCount n;
        Cursor from;
        OptCursor expected;
    };
    const Case cases[] = {
        {"zero stays", 0, at(0, 4), at(0, 4)},
        {"to the segment's last sample", 2, at(0, 7), at(0, 9)},
        {"one more skips the empty gap", 3, at(0, 7), at(2, 0)},
        {"a reference gap counts its whole length", 7, at(0, 7), at(2, 4)},
        {"into the last clip", 8, at(0, 7), at(3, 0)},
        {"to the very last sample", 10, at(0, 7), at(3, 2)},
        {"past the end", 11, at(0, 7), none},
        {"far past the end", INT64_MAX, at(0, 7), none},
        {"zero leaves an empty segment", 0, at(1, none), at(2, 0)},
        {"from an empty segment", 4, at(1, none), at(2, 4)},
        {"negative moves backward", -3, at(2, 1), at(0, 8)},
        {"negative past the start", -9, at(0, 7), none},
        {"most negative", INT64_MIN, at(3, 2), none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(advanceCursor(c.n, c.from, segments), c.expected);
    }
    // From an empty segment, a zero move settles on the first sample of the next non-empty
    // segment, skipping any run of empty gaps.
    EXPECT_EQ(advanceCursor(0, at(0, none), Segments{InsertedGap{0}, InsertedGap{0}, Clip{0, 10}}), at(2, 0));
    const Segments endsEmpty{Clip{0, 3}, InsertedGap{0}};
    // The last cursor of a sequence ending in an empty gap has no sample after it, so even a zero
    // move yields none.
    EXPECT_EQ(advanceCursor(0, cursorAtLastSample(endsEmpty), endsEmpty), none);
    // A cursor outside the sequence is read only when it has to move.
    EXPECT_EQ(advanceCursor(0, at(9, 0), endsEmpty), at(9, 0));
    EXPECT_THROW((void)advanceCursor(1, at(9, 0), endsEmpty), IndexOutOfBounds);
}

TEST(Cursor, ReformSampleOffset) {
    // Zero-length segments drop the offset. Non-empty ones turn a missing offset into 0 and keep
    // an existing one as given.
    EXPECT_EQ(reformSampleOffset(InsertedGap{0}, 3), none);
    EXPECT_EQ(reformSampleOffset(ReferenceGap{4, 0, 9}, none), none);
    EXPECT_EQ(reformSampleOffset(Clip{0, 5}, none), SampleCount{0});
    EXPECT_EQ(reformSampleOffset(Clip{0, 5}, 7), SampleCount{7});  // not clamped
}

// ---- Backward movement and distance ----

const Segments fiveEmptyFour{Clip{0, 5}, InsertedGap{0}, Clip{5, 4}};

TEST(Cursor, MoveToEndOfPreviousSegment) {
    // At index 0 this returns none, but an index past the end throws.
    EXPECT_EQ(moveToEndOfPreviousSegment(at(0, 3), fiveEmptyFour), none);
    EXPECT_EQ(moveToEndOfPreviousSegment(at(2, 1), fiveEmptyFour), at(1, none));
    EXPECT_EQ(moveToEndOfPreviousSegment(at(1, none), fiveEmptyFour), at(0, 4));
    EXPECT_THROW((void)moveToEndOfPreviousSegment(at(5, 0), fiveEmptyFour), IndexOutOfBounds);
}

TEST(Cursor, RetreatCursor) {
    struct Case {
        const char* name;
        SampleCount n;
        Cursor from;
        OptCursor expected;
    };
    // fiveEmptyFour holds 5, 0 and 4 samples. From (2,1), one step gives (2,0), a second skips the
    // empty gap to (0,4), and six reach (0,0). Unlike advancing, a zero retreat from an empty
    // segment lands on the previous segment's last sample.
    const Case cases[] = {
        {"zero stays", 0, at(2, 1), at(2, 1)},
        {"within the segment", 1, at(2, 1), at(2, 0)},
        {"skips the empty segment", 2, at(2, 1), at(0, 4)},
        {"to the first sample", 6, at(2, 1), at(0, 0)},
        {"before the first sample", 7, at(2, 1), none},
        {"zero leaves an empty segment", 0, at(1, none), at(0, 4)},
        {"from an empty segment", 2, at(1, none), at(0, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(retreatCursor(c.n, c.from, fiveEmptyFour), c.expected);
    }
    const Segments leadingEmpty{InsertedGap{0}, Clip{0, 3}};
    // Only an empty segment lies before the first clip, so there is no sample to retreat to from
    // either cursor.
    for (SampleCount n : {0, 1, 5}) EXPECT_EQ(retreatCursor(n, at(0, none), leadingEmpty), none) << n;
    EXPECT_EQ(retreatCursor(1, at(1, 0), leadingEmpty), none);
    // A negative count is a precondition failure here, whereas advanceCursor accepts it and moves
    // backward.
    try {
        (void)retreatCursor(-1, at(2, 1), fiveEmptyFour);
        FAIL() << "no exception";
    } catch (const InvariantFailure& e) {
        EXPECT_STREQ(e.what(), "retreatCursor: negative count -1");
    }
}

TEST(Cursor, NumSamplesBetween) {
    struct Case {
        const char* name;
        Cursor a, b;
        SampleCount expected;
    };
    // Each case is checked both ways, so distance is symmetric. An empty segment's cursor counts
    // as the first sample of the segment after it, so (1, none) and (2, 0) are both 5 samples from
    // (0, 0).
    const Case cases[] = {
        {"across the empty segment", at(0, 0), at(2, 1), 6},
        {"itself", at(2, 3), at(2, 3), 0},
        {"same segment", at(2, 3), at(2, 1), 2},
        {"both in the empty segment", at(1, none), at(1, none), 0},
        {"neighbouring samples of two clips", at(0, 4), at(2, 0), 1},
        {"an empty segment's cursor stands where the next begins", at(0, 0), at(1, none), 5},
        {"the same place as the next clip's start", at(0, 0), at(2, 0), 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(numSamplesBetween(c.a, c.b, fiveEmptyFour), c.expected);
        EXPECT_EQ(numSamplesBetween(c.b, c.a, fiveEmptyFour), c.expected);
    }
    // An index past the end throws IndexOutOfBounds, but a negative index is reported as
    // InvariantFailure.
    EXPECT_THROW((void)numSamplesBetween(at(0, 0), at(4, 0), fiveEmptyFour), IndexOutOfBounds);
    EXPECT_THROW((void)numSamplesBetween(at(-1, 0), at(0, 0), fiveEmptyFour), InvariantFailure);
}

// Moving forward then back by the same count returns to the start, and the distance is the count,
// for every sample of a sequence with empty segments at both ends and between.
TEST(Cursor, ForwardBackwardAndDistanceAgree) {
    // Empty gaps sit at the front, in the middle and at the back. Advancing 0 from (0, none) lands
    // on (1, 0), which is sample 0.
    const Segments segments{InsertedGap{0}, Clip{0, 3}, InsertedGap{0}, InsertedGap{0},
                            ReferenceGap{3, 2, 1}, Clip{9, 1}, InsertedGap{0}};
    const SampleCount total = totalLengthOf(segments);
    const Cursor origin = at(0, none);
    for (SampleCount from = 0; from < total; ++from) {
        const auto start = advanceCursor(from, origin, segments);
        ASSERT_TRUE(start.has_value()) << from;
        EXPECT_EQ(numSamplesBetween(at(0, none), *start, segments), from);
        // For every pair (from, n) inside the sequence, the cursor reached always has an offset,
        // and distance, retreat and a negative advance each undo the move. Advancing by the
        // remaining count from any start goes exactly one past the end and yields none.
        for (SampleCount n = 0; from + n < total; ++n) {
            SCOPED_TRACE(::testing::Message() << "from " << from << " by " << n);
            const auto there = advanceCursor(n, *start, segments);
            ASSERT_TRUE(there.has_value());
            EXPECT_TRUE(there->offset.has_value());
            EXPECT_EQ(numSamplesBetween(*start, *there, segments), n);
            EXPECT_EQ(retreatCursor(n, *there, segments), start);
            EXPECT_EQ(advanceCursor(-n, *there, segments), start);
        }
        EXPECT_EQ(advanceCursor(total - from, *start, segments), none);
    }
}

// ---- Editing at cursors ----

const Segments edited{InsertedGap{0}, Clip{1000, 10}, ReferenceGap{1010, 5, 5}, Clip{2000, 4}, InsertedGap{0}};

TEST(Cursor, MakeCursorSpanning) {
    // The result lands count − 1 segments after the given cursor: a count of 1 keeps the cursor, 2
    // gives (2, 0), and 4 gives the trailing empty gap with no offset. A count of zero, or one
    // reaching past the five segments, is a precondition failure.
    EXPECT_EQ(makeCursorSpanning(1, at(1, 7), edited), at(1, 7));
    EXPECT_EQ(makeCursorSpanning(2, at(1, 7), edited), at(2, 0));
    EXPECT_EQ(makeCursorSpanning(4, at(1, 7), edited), at(4, none));
    EXPECT_THROW((void)makeCursorSpanning(5, at(1, 7), edited), InvariantFailure);
    EXPECT_THROW((void)makeCursorSpanning(0, at(1, 7), edited), InvariantFailure);
    EXPECT_THROW((void)makeCursorSpanning(INT64_MAX, at(1, 7), edited), InvariantFailure);
}

TEST(Cursor, ArrangeForRemoval) {
    struct Case {
        const char* name;
        Cursor a, b;
        RemovalRange expected;
    };
    // The arranged range does not depend on argument order. An earlier cursor in a clip keeps its
    // place, while one in a gap moves to the next segment's start. A later cursor in a clip
    // extends to the following segment, while one in a gap stays. Two cursors in one gap therefore
    // give a start after the end.
    const Case cases[] = {
        {"clip to clip takes the gap after the later clip", at(1, 3), at(3, 2), {at(1, 3), at(4, none)}},
        {"gap under the earlier cursor stays", at(2, 1), at(3, 0), {at(3, 0), at(4, none)}},
        {"empty leading gap stays", at(0, none), at(2, 4), {at(1, 0), at(2, 4)}},
        {"one clip takes the gap after it", at(1, 5), at(1, 2), {at(1, 2), at(2, 0)}},
        {"two cursors in one gap", at(2, 1), at(2, 3), {at(3, 0), at(2, 3)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(arrangeForRemoval(c.a, c.b, edited), c.expected);
        EXPECT_EQ(arrangeForRemoval(c.b, c.a, edited), c.expected);
    }
    // The needed next segment is missing: an earlier cursor in a final gap, a later one in a final clip.
    EXPECT_THROW((void)arrangeForRemoval(at(4, none), at(4, none), edited), InvariantFailure);
    EXPECT_THROW((void)arrangeForRemoval(at(0, 0), at(1, 1), Segments{Clip{0, 3}, Clip{3, 3}}), InvariantFailure);
}

TEST(Cursor, ReplaceSegments) {
    const Segment x = Clip{7, 7};
    const Segments replacement{x};
    struct Case {
        const char* name;
        SampleCount start, end;
        Segments with;
        Segments expected;
    };
    // Segment indices start through end are replaced inclusively, and offsets are ignored. An end
    // of start − 1 inserts before start. Indices past the end append the replacement or cover
    // everything. Each call returns a new sequence.
    const Case cases[] = {
        {"two replaced by one", 1, 2, replacement, {InsertedGap{0}, x, Clip{2000, 4}, InsertedGap{0}}},
        {"end before start inserts", 2, 1, replacement,
         {InsertedGap{0}, Clip{1000, 10}, x, ReferenceGap{1010, 5, 5}, Clip{2000, 4}, InsertedGap{0}}},
        {"removed", 1, 4, emptySegments(), {InsertedGap{0}}},
        {"all and more replaced", 0, 9, replacement, {x}},
        {"past the end appends", 7, 8, replacement,
         {InsertedGap{0}, Clip{1000, 10}, ReferenceGap{1010, 5, 5}, Clip{2000, 4}, InsertedGap{0}, x}},
        {"in front of everything", 0, -1, replacement,
         {x, InsertedGap{0}, Clip{1000, 10}, ReferenceGap{1010, 5, 5}, Clip{2000, 4}, InsertedGap{0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(replaceSegments(at(c.start, 0), at(c.end, 0), c.with, edited), c.expected);
    }
    EXPECT_EQ(segmentCountOf(edited), 5);  // the input is unchanged
    // An end further back than just before the start would duplicate segments.
    EXPECT_THROW((void)replaceSegments(at(3, 0), at(1, 0), replacement, edited), InvariantFailure);
}

TEST(Cursor, InsertAfter) {
    const Segments inserted{Clip{5, 1}, InsertedGap{2}};
    // The new segments go right after the cursor's segment, whatever its offset. An empty sequence
    // gives IndexOutOfBounds, while an index one past the end is a precondition failure.
    EXPECT_EQ(insertAfter(at(4, none), inserted, edited),
              (Segments{InsertedGap{0}, Clip{1000, 10}, ReferenceGap{1010, 5, 5}, Clip{2000, 4}, InsertedGap{0},
                        Clip{5, 1}, InsertedGap{2}}));
    EXPECT_EQ(insertAfter(at(1, 3), inserted, edited),
              (Segments{InsertedGap{0}, Clip{1000, 10}, Clip{5, 1}, InsertedGap{2}, ReferenceGap{1010, 5, 5},
                        Clip{2000, 4}, InsertedGap{0}}));
    EXPECT_THROW((void)insertAfter(at(0, 0), inserted, emptySegments()), IndexOutOfBounds);
    EXPECT_THROW((void)insertAfter(at(5, 0), inserted, edited), InvariantFailure);
}

// Removing the arranged range and putting it back with insertAfter restores the sequence.
TEST(Cursor, RemovalUndoneByInsertAfter) {
    // The range from (1,3) to (3,2) arranges to (1,3) through (4,none). Segments 1 to 4 are sliced
    // out, leaving only the leading empty gap, and inserting them after index 0 rebuilds edited.
    const RemovalRange range = arrangeForRemoval(at(1, 3), at(3, 2), edited);
    const SampleCount first = range.start.segmentIndex;
    const Segments removed = sliceSegments(first, range.end.segmentIndex - first + 1, edited);
    const Segments after = replaceSegments(range.start, range.end, emptySegments(), edited);
    EXPECT_EQ(after, Segments{InsertedGap{0}});
    EXPECT_EQ(insertAfter(at(first - 1, none), removed, after), edited);
}

TEST(Cursor, GetExactSegments) {
    const Segments endsInClip{InsertedGap{0}, Clip{0, 4}};
    struct Case {
        const char* name;
        SpanRequest request;
        Cursor from;
        Segments segments;
        Segments expected;
    };
    // A cut starts at the cursor's offset, so Clip{1000, 10} at offset 2 becomes Clip{1002, …},
    // and the rest of the span spills into later segments. Ending exactly at a segment's end still
    // includes the next segment with zero length, and a start in an empty segment keeps that
    // segment. Padding only stretches a final gap to fill the span (7 here, after 3 clip samples);
    // a final clip is cut short. The last case expects a reference gap read from offset 1 to come
    // back as InsertedGap{2}.
    const Case cases[] = {
        {"inside one clip", {3, SpanMode::Exact}, at(1, 2), edited, {Clip{1002, 3}}},
        {"into the gap", {10, SpanMode::Exact}, at(1, 2), edited, {Clip{1002, 8}, ReferenceGap{1010, 2, 5}}},
        {"ends exactly at the clip's end", {8, SpanMode::Exact}, at(1, 2), edited,
         {Clip{1002, 8}, ReferenceGap{1010, 0, 5}}},
        {"zero samples", {0, SpanMode::Exact}, at(1, 2), edited, {Clip{1002, 0}}},
        {"past the end, padded", {10, SpanMode::Padded}, at(3, 1), edited, {Clip{2001, 3}, InsertedGap{7}}},
        {"past the end, exact", {10, SpanMode::Exact}, at(3, 1), edited, {Clip{2001, 3}, InsertedGap{0}}},
        {"from the final empty gap, padded", {5, SpanMode::Padded}, at(4, none), edited, {InsertedGap{5}}},
        {"from the final empty gap, exact", {5, SpanMode::Exact}, at(4, none), edited, {InsertedGap{0}}},
        {"a final clip is never padded", {10, SpanMode::Padded}, at(1, 0), endsInClip, {Clip{0, 4}}},
        {"padded inside the audio is exact", {10, SpanMode::Padded}, at(1, 2), edited,
         {Clip{1002, 8}, ReferenceGap{1010, 2, 5}}},
        {"from an empty segment", {12, SpanMode::Exact}, at(0, none), edited,
         {InsertedGap{0}, Clip{1000, 10}, ReferenceGap{1010, 2, 5}}},
        {"a used-up reference turns inserted", {2, SpanMode::Exact}, at(0, 1),
         Segments{ReferenceGap{10, 5, 1}, Clip{0, 1}}, {InsertedGap{2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Segments result = getExactSegments(c.request, c.from, c.segments);
        EXPECT_EQ(result, c.expected);
    }
    EXPECT_THROW((void)getExactSegments({-1, SpanMode::Exact}, at(1, 2), edited), InvariantFailure);
}

// Whatever the start and span, an exact cut covers the span or what is left of the audio, and a
// padded cut of audio that ends in a gap covers the whole span.
TEST(Cursor, GetExactSegmentsCoversTheSpan) {
    // edited has 10 + 5 + 4 = 19 samples and ends in a gap. Padded cuts therefore always reach the
    // full span n, while exact cuts stop at the samples left after from.
    const SampleCount total = totalLengthOf(edited);
    for (SampleCount from = 0; from < total; ++from) {
        const Cursor start = *advanceCursor(from, at(0, none), edited);
        for (SampleCount n = 0; n <= total + 3; ++n) {
            SCOPED_TRACE(::testing::Message() << "from " << from << " span " << n);
            EXPECT_EQ(totalLengthOf(getExactSegments({n, SpanMode::Exact}, start, edited)),
                      std::min(n, total - from));
            EXPECT_EQ(totalLengthOf(getExactSegments({n, SpanMode::Padded}, start, edited)), n);
        }
    }
}

TEST(Cursor, OrderAndPrinting) {
    // Within one segment, a missing offset orders before offset 0, and printing shows a missing
    // offset as none.
    EXPECT_TRUE(cursorBefore(at(1, none), at(1, 0)));
    EXPECT_TRUE(cursorBefore(at(1, 5), at(2, none)));
    EXPECT_FALSE(cursorBefore(at(1, 3), at(1, 3)));
    EXPECT_FALSE(cursorBefore(at(1, 4), at(1, 3)));
    std::ostringstream out;
    out << at(1, 7) << ' ' << at(4, none);
    EXPECT_EQ(out.str(), "(1, 7) (4, none)");
}

}  // namespace
}  // namespace tavren::audio::cursorTest
