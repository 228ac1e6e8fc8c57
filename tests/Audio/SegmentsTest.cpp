#include "Audio/Segments.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <vector>

namespace tavren::audio::segmentsTest {
namespace {

const Segments threeSegments{Clip{0, 10}, InsertedGap{0}, ReferenceGap{10, 5, 5}};

TEST(Segments, SegmentAtChecksBounds) {
    EXPECT_EQ(segmentAt(0, threeSegments), (Segment{Clip{0, 10}}));
    EXPECT_EQ(segmentAt(2, threeSegments), (Segment{ReferenceGap{10, 5, 5}}));
    struct Case {
        SampleCount index;
        const char* text;
    };
    const Case cases[] = {{-1, "index out of bounds (-1,3)"},
                          {3, "index out of bounds (3,3)"},
                          {INT64_MIN, "index out of bounds (-9223372036854775808,3)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        try {
            (void)segmentAt(c.index, threeSegments);
            ADD_FAILURE() << "no exception";
        } catch (const IndexOutOfBounds& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
    EXPECT_THROW((void)segmentAt(0, emptySegments()), IndexOutOfBounds);
}

TEST(Segments, SliceSegments) {
    EXPECT_EQ(sliceSegments(0, 0, emptySegments()), emptySegments());
    EXPECT_EQ(sliceSegments(3, 0, threeSegments), emptySegments());
    EXPECT_EQ(sliceSegments(1, 2, threeSegments), (Segments{InsertedGap{0}, ReferenceGap{10, 5, 5}}));
    EXPECT_EQ(sliceSegments(0, 3, threeSegments), threeSegments);
    // A slice of a slice indexes from its own start.
    const Segments inner = sliceSegments(1, 1, sliceSegments(1, 2, threeSegments));
    EXPECT_EQ(inner, singletonSegments(ReferenceGap{10, 5, 5}));
    EXPECT_EQ(segmentCountOf(inner), 1);

    struct Case {
        SampleCount start, count;
        const char* text;
    };
    const Case failing[] = {{3, 1, "invalid slice (3,1,3)"},
                            {-1, 1, "invalid slice (-1,1,3)"},
                            {0, -1, "invalid slice (0,-1,3)"},
                            {1, 3, "invalid slice (1,3,3)"},
                            // start + count would wrap; the check must not form the sum.
                            {2, INT64_MAX, "invalid slice (2,9223372036854775807,3)"}};
    for (const auto& c : failing) {
        SCOPED_TRACE(c.text);
        try {
            (void)sliceSegments(c.start, c.count, threeSegments);
            ADD_FAILURE() << "no exception";
        } catch (const InvalidSlice& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
}

TEST(Segments, CopiesAndSlicesShareStorageAndOutliveTheOriginal) {
    Segments slice;
    const Segment* firstOfOriginal = nullptr;
    {
        const Segments original{Clip{0, 1}, Clip{1, 2}, Clip{3, 4}};
        firstOfOriginal = &segmentAt(0, original);
        const Segments copy = original;  // NOLINT: the copy itself is under test
        EXPECT_EQ(&segmentAt(0, copy), firstOfOriginal);
        slice = sliceSegments(1, 2, original);
        EXPECT_EQ(&segmentAt(0, slice), firstOfOriginal + 1);
    }
    // The array lives as long as any view of it (ASan would flag a dangling read).
    EXPECT_EQ(slice, (Segments{Clip{1, 2}, Clip{3, 4}}));
}

TEST(Segments, ConcatSegments) {
    const Segments a{Clip{0, 1}};
    const Segments b{Clip{5, 2}, InsertedGap{3}};
    const Segments joined = concatSegments({a, emptySegments(), b});
    EXPECT_EQ(joined, (Segments{Clip{0, 1}, Clip{5, 2}, InsertedGap{3}}));
    EXPECT_EQ(concatSegments({}), emptySegments());
    EXPECT_EQ(concatSegments({emptySegments(), emptySegments()}), emptySegments());
    // Slices concatenate as what they show, not their whole array.
    EXPECT_EQ(concatSegments({sliceSegments(2, 1, threeSegments), sliceSegments(0, 1, threeSegments)}),
              (Segments{ReferenceGap{10, 5, 5}, Clip{0, 10}}));
    EXPECT_EQ(a, (Segments{Clip{0, 1}}));  // inputs unchanged
}

TEST(Segments, ModifyFirstAndLast) {
    const auto f = [](const Segment& s) { return trimBeginning(1, s); };
    const auto g = [](const Segment& s) { return trimEnd(2, s); };
    const Segments one{Clip{10, 5}};
    EXPECT_EQ(modifyFirstAndLast(f, g, one), (Segments{Clip{11, 2}}));  // g(f(x))
    const Segments two{Clip{10, 5}, Clip{20, 5}};
    EXPECT_EQ(modifyFirstAndLast(f, g, two), (Segments{Clip{11, 4}, Clip{20, 3}}));
    const Segments three{Clip{10, 5}, InsertedGap{7}, Clip{20, 5}};
    EXPECT_EQ(modifyFirstAndLast(f, g, three), (Segments{Clip{11, 4}, InsertedGap{7}, Clip{20, 3}}));
    // Inputs unchanged, also when a slice of a larger array is modified.
    EXPECT_EQ(one, (Segments{Clip{10, 5}}));
    EXPECT_EQ(three, (Segments{Clip{10, 5}, InsertedGap{7}, Clip{20, 5}}));
    EXPECT_EQ(modifyFirstAndLast(f, g, sliceSegments(1, 1, three)), (Segments{InsertedGap{4}}));
    EXPECT_EQ(three, (Segments{Clip{10, 5}, InsertedGap{7}, Clip{20, 5}}));
    try {
        (void)modifyFirstAndLast(f, g, emptySegments());
        FAIL() << "no exception";
    } catch (const IndexOutOfBounds& e) {
        EXPECT_STREQ(e.what(), "index out of bounds (0,0)");
    }
}

TEST(Segments, TotalLengthAndLimit) {
    EXPECT_EQ(totalLengthOf(emptySegments()), 0);
    EXPECT_EQ(totalLengthOf(threeSegments), 15);

    struct Case {
        const char* name;
        SampleCount maximum;
        std::vector<SampleCount> lengths;
        bool exceeds;
    };
    const Case cases[] = {
        {"empty", 2147483647, {}, false},
        {"exactly the maximum", 2147483647, {2147483000, 647}, false},
        {"one more", 2147483647, {2147483000, 648}, true},
        {"within ten", 10, {4, 6}, false},
        {"beyond ten", 10, {4, 7}, true},
        // A total that would overflow is never formed.
        {"huge lengths", INT64_MAX, {INT64_MAX, INT64_MAX}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Segment> segments;
        for (SampleCount length : c.lengths) segments.push_back(InsertedGap{length});
        EXPECT_EQ(numSamplesExceedsMaxAllowed(c.maximum, Segments(segments)), c.exceeds);
    }
}

TEST(Segments, SliceIndicesFor) {
    std::vector<SliceIndex> indices;
    for (SliceIndex index : sliceIndicesFor(threeSegments)) indices.push_back(index);
    EXPECT_EQ(indices, (std::vector<SliceIndex>{{0, 10}, {10, 0}, {10, 5}}));
    const SliceIndices none = sliceIndicesFor(emptySegments());
    EXPECT_EQ(none.begin(), none.end());
}

TEST(Segments, ForEachWithAccumThreadsTheAccumulator) {
    std::vector<std::string> steps;
    forEachWithAccum(std::string("a"), threeSegments, [&steps](std::string acc, const Segment& segment) {
        steps.push_back(acc);
        return acc + std::to_string(lengthOf(segment));
    });
    EXPECT_EQ(steps, (std::vector<std::string>{"a", "a10", "a100"}));
    int calls = 0;
    forEachWithAccum(0, emptySegments(), [&calls](int acc, const Segment&) { return acc + ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(Segments, EqualityAndPrinting) {
    EXPECT_EQ(Segments{}, emptySegments());
    EXPECT_NE(threeSegments, sliceSegments(0, 2, threeSegments));
    EXPECT_NE((Segments{Clip{0, 1}}), (Segments{InsertedGap{1}}));
    std::ostringstream out;
    out << Segments{Clip{0, 1}, InsertedGap{0}};
    EXPECT_EQ(out.str(), "[Clip{start=0, length=1}, InsertedGap{length=0}]");
}

// A list long enough to be made in reused storage: gaps and clips alternating, each segment told apart.
Segments longList(SampleCount count, SampleCount first = 0) {
    std::vector<Segment> segments;
    for (SampleCount i = first; i < first + count; ++i) {
        if (i % 2 == 0) {
            segments.emplace_back(ReferenceGap{i * 10, 10, 10});
        } else {
            segments.emplace_back(Clip{i * 10, 10});
        }
    }
    return Segments(std::move(segments));
}

std::vector<Segment> asVector(const Segments& segments) { return {segments.begin(), segments.end()}; }

// Long lists are made in storage that released ones leave, never in the storage of a list still seen
// through any view; what they hold is what a fresh array would hold.
TEST(Segments, LongListsAreMadeInTheStorageOfReleasedOnes) {
    freeHeldStorage();
    const SampleCount n = reusedStorageFrom;
    const Segments list = longList(n);
    const Segments tail = longList(3, n);
    std::optional<Segments> grown = concatSegments({list, tail});
    EXPECT_EQ(*grown, longList(n + 3));
    EXPECT_TRUE(heldStorage().empty());

    // Released while a slice of it is still seen: not reused.
    const Segment* grownStorage = grown->begin();
    const Segments slice = sliceSegments(5, 2, *grown);
    grown.reset();
    EXPECT_TRUE(heldStorage().empty());
    std::optional<Segments> other = concatSegments({tail, list});
    EXPECT_NE(other->begin(), grownStorage);
    EXPECT_EQ(slice, sliceSegments(5, 2, list));

    // Released for good: the next long list is made there, and holds its own segments.
    const Segment* otherStorage = other->begin();
    other.reset();
    ASSERT_EQ(heldStorage().size(), 1U);
    const Segments again = concatSegments({longList(2, 7), list});
    EXPECT_EQ(again.begin(), otherStorage);
    EXPECT_TRUE(heldStorage().empty());
    std::vector<Segment> expected = asVector(longList(2, 7));
    expected.insert(expected.end(), list.begin(), list.end());
    EXPECT_EQ(asVector(again), expected);

    // Short lists take no part.
    {
        const Segments shortList = concatSegments({longList(10), longList(10, 10)});
        EXPECT_EQ(shortList, longList(20));
    }
    EXPECT_TRUE(heldStorage().empty());
}

// Storage readied for a list's edits: two arrays with room for the list and some growth, made once; an edit
// takes one and finds its segments there.
TEST(Segments, StorageIsReadiedForTheEditsOfALongList) {
    freeHeldStorage();
    const SampleCount n = 3 * reusedStorageFrom;
    const Segments list = longList(n);
    readyStorageForEdits(list);
    const std::vector<std::size_t> held = heldStorage();
    ASSERT_EQ(held.size(), 2U);
    for (const std::size_t room : held) EXPECT_GE(room, static_cast<std::size_t>(n + n / 8));
    readyStorageForEdits(list);
    readyStorageForEdits(longList(n / 2));  // what is held has room for it
    EXPECT_EQ(heldStorage(), held);
    readyStorageForEdits(longList(reusedStorageFrom - 1));
    EXPECT_EQ(heldStorage(), held);

    std::optional<Segments> edited = concatSegments({sliceSegments(0, 10, list), sliceSegments(12, n - 12, list)});
    EXPECT_EQ(heldStorage().size(), 1U);
    std::vector<Segment> expected(list.begin(), list.begin() + 10);
    expected.insert(expected.end(), list.begin() + 12, list.end());
    EXPECT_EQ(asVector(*edited), expected);
    edited.reset();
    EXPECT_EQ(heldStorage().size(), 2U);

    freeHeldStorage();
    EXPECT_TRUE(heldStorage().empty());
}

}  // namespace
}  // namespace tavren::audio::segmentsTest
