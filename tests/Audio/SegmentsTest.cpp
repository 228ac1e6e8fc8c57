#include "Audio/Segments.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <future>
#include <latch>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tavren::audio {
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

// ---- Segmentation ----

/// A recording as a pattern of loud (X) and silent (S) samples, scanned with longest silence `longest`
/// (a rate of 1000 Hz makes milliseconds samples). Records every predicate call and report.
struct Scan {
    std::vector<SampleCount> tested;
    std::vector<float> reports;
    Segments result;
};

Scan scan(const std::vector<bool>& silent, std::int64_t longest) {
    Scan out;
    const auto isSilentAt = [&](SampleCount i) {
        out.tested.push_back(i);
        return bool(silent.at(static_cast<std::size_t>(i)));
    };
    const SegmentsReadingContext context{isSilentAt, 1000, longest, static_cast<SampleCount>(silent.size())};
    out.result = constructSegments(context, [&](float fraction) { out.reports.push_back(fraction); });
    return out;
}

std::vector<bool> pattern(const std::string& text) {
    std::vector<bool> silent;
    for (char c : text) silent.push_back(c == 'S');
    return silent;
}

TEST(Segments, LongestSilenceInSamples) {
    struct Case {
        const char* name;
        std::uint32_t rate;
        std::int64_t ms;
        SampleCount expected;
    };
    const Case cases[] = {
        {"44.1 kHz", 44100, 50, 2205},
        {"48 kHz", 48000, 50, 2400},
        {"half sample dropped", 22050, 50, 1102},
        {"11 kHz", 11025, 50, 551},
        {"zero ms", 48000, 0, 0},
        {"largest rate, exact", 4294967295u, 2147483648, 9223372034707292},
        {"too large saturates to never split", 4294967295u, INT64_MAX / 1000, INT64_MAX},
        {"just too large", 2, INT64_MAX / 2 + 1, INT64_MAX},
        {"negative floors", 3, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(longestSilenceInSamples(c.rate, c.ms), c.expected);
    }
}

TEST(Segments, ConstructSegmentsFromSmallPatterns) {
    struct Case {
        const char* pattern;
        std::int64_t longest;
        Segments expected;
    };
    const Case cases[] = {
        {"X", 2, {InsertedGap{0}, Clip{0, 1}, InsertedGap{0}}},
        {"S", 2, {ReferenceGap{0, 1, 1}}},
        {"SSSS", 2, {ReferenceGap{0, 4, 4}}},
        {"XXXX", 2, {InsertedGap{0}, Clip{0, 4}, InsertedGap{0}}},
        {"XSSX", 2, {InsertedGap{0}, Clip{0, 4}, InsertedGap{0}}},
        {"XSSSX", 2, {InsertedGap{0}, Clip{0, 1}, ReferenceGap{1, 3, 3}, Clip{4, 1}, InsertedGap{0}}},
        {"XSX", 0, {InsertedGap{0}, Clip{0, 3}, InsertedGap{0}}},
        {"XSSX", 0, {InsertedGap{0}, Clip{0, 1}, ReferenceGap{1, 2, 2}, Clip{3, 1}, InsertedGap{0}}},
        {"XSX", 1, {InsertedGap{0}, Clip{0, 3}, InsertedGap{0}}},
        {"XSSX", 1, {InsertedGap{0}, Clip{0, 1}, ReferenceGap{1, 2, 2}, Clip{3, 1}, InsertedGap{0}}},
        {"XXS", 2, {InsertedGap{0}, Clip{0, 2}, ReferenceGap{2, 1, 1}}},
        {"SXX", 2, {ReferenceGap{0, 1, 1}, Clip{1, 2}, InsertedGap{0}}},
        {"SSXSSS", 2, {ReferenceGap{0, 2, 2}, Clip{2, 1}, ReferenceGap{3, 3, 3}}},
        {"SXS", 2, {ReferenceGap{0, 1, 1}, Clip{1, 1}, ReferenceGap{2, 1, 1}}},
        {"XSSSSSXSX", 2,
         {InsertedGap{0}, Clip{0, 1}, ReferenceGap{1, 5, 5}, Clip{6, 3}, InsertedGap{0}}},
        // A run that is long enough splits even though a loud sample follows right after.
        {"XXSSSXX", 2, {InsertedGap{0}, Clip{0, 2}, ReferenceGap{2, 3, 3}, Clip{5, 2}, InsertedGap{0}}},
        {"XSSSSX", INT64_MAX, {InsertedGap{0}, Clip{0, 6}, InsertedGap{0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << " longest " << c.longest);
        const std::vector<bool> silent = pattern(c.pattern);
        const Scan result = scan(silent, c.longest);
        EXPECT_EQ(result.result, c.expected);
        // Every sample is tested exactly once, in order; every step after the first reports.
        std::vector<SampleCount> expectedTested(silent.size());
        for (std::size_t i = 0; i < silent.size(); ++i) expectedTested[i] = static_cast<SampleCount>(i);
        EXPECT_EQ(result.tested, expectedTested);
        EXPECT_EQ(result.reports.size(), silent.size());
        EXPECT_EQ(result.reports.back(), 1.0f);
    }
}

TEST(Segments, ConstructSegmentsWithTheMillisecondSetting) {
    // 44.1 kHz and 50 ms allow 2205 silent samples inside a clip; 2206 split it.
    for (const SampleCount run : {SampleCount{2205}, SampleCount{2206}}) {
        SCOPED_TRACE(run);
        std::vector<bool> silent(static_cast<std::size_t>(run + 2), true);
        silent.front() = silent.back() = false;
        const SegmentsReadingContext context{[&](SampleCount i) { return bool(silent[std::size_t(i)]); }, 44100,
                                             50, SampleCount(silent.size())};
        const Segments result = constructSegments(context, [](float) {});
        if (run == 2205) {
            EXPECT_EQ(result, (Segments{InsertedGap{0}, Clip{0, run + 2}, InsertedGap{0}}));
        } else {
            EXPECT_EQ(result, (Segments{InsertedGap{0}, Clip{0, 1}, ReferenceGap{1, run, run}, Clip{run + 1, 1},
                                        InsertedGap{0}}));
        }
    }
}

TEST(Segments, ConstructSegmentsReportsProgress) {
    EXPECT_EQ(scan(pattern("XSSX"), 2).reports, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(scan(pattern("S"), 2).reports, (std::vector<float>{1.0f}));
    // Fractions are formed in single precision: i and n each rounded to float, then divided.
    const Scan seven = scan(std::vector<bool>(7, false), 2);
    for (std::size_t i = 1; i < 7; ++i) EXPECT_EQ(seven.reports[i - 1], static_cast<float>(i) / 7.0f) << i;
}

// The scan's fractions must be exactly float(i) / float(n) in single precision, also where the
// division would round differently from a naive reciprocal: every i for small totals, and random i
// for totals beyond 2^24, where i and n themselves round to float.
TEST(Segments, ProgressFractionEqualsSinglePrecisionDivision) {
    std::size_t mismatches = 0;
    const auto check = [&mismatches](SampleCount i, SampleCount n) {
        const float expected = static_cast<float>(i) / static_cast<float>(n);
        if (ProgressFraction(n)(i) != expected && ++mismatches <= 5) ADD_FAILURE() << i << " / " << n;
    };
    for (SampleCount n = 1; n <= 3000; ++n) {
        for (SampleCount i = 1; i <= n; ++i) check(i, n);
    }
    std::mt19937_64 random(5);
    for (int round = 0; round < 2000000; ++round) {
        const int bits = 1 + static_cast<int>(random() % 40);
        const SampleCount n = static_cast<SampleCount>(random() >> (64 - bits)) + 1;
        const SampleCount i = static_cast<SampleCount>(random() % static_cast<std::uint64_t>(n)) + 1;
        check(i, n);
    }
    for (int power = 10; power <= 40; ++power) {
        for (SampleCount delta = -3; delta <= 3; ++delta) {
            const SampleCount n = (SampleCount{1} << power) + delta;
            for (SampleCount i = 1; i <= 200; ++i) {
                check(i, n);
                check(n - i, n);
                check(n / 3 + i, n);
            }
        }
    }
    EXPECT_EQ(mismatches, 0u);
}

TEST(Segments, ConstructSegmentsOfAnEmptyRecording) {
    const Scan empty = scan({}, 2);
    EXPECT_EQ(empty.result, Segments{InsertedGap{0}});
    EXPECT_TRUE(empty.tested.empty());
    EXPECT_TRUE(empty.reports.empty());
}

// What the loading screen's cancellation does: the reporter throws, and the scan ends at that sample.
TEST(Segments, ConstructSegmentsStopsWhenTheReporterThrows) {
    struct Cancelled : std::runtime_error {
        Cancelled() : std::runtime_error("cancelled") {}
    };
    SampleCount tested = 0;
    int reports = 0;
    const SegmentsReadingContext context{[&](SampleCount i) {
                                             ++tested;
                                             return i % 7 < 3;
                                         },
                                         1000, 2, 1000000};
    EXPECT_THROW((void)constructSegments(context,
                                         [&](float) {
                                             if (++reports == 500) throw Cancelled();
                                         }),
                 Cancelled);
    EXPECT_EQ(tested, 501);  // sample 0 is not reported
    EXPECT_EQ(reports, 500);
    // An error of the silence test passes through unchanged as well.
    const SegmentsReadingContext failing{[](SampleCount i) -> bool {
                                             if (i == 3) throw std::out_of_range("sample 3");
                                             return false;
                                         },
                                         1000, 2, 10};
    EXPECT_THROW((void)constructSegments(failing, [](float) {}), std::out_of_range);
}

// The scan's guarantees over random recordings: gaps and clips alternate, cover 0..n exactly, clips
// begin and end loud and hold no silent run longer than max(L, 1), gaps are all silent and, away from
// the ends, longer than max(L, 1); the first and last segments follow samples 0 and n - 1.
TEST(Segments, ConstructSegmentsPropertiesOverRandomRecordings) {
    std::mt19937_64 random(20261212);
    for (int round = 0; round < 3000; ++round) {
        const auto n = static_cast<SampleCount>(random() % 60 + 1);
        const std::int64_t longest = std::int64_t(random() % 6);
        const double silentShare = double(random() % 100) / 100.0;
        std::bernoulli_distribution isSilent(silentShare);
        std::vector<bool> silent(static_cast<std::size_t>(n));
        std::string text;
        for (auto&& s : silent) {
            s = isSilent(random);
            text += s ? 'S' : 'X';
        }
        SCOPED_TRACE(testing::Message() << text << " longest " << longest);
        const Scan result = scan(silent, longest);
        const Segments& segments = result.result;
        const auto silentAt = [&](SampleCount i) { return bool(silent[static_cast<std::size_t>(i)]); };
        const SampleCount tolerated = std::max<SampleCount>(longest, 1);

        ASSERT_FALSE(segments.empty());
        EXPECT_EQ(segments[0] == Segment{InsertedGap{0}}, !silentAt(0));
        EXPECT_EQ(segments[segments.size() - 1] == Segment{InsertedGap{0}}, !silentAt(n - 1));
        EXPECT_EQ(totalLengthOf(segments), n);
        SampleCount position = 0;
        for (SampleCount k = 0; k < segments.size(); ++k) {
            const Segment& segment = segments[k];
            const bool isGap = !std::holds_alternative<Clip>(segment);
            EXPECT_EQ(isGap, k % 2 == 0) << "alternation at " << k;
            if (const auto* inserted = std::get_if<InsertedGap>(&segment)) {
                EXPECT_TRUE(k == 0 || k == segments.size() - 1) << "empty gap inside at " << k;
                EXPECT_EQ(inserted->length, 0);
                continue;
            }
            const SampleCount start = startOf(segment);
            const SampleCount length = lengthOf(segment);
            EXPECT_EQ(start, position) << "hole or overlap at " << k;
            EXPECT_GE(length, 1);
            position = start + length;
            if (const auto* gap = std::get_if<ReferenceGap>(&segment)) {
                EXPECT_EQ(gap->referenceLength, gap->length);
                for (SampleCount i = start; i < position; ++i) EXPECT_TRUE(silentAt(i)) << "loud in gap at " << i;
                if (start != 0 && position != n) {
                    EXPECT_GT(length, tolerated) << "short inner gap at " << k;
                }
            } else {
                EXPECT_FALSE(silentAt(start));
                EXPECT_FALSE(silentAt(position - 1));
                SampleCount run = 0;
                for (SampleCount i = start; i < position; ++i) {
                    run = silentAt(i) ? run + 1 : 0;
                    EXPECT_LE(run, tolerated) << "long silence in clip at " << i;
                }
            }
        }
        EXPECT_EQ(position, n);
        ASSERT_EQ(result.reports.size(), std::size_t(n));
        EXPECT_EQ(result.reports.back(), 1.0f);
    }
}

// The silence test includes both limits and is mirrored about each type's silence value.
template <class T>
void expectSilenceLimits(const char* type, T low, T high, T belowLow, T aboveHigh) {
    SCOPED_TRACE(type);
    const std::vector<T> samples{belowLow, low, AudioSample<T>::zeroValue, high, aboveHigh};
    const SilenceTest<T> test(std::span<const T>(samples), -60.0f);
    EXPECT_FALSE(test(0));
    EXPECT_TRUE(test(1));
    EXPECT_TRUE(test(2));
    EXPECT_TRUE(test(3));
    EXPECT_FALSE(test(4));
}

TEST(Segments, SilenceTestPerSampleType) {
    expectSilenceLimits<std::uint8_t>("Word8", 128, 128, 127, 129);
    expectSilenceLimits<std::int16_t>("Int16", -32, 32, -33, 33);
    const Int24 t24 = AudioSample<Int24>::dBFSToSample(-60.0f);
    EXPECT_EQ(t24.value, 8388);
    expectSilenceLimits<Int24>("Int24", Int24{-8388}, Int24{8388}, Int24{-8389}, Int24{8389});
    const std::int32_t t32 = AudioSample<std::int32_t>::dBFSToSample(-60.0f);
    expectSilenceLimits<std::int32_t>("Int32", -t32, t32, -t32 - 1, t32 + 1);
    const float tf = AudioSample<float>::dBFSToSample(-60.0f);
    expectSilenceLimits<float>("Float", -tf, tf, std::nextafter(-tf, -1.0f), std::nextafter(tf, 1.0f));
}

TEST(Segments, SegmentSamplesOfLoadedAudio) {
    // 1 kHz and 2 ms: runs of two silent samples stay inside a clip, three split it.
    const std::vector<std::int16_t> samples{0, 5, 900, -31, 32, 700, 1, 2, 3, -400, 0};
    int reports = 0;
    const Segments result =
        segmentSamples(std::span<const std::int16_t>(samples), 1000, -60.0f, 2, [&](float) { ++reports; });
    EXPECT_EQ(result, (Segments{ReferenceGap{0, 2, 2}, Clip{2, 4}, ReferenceGap{6, 3, 3}, Clip{9, 1},
                                ReferenceGap{10, 1, 1}}));
    EXPECT_EQ(reports, 11);
}

// A scan of an hour-long recording on its own thread, cancelled through its reporter as a background
// operation cancels it, ends within milliseconds rather than after the remaining samples.
TEST(SegmentsCancellation, AScanOnAnotherThreadStopsSoonAfterCancel) {
    struct Cancelled : std::runtime_error {
        Cancelled() : std::runtime_error("cancelled") {}
    };
    constexpr SampleCount hour = 3600LL * 44100;
    std::atomic<bool> cancel{false};
    std::atomic<float> progress{0.0f};
    std::latch started(1);
    auto scanning = std::async(std::launch::async, [&] {
        bool first = true;
        const SegmentsReadingContext context{[](SampleCount i) { return (i / 1000) % 2 == 0; }, 44100, 50, hour};
        return constructSegments(context, [&](float fraction) {
            progress.store(fraction, std::memory_order_relaxed);
            if (first) {
                first = false;
                started.count_down();
            }
            if (cancel.load(std::memory_order_relaxed)) throw Cancelled();
        });
    });
    started.wait();
    const auto cancelledAt = std::chrono::steady_clock::now();
    cancel.store(true);
    ASSERT_EQ(scanning.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto stoppedAfter = std::chrono::steady_clock::now() - cancelledAt;
    EXPECT_THROW((void)scanning.get(), Cancelled);
    EXPECT_LT(progress.load(), 1.0f);
    EXPECT_LT(stoppedAfter, std::chrono::milliseconds(100));
}

}  // namespace
}  // namespace tavren::audio
