#include "Audio/Segmentation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <future>
#include <initializer_list>
#include <latch>
#include <limits>
#include <memory>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Support/MemoryWave.hpp"

namespace tavren::audio::segmentationTest {
namespace {

/// A loaded file at 1000 Hz (so milliseconds are samples) holding the given samples.
template <class T>
WaveFile fileOf(const std::vector<T>& samples) {
    return testing::memoryWaveFile(samples, 1000);
}

/// Loaded audio that is not a WaveFile, so segmentation goes through belowThreshold per sample.
class Forwarding final : public AudioData {
public:
    explicit Forwarding(const WaveFile& file) : file_(file) {}
    SampleCount numberOfSamplesIn() const override { return file_.numberOfSamplesIn(); }
    SampleCount sampleRateOf() const override { return file_.sampleRateOf(); }
    AudioSampleType sampleTypeOf() const override { return file_.sampleTypeOf(); }
    void fillWith(SampleCount offset, const Segment& segment, ContentType tag,
                  SampleRunConsumer consumer) const override {
        file_.fillWith(offset, segment, tag, consumer);
    }
    float dBFSAt(SampleCount i) const override { return file_.dBFSAt(i); }
    bool belowThreshold(float threshold, SampleCount i) const override { return file_.belowThreshold(threshold, i); }

private:
    const WaveFile& file_;
};

// Each sample type: samples just inside and just outside -60 dB on both sides of silence. The direct
// scan of the typed samples and the scan through belowThreshold agree, and give the expected cut.
TEST(Segmentation, WaveFilesOfEverySampleType) {
    // Pattern: S L S S L L S S S L (S silent at -60 dB, L loud), 2 ms allowed inside a clip.
    const Segments expected{ReferenceGap{0, 1, 1}, Clip{1, 5}, ReferenceGap{6, 3, 3}, Clip{9, 1},
                            InsertedGap{0}};
    const std::vector<WaveFile> files{
        fileOf(std::vector<std::uint8_t>{128, 129, 128, 128, 127, 200, 128, 128, 128, 0}),
        fileOf(std::vector<std::int16_t>{0, 33, -32, 32, -33, 900, 1, -1, 0, -32768}),
        fileOf(std::vector<Int24>{Int24{0}, Int24{8389}, Int24{-8388}, Int24{8388}, Int24{-8389},
                                                 Int24{9000}, Int24{3}, Int24{-3}, Int24{0}, Int24{-8388608}}),
        fileOf(std::vector<std::int32_t>{0, 2147484, -2147483, 2147483, -2147484, 99999999, 5, -5, 0,
                                                        -2147483647 - 1}),
        fileOf(std::vector<float>{0.0f, 0.0011f, -0.0009f, 0.0009f, -0.0011f, 0.5f, 0.0f, -0.0f,
                                                 0.0001f, -1.0f}),
    };
    for (const WaveFile& file : files) {
        SCOPED_TRACE(::testing::Message() << file.sampleTypeOf());
        std::vector<float> reports;
        const Segments direct = segmentWaveFile(file, -60.0f, 2, [&](float f) { reports.push_back(f); });
        EXPECT_EQ(direct, expected);
        EXPECT_EQ(reports, std::vector<float>{1.0f});
        const Forwarding forwarding(file);
        EXPECT_EQ(segmentAudio(forwarding, -60.0f, 2, [](float) {}), expected);
        EXPECT_EQ(segmentAudio(static_cast<const AudioData&>(file), -60.0f, 2, [](float) {}), expected);
    }
}

TEST(Segmentation, SettingsChangeTheCut) {
    const WaveFile file = fileOf(std::vector<std::int16_t>{500, 10, 10, 10, 500, 200, 200});
    // At -60 dB (limit 32) the 10s are silent and 200 is loud; at -40 dB (limit 327) 200 is silent too.
    EXPECT_EQ(segmentWaveFile(file, -60.0f, 2, [](float) {}),
              (Segments{InsertedGap{0}, Clip{0, 1}, ReferenceGap{1, 3, 3}, Clip{4, 3}, InsertedGap{0}}));
    EXPECT_EQ(segmentWaveFile(file, -60.0f, 3, [](float) {}), (Segments{InsertedGap{0}, Clip{0, 7}, InsertedGap{0}}));
    EXPECT_EQ(segmentWaveFile(file, -40.0f, 2, [](float) {}),
              (Segments{InsertedGap{0}, Clip{0, 1}, ReferenceGap{1, 3, 3}, Clip{4, 1}, ReferenceGap{5, 2, 2}}));
    const WaveFile empty = fileOf(std::vector<std::int16_t>{});
    int reports = 0;
    EXPECT_EQ(segmentWaveFile(empty, -60.0f, 50, [&](float) { ++reports; }), Segments{InsertedGap{0}});
    EXPECT_EQ(reports, 0);
}

// ---- The block scan against the per-sample reference ----

/// The sample values worth trying at a threshold: the limits of silence and their neighbours on both
/// sides, the type's extremes and silence value, and for floats the values compares trip over.
template <class T>
std::vector<T> paletteOf(float thresholdDb) {
    const T high = AudioSample<T>::dBFSToSample(thresholdDb);
    const T low = AudioSample<T>::negateSample(high);
    std::vector<T> palette{AudioSample<T>::minValue, AudioSample<T>::zeroValue, AudioSample<T>::maxValue, high, low};
    for (const T x : {high, low}) {
        if constexpr (std::is_same_v<T, float>) {
            palette.push_back(std::nextafter(x, -INFINITY));
            palette.push_back(std::nextafter(x, INFINITY));
        } else if constexpr (std::is_same_v<T, Int24>) {  // neighbours wrap at the type's ends
            palette.push_back(Int24{static_cast<std::int32_t>(std::int64_t{x.value} - 1)});
            palette.push_back(Int24{static_cast<std::int32_t>(std::int64_t{x.value} + 1)});
        } else {
            palette.push_back(static_cast<T>(static_cast<std::int64_t>(x) - 1));
            palette.push_back(static_cast<T>(static_cast<std::int64_t>(x) + 1));
        }
    }
    if constexpr (std::is_same_v<T, float>) {
        for (const float x : {-0.0f, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                              INFINITY, -INFINITY, std::numeric_limits<float>::denorm_min(), 2.0f})
            palette.push_back(x);
    }
    return palette;
}

/// Samples drawn from the palette, split by what the silence test says of them.
template <class T>
struct Palette {
    std::vector<T> silent;
    std::vector<T> loud;
    explicit Palette(float thresholdDb) {
        const std::vector<T> all = paletteOf<T>(thresholdDb);
        const SilenceTest<T> test(std::span<const T>(all), thresholdDb);
        for (std::size_t k = 0; k < all.size(); ++k) (test(static_cast<SampleCount>(k)) ? silent : loud).push_back(all[k]);
    }
    /// Samples following the pattern (true: silent), each drawn at random from its side; a side the
    /// threshold leaves empty takes the other side's values.
    std::vector<T> samplesFor(const std::vector<bool>& pattern, std::mt19937& random) const {
        const auto pick = [&random](const std::vector<T>& from) {
            return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
        };
        std::vector<T> samples;
        samples.reserve(pattern.size());
        for (const bool s : pattern) {
            const std::vector<T>& side = (s && !silent.empty()) || loud.empty() ? silent : loud;
            samples.push_back(pick(side));
        }
        return samples;
    }
};

/// True when every value of part occurs in whole, in the same order.
bool isSubsequence(const std::vector<float>& part, const std::vector<float>& whole) {
    std::size_t at = 0;
    for (const float x : part) {
        while (at < whole.size() && whole[at] != x) ++at;
        if (at == whole.size()) return false;
        ++at;
    }
    return true;
}

/// The reference scan of the samples: its segments and its reports, one per sample.
struct Reference {
    Segments segments;
    std::vector<float> reports;
};
template <class T>
Reference referenceOf(const std::vector<T>& samples, std::uint32_t rate, float thresholdDb, std::int64_t ms) {
    Reference reference;
    reference.reports.reserve(samples.size() + 1);
    reference.segments = segmentSamples(std::span<const T>(samples), rate, thresholdDb, ms,
                                        [&](float f) { reference.reports.push_back(f); });
    return reference;
}

/// Both scans of the samples give the same segments; the block scan reports a subsequence of the
/// per-sample reports, ending with exactly 1.0, once per report interval.
template <class T>
void expectSameAsReference(const std::vector<T>& samples, std::uint32_t rate, float thresholdDb, std::int64_t ms,
                           const Reference& reference) {
    const std::span<const T> span(samples);
    std::vector<float> reports;
    const Segments actual = segmentSamplesInBlocks(span, rate, thresholdDb, ms, [&](float f) { reports.push_back(f); });
    ASSERT_EQ(actual, reference.segments) << "n=" << samples.size() << " ms=" << ms << " threshold=" << thresholdDb;
    const auto n = static_cast<SampleCount>(samples.size());
    if (n == 0) {
        EXPECT_TRUE(reports.empty());
        return;
    }
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), 1.0f);
    EXPECT_EQ(static_cast<SampleCount>(reports.size()), 1 + (n - 1) / segmentationReportInterval);
    EXPECT_TRUE(isSubsequence(reports, reference.reports));
}

/// The threaded scan, its stretches made small enough that short fixtures cross their ends, gives the
/// reference's segments and reports a subsequence of its reports ending with exactly 1.0.
template <class T>
void expectChunksSameAsReference(const std::vector<T>& samples, std::uint32_t rate, float thresholdDb,
                                 std::int64_t ms, const Reference& reference,
                                 std::initializer_list<unsigned> chunkCounts = {1, 2, 3, 5}) {
    const std::span<const T> span(samples);
    for (const unsigned chunks : chunkCounts) {
        std::vector<float> reports;
        const Segments actual =
            segmentSamplesInChunks(span, rate, thresholdDb, ms, [&](float f) { reports.push_back(f); }, chunks);
        ASSERT_EQ(actual, reference.segments) << "n=" << samples.size() << " ms=" << ms << " threshold=" << thresholdDb
                                              << " chunks=" << chunks;
        if (samples.empty()) {
            EXPECT_TRUE(reports.empty());
            continue;
        }
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back(), 1.0f);
        EXPECT_TRUE(isSubsequence(reports, reference.reports)) << "chunks=" << chunks;
    }
}

/// Both checks against one reference scan.
template <class T>
void expectBothSameAsReference(const std::vector<T>& samples, std::uint32_t rate, float thresholdDb, std::int64_t ms,
                               std::initializer_list<unsigned> chunkCounts) {
    const Reference reference = referenceOf(samples, rate, thresholdDb, ms);
    expectSameAsReference(samples, rate, thresholdDb, ms, reference);
    expectChunksSameAsReference(samples, rate, thresholdDb, ms, reference, chunkCounts);
}

/// Alternating silent and loud runs with random lengths around the tolerated length (so runs just
/// inside and just beyond it are common), now and then a long one.
std::vector<bool> randomRuns(std::size_t n, SampleCount tolerated, std::mt19937& random) {
    std::uniform_int_distribution<SampleCount> nearTolerated(1, std::min<SampleCount>(tolerated, 200) * 2 + 3);
    std::uniform_int_distribution<SampleCount> longRun(1, 700);
    std::bernoulli_distribution isLong(0.1);
    std::vector<bool> pattern;
    bool silent = std::bernoulli_distribution(0.5)(random);
    while (pattern.size() < n) {
        const SampleCount length = isLong(random) ? longRun(random) : nearTolerated(random);
        for (SampleCount k = 0; k < length && pattern.size() < n; ++k) pattern.push_back(silent);
        silent = !silent;
    }
    return pattern;
}

/// Loud samples with silent runs of the given lengths starting at the given positions (later runs
/// overwrite earlier ones; parts beyond n are dropped).
std::vector<bool> runsAt(std::size_t n, const std::vector<std::pair<SampleCount, SampleCount>>& runs,
                         bool background = false) {
    std::vector<bool> pattern(n, background);
    for (const auto& [from, length] : runs)
        for (SampleCount k = std::max<SampleCount>(from, 0); k < from + length && k < static_cast<SampleCount>(n); ++k)
            pattern[static_cast<std::size_t>(k)] = !background;
    return pattern;
}

/// Patterns that put silent runs of the tolerated length t and its neighbours at the start, the end
/// and across block and report boundaries (the places a block scan could get wrong).
std::vector<std::vector<bool>> boundaryPatterns(SampleCount t, bool large) {
    std::vector<std::vector<bool>> patterns;
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{64},
                          std::size_t{65}, std::size_t{200}}) {
        patterns.push_back(std::vector<bool>(n, true));
        patterns.push_back(std::vector<bool>(n, false));
    }
    patterns.push_back({false, true});
    patterns.push_back({true, false});
    const SampleCount span = large ? 2 * segmentationReportInterval + 3 : 300;
    const std::vector<SampleCount> edges =
        large ? std::vector<SampleCount>{segmentationReportInterval, 2 * segmentationReportInterval}
              : std::vector<SampleCount>{64, 128, 192};
    for (SampleCount length = std::max<SampleCount>(t - 1, 1); length <= t + 2; ++length) {
        if (length > 400) break;
        const auto n = static_cast<std::size_t>(span);
        // Runs at the very start and end, as the only silence and beside loud samples.
        patterns.push_back(runsAt(n, {{0, length}}));
        patterns.push_back(runsAt(n, {{span - length, length}}));
        patterns.push_back(runsAt(n, {{1, length}, {span - length - 1, length}}));
        for (const SampleCount edge : edges)
            for (SampleCount shift = -1; shift <= 1; ++shift) {
                patterns.push_back(runsAt(n, {{edge + shift, length}}));           // starting at the edge
                patterns.push_back(runsAt(n, {{edge + shift - length, length}}));  // ending at the edge
                patterns.push_back(runsAt(n, {{edge + shift, length}}, true));     // loud runs in silence
            }
    }
    return patterns;
}

template <class T>
class SegmentationInBlocks : public ::testing::Test {};
using SampleTypes = ::testing::Types<std::uint8_t, std::int16_t, Int24, std::int32_t, float>;
TYPED_TEST_SUITE(SegmentationInBlocks, SampleTypes);

// Every silence length from 0 (a single silent sample tolerated) to "never split", around one and two
// blocks (where the scan starts skipping short runs), with runs of about that length at every place a
// block or a report interval ends.
TYPED_TEST(SegmentationInBlocks, SameSegmentsAsTheReferenceAtBoundaries) {
    using T = TypeParam;
    std::mt19937 random(11);
    const Palette<T> palette(-60.0f);
    struct Setting {
        std::uint32_t rate;
        std::int64_t ms;
        SampleCount tolerated;
    };
    constexpr std::int64_t hugeMs = std::numeric_limits<std::int64_t>::max();
    for (const Setting setting : {Setting{1000, 0, 1}, Setting{1000, 1, 1}, Setting{1000, 2, 2}, Setting{1000, 63, 63},
                                  Setting{1000, 64, 64}, Setting{1000, 65, 65}, Setting{1000, 127, 127},
                                  Setting{1000, 128, 128}, Setting{1000, 129, 129}, Setting{44100, hugeMs, 400}}) {
        SCOPED_TRACE(::testing::Message() << "ms=" << setting.ms);
        for (const bool large : {false, true}) {
            if (large && setting.tolerated != 64) continue;  // one setting is enough there; keeps the test quick
            for (const std::vector<bool>& pattern : boundaryPatterns(setting.tolerated, large)) {
                const auto samples = palette.samplesFor(pattern, random);
                expectBothSameAsReference(samples, setting.rate, -60.0f, setting.ms, {3, 5});
            }
        }
    }
}

// Random run patterns over the whole range of thresholds, including ones where nothing or everything
// is silent, with samples at and beside the limits (and NaN, infinities and -0 for floats).
TYPED_TEST(SegmentationInBlocks, SameSegmentsAsTheReferenceOnRandomPatterns) {
    using T = TypeParam;
    std::mt19937 random(5);
    for (const float threshold : {-60.0f, -0.5f, -150.0f, -INFINITY, 6.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(::testing::Message() << "threshold=" << threshold);
        const Palette<T> palette(threshold);
        for (const std::int64_t ms : {0, 1, 2, 65, 128, 300}) {
            for (int round = 0; round < 12; ++round) {
                const auto n = std::uniform_int_distribution<std::size_t>(0, 1500)(random);
                const auto pattern = randomRuns(n, std::max<std::int64_t>(ms, 1), random);
                const auto samples = palette.samplesFor(pattern, random);
                expectBothSameAsReference(samples, 1000, threshold, ms, {7});
            }
        }
    }
}

// Long recordings: several report intervals, both with mostly silence and mostly sound.
TYPED_TEST(SegmentationInBlocks, SameSegmentsAsTheReferenceOverSeveralReportIntervals) {
    using T = TypeParam;
    std::mt19937 random(3);
    const Palette<T> palette(-60.0f);
    for (const std::int64_t ms : {1, 50, 200}) {
        const std::size_t n = 3 * segmentationReportInterval + 17;
        const auto samples = palette.samplesFor(randomRuns(n, ms, random), random);
        expectBothSameAsReference(samples, 1000, -60.0f, ms, {2, 4});
    }
}

// A reporter that throws (as a cancelled background operation's does) ends the scan at its first
// report, one interval into a long recording, and the error reaches the caller.
TEST(SegmentationInBlocks, ACancellingReporterStopsTheScanAtOnce) {
    struct Cancelled : std::runtime_error {
        Cancelled() : std::runtime_error("cancelled") {}
    };
    const std::vector<std::int16_t> samples(10 * segmentationReportInterval, 1000);
    std::vector<float> reports;
    EXPECT_THROW(static_cast<void>(segmentSamplesInBlocks(std::span<const std::int16_t>(samples), 44100, -60.0f, 50,
                                                          [&](float f) {
                                                              reports.push_back(f);
                                                              throw Cancelled();
                                                          })),
                 Cancelled);
    const float n = static_cast<float>(samples.size());
    EXPECT_EQ(reports, std::vector<float>{static_cast<float>(segmentationReportInterval - 1) / n});
}


template <class T>
class SegmentationInChunks : public ::testing::Test {};
TYPED_TEST_SUITE(SegmentationInChunks, SampleTypes);

// Stretches of one block each (the smallest): silent runs inside one stretch, filling one exactly,
// spanning two and three, starting or ending right at a stretch's end, runs of two stretches meeting
// at an end, with tolerated lengths around one and two stretches, over recordings whose last stretch
// is whole or short, all silent and all loud.
TYPED_TEST(SegmentationInChunks, SameSegmentsAsTheReferenceAcrossStretchEnds) {
    using T = TypeParam;
    std::mt19937 random(17);
    const Palette<T> palette(-60.0f);
    using Runs = std::vector<std::pair<SampleCount, SampleCount>>;
    const std::vector<Runs> cases{
        {},
        {{0, 1000}},
        {{10, 20}},
        {{64, 64}},
        {{64, 128}},
        {{60, 140}},
        {{63, 2}},
        {{127, 3}, {200, 1}},
        {{0, 64}, {128, 64}},
        {{0, 65}, {575, 100}},
        {{1, 62}, {65, 63}, {192, 191}},
        {{100, 28}, {128, 1}},
        {{64, 1}, {127, 1}, {128, 1}, {191, 2}},
    };
    for (const std::size_t n : {std::size_t{640}, std::size_t{641}, std::size_t{700}})
        for (const std::int64_t ms : {0, 1, 63, 64, 65, 127, 128, 129, 1000})
            for (const Runs& runs : cases)
                for (const bool loudRuns : {false, true}) {
                    SCOPED_TRACE(::testing::Message() << "n=" << n << " ms=" << ms << " loud runs=" << loudRuns
                                                    << " first run at=" << (runs.empty() ? -1 : runs[0].first));
                    const auto samples = palette.samplesFor(runsAt(n, runs, loudRuns), random);
                    expectChunksSameAsReference(samples, 1000, -60.0f, ms, referenceOf(samples, 1000, -60.0f, ms),
                                                {3, 100});
                }
}

// A reporter that throws while the threads scan (as a cancelled background operation's does): the
// exception reaches the caller after every thread has been joined, so the samples can be freed at once
// (the sanitizers see any thread still reading), and no report follows the one that threw.
TEST(SegmentsCancellationInChunks, AThrowingReporterStopsAndJoinsEveryThread) {
    struct Cancelled : std::runtime_error {
        Cancelled() : std::runtime_error("cancelled") {}
    };
    for (const unsigned chunks : {2u, 4u}) {
        SCOPED_TRACE(::testing::Message() << "chunks=" << chunks);
        auto samples = std::make_unique<std::vector<std::int16_t>>(std::size_t{1} << 24, std::int16_t{0});
        int reports = 0;
        EXPECT_THROW(static_cast<void>(segmentSamplesInChunks(std::span<const std::int16_t>(*samples), 44100, -60.0f,
                                                              50,
                                                              [&](float) {
                                                                  ++reports;
                                                                  throw Cancelled();
                                                              },
                                                              chunks)),
                     Cancelled);
        samples.reset();
        EXPECT_EQ(reports, 1);
    }
}

// Long recordings take the threaded scan; short ones keep to one thread.
TEST(SegmentationInChunks, OnlyLongRecordingsUseThreads) {
    EXPECT_EQ(segmentationThreadsFor(0), 1u);
    EXPECT_EQ(segmentationThreadsFor(parallelSegmentationMinimum - 1), 1u);
    const unsigned threads = segmentationThreadsFor(parallelSegmentationMinimum);
    EXPECT_GE(threads, 1u);
    EXPECT_LE(threads, segmentationMaxThreads);
}

// ---- The per-sample scan and its parts ----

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

TEST(Segmentation, LongestSilenceInSamples) {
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

TEST(Segmentation, ConstructSegmentsFromSmallPatterns) {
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
        SCOPED_TRACE(::testing::Message() << c.pattern << " longest " << c.longest);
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

TEST(Segmentation, ConstructSegmentsWithTheMillisecondSetting) {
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

TEST(Segmentation, ConstructSegmentsReportsProgress) {
    EXPECT_EQ(scan(pattern("XSSX"), 2).reports, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(scan(pattern("S"), 2).reports, (std::vector<float>{1.0f}));
    // Fractions are formed in single precision: i and n each rounded to float, then divided.
    const Scan seven = scan(std::vector<bool>(7, false), 2);
    for (std::size_t i = 1; i < 7; ++i) EXPECT_EQ(seven.reports[i - 1], static_cast<float>(i) / 7.0f) << i;
}

// The scan's fractions must be exactly float(i) / float(n) in single precision, also where the
// division would round differently from a naive reciprocal: every i for small totals, and random i
// for totals beyond 2^24, where i and n themselves round to float.
TEST(Segmentation, ProgressFractionEqualsSinglePrecisionDivision) {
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

TEST(Segmentation, ConstructSegmentsOfAnEmptyRecording) {
    const Scan empty = scan({}, 2);
    EXPECT_EQ(empty.result, Segments{InsertedGap{0}});
    EXPECT_TRUE(empty.tested.empty());
    EXPECT_TRUE(empty.reports.empty());
}

// What the loading screen's cancellation does: the reporter throws, and the scan ends at that sample.
TEST(Segmentation, ConstructSegmentsStopsWhenTheReporterThrows) {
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
TEST(Segmentation, ConstructSegmentsPropertiesOverRandomRecordings) {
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
        SCOPED_TRACE(::testing::Message() << text << " longest " << longest);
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

TEST(Segmentation, SilenceTestPerSampleType) {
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

TEST(Segmentation, SegmentSamplesOfLoadedAudio) {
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
TEST(SegmentationCancellation, AScanOnAnotherThreadStopsSoonAfterCancel) {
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
}  // namespace tavren::audio::segmentationTest
