/*
 * Checks how WAVE samples are decoded, loaded, tested for silence and level, and rendered from
 * segments. memoryStream feeds bytes in small pulls to decodeSampleBlocks, the sequential block
 * decoder, and Recorder keeps every progress value it reports. readWaveFileContents turns a file
 * into a typed sample array, and readSamplesInPieces reads long files in pieces on several
 * threads. The long-file tests compare both against the sequential decode. fileOf builds a
 * WaveFile in memory, and belowThreshold, dBFSAt, fillWith and renderInto are checked on such
 * files.
 */
#include "Audio/Wave/Content.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <thread>
#include <cmath>
#include <cstring>
#include <limits>

#include "File/File.hpp"
#include "Support/MemoryWave.hpp"
#include "Support/TempDir.hpp"
#include "Support/WaveBytes.hpp"

namespace tavren::audio::wave::contentTest {
namespace {
using namespace testing;
using ContentsAlternative = WaveFileContentsException::Alternative;

// A stream over bytes in memory, handed out at most `chunk` bytes per pull so samples straddle pulls.
ByteStream memoryStream(const Bytes& bytes, std::size_t chunk) {
    // The read position lives in a shared_ptr, so every copy of the callable advances one
    // position. `bytes` is captured by reference and must outlive the stream.
    auto at = std::make_shared<std::size_t>(0);
    return ByteStream([&bytes, chunk, at](std::uint8_t* out, std::size_t count) {
        std::size_t done = 0;
        while (done < count && *at < bytes.size()) {
            // Each step is capped by the pull size, the rest of the request and the rest of the
            // bytes. With chunk 333, a request for 1024 bytes from 1034 is served as 333, 333, 333
            // and 25.
            const std::size_t step = std::min({chunk, count - done, bytes.size() - *at});
            std::memcpy(out + done, bytes.data() + *at, step);
            *at += step;
            done += step;
        }
        // Returns less than `count` only once the bytes run out, and 0 after that; the decoder
        // sees this as the end of the file.
        return done;
    });
}

// The reporter captures `this`, so the Recorder must outlive every use of the callback it hands
// out.
struct Recorder {
    std::vector<float> reports;
    ProgressReporter progress() {
        return [this](float f) { reports.push_back(f); };
    }
};

// A report follows each whole block of 512 samples, and a final 1.0 follows the last samples. For
// 1025 samples that gives 512/1025, 1024/1025, then 1.0. For exactly 512 samples it gives a single
// 1.0, not 512/512 and then 1.0. Even 0 samples give one 1.0.
TEST(WaveContent, ProgressAfterEveryFullBlockAndExactlyOneAtTheEnd) {
    struct Case { SampleCount n; std::vector<float> expected; };
    const Case cases[] = {
        {512, {1.0f}},
        {513, {512.0f / 513.0f, 1.0f}},
        {1024, {0.5f, 1.0f}},
        {1025, {512.0f / 1025.0f, 1024.0f / 1025.0f, 1.0f}},
        {0, {1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        // Ten spare bytes, so the decoder must stop at `n` samples rather than at the end of the
        // stream.
        const Bytes bytes = noise(static_cast<std::size_t>(c.n) * 2 + 10);
        // 333 is odd, so some 16-bit samples are split across two pulls.
        ByteStream stream = memoryStream(bytes, 333);
        std::vector<std::int16_t> samples(static_cast<std::size_t>(c.n));
        Recorder recorder;
        decodeSampleBlocks<std::int16_t>(stream, recorder.progress(), 0, c.n, std::span<std::int16_t>(samples));
        EXPECT_EQ(recorder.reports, c.expected);
        for (SampleCount i = 0; i < c.n; ++i) {
            const auto k = static_cast<std::size_t>(i);
            // Each sample is the low byte plus the high byte shifted by 8: little-endian.
            ASSERT_EQ(samples[k], static_cast<std::int16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8))) << i;
        }
    }
}

TEST(WaveContent, DecodesEachTypeFromLittleEndianBytesAcrossChunkBoundaries) {
    // Four 24-bit values: 0x7FFFFF is the largest, 0x800000 the smallest, and 0xFFFFFF gives -1
    // only when the third byte's top bit is sign-extended.
    const Bytes b24 = {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00};
    // A pull of 1 splits every sample, 2 and 5 split 24-bit samples at different places, and 1000
    // holds everything in one pull.
    for (std::size_t chunk : {1u, 2u, 5u, 1000u}) {
        SCOPED_TRACE(chunk);
        ByteStream s24 = memoryStream(b24, chunk);
        std::vector<Int24> v24(4);
        decodeSampleBlocks<Int24>(s24, [](float) {}, 0, 4, std::span<Int24>(v24));
        EXPECT_EQ(v24, (std::vector<Int24>{Int24{8388607}, Int24{-8388608}, Int24{-1}, Int24{1}}));

        const Bytes b16 = {0x00, 0x80, 0xFF, 0x7F};
        ByteStream s16 = memoryStream(b16, chunk);
        std::vector<std::int16_t> v16(2);
        decodeSampleBlocks<std::int16_t>(s16, [](float) {}, 0, 2, std::span<std::int16_t>(v16));
        EXPECT_EQ(v16, (std::vector<std::int16_t>{-32768, 32767}));

        const Bytes b8 = {0x80, 0x00, 0xFF};
        ByteStream s8 = memoryStream(b8, chunk);
        std::vector<std::uint8_t> v8(3);
        decodeSampleBlocks<std::uint8_t>(s8, [](float) {}, 0, 3, std::span<std::uint8_t>(v8));
        EXPECT_EQ(v8, (std::vector<std::uint8_t>{128, 0, 255}));

        const Bytes b32 = {0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80};
        ByteStream s32 = memoryStream(b32, chunk);
        std::vector<std::int32_t> v32(2);
        decodeSampleBlocks<std::int32_t>(s32, [](float) {}, 0, 2, std::span<std::int32_t>(v32));
        EXPECT_EQ(v32, (std::vector<std::int32_t>{-2, INT32_MIN}));

        // 0x3F800000 is 1.0f. The second value is a NaN, so it is compared by its bits, since a
        // NaN never equals itself.
        const Bytes bf = {0x00, 0x00, 0x80, 0x3F, 0x01, 0x00, 0xC0, 0x7F};
        ByteStream sf = memoryStream(bf, chunk);
        std::vector<float> vf(2);
        decodeSampleBlocks<float>(sf, [](float) {}, 0, 2, std::span<float>(vf));
        EXPECT_EQ(vf[0], 1.0f);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(vf[1]), 0x7FC00001u);  // a NaN keeps its bits
    }
}

TEST(WaveContent, CutOffStreamKeepsEarlierBlocksAndReportsThem) {
    struct Case { const char* name; std::size_t bytes; std::vector<float> expected; };
    // 699*2+1 bytes hold 699 whole samples and half of the next, so the first block of 512
    // completes and the second fails. 1024 bytes end exactly after block one. 100 bytes fail
    // inside block one, before any report.
    const Case cases[] = {
        {"inside sample 700", 699 * 2 + 1, {512.0f / 1000.0f}},
        {"exactly at a block boundary", 512 * 2, {512.0f / 1000.0f}},
        {"inside the first block", 100, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = noise(c.bytes);
        ByteStream stream = memoryStream(bytes, 100);
        std::vector<std::int16_t> samples(1000, 0);
        Recorder recorder;
        try {
            decodeSampleBlocks<std::int16_t>(stream, recorder.progress(), 0, 1000, std::span<std::int16_t>(samples));
            FAIL() << "no failure";
        } catch (const WaveFileContentsException& e) {
            // what() is the bare name of the alternative when it carries nothing.
            EXPECT_EQ(e.alternativeOf(), ContentsAlternative::FileCutOffUnexpectedly);
            EXPECT_STREQ(e.what(), "FileCutOffUnexpectedly");
        }
        EXPECT_EQ(recorder.reports, c.expected);
        // Sample 511 is the last of the first block, made from bytes 1022 and 1023.
        if (c.bytes >= 1024) {
            EXPECT_EQ(samples[511], static_cast<std::int16_t>(bytes[1022] | (bytes[1023] << 8)));
        }
        // Nothing of the block that failed is stored: the caller's zeros stay from the last whole block on.
        const std::size_t kept = c.bytes >= 1024 ? 512 : 0;
        EXPECT_TRUE(std::all_of(samples.begin() + static_cast<long>(kept), samples.end(), [](auto v) { return v == 0; }));
    }
}

TEST(WaveContent, CutOffBlockOfConvertedSamplesIsNotStored) {
    // 24-bit samples are converted on the way into their 4-byte cells; a cut inside the second block keeps the
    // first block and stores nothing of the second.
    const Bytes bytes = noise(3 * 600 + 2, 24);
    ByteStream stream = memoryStream(bytes, 100);
    std::vector<Int24> samples(1000);
    EXPECT_THROW(decodeSampleBlocks<Int24>(stream, [](float) {}, 0, 1000, std::span<Int24>(samples)),
                 WaveFileContentsException);
    // Sample 511 starts at byte 511*3 = 1533.
    EXPECT_EQ(samples[511], int24FromBytes(bytes[1533], bytes[1534], bytes[1535]));
    EXPECT_TRUE(std::all_of(samples.begin() + 512, samples.end(), [](Int24 v) { return v == Int24{0}; }));
}

// The same 24 bytes give 24, 12, 8, 6 and 6 samples for 8, 16, 24, 32-bit and float; `index` is
// the position of the expected alternative in the contents variant.
TEST(WaveContent, ReadsEveryTypeExactlyAndIgnoresWhatFollowsTheSamples) {
    TempDir dir;
    const Bytes data = noise(24);
    struct Case { const char* name; std::uint16_t bits; bool isFloat; std::size_t index; SampleCount count; };
    const Case cases[] = {{"8-bit", 8, false, 0, 24},  {"16-bit", 16, false, 1, 12}, {"24-bit", 24, false, 2, 8},
                          {"32-bit", 32, false, 3, 6}, {"float", 32, true, 4, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes fmt = chunk("fmt ", fmtBody(c.isFloat ? 3 : 1, 1, 8000, c.bits));
        const Bytes fact = c.isFloat ? chunk("fact", u32Body(static_cast<std::uint32_t>(c.count))) : Bytes{};
        const WaveFile plain = readWaveFileContents(dir.write("a.wav", riff(concat({fmt, fact, chunk("data", data)}))),
                                                    [](float) {});
        EXPECT_EQ(contentsOf(plain).index(), c.index);
        EXPECT_EQ(numberOfSamplesIn(plain), c.count);
        // A trailing partial sample, a pad byte, a later chunk and trailing bytes change nothing.
        Bytes longer = data;
        // 25 bytes follow the data header while its size still says 24, so the last byte is a
        // partial sample, then comes the chunk's pad byte.
        longer.push_back(0x55);
        Bytes trailed = riff(concat({fmt, fact, chunk("data", longer, static_cast<std::int64_t>(data.size())),
                                     chunk("LIST", noise(33)), Bytes{1, 2, 3}}));
        const WaveFile followed = readWaveFileContents(dir.write("b.wav", trailed), [](float) {});
        EXPECT_EQ(contentsOf(followed), contentsOf(plain));
    }
    // 00 00 80 is the most negative 24-bit value and FF FF 7F the largest; each is stored in a
    // 4-byte cell, so two samples take 8 bytes.
    const WaveFile w24 = readWaveFileContents(dir.write("c.wav", monoFile(24, {0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F})),
                                              [](float) {});
    const auto& cells = std::get<OfInt24>(contentsOf(w24)).samples.span();
    EXPECT_EQ(cells.size_bytes(), 8u);
    EXPECT_EQ(cells[0], Int24{-8388608});
    EXPECT_EQ(cells[1], Int24{8388607});
}

// Unlike decodeSampleBlocks with 0 samples, which reports 1.0 once, an empty file reports nothing
// and still gives its type's alternative.
TEST(WaveContent, EmptyDataGivesAnEmptyArrayOfItsTypeAndNoProgress) {
    TempDir dir;
    Recorder recorder;
    const WaveFile file = readWaveFileContents(dir.write("e.wav", monoFile(16, {})), recorder.progress());
    EXPECT_TRUE(std::holds_alternative<OfInt16>(contentsOf(file)));
    EXPECT_EQ(numberOfSamplesIn(file), 0);
    EXPECT_TRUE(recorder.reports.empty());
}

// Each header claims more data than the file holds: 2000 bytes against 10, 0xFFFFFFFF against 8,
// and 2^62 through ds64. The failure comes before any progress is reported.
TEST(WaveContent, CutOffFilesFailWithoutAllocatingTheForgedSize) {
    TempDir dir;
    struct Case { const char* name; Bytes file; };
    const Case cases[] = {
        {"cut inside the data", riff(concat({chunk("fmt ", fmtBody(1, 1, 8000, 16)), chunk("data", noise(10), 2000)}))},
        // 4 GiB of 24-bit samples claimed, 8 bytes present: must fail at once, not allocate 5 GiB.
        {"forged 32-bit size", riff(concat({chunk("fmt ", fmtBody(1, 1, 8000, 24)), chunk("data", noise(8), 0xFFFFFFFF)}))},
        {"forged RF64 size", rf64(std::uint64_t{1} << 62, 0, concat({chunk("fmt ", fmtBody(1, 1, 8000, 16)),
                                                                    chunk("data", noise(8), 0xFFFFFFFF)}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        try {
            (void)readWaveFileContents(dir.write("cut.wav", c.file), recorder.progress());
            FAIL() << "no failure";
        } catch (const WaveFileContentsException& e) {
            EXPECT_EQ(e.alternativeOf(), ContentsAlternative::FileCutOffUnexpectedly);
            EXPECT_EQ(e.argumentText(), "FileCutOffUnexpectedly");
        }
        EXPECT_TRUE(recorder.reports.empty());
    }
}

// A missing file and a stereo file fail in the header and reach the caller as
// WaveFileHeaderException, not as a contents failure.
TEST(WaveContent, HeaderFailuresPassUnchanged) {
    TempDir dir;
    EXPECT_THROW((void)readWaveFileContents(dir.file("none.wav"), [](float) {}), WaveFileHeaderException);
    const Bytes stereo = riff(concat({chunk("fmt ", fmtBody(1, 2, 8000, 16)), chunk("data", noise(8))}));
    EXPECT_THROW((void)readWaveFileContents(dir.write("s.wav", stereo), [](float) {}), WaveFileHeaderException);
}

// what() is the alternative's name, a space and the IOError text. argumentText puts that in
// parentheses, while an alternative that carries nothing gets its bare name, as the cut-off tests
// show.
TEST(WaveContent, ContentsFailureTexts) {
    const IOError io("/x/a.wav", false, std::string("open"), IOErrorKind::DoesNotExist,
                     std::string("No such file or directory"));
    const WaveFileContentsException e(io);
    EXPECT_STREQ(e.what(), "IOErrorReadingContents /x/a.wav: open: does not exist (No such file or directory)");
    EXPECT_EQ(e.argumentText(),
              "(IOErrorReadingContents /x/a.wav: open: does not exist (No such file or directory))");
    EXPECT_STREQ(WaveFileContentsException(ContentsAlternative::ErrorReadingContents).what(), "ErrorReadingContents");
}

// Any exception thrown by the progress callback turns into ErrorReadingContents.
TEST(WaveContent, FailureOfTheProgressCallbackIsErrorReadingContents) {
    TempDir dir;
    const auto path = dir.write("p.wav", monoFile(16, noise(4000)));
    try {
        (void)readWaveFileContents(path, [](float) { throw std::runtime_error("cancelled"); });
        FAIL() << "no failure";
    } catch (const WaveFileContentsException& e) {
        EXPECT_EQ(e.alternativeOf(), ContentsAlternative::ErrorReadingContents);
    }
}

// Files this long are read as several pieces on several threads.
constexpr SampleCount multiPieceLength = 2'500'000;

// Reads a file of `n` samples of `bits`-bit noise and decodes the same bytes with the sequential loop: the samples
// and every progress report must agree.
template <typename T, typename Of>
void expectSameAsSequentialDecode(std::uint16_t bits, SampleCount n) {
    TempDir dir;
    // Noise for exactly `n` samples of the stored size, so the file and the reference decode see
    // the same bytes.
    const Bytes data = noise(static_cast<std::size_t>(n) * AudioSample<T>::sizeInBytes, bits);
    Recorder parallel;
    const WaveFile file = readWaveFileContents(dir.write("long.wav", monoFile(bits, data)), parallel.progress());
    std::vector<T> expected(static_cast<std::size_t>(n));
    Recorder sequential;
    // One pull of the whole buffer: the reference is the plain sequential decode.
    ByteStream stream = memoryStream(data, data.size());
    decodeSampleBlocks<T>(stream, sequential.progress(), 0, n, std::span<T>(expected));
    const auto samples = std::get<Of>(contentsOf(file)).samples.span();
    ASSERT_EQ(samples.size(), expected.size());
    // mismatch returns the first position where the arrays differ, or the end when they agree.
    const auto difference = std::mismatch(samples.begin(), samples.end(), expected.begin());
    EXPECT_TRUE(difference.first == samples.end()) << "first difference at " << difference.first - samples.begin();
    // The pieces must report in the sequential order and at the same fractions, not in whatever
    // order the threads finish.
    EXPECT_EQ(parallel.reports, sequential.reports);
}

// Arrays of 8 MiB and more are mapped of their own and their pages obtained by each reader, one huge-page region
// at a time; smaller ones come from the heap.
TEST(WaveContent, LongFilesReadInPiecesGiveTheSequentialSamplesAndProgress) {
    {
        SCOPED_TRACE("16-bit, stored as read, from the heap");
        // 2,500,000 16-bit samples are 5,000,000 bytes, under 8 MiB (8,388,608), so the array
        // comes from the heap.
        expectSameAsSequentialDecode<std::int16_t, OfInt16>(16, multiPieceLength);
    }
    {
        SCOPED_TRACE("16-bit, stored as read, in an array mapped of its own");
        // 4,500,000 16-bit samples are 9,000,000 bytes, at least 8 MiB, so the array is mapped.
        expectSameAsSequentialDecode<std::int16_t, OfInt16>(16, 4'500'000);
    }
    {
        SCOPED_TRACE("24-bit, converted, in an array mapped of its own");
        // 24-bit samples take 4-byte cells: 2,500,000 of them are 10,000,000 bytes, so the array
        // is mapped.
        expectSameAsSequentialDecode<Int24, OfInt24>(24, multiPieceLength);
    }
    {
        SCOPED_TRACE("8-bit, mapped, pieces smaller than a huge page");
        // 9,000,000 one-byte samples are mapped, with pieces smaller than a huge page.
        expectSameAsSequentialDecode<std::uint8_t, OfWord8>(8, 9'000'000);
    }
}

TEST(WaveContent, FailingReportStopsALongReadAsErrorReadingContents) {
    TempDir dir;
    const auto path = dir.write("long.wav", monoFile(16, noise(static_cast<std::size_t>(multiPieceLength) * 2)));
    // The number of reports is the number of blocks, rounded up: 2,500,000 / 512 gives 4883.
    const int lastReport = static_cast<int>((multiPieceLength + sampleBlockSize - 1) / sampleBlockSize);
    for (const int failing : {1, 2000, lastReport}) {
        SCOPED_TRACE(failing);
        int reports = 0;
        try {
            (void)readWaveFileContents(path, [&](float) {
                // The first report, one in the middle and the very last one each stop the read.
                if (++reports == failing) throw std::runtime_error("cancelled");
            });
            FAIL() << "no failure";
        } catch (const WaveFileContentsException& e) {
            EXPECT_EQ(e.alternativeOf(), ContentsAlternative::ErrorReadingContents);
        }
        // No report follows the one that threw, even from another piece's thread.
        EXPECT_EQ(reports, failing);
    }
}

TEST(WaveContent, FileEndingBeforeALaterPieceFailsAsCutOff) {
    // The file holds the first `present` bytes of 16-bit samples after an offset; the array wants more. Wherever the
    // file ends, the read fails as cut off and never reports completion; only the whole file reads.
    TempDir dir;
    // Long enough to be read as several pieces.
    constexpr SampleCount n = multiPieceLength;
    // 44 zero bytes stand in front of the samples; readSamplesInPieces only reads from this offset
    // on.
    constexpr std::uint64_t offset = 44;
    const Bytes samples = noise(static_cast<std::size_t>(n) * 2, 3);
    struct Case { const char* name; std::size_t present; bool whole; };
    const Case cases[] = {{"inside a late piece", samples.size() - 5000, false},
                          {"inside a sample", samples.size() - 1, false},
                          {"at a block boundary", 2 * 1'000'448, false},
                          {"no sample at all", 0, false},
                          {"every sample", samples.size(), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is the offset's zeros plus the first `present` bytes of samples; the array
        // still wants all `n`.
        Bytes bytes(offset + c.present, 0);
        std::copy_n(samples.begin(), c.present, bytes.begin() + static_cast<long>(offset));
        file::File file = file::File::openForReading(dir.write("cut.wav", bytes));
        std::vector<std::int16_t> read(static_cast<std::size_t>(n));
        Recorder recorder;
        try {
            readSamplesInPieces<std::int16_t>(file, offset, std::span<std::int16_t>(read), recorder.progress());
            EXPECT_TRUE(c.whole);
            EXPECT_EQ(std::memcmp(read.data(), samples.data(), samples.size()), 0);
            // Only a whole read ends with a report of 1.0; a cut-off read's last report, if any,
            // stays below it.
            EXPECT_EQ(recorder.reports.back(), 1.0f);
        } catch (const WaveFileContentsException& e) {
            EXPECT_FALSE(c.whole);
            EXPECT_EQ(e.alternativeOf(), ContentsAlternative::FileCutOffUnexpectedly);
            EXPECT_TRUE(recorder.reports.empty() || recorder.reports.back() < 1.0f);
        }
    }
}

// A file of the given sample type holding these samples.
template <typename T>
WaveFile fileOf(const std::vector<T>& values) {
    // A WaveFile held in memory at 44100 Hz; no file on disk is involved.
    return memoryWaveFile(values, 44100);
}

template <typename T>
std::vector<bool> silentAt(const WaveFile& file, float threshold) {
    std::vector<bool> out;
    // Asks belowThreshold about each index in turn.
    for (SampleCount i = 0; i < numberOfSamplesIn(file); ++i) out.push_back(belowThreshold(file, threshold, i));
    return out;
}

// At -60 dBFS the limit is full scale times 0.001, truncated: 32767 gives 32, 8388607 gives 8388,
// 2147483647 gives 2147483, and 8-bit's 127 gives 0, so only 128 itself is silent. Floats are
// compared with 0.001 inclusive, and NaN and both infinities are never silent.
TEST(WaveContent, SilenceTestAtTheDefaultThreshold) {
    using V = std::vector<bool>;
    EXPECT_EQ(silentAt<std::uint8_t>(fileOf<std::uint8_t>({127, 128, 129, 0}), -60.0f), (V{false, true, false, false}));
    EXPECT_EQ(silentAt<std::int16_t>(fileOf<std::int16_t>({-33, -32, 32, 33, -32768}), -60.0f),
              (V{false, true, true, false, false}));
    EXPECT_EQ(silentAt<Int24>(fileOf<Int24>({Int24{-8389}, Int24{-8388}, Int24{8388}, Int24{8389}, Int24{-8388608}}),
                              -60.0f),
              (V{false, true, true, false, false}));
    EXPECT_EQ(silentAt<std::int32_t>(fileOf<std::int32_t>({-2147484, -2147483, 2147483, 2147484, INT32_MIN}), -60.0f),
              (V{false, true, true, false, false}));
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(silentAt<float>(fileOf<float>({-0.0011f, -0.001f, 0.001f, 0.0011f, nan, inf, -inf}), -60.0f),
              (V{false, true, true, false, false, false, false}));
}

TEST(WaveContent, SilenceTestAtExtremeThresholds) {
    using V = std::vector<bool>;
    // g is exactly 1: everything but the most negative value is silent.
    EXPECT_EQ(silentAt<std::int16_t>(fileOf<std::int16_t>({-32768, -32767, 32767}), -0.0000001f), (V{false, true, true}));
    EXPECT_EQ(silentAt<std::int32_t>(fileOf<std::int32_t>({INT32_MIN, INT32_MIN + 1, INT32_MAX}), -0.0000001f),
              (V{false, true, true}));
    EXPECT_EQ(silentAt<std::uint8_t>(fileOf<std::uint8_t>({0, 1, 255}), -0.0000001f), (V{false, true, true}));
    EXPECT_EQ(silentAt<float>(fileOf<float>({-1.0f, 1.0f, 1.0001f}), -0.0000001f), (V{true, true, false}));
    // The power underflows: only silence itself.
    EXPECT_EQ(silentAt<std::int16_t>(fileOf<std::int16_t>({-1, 0, 1}), -1000.0f), (V{false, true, false}));
    EXPECT_EQ(silentAt<std::uint8_t>(fileOf<std::uint8_t>({127, 128, 129}), -1000.0f), (V{false, true, false}));
    EXPECT_EQ(silentAt<float>(fileOf<float>({-0.0f, 0.0f, 1e-30f}), -1000.0f), (V{true, true, false}));
    // The cached limits follow a change of threshold.
    const WaveFile band = fileOf<std::uint8_t>({116, 115, 140, 141});
    EXPECT_EQ(silentAt<std::uint8_t>(band, -20.0f), (V{true, false, true, false}));
    EXPECT_EQ(silentAt<std::uint8_t>(band, -60.0f), (V{false, false, false, false}));
}

TEST(WaveContent, SilenceTestsOnSeveralThreadsWithTheirOwnThresholds) {
    // Each thread keeps the limits of its own last threshold; alternating thresholds on two threads at once must
    // give the results of a fresh computation every time.
    std::vector<std::int16_t> values;
    // Values from -40000 to 40000 in steps of 7, clamped, so both extremes of 16-bit occur.
    for (int v = -40000; v <= 40000; v += 7) values.push_back(static_cast<std::int16_t>(std::clamp(v, -32768, 32767)));
    const WaveFile file = fileOf<std::int16_t>(values);
    auto expected = [&](float threshold) {
        // The expected band is computed afresh for each threshold, symmetric around 0 and
        // inclusive at both ends.
        const std::int16_t upper = AudioSample<std::int16_t>::dBFSToSample(threshold);
        std::vector<bool> out;
        for (auto v : values) out.push_back(-upper <= v && v <= upper);
        return out;
    };
    const float thresholds[] = {-20.0f, -60.0f, -6.0f, -90.0f};
    std::vector<std::vector<bool>> wanted;
    for (float t : thresholds) wanted.push_back(expected(t));
    std::atomic<int> mismatches{0};
    auto work = [&](std::size_t first) {
        for (int round = 0; round < 8; ++round) {
            // In the same round the two threads use different thresholds, since b is always one
            // ahead of a.
            const std::size_t k = (first + static_cast<std::size_t>(round)) % 4;
            if (silentAt<std::int16_t>(file, thresholds[k]) != wanted[k]) ++mismatches;
        }
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    EXPECT_EQ(mismatches.load(), 0);
}

// dBFSAt gives how many decibels a sample lies below full scale, with the sample's sign. 3277 of
// 32767 gives 20·log10(32767/3277) ≈ 19.9992, 1 gives ≈ 90.3087, and -32767 gives -0.
TEST(WaveContent, LevelsOfSamplesAndIndexErrors) {
    const WaveFile w16 = fileOf<std::int16_t>({32767, -32767, -32768, 3277, 1});
    EXPECT_EQ(dBFSAt(0, w16), 0.0f);
    EXPECT_TRUE(std::signbit(dBFSAt(1, w16)));
    EXPECT_EQ(dBFSAt(2, w16), -0.0f);
    EXPECT_NEAR(dBFSAt(3, w16), 19.9992f, 1e-3f);
    EXPECT_NEAR(dBFSAt(4, w16), 90.3087f, 1e-3f);
    const WaveFile w8 = fileOf<std::uint8_t>({255, 1, 0, 128});
    EXPECT_EQ(dBFSAt(0, w8), 0.0f);
    EXPECT_TRUE(std::signbit(dBFSAt(1, w8)) && dBFSAt(1, w8) == 0.0f);
    // 128 is 8-bit silence, infinitely far below full scale.
    EXPECT_EQ(dBFSAt(3, w8), std::numeric_limits<float>::infinity());
    EXPECT_EQ(dBFSAt(0, fileOf<std::int32_t>({2147483647})), 0.0f);
    EXPECT_TRUE(std::isnan(dBFSAt(0, fileOf<float>({std::numeric_limits<float>::quiet_NaN()}))));
    // One past the end, a negative index and one further out all throw, for dBFSAt and for
    // belowThreshold alike.
    for (SampleCount bad : {SampleCount{5}, SampleCount{-1}, SampleCount{7}}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW((void)dBFSAt(bad, w16), IndexOutOfBounds);
        EXPECT_THROW((void)belowThreshold(w16, -60.0f, bad), IndexOutOfBounds);
    }
    try {
        (void)dBFSAt(7, w16);
    } catch (const IndexOutOfBounds& e) {
        // The message names the index and then the number of samples.
        EXPECT_STREQ(e.what(), "index out of bounds (7,5)");
    }
}

TEST(WaveContent, RateAndTypeOfTheLoadedFile) {
    WaveFile file = fileOf<Int24>({Int24{1}});
    EXPECT_EQ(sampleTypeOf(file), AudioSampleType::Int24);
    EXPECT_EQ(sampleTypeOf(fileOf<float>({})), AudioSampleType::Float);
    WaveFileHeader header;
    // The largest 32-bit rate comes back intact.
    header.wave.sampleRate = 4294967295u;
    EXPECT_EQ(sampleRateOf(WaveFile(header, OfWord8{})), 4294967295);
}

template <typename T>
std::optional<std::vector<T>> filled(const WaveFile& file, const Segment& segment, ContentType tag) {
    std::optional<std::vector<T>> out;
    // The consumer is to be called once; `out` stays empty when it is never called, which the pair
    // tests rely on.
    fillWith(99, file, segment, tag, [&](const SampleRun& run) {
        EXPECT_FALSE(out.has_value()) << "consumer called twice";
        const auto span = std::get<std::span<const T>>(run);
        out.emplace(span.begin(), span.end());
    });
    return out;
}

TEST(WaveContent, FillingRunsFromSegments) {
    std::vector<std::int16_t> values(120);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::int16_t>(1000 + i);
    const WaveFile file = fileOf<std::int16_t>(values);
    auto fileRange = [&](std::size_t from, std::size_t count) {
        return std::vector<std::int16_t>(values.begin() + static_cast<long>(from),
                                         values.begin() + static_cast<long>(from + count));
    };
    auto withZeros = [](std::vector<std::int16_t> v, std::size_t zeros) {
        v.insert(v.end(), zeros, 0);
        return v;
    };
    struct Case { const char* name; Segment segment; std::vector<std::int16_t> expected; };
    // ReferenceGap is read here as reference start, gap length and usable reference length. It
    // yields the smaller of the two lengths from the file and fills the rest of the gap with
    // silence: {100, 12, 10} gives 10 samples and 2 zeros. A negative inserted gap yields an empty
    // run.
    const Case cases[] = {
        {"clip", Clip{5, 3}, fileRange(5, 3)},
        {"empty clip", Clip{7, 0}, {}},
        {"clip to the end", Clip{110, 10}, fileRange(110, 10)},
        {"inserted gap", InsertedGap{3}, {0, 0, 0}},
        {"empty inserted gap", InsertedGap{0}, {}},
        {"negative inserted gap", InsertedGap{-5}, {}},
        {"reference gap within its reference", ReferenceGap{100, 10, 10}, fileRange(100, 10)},
        {"shortened reference gap", ReferenceGap{100, 4, 10}, fileRange(100, 4)},
        {"widened reference gap", ReferenceGap{100, 12, 10}, withZeros(fileRange(100, 10), 2)},
        {"reference gap of length 10, reference 4", ReferenceGap{100, 10, 4}, withZeros(fileRange(100, 4), 6)},
        {"reference used up", ReferenceGap{100, 5, 0}, {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(filled<std::int16_t>(file, c.segment, ContentType::Int16Content), c.expected);
    }
}

TEST(WaveContent, SilenceOfEachTypeInGaps) {
    // Silence is 128 for 8-bit and 0 for 32-bit. For float it is +0.0, never -0.0.
    EXPECT_EQ(filled<std::uint8_t>(fileOf<std::uint8_t>({1}), InsertedGap{3}, ContentType::Word8Content),
              (std::vector<std::uint8_t>{128, 128, 128}));
    EXPECT_EQ(filled<std::int32_t>(fileOf<std::int32_t>({1}), InsertedGap{2}, ContentType::Int32Content),
              (std::vector<std::int32_t>{0, 0}));
    const auto floats = filled<float>(fileOf<float>({1.0f}), ReferenceGap{0, 3, 1}, ContentType::FloatContent);
    ASSERT_TRUE(floats.has_value());
    EXPECT_EQ(*floats, (std::vector<float>{1.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(std::signbit((*floats)[2]));
    // A 24-bit file rendered as float fills gaps with float zeros.
    EXPECT_EQ(filled<float>(fileOf<Int24>({Int24{1}}), InsertedGap{2}, ContentType::FloatContent),
              (std::vector<float>{0.0f, 0.0f}));
}

TEST(WaveContent, TwentyFourBitAudioRendersAsFloats) {
    // Each value is divided by 8388607. So 8388607 gives 1, -8388607 gives -1, and -8388608 lands
    // one step below -1. 4194304 gives 0.50000006, not 0.5.
    const WaveFile file = fileOf<Int24>({Int24{8388607}, Int24{-8388607}, Int24{-8388608}, Int24{0}, Int24{4194304}});
    const auto run = filled<float>(file, Clip{0, 5}, ContentType::FloatContent);
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(*run, (std::vector<float>{1.0f, -1.0f, std::nextafter(-1.0f, -2.0f), 0.0f, 4194304.0f / 8388607.0f}));
    EXPECT_EQ((*run)[4], 0.50000006f);
}

// 8-bit, 16-bit and 32-bit render only as their own tags, and 24-bit and float only as float. Any
// other pair calls no consumer and throws nothing.
TEST(WaveContent, OnlyTheFivePairsOfTypeAndTagRender) {
    struct Case { const char* name; WaveFile file; ContentType tag; bool renders; };
    const Case cases[] = {
        {"16-bit as float", fileOf<std::int16_t>({1}), ContentType::FloatContent, false},
        {"float as 16-bit", fileOf<float>({1.0f}), ContentType::Int16Content, false},
        {"8-bit as 32-bit", fileOf<std::uint8_t>({1}), ContentType::Int32Content, false},
        {"24-bit as 32-bit", fileOf<Int24>({Int24{1}}), ContentType::Int32Content, false},
        {"8-bit", fileOf<std::uint8_t>({1}), ContentType::Word8Content, true},
        {"16-bit", fileOf<std::int16_t>({1}), ContentType::Int16Content, true},
        {"24-bit as float", fileOf<Int24>({Int24{1}}), ContentType::FloatContent, true},
        {"32-bit", fileOf<std::int32_t>({1}), ContentType::Int32Content, true},
        {"float", fileOf<float>({1.0f}), ContentType::FloatContent, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        fillWith(0, c.file, Clip{0, 1}, c.tag, [&](const SampleRun&) { ++calls; });
        EXPECT_EQ(calls, c.renders ? 1 : 0);
    }
}

// Rendering in place writes, byte for byte, the run that fillWith hands its consumer.
template <typename Element, typename Stored>
void expectRenderingAsFilling(const std::vector<Stored>& samples, ContentType tag) {
    const WaveFile file = fileOf<Stored>(samples);
    // Clips, empty clips and gaps, and reference gaps that are whole, shortened, widened and used
    // up.
    const Segment segments[] = {Clip{2, 5},           Clip{3, 0},           InsertedGap{4},
                                InsertedGap{0},       ReferenceGap{8, 3, 3}, ReferenceGap{8, 2, 4},
                                ReferenceGap{8, 6, 4}, ReferenceGap{1, 3, 0}};
    for (const auto& segment : segments) {
        SCOPED_TRACE(::testing::PrintToString(segment));
        const auto run = filled<Element>(file, segment, tag);
        ASSERT_TRUE(run.has_value());
        std::vector<std::byte> expected(run->size() * sizeof(Element));
        // memcpy is skipped when the run is empty, since its data pointer may then be null.
        if (!expected.empty()) std::memcpy(expected.data(), run->data(), expected.size());
        // Filled with 0x55 so any byte renderInto leaves unwritten shows up.
        std::vector<std::byte> destination(expected.size(), std::byte{0x55});
        renderInto(file, segment, tag, destination);
        EXPECT_EQ(destination, expected);
    }
}

TEST(WaveContent, RenderingInPlaceWritesWhatFillingHands) {
    {
        SCOPED_TRACE("8-bit");
        expectRenderingAsFilling<std::uint8_t>(std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 255, 0}, ContentType::Word8Content);
    }
    {
        SCOPED_TRACE("16-bit");
        expectRenderingAsFilling<std::int16_t>(std::vector<std::int16_t>{1, -2, 3, -4, 5, -6, 7, -8, 9, -10, 32767, -32768},
                                               ContentType::Int16Content);
    }
    {
        SCOPED_TRACE("24-bit as float");
        std::vector<Int24> samples;
        for (const std::int32_t v : {1, -2, 3, -4, 5, -6, 7, -8, 9, -10, 8388607, -8388608}) samples.push_back(Int24{v});
        expectRenderingAsFilling<float>(samples, ContentType::FloatContent);
    }
    {
        SCOPED_TRACE("32-bit");
        expectRenderingAsFilling<std::int32_t>(std::vector<std::int32_t>{1, -2, 3, -4, 5, -6, 7, -8, 9, -10, INT32_MAX, INT32_MIN},
                                               ContentType::Int32Content);
    }
    {
        SCOPED_TRACE("float");
        expectRenderingAsFilling<float>(std::vector<float>{0.5f, -0.0f, 3, -4, 5, -6, 7, -8, 9, -10, 1, -1},
                                        ContentType::FloatContent);
    }
}

TEST(WaveContent, RenderingChecksItsDestinationAndLeavesOtherPairsAlone) {
    const WaveFile file = fileOf<std::int16_t>(std::vector<std::int16_t>(10, 1));
    std::vector<std::byte> tooSmall(4), tooLarge(8);
    // The destination must hold exactly the segment's length in elements: three 16-bit samples
    // need 6 bytes, so 4 and 8 are refused.
    EXPECT_THROW(renderInto(file, Clip{0, 3}, ContentType::Int16Content, tooSmall), InvariantFailure);
    EXPECT_THROW(renderInto(file, Clip{0, 3}, ContentType::Int16Content, tooLarge), InvariantFailure);
    // A negative inserted gap, which fillWith renders as empty, is refused by renderInto.
    EXPECT_THROW(renderInto(file, InsertedGap{-1}, ContentType::Int16Content, {}), InvariantFailure);
    std::vector<std::byte> floats(12, std::byte{0x55});
    // A pair that does not render leaves the destination untouched.
    renderInto(file, Clip{0, 3}, ContentType::FloatContent, floats);
    EXPECT_EQ(floats, std::vector<std::byte>(12, std::byte{0x55}));
    // File ranges outside the 10 samples: 8+3 passes the end, -1 starts before it, 9 plus 2
    // reference samples passes the end, and 11 starts past it even with nothing to read.
    for (const Segment& segment : {Segment{Clip{8, 3}}, Segment{Clip{-1, 2}}, Segment{ReferenceGap{9, 5, 2}},
                                   Segment{ReferenceGap{11, 0, 0}}}) {
        SCOPED_TRACE(::testing::PrintToString(segment));
        // The destination has the segment's exact size, so the size check passes and only the
        // range check can fail.
        std::vector<std::byte> destination(static_cast<std::size_t>(lengthOf(segment)) * 2);
        EXPECT_THROW(renderInto(file, segment, ContentType::Int16Content, destination), InvalidSlice);
    }
}

TEST(WaveContent, FileBackedRangesOutsideTheSamplesAreInvariantFailures) {
    const WaveFile file = fileOf<std::int16_t>(std::vector<std::int16_t>(10, 1));
    // A negative clip count is refused like the ranges outside the samples.
    const Segment bad[] = {Clip{8, 3}, Clip{-1, 2}, Clip{0, -1}, ReferenceGap{9, 5, 2}, ReferenceGap{11, 0, 0}};
    for (const auto& segment : bad) {
        SCOPED_TRACE(::testing::PrintToString(segment));
        int calls = 0;
        EXPECT_THROW(fillWith(0, file, segment, ContentType::Int16Content, [&](const SampleRun&) { ++calls; }),
                     InvalidSlice);
        // The range is checked before the consumer is called, so a refused segment never reaches
        // it.
        EXPECT_EQ(calls, 0);
    }
}
}  // namespace
}  // namespace tavren::audio::wave::contentTest
