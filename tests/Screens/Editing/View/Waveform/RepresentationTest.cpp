/*
 * Exercises the waveform builder end to end. makeWaveformRepresentation reads each clip of a
 * Segments list from AudioData and turns its samples into display levels against a dB floor
 * through LevelSource. For each clip, keyed by its start in the file, it stores a ClipData whose
 * max and min ExtremeTrees cover 32-level blocks grouped blocksPerTreeNode to a node. It reports
 * 0.0 first and then each clip's end as a fraction of the file, calls an optional cancellation
 * callback that may throw, and may spread the work over threads; every path must agree bit for bit
 * with one thread and with makeBlockExtremes and makeExtremeTree over the levels. Queries go
 * through getRepresentationSamples, getRepresentationExtremePair and EntryFinder, which finds the
 * entry at or before a file position.
 */
#include "Screens/Editing/View/Waveform/Representation.hpp"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <future>
#include <limits>
#include <mutex>
#include <random>
#include <thread>

#include "Audio/Decibel.hpp"
#include "Audio/WaveFile.hpp"
#include "Screens/Editing/View/Waveform/MemoryAudio.hpp"
#include "Support/ThreadScheduling.hpp"

namespace tavren::screens::editing::view::waveform::representationTest {
namespace {

using audio::Clip;
using audio::InsertedGap;
using audio::ReferenceGap;
using audio::Segment;
using audio::Segments;
using testing::memoryAudio;

// Raw bits of a float, so comparisons tell -0.0 from 0.0 and let a NaN equal a NaN of the same
// bits.
std::uint32_t bitsOf(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// A built representation together with every progress value its reporter received, in order.
struct Built {
    WaveformRepresentation representation;
    std::vector<float> reports;
};

// Builds with no cancellation callback ({}) on the given number of threads, and the reporter
// appends each fraction to built.reports.
Built build(std::shared_ptr<const audio::AudioData> audio, const Segments& segments, unsigned threads = 1,
            float floor = -60.0F) {
    Built built;
    built.representation = makeWaveformRepresentation(
        std::move(audio), segments, floor, [&](float p) { built.reports.push_back(p); }, {}, threads);
    return built;
}

// What the trees must be: block extremes of the levels, reduced and built as the plain functions do.
void expectTreesFollowTheLevels(const ClipData& data) {
    const auto levels = levelsOf(data).toVector();
    // Whole trees are compared, so the node grouping and the node values must match as well as the
    // answers.
    EXPECT_EQ(maxTreeOf(data), makeExtremeTree(Above::Greater, makeBlockExtremes(levels, BlockReduction::Maximum, 32),
                                               blocksPerTreeNode));
    EXPECT_EQ(minTreeOf(data), makeExtremeTree(Above::Less, makeBlockExtremes(levels, BlockReduction::Minimum, 32),
                                               blocksPerTreeNode));
}

TEST(Representation, LevelsOfEachSampleType) {
    struct Case {
        const char* name;
        std::shared_ptr<const audio::AudioData> audio;
        std::vector<float> expected;
    };
    const float tenth = 0.0316227766F;  // 30 dB below full scale
    // Levels map dBFS linearly onto 0..1 above the floor and keep the sample's sign. At -60 dB,
    // tenth lies at -30 dB, halfway, so it gives ±0.5. The float 0.0001 (-80 dB) and the 16-bit 1
    // (about -90 dB) are below the floor, so they give 0, and 1.5 beyond full scale stays at 1.
    const Case cases[] = {
        {"8-bit: silence, full scale up and down", memoryAudio<std::uint8_t>({128, 255, 0, 129}),
         {0.0F, 1.0F, -1.0F, 1.0F - 42.076F / 60.0F}},  // 129 lies 42.076 dB down
        {"16-bit: zero, full scale, most negative, one", memoryAudio<std::int16_t>({0, 32767, -32768, 1}),
         {0.0F, 1.0F, -1.0F, 0.0F}},
        {"24-bit", memoryAudio<audio::Int24>({audio::Int24{0}, audio::Int24{8388607}, audio::Int24{-8388608}}),
         {0.0F, 1.0F, -1.0F}},
        {"32-bit", memoryAudio<std::int32_t>({0, 2147483647, -2147483647 - 1}), {0.0F, 1.0F, -1.0F}},
        {"float: 30 dB down either side, beyond the floor", memoryAudio<float>({tenth, -tenth, 0.0001F, 1.5F, -0.0F}),
         {0.5F, -0.5F, 0.0F, 1.0F, 0.0F}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A LevelSource made straight from the audio, outside any build, at the usual -60 dB
        // floor.
        const auto source = std::make_shared<const LevelSource>(c.audio, -60.0F);
        std::vector<float> levels(c.expected.size());
        source->levelsInto(0, levels);
        for (std::size_t i = 0; i < levels.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(levels[i], c.expected[i], 1e-4);
            // levelAt for one sample must give the very bits that levelsInto gave for it.
            EXPECT_EQ(bitsOf(levels[i]), bitsOf(source->levelAt(static_cast<SampleCount>(i))));
        }
    }
}

TEST(Representation, TabledLevelsAreBitIdenticalToTheFormula) {
    for (const float floor : {-60.0F, -20.0F, -96.5F, -3.0F}) {
        SCOPED_TRACE(floor);
        std::vector<std::int16_t> all;
        // Every 16-bit value from -32768 to 32767 in order, so sample i holds the value i - 32768.
        for (std::int32_t v = -32768; v <= 32767; ++v) all.push_back(static_cast<std::int16_t>(v));
        const auto audio16 = memoryAudio<std::int16_t>(all);
        const auto source16 = std::make_shared<const LevelSource>(audio16, floor);
        EXPECT_TRUE(source16->tableMonotone());
        std::vector<float> levels(all.size());
        source16->levelsInto(0, levels);
        for (std::size_t i = 0; i < all.size(); ++i) {
            // Each tabled level must equal, bit for bit, scaleForDisplay applied to dBFSAt for
            // that sample.
            ASSERT_EQ(bitsOf(levels[i]), bitsOf(audio::scaleForDisplay(audio16->dBFSAt(static_cast<SampleCount>(i)), floor)))
                << all[i];
        }
        std::vector<std::uint8_t> bytes;
        for (int v = 0; v < 256; ++v) bytes.push_back(static_cast<std::uint8_t>(v));
        const auto audio8 = memoryAudio<std::uint8_t>(bytes);
        const auto source8 = std::make_shared<const LevelSource>(audio8, floor);
        // All 256 8-bit values, read one at a time through levelAt.
        for (SampleCount i = 0; i < 256; ++i) {
            ASSERT_EQ(bitsOf(source8->levelAt(i)), bitsOf(audio::scaleForDisplay(audio8->dBFSAt(i), floor))) << i;
        }
    }
}

// A mono PCM file of the given sample bytes, written into a fresh temporary path.
std::string writeMonoWave(const std::string& name, std::uint16_t bitsPerSample, const std::vector<std::uint8_t>& data) {
    const std::string path = ::testing::TempDir() + name;
    std::vector<std::uint8_t> bytes;
    auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    const auto text = [&](const char* four) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(four[i]));
    };
    // Bytes per sample frame, as the file is mono: 2 for 16-bit and 1 for 8-bit.
    const std::uint32_t blockAlign = bitsPerSample / 8;
    text("RIFF");
    // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of the fmt chunk, 8 of the data
    // header, then the data and its pad byte, hence 36 + size + size % 2.
    put(static_cast<std::uint32_t>(36 + data.size() + data.size() % 2), 4);
    text("WAVE");
    text("fmt ");
    // A 16-byte fmt chunk: format, channels, rate, byte rate, block align and bits.
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(44100, 4);
    put(44100 * blockAlign, 4);
    put(blockAlign, 2);
    put(bitsPerSample, 2);
    text("data");
    put(static_cast<std::uint32_t>(data.size()), 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
    // Odd data gets a pad byte after it, since RIFF chunks sit on even offsets, while the data
    // size written above stays the unpadded count.
    if (data.size() % 2 != 0) bytes.push_back(0);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
    return path;
}

TEST(Representation, LevelsOfReadFilesMatchTheFilesOwnLevelsBitForBit) {
    // Every 16-bit and every 8-bit value, as the WAVE reader loads them.
    std::vector<std::uint8_t> all16;
    // Little-endian pairs, low byte first, for every value 0..65535.
    for (std::uint32_t v = 0; v < 65536; ++v) {
        all16.push_back(static_cast<std::uint8_t>(v));
        all16.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    std::vector<std::uint8_t> all8;
    for (std::uint32_t v = 0; v < 256; ++v) all8.push_back(static_cast<std::uint8_t>(v));
    for (const auto& path : {writeMonoWave("levels16.wav", 16, all16), writeMonoWave("levels8.wav", 8, all8)}) {
        SCOPED_TRACE(path);
        const auto file = std::make_shared<const audio::WaveFile>(audio::readWaveFile(path, [](float) {}));
        const SampleCount n = file->numberOfSamplesIn();
        // One clip over the whole file between empty inserted gaps, built on 3 threads.
        const auto built = build(file, Segments{InsertedGap{0}, Clip{0, n}, InsertedGap{0}}, 3);
        const auto levels = levelsOf(built.representation.at(0)).toVector();
        ASSERT_EQ(static_cast<SampleCount>(levels.size()), n);
        for (SampleCount i = 0; i < n; ++i) {
            ASSERT_EQ(bitsOf(levels[static_cast<std::size_t>(i)]), bitsOf(audio::scaleForDisplay(file->dBFSAt(i), -60.0F)))
                << i;
        }
        expectTreesFollowTheLevels(built.representation.at(0));
        // The temporary file is removed once it has been checked.
        std::remove(path.c_str());
    }
}

TEST(Representation, NonFiniteFloatSamplesKeepTheirLevels) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const auto built = build(memoryAudio<float>({0.5F, nan, -inf, inf, 0.25F}),
                             Segments{InsertedGap{0}, Clip{0, 5}, InsertedGap{0}});
    const auto levels = levelsOf(built.representation.at(0)).toVector();
    // A NaN sample keeps a NaN level, and the infinities sit at full scale with their signs.
    EXPECT_TRUE(std::isnan(levels[1]));
    EXPECT_EQ(levels[2], -1.0F);
    EXPECT_EQ(levels[3], 1.0F);
    expectTreesFollowTheLevels(built.representation.at(0));
}

// Audio that notes how each thread that reads its samples is scheduled.
class SchedulingNotingAudio final : public audio::AudioData {
public:
    explicit SchedulingNotingAudio(std::shared_ptr<const audio::AudioData> samples) : samples_(std::move(samples)) {}
    SampleCount numberOfSamplesIn() const override { return samples_->numberOfSamplesIn(); }
    SampleCount sampleRateOf() const override { return samples_->sampleRateOf(); }
    audio::AudioSampleType sampleTypeOf() const override { return samples_->sampleTypeOf(); }
    void fillWith(SampleCount offset, const Segment& segment, audio::ContentType tag,
                  audio::SampleRunConsumer consumer) const override {
        {
            // Workers may call fillWith at the same time, so the list is appended under the mutex.
            const std::lock_guard lock(mutex_);
            seen_.push_back(testing::schedulingOfThisThread());
        }
        samples_->fillWith(offset, segment, tag, std::move(consumer));
    }
    float dBFSAt(SampleCount i) const override { return samples_->dBFSAt(i); }
    bool belowThreshold(float threshold, SampleCount i) const override {
        return samples_->belowThreshold(threshold, i);
    }
    // Hands back a copy taken under the lock.
    std::vector<testing::ThreadScheduling> seen() const {
        const std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    std::shared_ptr<const audio::AudioData> samples_;
    mutable std::mutex mutex_;
    mutable std::vector<testing::ThreadScheduling> seen_;
};

// The builder's own threads give way to the window's; a build on the calling thread alone leaves it as it was.
TEST(Representation, WorkersRunInTheWorkersSchedulingClass) {
    const testing::ThreadScheduling caller = testing::schedulingOfThisThread();
    // The expected values rest on the caller running under SCHED_OTHER.
    ASSERT_EQ(caller.policy, SCHED_OTHER);
    // Workers are expected under SCHED_BATCH at the caller's nice value.
    const testing::ThreadScheduling worker{SCHED_BATCH, caller.nice};
    // With one thread the reads happen on the caller and keep its scheduling; with four they
    // happen on workers only.
    for (const auto& [threads, expected] : {std::pair(1U, caller), std::pair(4U, worker)}) {
        SCOPED_TRACE(threads);
        const auto audio =
            std::make_shared<const SchedulingNotingAudio>(memoryAudio(std::vector<std::int16_t>(100000, 7)));
        const auto built = build(audio, Segments{InsertedGap{0}, Clip{0, 100000}, InsertedGap{0}}, threads);
        EXPECT_EQ(built.representation.size(), 1U);
        const std::vector<testing::ThreadScheduling> seen = audio->seen();
        ASSERT_FALSE(seen.empty());
        // Every noted read must carry the expected scheduling; the first one is shown on failure.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), expected), std::ssize(seen)) << seen.front();
        // The caller's own scheduling is unchanged after the build.
        EXPECT_EQ(testing::schedulingOfThisThread(), caller);
    }
}

TEST(Representation, EntriesAndProgressFollowTheClips) {
    std::vector<std::int16_t> samples(1000, 0);
    // Loud samples lie only at 100..199 and 500..549, the two clips; everything else is zero.
    for (int i = 100; i < 200; ++i) samples[i] = static_cast<std::int16_t>(1000 + i);
    for (int i = 500; i < 550; ++i) samples[i] = static_cast<std::int16_t>(-2000 - i);
    // Each ReferenceGap is {start, length, length}; gaps and clips together cover all 1000
    // samples.
    const Segments twoClips{ReferenceGap{0, 100, 100}, Clip{100, 100}, ReferenceGap{200, 300, 300}, Clip{500, 50},
                            ReferenceGap{550, 450, 450}};
    for (const unsigned threads : {1U, 4U}) {
        SCOPED_TRACE(threads);
        const auto built = build(memoryAudio(samples), twoClips, threads);
        ASSERT_EQ(built.representation.size(), 2U);
        // 100 levels make 4 blocks of 32 and 50 levels make 2, which are the (4U + 2U) in the byte
        // total below.
        EXPECT_EQ(levelsOf(built.representation.at(100)).size(), 100);
        EXPECT_EQ(levelsOf(built.representation.at(500)).size(), 50);
        EXPECT_EQ(clipSegmentOf(built.representation.at(500)), Segment(Clip{500, 50}));
        // Progress is 0.0 and then each clip's end over the 1000 samples: 200 / 1000 = 0.2 and 550
        // / 1000 = 0.55.
        EXPECT_EQ(built.reports, (std::vector<float>{0.0F, 0.2F, 0.55F}));
        for (const auto& [start, data] : built.representation) expectTreesFollowTheLevels(data);
        // Levels are not stored: only the trees take memory, per block the 16-bit sample's index into
        // the table of levels, and per node a value and two children (one node for each of these
        // short clips).
        EXPECT_EQ(bytesHeld(built.representation),
                  (4U + 2U) * 2 * sizeof(std::uint16_t) + 2 * 2 * (sizeof(float) + 2 * sizeof(ExtremeTree::Node)));
    }
}

// The trees a recording keeps (nodes of several blocks; for 8- and 16-bit samples, block extremes held
// as indexes into the table of levels) answer every block range bit for bit as a tree of one node per
// block over the levels does. Few distinct sample values, so equal extremes are common.
TEST(Representation, TreesAnswerEveryBlockRangeAsPerBlockTreesOfTheLevels) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> step(-3, 3);
    const SampleCount count = 3000;  // 94 blocks: two whole nodes and a short one
    std::vector<std::int16_t> samples16;
    std::vector<std::uint8_t> samples8;
    std::vector<float> samplesFloat;
    for (SampleCount i = 0; i < count; ++i) {
        const int v = step(random);
        // Seven values from v in -3..3: steps of 4000 for 16-bit, steps of 30 around the 128
        // midpoint for 8-bit, and quarters for float.
        samples16.push_back(static_cast<std::int16_t>(v * 4000));
        samples8.push_back(static_cast<std::uint8_t>(128 + v * 30));
        samplesFloat.push_back(static_cast<float>(v) / 4.0F);
    }
    const struct {
        const char* name;
        std::shared_ptr<const audio::AudioData> audio;
        // Bytes stored per block: a 16-bit index into the level table for 8- and 16-bit samples,
        // and a float for float samples.
        std::size_t bytesPerBlock;
    } cases[] = {{"16-bit", memoryAudio<std::int16_t>(samples16), sizeof(std::uint16_t)},
                 {"8-bit", memoryAudio<std::uint8_t>(samples8), sizeof(std::uint16_t)},
                 {"float", memoryAudio<float>(samplesFloat), sizeof(float)}};
    for (const auto& c : cases) {
        for (const unsigned threads : {1U, 4U}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << threads << " threads");
            const auto built = build(c.audio, Segments{InsertedGap{0}, Clip{0, count}, InsertedGap{0}}, threads);
            const ClipData& data = built.representation.at(0);
            const auto levels = levelsOf(data).toVector();
            // Reference trees of one block a node over the same levels.
            const auto maxima = makeExtremeTree(Above::Greater, makeBlockExtremes(levels, BlockReduction::Maximum, 32));
            const auto minima = makeExtremeTree(Above::Less, makeBlockExtremes(levels, BlockReduction::Minimum, 32));
            const std::int64_t blocks = maxima.blocks();
            ASSERT_EQ(maxTreeOf(data).blocksPerNode(), blocksPerTreeNode);
            // Storage is every block plus three nodes, each holding a value and two children.
            EXPECT_EQ(maxTreeOf(data).bytesHeld(),
                      static_cast<std::size_t>(blocks) * c.bytesPerBlock + 3 * (sizeof(float) + 2 * sizeof(ExtremeTree::Node)));
            // Ranges reach one block past each end, so the clamping is compared too.
            for (std::int64_t lo = -1; lo <= blocks; ++lo) {
                for (std::int64_t hi = lo; hi <= blocks; ++hi) {
                    ASSERT_EQ(bitsOf(maxTreeOf(data).extremeOver(lo, hi)), bitsOf(maxima.extremeOver(lo, hi)))
                        << lo << ".." << hi;
                    ASSERT_EQ(bitsOf(minTreeOf(data).extremeOver(lo, hi)), bitsOf(minima.extremeOver(lo, hi)))
                        << lo << ".." << hi;
                }
            }
        }
    }
}

// The finder gives what a search gives, whatever order the starts come in: stepping on, standing still,
// jumping further than its steps, going back, before the first entry, past the last.
TEST(Representation, EntryFinderAgreesWithASearchInEveryOrder) {
    WaveformRepresentation representation;
    // Forty entries, at 100, 200, ..., 4000, each a 50-sample clip.
    for (SampleCount key = 100; key <= 4000; key += 100) representation[key].clipSegment = Clip{key, 50};
    // upper_bound gives the first key above start, so the entry before it is the last one at or
    // before start, or there is none when that is the first entry.
    const auto searched = [&](SampleCount start) -> const ClipData* {
        auto it = representation.upper_bound(start);
        return it == representation.begin() ? nullptr : &std::prev(it)->second;
    };
    const std::vector<SampleCount> starts{100, 100, 150, 200, 299, 300, 1500, 1550, 40,  99,  100, 3999,
                                          4000, 4001, 9999, 0,  -5,  400, 500,  600,  700, 800, 900, 2000};
    EntryFinder finder(representation);
    for (const SampleCount start : starts) {
        SCOPED_TRACE(start);
        EXPECT_EQ(finder.entryAtOrBefore(start), searched(start));
    }
    const WaveformRepresentation none;
    // A finder over an empty representation finds nothing for any start.
    EntryFinder empty(none);
    EXPECT_EQ(empty.entryAtOrBefore(0), nullptr);
    EXPECT_EQ(empty.entryAtOrBefore(100), nullptr);
}

TEST(Representation, EdgeCasesOfTheFile) {
    struct Case {
        const char* name;
        std::vector<std::int16_t> samples;
        Segments segments;
        std::vector<SampleCount> keys;
        std::vector<float> reports;
    };
    // Only clips make entries and progress steps: without clips only the 0.0 is reported, the clip
    // 0..2 of 4 samples reports 2 / 4 = 0.5, and the clip 2..4 reports 1.0.
    const Case cases[] = {
        {"no samples", {}, Segments{InsertedGap{0}}, {}, {0.0F}},
        {"all silent", {0, 0, 0}, Segments{ReferenceGap{0, 3, 3}}, {}, {0.0F}},
        {"loud from the first sample", {500, 500, 0, 0}, Segments{InsertedGap{0}, Clip{0, 2}, ReferenceGap{2, 2, 2}},
         {0}, {0.0F, 0.5F}},
        {"last clip ends at the last sample", {0, 0, 900, 900}, Segments{ReferenceGap{0, 2, 2}, Clip{2, 2}, InsertedGap{0}},
         {2}, {0.0F, 1.0F}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto built = build(memoryAudio(c.samples), c.segments);
        std::vector<SampleCount> keys;
        for (const auto& [key, data] : built.representation) keys.push_back(key);
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(built.reports, c.reports);
    }
}

TEST(Representation, ClipsOfOneAndOfThirtyThreeSamples) {
    std::vector<std::int16_t> samples(40, 0);
    // The first 33 samples alternate in sign and grow by 100 in size; the remaining 7 are zero.
    for (int i = 0; i < 33; ++i) samples[i] = static_cast<std::int16_t>(100 * (i + 1) * (i % 2 == 0 ? 1 : -1));
    const auto one = build(memoryAudio(samples), Segments{InsertedGap{0}, Clip{0, 1}, ReferenceGap{1, 39, 39}});
    const auto& single = one.representation.at(0);
    EXPECT_EQ(levelsOf(single).size(), 1);
    // One level makes one block and one node, shown as 0, whose value is that level.
    EXPECT_EQ(shapeOf(maxTreeOf(single)), "0");
    EXPECT_EQ(shapeOf(minTreeOf(single)), "0");
    EXPECT_EQ(maxTreeOf(single).value(0), levelsOf(single)[0]);

    const auto two = build(memoryAudio(samples), Segments{InsertedGap{0}, Clip{0, 33}, ReferenceGap{33, 7, 7}});
    const auto& data = two.representation.at(0);
    // 33 levels make 2 blocks, the second one short.
    EXPECT_EQ(maxTreeOf(data).blocks(), 2);
    EXPECT_EQ(maxTreeOf(data).blockValue(1), levelsOf(data)[32]);  // the 33rd level alone
    expectTreesFollowTheLevels(data);
}

TEST(Representation, BrokenSegmentsAreRefused) {
    const auto audio = memoryAudio<std::int16_t>(std::vector<std::int16_t>(100, 300));
    EXPECT_THROW((void)build(audio, Segments{InsertedGap{0}, InsertedGap{5}, InsertedGap{0}}),
                 audio::NoMatchInRecordSelector);
    // Clips must lie inside the 100 samples: 90 + 20 runs past the end and -1 starts before it,
    // and both are refused on one thread and on four.
    EXPECT_THROW((void)build(audio, Segments{InsertedGap{0}, Clip{90, 20}, InsertedGap{0}}), WaveformInvariantError);
    EXPECT_THROW((void)build(audio, Segments{InsertedGap{0}, Clip{-1, 20}, InsertedGap{0}}), WaveformInvariantError);
    EXPECT_THROW((void)build(audio, Segments{InsertedGap{0}, Clip{90, 20}, InsertedGap{0}}, 4), WaveformInvariantError);
}

// A narration-like recording: bursts of noise of changing loudness between silences.
std::vector<std::int16_t> narration(std::size_t n, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(0.0F, 1.0F);
    std::vector<std::int16_t> samples(n, 0);
    std::size_t i = 0;
    while (i < n) {
        // Each burst lasts 2000..31999 samples at a gain of 100..12099, and 500..5499 silent
        // samples follow it.
        const std::size_t loud = 2000 + random() % 30000;
        const float gain = 100.0F + static_cast<float>(random() % 12000);
        for (std::size_t k = 0; k < loud && i < n; ++k, ++i) {
            // The noise is clamped to the 16-bit range before the cast, so the conversion stays in
            // range.
            samples[i] = static_cast<std::int16_t>(std::clamp(noise(random) * gain, -32768.0F, 32767.0F));
        }
        i += 500 + random() % 5000;
    }
    return samples;
}

Segments clipsOf(const std::vector<std::int16_t>& samples) {
    // Loud runs become clips, everything else reference gaps; enough for the builder, which only
    // reads the odd positions.
    std::vector<Segment> segments;
    SampleCount gapStart = 0;
    const auto n = static_cast<SampleCount>(samples.size());
    SampleCount i = 0;
    while (i < n) {
        if (samples[i] == 0) {
            ++i;
            continue;
        }
        SampleCount end = i;
        while (end < n && samples[end] != 0) ++end;
        // A clip that starts where the previous one ended, or at 0, gets an empty inserted gap, so
        // gaps and clips keep alternating with a gap first.
        segments.push_back(i == gapStart ? Segment(InsertedGap{0}) : Segment(ReferenceGap{gapStart, i - gapStart, i - gapStart}));
        segments.push_back(Clip{i, end - i});
        gapStart = i = end;
    }
    // The list ends with a gap too: the rest of the file, or an empty one.
    segments.push_back(gapStart == n ? Segment(InsertedGap{0}) : Segment(ReferenceGap{gapStart, n - gapStart, n - gapStart}));
    return Segments(std::move(segments));
}

TEST(RepresentationThreads, ParallelBuildMatchesTheSequentialOne) {
    const auto samples = narration(3'000'000, 3);
    // One long clip as well, split into many chunks.
    std::vector<std::int16_t> loud(700'000);
    // (i * 7919) % 20000 - 10000 with the low bit set is odd and so never 0, which makes the whole
    // 700,000 samples one clip.
    for (std::size_t i = 0; i < loud.size(); ++i) loud[i] = static_cast<std::int16_t>((static_cast<int>((i * 7919) % 20000) - 10000) | 1);
    for (const auto& input : {samples, loud}) {
        const Segments segments = clipsOf(input);
        const auto serial = build(memoryAudio(input), segments, 1);
        // The same segments on 6 threads must give the same reports and the same trees, entry by
        // entry.
        const auto parallel = build(memoryAudio(input), segments, 6);
        EXPECT_EQ(parallel.reports, serial.reports);
        ASSERT_EQ(parallel.representation.size(), serial.representation.size());
        EXPECT_GT(serial.representation.size(), 0U);
        for (const auto& [key, data] : serial.representation) {
            const auto& other = parallel.representation.at(key);
            EXPECT_EQ(maxTreeOf(other), maxTreeOf(data));
            EXPECT_EQ(minTreeOf(other), minTreeOf(data));
        }
        // Spot check the fast path against the plain reduction of the levels.
        expectTreesFollowTheLevels(serial.representation.begin()->second);
        expectTreesFollowTheLevels(std::prev(serial.representation.end())->second);
    }
}

TEST(Representation, FloatAndWideIntegerBuildsMatchThePlainReduction) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> level(-1.2F, 1.2F);
    std::vector<float> floats(5000);
    for (auto& f : floats) f = level(random);
    std::vector<std::int32_t> ints(5000);
    // Raw 32-bit generator output, so samples of any size up to full scale can occur.
    for (auto& v : ints) v = static_cast<std::int32_t>(random());
    // Two clips separated by a 10-sample reference gap.
    const Segments segments{InsertedGap{0}, Clip{0, 3000}, ReferenceGap{3000, 10, 10}, Clip{3010, 1990}, InsertedGap{0}};
    for (const auto& audio : {memoryAudio(floats), memoryAudio(ints)}) {
        const auto built = build(audio, segments, 3);
        for (const auto& [key, data] : built.representation) expectTreesFollowTheLevels(data);
    }
}

TEST(Representation, SamplesOfClipsAndOfTheirPieces) {
    std::vector<std::int16_t> samples(300);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i * 100);
    const auto built = build(memoryAudio(samples), Segments{ReferenceGap{0, 10, 10}, Clip{10, 100},
                                                            ReferenceGap{110, 90, 90}, Clip{200, 100}, InsertedGap{0}});
    const auto& rep = built.representation;
    const auto all = levelsOf(rep.at(10)).toVector();
    // The whole clip at 10 gives exactly its entry's levels, and Clip{10, 30} gives its first 30.
    EXPECT_EQ(getRepresentationSamples(Clip{10, 100}, rep).toVector(), all);
    EXPECT_EQ(getRepresentationSamples(Clip{10, 30}, rep).toVector(), std::vector<float>(all.begin(), all.begin() + 30));
    // Clip{50, 60} starts 40 into the entry at 10 and runs to its end at 110, so it gives levels
    // 40..99.
    const auto piece = getRepresentationSamples(Clip{50, 60}, rep);
    EXPECT_EQ(piece.toVector(), std::vector<float>(all.begin() + 40, all.end()));
    EXPECT_EQ(piece[0], all[40]);
    // An empty clip at 250, inside the entry at 200, gives no levels.
    EXPECT_EQ(getRepresentationSamples(Clip{250, 0}, rep).size(), 0);

    EXPECT_THROW((void)getRepresentationSamples(InsertedGap{5}, rep), audio::NoMatchInRecordSelector);
    // Position 5 lies before the first entry at 10, so there is no entry to read from.
    EXPECT_THROW((void)getRepresentationSamples(Clip{5, 2}, rep), WaveformInvariantError);
    try {
        (void)getRepresentationSamples(Clip{100, 20}, rep);  // runs past the clip's 100 levels
        ADD_FAILURE() << "no exception";
    } catch (const WaveformInvariantError& e) {
        // Offset 90 is 100 - 10 into the entry at 10, and 90 + 20 passes its 100 levels.
        EXPECT_STREQ(e.what(), "levels outside the entry (offset 90, count 20, levels 100)");
    }
    // The piece has 60 levels, 0..59, so index 60 is out of bounds.
    EXPECT_THROW((void)piece[60], audio::IndexOutOfBounds);
}

// A clip of 200 samples at file position 1000 whose level in each 32-sample block is known:
// blocks alternate loud and quiet so that every block's extremes differ.
class ExtremePairs : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::int16_t> samples(1400, 0);
        for (int i = 0; i < 200; ++i) {
            const int block = i / 32;
            // Sample i of the clip has size (block + 1) * 3000, divided by 1, 2 or 3 as i % 3,
            // with alternating sign; for example, offset 1 gives -3000 / 2 = -1500.
            samples[1000 + i] = static_cast<std::int16_t>((block + 1) * 3000 * (i % 2 == 0 ? 1 : -1) / (1 + i % 3));
        }
        // Clip{1300, 0} makes an entry at 1300 with no levels, which later queries use.
        built_ = build(memoryAudio(samples),
                       Segments{ReferenceGap{0, 1000, 1000}, Clip{1000, 200}, ReferenceGap{1200, 100, 100},
                                Clip{1300, 0}, ReferenceGap{1300, 100, 100}});
        const auto levels = levelsOf(built_.representation.at(1000)).toVector();
        maxima_ = makeBlockExtremes(levels, BlockReduction::Maximum, 32);
        minima_ = makeBlockExtremes(levels, BlockReduction::Minimum, 32);
    }
    // Expected (lowest, highest) of blocks lo..hi.
    std::pair<float, float> blocks(std::size_t lo, std::size_t hi) const {
        // hi is inclusive, so the ranges end at hi + 1.
        return {*std::min_element(minima_.begin() + lo, minima_.begin() + hi + 1),
                *std::max_element(maxima_.begin() + lo, maxima_.begin() + hi + 1)};
    }
    const WaveformRepresentation& rep() const { return built_.representation; }

    Built built_;
    std::vector<float> maxima_, minima_;
};

TEST_F(ExtremePairs, RangesOfAClipAsLoaded) {
    const SampleCount p = 5000;  // where the clip lies in the edited audio
    const auto query = getRepresentationExtremePair(p, Clip{1000, 200}, rep());
    // Offsets 0..31 are block 0, so p..p+31 is block 0 alone and one more sample reaches block 1;
    // offset 70 lies in block 2, which covers 64..95.
    EXPECT_EQ(query({p, p + 31}), blocks(0, 0));
    EXPECT_EQ(query({p + 31, p + 32}), blocks(0, 1));
    EXPECT_EQ(query({p + 70, p + 70}), blocks(2, 2));
    EXPECT_EQ(query({p - 500, p + 1000}), blocks(0, 6));  // clamped to the clip
    EXPECT_NE(blocks(0, 0), blocks(0, 1));
}

TEST_F(ExtremePairs, PiecesOfASplitClipCountBlocksFromTheClipStart) {
    const SampleCount p = 77;
    // Clip{1040, 160} starts at offset 40 of the clip at 1000, inside block 1 (32..63), and blocks
    // are still counted from 1000: p + 23 is offset 63, while p + 24 is offset 64 in block 2.
    const auto second = getRepresentationExtremePair(p, Clip{1040, 160}, rep());
    EXPECT_EQ(second({p, p}), blocks(1, 1));
    EXPECT_EQ(second({p, p + 23}), blocks(1, 1));
    EXPECT_EQ(second({p, p + 24}), blocks(1, 2));
    // A range just before the piece: inverted bounds inside one block give that block.
    EXPECT_EQ(second({p - 5, p - 1}), blocks(1, 1));

    const auto first = getRepresentationExtremePair(p, Clip{1000, 40}, rep());
    EXPECT_EQ(first({p + 35, p + 90}), blocks(1, 1));  // clamped to offset 39; block 1 counts in full

    // Clip{1064, 100} starts on the block 2 boundary, and its last level, offset 163, lies in
    // block 5.
    const auto onBoundary = getRepresentationExtremePair(p, Clip{1064, 100}, rep());
    EXPECT_EQ(onBoundary({p - 5, p - 1}), std::make_pair(0.0F, 0.0F));  // inverted across blocks
    EXPECT_EQ(onBoundary({p + 100, p + 120}), blocks(5, 5));  // just past an end inside block 5
    const auto endsOnBoundary = getRepresentationExtremePair(p, Clip{1064, 96}, rep());
    // Clip{1064, 96} ends at offset 159 in block 4, while p + 96 is offset 160, the first of block
    // 5, so nothing of the piece is left.
    EXPECT_EQ(endsOnBoundary({p + 96, p + 120}), std::make_pair(0.0F, 0.0F));
}

TEST_F(ExtremePairs, SegmentsPastTheEntrysLevels) {
    // The gap after the clip is found through the clip's entry.
    const SampleCount p = 0;
    const auto gap = getRepresentationExtremePair(p, ReferenceGap{1200, 100, 100}, rep());
    EXPECT_EQ(gap({p + 50, p + 60}), std::make_pair(0.0F, 0.0F));  // wholly past the last block
    // Offset 195 lies in block 6 (192..199), the last of the 200 levels.
    const auto tail = getRepresentationExtremePair(p, ReferenceGap{1195, 100, 100}, rep());
    EXPECT_EQ(tail({p, p + 3}), blocks(6, 6));  // the last, partly filled block
    const auto empty = getRepresentationExtremePair(p, ReferenceGap{1300, 100, 100}, rep());
    EXPECT_EQ(empty({p, p + 99}), std::make_pair(0.0F, 0.0F));  // an entry without levels
}

// The finder keeps each entry's whole-clip extremes beside its key, and a query made with it answers them
// without reading the entry: every range of every kind of segment (the clip as loaded, pieces of it holding
// both extremes' blocks, one of them or neither, gaps past its levels, an entry without levels) gets bit for
// bit what the trees answer.
TEST(Representation, QueriesThroughTheFinderAnswerAsTheTrees) {
    // A clip of 200 samples at 1000 whose lowest level lies in block 1 and highest in block 4, one before it
    // and an empty one after it.
    std::vector<std::int16_t> samples(1400, 0);
    // ((i * 37) % 21 - 10) * 300 keeps the other samples within ±3000, well below the two planted
    // extremes.
    for (int i = 0; i < 200; ++i) samples[1000 + i] = static_cast<std::int16_t>(((i * 37) % 21 - 10) * 300);
    // Offset 40 is in block 1 and offset 140 is in block 4, the blocks the finder must report.
    samples[1000 + 40] = -30000;
    samples[1000 + 140] = 30000;
    for (int i = 0; i < 50; ++i) samples[500 + i] = 2000;
    const auto built = build(memoryAudio(samples), Segments{ReferenceGap{0, 500, 500}, Clip{500, 50},
                                                            ReferenceGap{550, 450, 450}, Clip{1000, 200},
                                                            ReferenceGap{1200, 100, 100}, Clip{1300, 0},
                                                            ReferenceGap{1300, 100, 100}});
    const WaveformRepresentation& rep = built.representation;
    EntryFinder finder(rep);
    ASSERT_EQ(rep.size(), 3U);
    for (const auto& [key, data] : rep) {
        SCOPED_TRACE(key);
        const EntryFinder::Entry* entry = finder.find(key);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->start, key);
        EXPECT_EQ(entry->data, &data);
        // lowestBlock and highestBlock are the blocks where the min and max trees find their
        // whole-clip extremes, and lowest and highest equal the full-range answers.
        EXPECT_EQ(entry->lowestBlock, minTreeOf(data).extremeBlock());
        EXPECT_EQ(entry->highestBlock, maxTreeOf(data).extremeBlock());
        const std::int64_t blocks = maxTreeOf(data).blocks();
        EXPECT_EQ(bitsOf(entry->lowest), bitsOf(minTreeOf(data).extremeOver(0, blocks - 1)));
        EXPECT_EQ(bitsOf(entry->highest), bitsOf(maxTreeOf(data).extremeOver(0, blocks - 1)));
    }
    EXPECT_EQ(finder.find(1000)->lowestBlock, 1);
    EXPECT_EQ(finder.find(1000)->highestBlock, 4);
    // The empty entry at 1300 has no block, marked -1.
    EXPECT_EQ(finder.find(1300)->lowestBlock, -1);  // no levels
    EXPECT_EQ(finder.find(1300)->highestBlock, -1);

    // Clip{1040, 100} spans blocks 1..4 and holds both extremes, Clip{1000, 64} holds only the
    // lowest, Clip{1100, 100} only the highest, and Clip{1000, 32} neither.
    const Segment segments[] = {Clip{500, 50},   Clip{1000, 200}, Clip{1000, 64},  Clip{1064, 136},
                                Clip{1040, 100}, Clip{1000, 32},  Clip{1100, 100}, Clip{1199, 1},
                                ReferenceGap{1200, 100, 100}, ReferenceGap{1195, 100, 100},
                                ReferenceGap{1300, 100, 100}, Clip{1300, 0}};
    const SampleCount p = 77;  // where each segment lies in the edited audio
    for (const Segment& segment : segments) {
        SCOPED_TRACE(::testing::Message() << segment);
        const auto plain = getRepresentationExtremePair(p, segment, rep);
        const auto found = getRepresentationExtremePair(p, segment, rep, finder);
        // first steps by 3 from 40 before p to 240 past it, and last starts 8 before first, so
        // inverted, partial and overhanging ranges are all tried.
        for (SampleCount first = p - 40; first <= p + 240; first += 3) {
            for (SampleCount last = first - 8; last <= p + 240; last += 5) {
                const auto [low, high] = plain({first, last});
                const auto [foundLow, foundHigh] = found({first, last});
                ASSERT_EQ(bitsOf(foundLow), bitsOf(low)) << first << ".." << last;
                ASSERT_EQ(bitsOf(foundHigh), bitsOf(high)) << first << ".." << last;
            }
        }
    }
}

TEST_F(ExtremePairs, BrokenQueriesFailAtFirstUseOnly) {
    // Making a query from a broken segment does not throw; the failure comes when the query is
    // first called.
    const auto gap = getRepresentationExtremePair(0, InsertedGap{10}, rep());
    const auto before = getRepresentationExtremePair(0, ReferenceGap{10, 10, 10}, rep());
    EXPECT_THROW((void)gap({0, 5}), audio::NoMatchInRecordSelector);
    EXPECT_THROW((void)before({0, 5}), WaveformInvariantError);
    // With no entries at all, a clip query fails when it is called.
    EXPECT_THROW((void)getRepresentationExtremePair(0, Clip{0, 5}, WaveformRepresentation{})({0, 1}),
                 WaveformInvariantError);
}

// Sanitizers slow every step several times over (ThreadSanitizer up to ten times); the bound stretches with them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr auto cancellationBound = std::chrono::milliseconds(1000);
#else
constexpr auto cancellationBound = std::chrono::milliseconds(50);
#endif

// A long float recording (levels computed per sample) as one clip, built until cancelled; the time
// from the cancellation to the builder's return.
std::chrono::steady_clock::duration cancellationLatency(const std::shared_ptr<const audio::AudioData>& audio,
                                                        unsigned threads) {
    const SampleCount n = audio->numberOfSamplesIn();
    std::atomic<bool> cancelled{false};
    std::promise<void> started;
    struct Cancelled {};
    // The build runs on its own thread so that this one can cancel it and time its return.
    auto result = std::async(std::launch::async, [&] {
        try {
            (void)makeWaveformRepresentation(
                audio, Segments{InsertedGap{0}, Clip{0, n}, InsertedGap{0}}, -60.0F,
                [&](float p) {
                    // The first report, 0.0, signals that the build has begun.
                    if (p == 0.0F) started.set_value();
                },
                [&] {
                    // Once the flag is set, the next cancellation check throws Cancelled, which
                    // must come out of makeWaveformRepresentation.
                    if (cancelled.load()) throw Cancelled{};
                },
                threads);
            // Returning normally means the build finished before the flag was seen.
            return false;
        } catch (const Cancelled&) {
            return true;
        }
    });
    started.get_future().wait();
    const auto cancelledAt = std::chrono::steady_clock::now();
    cancelled.store(true);
    // A build still running after ten seconds fails this check.
    EXPECT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto took = std::chrono::steady_clock::now() - cancelledAt;
    EXPECT_TRUE(result.get()) << "the build ended without being cancelled";
    return took;
}

TEST(RepresentationThreads, CancellingALongBuildReturnsWithin50ms) {
    // 16,000,000 float samples at 0.25 as one clip, long enough to be mid-build when cancelled.
    const auto audio = memoryAudio(std::vector<float>(16'000'000, 0.25F));
    for (const unsigned threads : {1U, 4U}) {
        SCOPED_TRACE(threads);
        // The best of several attempts, so that a moment of a busy machine (other tests run beside this one)
        // does not decide; a build that checks too rarely misses the bound on every attempt.
        auto best = cancellationLatency(audio, threads);
        // Further attempts run only while the best so far misses the bound, up to ten in all.
        for (int attempt = 1; attempt < 10 && best >= cancellationBound; ++attempt) {
            best = std::min(best, cancellationLatency(audio, threads));
        }
        EXPECT_LT(best, cancellationBound);
    }
}

TEST(RepresentationThreads, ManySmallClipsStillReachTheCancellationCheck) {
    // 800 clips of 16000 float samples with short gaps: each clip is done long before the next check
    // falls due, so the check must come between clips too.
    const SampleCount clipLength = 16000, gap = 100, clips = 800;
    // Each clip of 0.3 follows a 100-sample gap of zeros, 800 * 16100 samples in all.
    std::vector<float> samples(static_cast<std::size_t>(clips * (clipLength + gap)), 0.0F);
    std::vector<Segment> segments{ReferenceGap{0, gap, gap}};
    for (SampleCount c = 0; c < clips; ++c) {
        const SampleCount start = gap + c * (clipLength + gap);
        std::fill(samples.begin() + start, samples.begin() + start + clipLength, 0.3F);
        segments.push_back(Clip{start, clipLength});
        segments.push_back(ReferenceGap{start + clipLength, gap, gap});
    }
    struct Cancelled {};
    std::atomic<bool> cancelled{false};
    int reports = 0;
    EXPECT_THROW((void)makeWaveformRepresentation(
                     memoryAudio(std::move(samples)), Segments(std::move(segments)), -60.0F,
                     [&](float) {
                         // The third report sets the flag, so the cancellation check that follows
                         // throws.
                         if (++reports == 3) cancelled.store(true);
                     },
                     [&] {
                         if (cancelled.load()) throw Cancelled{};
                     },
                     4),
                 Cancelled);
    // A finished build reports 801 times (0.0 and one per clip), so fewer shows that it stopped
    // early.
    EXPECT_LT(reports, clips + 1);
}

TEST(RepresentationThreads, AFailingWorkerFailsTheBuild) {
    // Audio whose samples past 100000 cannot be read.
    class Failing : public testing::MemoryAudio<float> {
    public:
        using MemoryAudio::MemoryAudio;
        // Any level read past sample 100000 throws, so whichever worker reaches it fails.
        float dBFSAt(audio::SampleCount i) const override {
            if (i >= 100000) throw std::runtime_error("unreadable sample");
            return MemoryAudio::dBFSAt(i);
        }
    };
    const auto audio = std::make_shared<const Failing>(std::vector<float>(1'000'000, 0.5F));
    std::vector<float> reports;
    try {
        (void)makeWaveformRepresentation(audio, Segments{InsertedGap{0}, Clip{0, 1'000'000}, InsertedGap{0}}, -60.0F,
                                         [&](float p) { reports.push_back(p); }, {}, 4);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        // The worker's exception reaches the caller with its message as thrown.
        EXPECT_STREQ(e.what(), "unreadable sample");
    }
    // Only the opening 0.0 was reported, so no clip was finished.
    EXPECT_EQ(reports, std::vector<float>{0.0F});
}

TEST(RepresentationThreads, AThrowingProgressReporterStopsTheWorkers) {
    const auto samples = narration(2'000'000, 9);
    struct Stop {};
    int reports = 0;
    EXPECT_THROW((void)makeWaveformRepresentation(memoryAudio(samples), clipsOf(samples), -60.0F,
                                                  [&](float) {
                                                      // The third report throws Stop inside the build.
                                                      if (++reports == 3) throw Stop{};
                                                  },
                                                  {}, 4),
                 Stop);
    // No report follows the one that threw.
    EXPECT_EQ(reports, 3);
}

TEST(RepresentationThreads, TheVisualsStageStopsThroughItsReporter) {
    const auto samples = narration(6'000'000, 4);
    const auto segments = clipsOf(samples);
    // A one-thread build gives the reports to expect.
    const auto expected = build(memoryAudio(samples), segments).reports;
    // Unstopped: the reporter sees the clips' fractions in order, each cancellation point repeating the latest.
    std::vector<float> seen;
    // visualsStage returns a callable that takes the reporter, runs the build and returns a
    // pointer to the representation.
    const auto representation = visualsStage(memoryAudio(samples), segments, -60.0F)([&](float p) { seen.push_back(p); });
    // Runs of the same value are merged, since the cancellation points repeat the latest fraction.
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    auto distinct = expected;
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_EQ(seen, distinct);
    // The reports are 0.0 and one per clip, so there is one entry fewer than reports.
    EXPECT_EQ(representation->size(), expected.size() - 1);

    // Stopped: once the reporter throws, the stage ends with that exception.
    struct Cancelled {};
    std::atomic<bool> cancel{false};
    auto stage = visualsStage(memoryAudio(samples), segments, -60.0F);
    auto result = std::async(std::launch::async, [&] {
        try {
            (void)stage([&](float) {
                if (cancel.load()) throw Cancelled{};
            });
            return false;
        } catch (const Cancelled&) {
            return true;
        }
    });
    // The flag is set at once, so the first report made after it throws.
    cancel.store(true);
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(result.get());
}

}  // namespace
}  // namespace tavren::screens::editing::view::waveform::representationTest
