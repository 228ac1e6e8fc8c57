/*
 * Tests for reading mono WAVE files and writing them back from a list of segments, through
 * readWaveFile, writeWaveFileAt (by path) and writeWaveFile (over an open file). Each test builds
 * its input byte by byte with the fixture helpers and writes it into a fresh temporary directory.
 * It then reads the written file back, or checks its fields at fixed offsets with u32, u64 and
 * tagAt. Recorder keeps the progress values a call reports, and failureOf catches the
 * WaveFileException an action throws so its texts and cause can be checked. Together the tests pin
 * down the byte layout of each sample type and container, the progress sequence, the error texts,
 * and that an incomplete or refused write never leaves a file that loads.
 */
#include "Audio/WaveFile.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <limits>

#include "Audio/AudioFileFixtures.hpp"
#include "File/File.hpp"
#include "Support/TempDir.hpp"
#include "Support/WaveBytes.hpp"

namespace tavren::audio::waveFileTest {
namespace {
using namespace wave;
using namespace tavren::testing;

// Holds every progress value in call order; the reporter from progress() captures this object by
// pointer, so the Recorder must outlive any call that uses it.
struct Recorder {
    std::vector<float> reports;
    ProgressReporter progress() {
        return [this](float f) { reports.push_back(f); };
    }
};

// Returns the WaveFileException that action throws; if it throws none, the test gets a non-fatal
// failure and a placeholder exception, so the caller's later checks still run.
WaveFileException failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const WaveFileException& e) {
        return e;
    }
    ADD_FAILURE() << "no WaveFileException";
    return WaveFileException(WaveFileException::UnanticipatedErrorReadingWaveFile{});
}

std::uint32_t u32(const Bytes& b, std::size_t at) {
    // Reads a little-endian 32-bit field; the top byte is widened to 32 bits unsigned first,
    // because a promoted int shifted left by 24 would overflow for bytes of 0x80 and above.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}
// A little-endian 64-bit field as two 32-bit halves, low half first, as in the ds64 chunk of an
// RF64 file.
std::uint64_t u64(const Bytes& b, std::size_t at) { return u32(b, at) | (std::uint64_t{u32(b, at + 4)} << 32); }
std::string tagAt(const Bytes& b, std::size_t at) { return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + 4)); }

// 2048 bytes of 16-bit mono make 1024 samples; a good read reports 0, 0.5 and 1, while each
// failing read reports only the 0 it gives before anything can go wrong.
TEST(WaveFile, ReadingReportsZeroFirstAndWrapsEveryFailure) {
    TempDir dir;
    Recorder ok;
    const WaveFile file = readWaveFile(dir.write("a.wav", monoFile(16, noise(2048))), ok.progress());
    EXPECT_EQ(ok.reports, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(numberOfSamplesIn(file), 1024);

    const std::string missing = dir.file("missing.wav");
    struct Case { const char* name; std::string path; std::string text; std::string argument; };
    // The expected text of an open error on the missing path, shared by what() and the argument
    // form, which wraps each level in parentheses.
    const std::string io = missing + ": open: does not exist (No such file or directory)";
    const Case cases[] = {
        {"stereo", dir.write("s.wav", riff(concat({chunk("fmt ", fmtBody(1, 2, 8000, 16)), chunk("data", noise(8))}))),
         "WaveFileReadHeaderException OnlyMonoSupported", "(WaveFileReadHeaderException OnlyMonoSupported)"},
        {"missing", missing, "WaveFileReadHeaderException (IOErrorReadingHeader " + io + ")",
         "(WaveFileReadHeaderException (IOErrorReadingHeader " + io + "))"},
        {"cut off", dir.write("c.wav", riff(concat({chunk("fmt ", fmtBody(1, 1, 8000, 16)), chunk("data", noise(8), 40)}))),
         "WaveFileReadContentsException FileCutOffUnexpectedly",
         "(WaveFileReadContentsException FileCutOffUnexpectedly)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        const auto failure = failureOf([&] { (void)readWaveFile(c.path, recorder.progress()); });
        EXPECT_EQ(failure.what(), c.text);
        EXPECT_EQ(failure.argumentText(), c.argument);
        EXPECT_EQ(recorder.reports, std::vector<float>{0.0f});
    }
}

// Clip takes a start and a length, so the two clips cover all 3,000,001 samples and the copy must
// equal the input byte for byte, pad byte included, since 9,000,003 data bytes are odd.
TEST(WaveFile, LongFilesRoundTripThroughLargeArrays) {
    // Large enough for the huge-page array and many read and write blocks; 24-bit for the converting paths.
    TempDir dir;
    const std::size_t n = 3'000'001;
    const Bytes data = noise(3 * n, 5);
    const WaveFile file = readWaveFile(dir.write("big.wav", monoFile(24, data)), [](float) {});
    ASSERT_EQ(numberOfSamplesIn(file), static_cast<SampleCount>(n));
    const auto samples = std::get<OfInt24>(contentsOf(file)).samples.span();
    // The last sample is rebuilt from the last three input bytes to check that no 24-bit sample
    // was split or shifted across read pieces.
    EXPECT_EQ(samples[n - 1], int24FromBytes(data[3 * n - 3], data[3 * n - 2], data[3 * n - 1]));
    Recorder recorder;
    writeWaveFileAt(dir.file("copy.wav"), file, Segments{Clip{0, 1'000'000}, Clip{1'000'000, 2'000'001}},
                    recorder.progress());
    EXPECT_EQ(readBytes(dir.file("copy.wav")), monoFile(24, data));
    EXPECT_EQ(recorder.reports.back(), 1.0f);
}

TEST(WaveFile, UnanticipatedTextsAreBare) {
    const WaveFileException reading(WaveFileException::UnanticipatedErrorReadingWaveFile{});
    EXPECT_STREQ(reading.what(), "UnanticipatedErrorReadingWaveFile");
    EXPECT_EQ(reading.argumentText(), "UnanticipatedErrorReadingWaveFile");
    EXPECT_STREQ(WaveFileException(WaveFileException::UnanticipatedErrorWritingWaveFile{}).what(),
                 "UnanticipatedErrorWritingWaveFile");
}

// A 1000-sample clip covers all 2000 data bytes, so the output must equal the input; one nonempty
// segment gives the progress reports 0 and 1.
TEST(WaveFile, CanonicalSixteenBitFileIsWrittenByteForByte) {
    TempDir dir;
    const Bytes data = noise(2000);
    const Bytes original = monoFile(16, data);
    const WaveFile file = readWaveFile(dir.write("in.wav", original), [](float) {});
    const std::string out = dir.file("out.wav");
    Recorder recorder;
    writeWaveFileAt(out, file, Segments{Clip{0, 1000}}, recorder.progress());
    EXPECT_EQ(readBytes(out), original);
    EXPECT_EQ(recorder.reports, (std::vector<float>{0.0f, 1.0f}));
}

TEST(WaveFile, WrittenLayoutOfEachKind) {
    TempDir dir;
    {
        // The 44-byte header, 7 data bytes and 1 pad byte make 52; the data size at offset 40
        // stays 7, while the RIFF size at offset 4 is 52 − 8 = 44 and so counts the pad.
        SCOPED_TRACE("8-bit, odd count: pad byte after the data, counted in RIFF size only");
        const WaveFile file = readWaveFile(dir.write("a.wav", monoFile(8, noise(10))), [](float) {});
        writeWaveFileAt(dir.file("b.wav"), file, Segments{Clip{0, 7}}, [](float) {});
        const Bytes b = readBytes(dir.file("b.wav")).value();
        ASSERT_EQ(b.size(), 44u + 7 + 1);
        EXPECT_EQ(u32(b, 40), 7u);
        EXPECT_EQ(u32(b, 4), b.size() - 8);
        EXPECT_EQ(b.back(), 0);
    }
    {
        // Offsets: 12 for RIFF, then 8 + 18 for the format chunk, put fact at 38 with its count at
        // 46. The 10 copied samples plus a gap of 3 give 13 samples, 52 bytes of data at 50 + 8 =
        // 58.
        SCOPED_TRACE("float: tag 3 in an 18-byte format chunk, and a fact chunk holding the count");
        const WaveFile file = readWaveFile(dir.write("f.wav", monoFile(32, noise(40), true)), [](float) {});
        writeWaveFileAt(dir.file("g.wav"), file, Segments{Clip{0, 10}, InsertedGap{3}}, [](float) {});
        const Bytes b = readBytes(dir.file("g.wav")).value();
        EXPECT_EQ(u32(b, 16), 18u);
        EXPECT_EQ(b[20], 3);
        EXPECT_EQ(tagAt(b, 38), "fact");
        EXPECT_EQ(u32(b, 46), 13u);
        EXPECT_EQ(tagAt(b, 50), "data");
        EXPECT_EQ(u32(b, 54), 52u);
        EXPECT_EQ(b.size(), 58u + 52);
    }
    {
        // With a 16-byte format chunk LIST starts at 36; its 5 bytes get a pad, so info starts at
        // 36 + 8 + 6 = 50, data at 62, and 4 16-bit samples put tail at 62 + 8 + 8 = 78.
        SCOPED_TRACE("other chunks ahead of data kept in order, odd ones padded; chunks after data kept after it");
        const Bytes list = noise(5), info = noise(4, 9);
        const Bytes in = riff(concat({chunk("fmt ", fmtBody(1, 1, 8000, 16)), chunk("LIST", list), chunk("info", info),
                                      chunk("data", noise(8)), chunk("tail", noise(6))}));
        const WaveFile file = readWaveFile(dir.write("l.wav", in), [](float) {});
        writeWaveFileAt(dir.file("m.wav"), file, Segments{Clip{0, 4}}, [](float) {});
        const Bytes b = readBytes(dir.file("m.wav")).value();
        EXPECT_EQ(tagAt(b, 36), "LIST");
        EXPECT_EQ(u32(b, 40), 5u);
        EXPECT_EQ(tagAt(b, 50), "info");
        EXPECT_EQ(tagAt(b, 62), "data");
        EXPECT_EQ(tagAt(b, 78), "tail");
        EXPECT_EQ(b.size(), 78u + 14);
        EXPECT_EQ(u32(b, 4), b.size() - 8);
        // Reading the written file back must yield the same chunks before and after the data as
        // the file it came from.
        const WaveHeaderRecord back = readWaveFile(dir.file("m.wav"), [](float) {}).header().wave;
        EXPECT_EQ(back.otherChunks, file.header().wave.otherChunks);
        EXPECT_EQ(back.trailingChunks, file.header().wave.trailingChunks);
    }
    {
        // No segments write a 44-byte file with an empty data chunk; it reads back as zero
        // samples, and only the first progress value of 0 is reported.
        SCOPED_TRACE("zero samples: an empty data chunk in a valid file");
        const WaveFile file = readWaveFile(dir.write("z.wav", monoFile(16, noise(8))), [](float) {});
        Recorder recorder;
        writeWaveFileAt(dir.file("y.wav"), file, Segments{}, recorder.progress());
        EXPECT_EQ(recorder.reports, std::vector<float>{0.0f});
        EXPECT_EQ(readBytes(dir.file("y.wav")).value().size(), 44u);
        EXPECT_EQ(numberOfSamplesIn(readWaveFile(dir.file("y.wav"), [](float) {})), 0);
    }
    {
        // The extensible input's last 4 bytes are its data (4 is even, so no pad), and the output
        // must be the plain 16-bit header at 8000 Hz around them.
        SCOPED_TRACE("extensible mono front-center is written back plain");
        const Bytes in = riff(concat({chunk("fmt ", extensibleFmtBody(1, 1, 8000, 16, frontCenter)), chunk("data", noise(4))}));
        const WaveFile file = readWaveFile(dir.write("x.wav", in), [](float) {});
        writeWaveFileAt(dir.file("w.wav"), file, Segments{Clip{0, 2}}, [](float) {});
        EXPECT_EQ(readBytes(dir.file("w.wav")), monoFile(16, Bytes(in.end() - 4, in.end()), false, 8000));
    }
}

// Expected layout: 12 bytes of container, a ds64 chunk of 8 + 28, a 24-byte format chunk and a
// data header end at 80. 10 samples plus a gap of 1 give 11 24-bit samples, 33 bytes, plus 1 pad
// byte.
TEST(WaveFile, RF64IsWrittenBackAsRF64WithItsSizes) {
    TempDir dir;
    const Bytes data = noise(30);
    const Bytes in = rf64(30, 10, concat({chunk("fmt ", fmtBody(1, 1, 48000, 24)), chunk("data", data, 0xFFFFFFFF)}));
    const WaveFile file = readWaveFile(dir.write("r.wav", in), [](float) {});
    writeWaveFileAt(dir.file("s.wav"), file, Segments{Clip{0, 10}, InsertedGap{1}}, [](float) {});
    const Bytes b = readBytes(dir.file("s.wav")).value();
    EXPECT_EQ(tagAt(b, 0), "RF64");
    EXPECT_EQ(u32(b, 4), 0xFFFFFFFFu);
    EXPECT_EQ(tagAt(b, 12), "ds64");
    // The ds64 body starts at 20 and holds the container size, the data size at 28 and the sample
    // count at 36, all 64-bit.
    EXPECT_EQ(u64(b, 20), b.size() - 8);
    EXPECT_EQ(u64(b, 28), 33u);
    EXPECT_EQ(u64(b, 36), 11u);
    EXPECT_EQ(b.size(), 80u + 33 + 1);
    const WaveFile back = readWaveFile(dir.file("s.wav"), [](float) {});
    EXPECT_EQ(back.header().wave.container, ContainerKind::Rf64);
    EXPECT_EQ(numberOfSamplesIn(back), 11);
}

// A plain PCM format chunk has 16 bytes; every other format carries the size of its extension, so a float file gets
// the 18-byte form with an extension of 0 bytes. The whole written file is compared, header bytes included.
TEST(WaveFile, FormatChunkOfEachSampleType) {
    TempDir dir;
    struct Case { const char* name; std::uint16_t code, bits; Bytes format; };
    const Case cases[] = {
        {"8-bit PCM", 1, 8, fmtBody(1, 1, 8000, 8)},
        {"24-bit PCM", 1, 24, fmtBody(1, 1, 8000, 24)},
        {"float", 3, 32, concat({fmtBody(3, 1, 8000, 32), Bytes{0, 0}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only whole-byte widths occur here (8, 24, 32 bits); the bits value also seeds the noise,
        // so each case gets different data.
        const std::uint32_t width = c.bits / 8u;
        const Bytes data = noise(12 * width, c.bits);
        // Read from a file with a 16-byte format chunk: the written form does not depend on the one read.
        const Bytes fact = c.code == 3 ? chunk("fact", u32Body(12)) : Bytes{};
        const WaveFile file = readWaveFile(
            dir.write("in.wav", riff(concat({chunk("fmt ", fmtBody(c.code, 1, 8000, c.bits)), fact, chunk("data", data)}))),
            [](float) {});
        // Clip{2, 10} keeps samples 2 to 11 of 12, that is every data byte after the first two
        // samples; a float file's written fact chunk must hold 10.
        writeWaveFileAt(dir.file("out.wav"), file, Segments{Clip{2, 10}}, [](float) {});
        const Bytes samples(data.begin() + 2 * width, data.end());
        const Bytes written = c.code == 3 ? chunk("fact", u32Body(10)) : Bytes{};
        EXPECT_EQ(readBytes(dir.file("out.wav")), riff(concat({chunk("fmt ", c.format), written, chunk("data", samples)})));
    }
}

// Chunks that followed the samples are written back after the new samples, in order, byte for byte with their pad
// bytes, and the container's size counts them: over a new file, and in place over a longer one.
TEST(WaveFile, TrailingChunksAreWrittenBackByteForByte) {
    TempDir dir;
    const Bytes fmt = chunk("fmt ", fmtBody(1, 1, 8000, 8));
    const Bytes before = chunk("LIST", noise(7, 4));
    const Bytes after = concat({chunk("LIST", noise(5, 1)), chunk("id3 ", noise(10, 2)), chunk("x   ", noise(1, 3))});
    const Bytes data = noise(9, 5);
    // Seven samples of the nine, an odd count: the data chunk gets its pad byte.
    const Bytes samples(data.begin() + 1, data.begin() + 8);
    // The same input is built twice, as plain RIFF and as RF64, and each is written both to a new
    // path and over a longer existing file.
    for (const bool useRf64 : {false, true}) {
        SCOPED_TRACE(useRf64 ? "RF64" : "RIFF");
        const auto file = [&](const Bytes& d, std::uint64_t count) {
            // In RF64 the data chunk's 32-bit size is 0xFFFFFFFF and the real size lives in ds64.
            const Bytes chunks = concat({fmt, before, chunk("data", d, useRf64 ? std::int64_t{0xFFFFFFFF} : -1), after});
            if (!useRf64) return riff(chunks);
            Bytes out = rf64(d.size(), count, chunks);
            // The rf64 helper leaves the container size in ds64 at zero; this writes size − 8 into
            // bytes 20 to 27 so the input and the expected file carry a true size.
            for (int k = 0; k < 8; ++k) out[20 + k] = static_cast<std::uint8_t>((out.size() - 8) >> (8 * k));
            return out;
        };
        const WaveFile loaded = readWaveFile(dir.write("in.wav", file(data, 9)), [](float) {});
        ASSERT_EQ(waveOf(headerOf(loaded)).trailingChunks.size(), 3u);
        const Bytes expected = file(samples, 7);
        writeWaveFileAt(dir.file("new.wav"), loaded, Segments{Clip{1, 7}}, [](float) {});
        EXPECT_EQ(readBytes(dir.file("new.wav")), expected);
        // The existing file has 300 extra bytes past a complete input; the check expects the
        // overwritten file to end exactly where the expected bytes end.
        const std::string longer = dir.write("longer.wav", concat({file(data, 9), noise(300)}));
        file::File existing = file::File::openExistingForOverwriting(longer);
        writeWaveFile(existing, loaded, Segments{Clip{1, 7}}, [](float) {});
        existing.close();
        EXPECT_EQ(readBytes(longer), expected);
    }
}

// A save cut short (a crash, a full disk) leaves a prefix of the new file. Such a prefix must never read as
// a shorter or empty recording: a user could then save that over the backup, the only whole copy.
TEST(WaveFile, EveryPrefixOfAWrittenFileIsRefused) {
    TempDir dir;
    struct Case { const char* name; std::uint16_t code, bits; bool useRf64; };
    const Case cases[] = {{"16-bit RIFF", 1, 16, false}, {"float RIFF", 3, 32, false}, {"24-bit RF64", 1, 24, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t n = 40;
        const Bytes data = noise(n * (c.bits / 8u), c.bits);
        const Bytes chunks = concat({chunk("fmt ", fmtBody(c.code, 1, 8000, c.bits)),
                                     c.code == 3 ? chunk("fact", u32Body(n)) : Bytes{},
                                     chunk("data", data, c.useRf64 ? std::int64_t{0xFFFFFFFF} : std::int64_t{-1})});
        const WaveFile original =
            readWaveFile(dir.write("in.wav", c.useRf64 ? rf64(data.size(), n, chunks) : riff(chunks)), [](float) {});
        // 30 clipped samples plus a gap of 5 give the 35 samples checked next.
        writeWaveFileAt(dir.file("out.wav"), original, Segments{Clip{0, 30}, InsertedGap{5}}, [](float) {});
        const Bytes whole = readBytes(dir.file("out.wav")).value();
        EXPECT_EQ(numberOfSamplesIn(readWaveFile(dir.file("out.wav"), [](float) {})), 35);
        // The pad byte after odd data may go missing without losing a sample; every shorter prefix loses some.
        const std::size_t padBytes = (35 * (c.bits / 8u)) % 2;
        // Each prefix from 0 bytes up to the last one that still loses a sample is written and
        // must fail to read with a WaveFileException.
        for (std::size_t length = 0; length < whole.size() - padBytes; ++length) {
            SCOPED_TRACE(length);
            const Bytes prefix(whole.begin(), whole.begin() + static_cast<long>(length));
            const std::string path = dir.write("cut.wav", prefix);
            EXPECT_THROW((void)readWaveFile(path, [](float) {}), WaveFileException);
        }
    }
}

TEST(WaveFile, ProgressAfterEachSegment) {
    TempDir dir;
    const WaveFile file = readWaveFile(dir.write("a.wav", monoFile(16, noise(2000))), [](float) {});
    // The first report is 0; each segment adds its length over the total. For lengths 0, 300, 0
    // and 100 out of 400 that gives 0, 0.75, 0.75 and 1. With a total of zero, as in the last
    // case, every segment after the first report gives 1.
    struct Case { const char* name; Segments segments; std::vector<float> expected; };
    const Case cases[] = {
        {"lengths 0, 300, 0, 100", Segments{InsertedGap{0}, Clip{0, 300}, Clip{5, 0}, InsertedGap{100}},
         {0.0f, 0.0f, 0.75f, 0.75f, 1.0f}},
        {"empty gap, clip, empty gap", Segments{InsertedGap{0}, Clip{3, 500}, InsertedGap{0}}, {0.0f, 0.0f, 1.0f, 1.0f}},
        {"only empty segments", Segments{InsertedGap{0}, InsertedGap{0}}, {0.0f, 1.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        writeWaveFileAt(dir.file("out.wav"), file, c.segments, recorder.progress());
        EXPECT_EQ(recorder.reports, c.expected);
    }
}

TEST(WaveFile, RoundTripOfEveryTypeAndContainer) {
    TempDir dir;
    struct Case { const char* name; std::uint16_t code, bits; bool useRf64; };
    const Case cases[] = {{"8-bit", 1, 8, false},  {"16-bit", 1, 16, false}, {"24-bit", 1, 24, false},
                          {"32-bit", 1, 32, false}, {"float", 3, 32, false},  {"8-bit RF64", 1, 8, true},
                          {"16-bit RF64", 1, 16, true}, {"24-bit RF64", 1, 24, true}, {"32-bit RF64", 1, 32, true},
                          {"float RF64", 3, 32, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 1501 samples make an odd data size for 8-bit and 24-bit, so those cases also pass
        // through a pad byte.
        const std::size_t width = c.bits / 8u, n = 1501;
        Bytes data = noise(width * n, c.bits);
        if (c.code == 3) {  // a NaN, negative zero and infinity keep their bits
            const std::uint32_t special[] = {0x7FC00123u, 0x80000000u, 0x7F800000u};
            for (std::size_t k = 0; k < 3; ++k) std::memcpy(data.data() + 4 * k, &special[k], 4);
        }
        // A float format chunk carries the size of its extension, as the writer writes it.
        const Bytes format = c.code == 3 ? concat({fmtBody(3, 1, 22050, 32), Bytes{0, 0}}) : fmtBody(c.code, 1, 22050, c.bits);
        Bytes chunks = concat({chunk("fmt ", format),
                               c.code == 3 ? chunk("fact", u32Body(n)) : Bytes{}, chunk("LIST", noise(7)),
                               chunk("data", data, c.useRf64 ? std::int64_t{0xFFFFFFFF} : std::int64_t{-1})});
        const Bytes in = c.useRf64 ? rf64(data.size(), n, chunks) : riff(chunks);
        const WaveFile original = readWaveFile(dir.write("in.wav", in), [](float) {});
        // The clips cover samples 0 to 699 and 700 to 1500, so the written file holds every input
        // sample in order.
        writeWaveFileAt(dir.file("out.wav"), original, Segments{Clip{0, 700}, Clip{700, 801}}, [](float) {});
        std::optional<WaveFile> read;
        ASSERT_NO_THROW(read.emplace(readWaveFile(dir.file("out.wav"), [](float) {})));
        const WaveFile& back = *read;
        // Whole contents, header record and sample encoding must match the original; for float
        // data this also holds the NaN, negative zero and infinity set above.
        EXPECT_EQ(contentsOf(back), contentsOf(original));
        WaveHeaderRecord expected = waveOf(headerOf(original));
        EXPECT_EQ(waveOf(headerOf(back)).otherChunks, expected.otherChunks);
        EXPECT_EQ(waveOf(headerOf(back)), expected);
        EXPECT_EQ(sampleEncodingOf(headerOf(back)), sampleEncodingOf(headerOf(original)));
        // The bytes of the samples are the bytes they were read from.
        const Bytes out = readBytes(dir.file("out.wav")).value();
        // The data offset of the written file locates its samples; their bytes must be the input's
        // bytes, not values read and converted.
        const auto offset = static_cast<std::size_t>(dataOffsetOf(headerOf(back)));
        EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin() + static_cast<long>(offset)));
    }
}

TEST(WaveFile, EncodedBytesOfRuns) {
    TempDir dir;
    // Encodes one run of samples through a WaveDataSink into a scratch file and returns its bytes;
    // the sink is flushed before the file is closed so buffered bytes reach it.
    auto encoded = [&](auto run) {
        using T = typename decltype(run)::value_type;
        {
            file::File file = file::File::createForWriting(dir.file("run.bin"));
            WaveDataSink sink(file);
            encodeSampleRun<T>(std::span<const T>(run), sink);
            sink.flush();
            file.close();
        }
        return readBytes(dir.file("run.bin")).value();
    };
    EXPECT_EQ(encoded(std::vector<std::uint8_t>{0, 255, 128}), (Bytes{0x00, 0xFF, 0x80}));
    EXPECT_EQ(encoded(std::vector<std::int16_t>{-2, 258}), (Bytes{0xFE, 0xFF, 0x02, 0x01}));
    // Bytes come out little-endian; 8388608, one above the 24-bit maximum, is expected with the
    // same three bytes as -8388608.
    EXPECT_EQ(encoded(std::vector<Int24>{Int24{-1}, Int24{8388607}, Int24{-8388608}, Int24{1}, Int24{8388608}}),
              (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80, 0x01, 0x00, 0x00, 0x00, 0x00, 0x80}));
    EXPECT_EQ(encoded(std::vector<std::int32_t>{-2}), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(encoded(std::vector<float>{1.0f, -0.0f}), (Bytes{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x80}));
    EXPECT_TRUE(encoded(std::vector<std::int16_t>{}).empty());
    // A long 24-bit run crosses many sink buffers without losing or splitting a sample.
    std::vector<Int24> many(1'000'000);
    // Values run from -500000 upward, so the last one, at index 999999, is 499999 and sits in the
    // last three of the 3,000,000 bytes.
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = Int24{static_cast<std::int32_t>(i) - 500000};
    const Bytes bytes = encoded(many);
    ASSERT_EQ(bytes.size(), 3'000'000u);
    EXPECT_EQ(int24FromBytes(bytes[2'999'997], bytes[2'999'998], bytes[2'999'999]), Int24{499999});
}

// Each gap of 3 samples is checked at the input's data offset, which stays the same in the output
// for these files: 0x80 for unsigned 8-bit, zero bytes for the others.
TEST(WaveFile, GapsAreWrittenAsTheTypesSilence) {
    TempDir dir;
    struct Case { const char* name; Bytes in; Bytes expected; };
    const Case cases[] = {
        {"8-bit", monoFile(8, noise(4)), Bytes(3, 0x80)},
        {"16-bit", monoFile(16, noise(4)), Bytes(6, 0)},
        {"24-bit", monoFile(24, noise(6)), Bytes(9, 0)},
        {"32-bit", monoFile(32, noise(8)), Bytes(12, 0)},
        {"float", monoFile(32, noise(8), true), Bytes(12, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WaveFile file = readWaveFile(dir.write("in.wav", c.in), [](float) {});
        writeWaveFileAt(dir.file("out.wav"), file, Segments{InsertedGap{3}}, [](float) {});
        const Bytes out = readBytes(dir.file("out.wav")).value();
        const auto offset = static_cast<std::size_t>(dataOffsetOf(headerOf(file)));
        EXPECT_EQ(Bytes(out.begin() + static_cast<long>(offset), out.begin() + static_cast<long>(offset + c.expected.size())),
                  c.expected);
    }
}

TEST(WaveFile, GapsWriteRecordedSoundThenSilence) {
    TempDir dir;
    const Bytes data = noise(200);
    const WaveFile file = readWaveFile(dir.write("in.wav", monoFile(8, data)), [](float) {});
    auto recorded = [&](std::size_t from, std::size_t count) {
        return Bytes(data.begin() + static_cast<long>(from), data.begin() + static_cast<long>(from + count));
    };
    struct Case { const char* name; Segments segments; Bytes expected; };
    const Case cases[] = {
        {"reference gap of length 10, reference 4", Segments{ReferenceGap{50, 10, 4}},
         concat({recorded(50, 4), Bytes(6, 0x80)})},
        {"reference gap of length 10, reference 12", Segments{ReferenceGap{50, 10, 12}}, recorded(50, 10)},
        {"reference gap of length 10, reference 10", Segments{ReferenceGap{50, 10, 10}}, recorded(50, 10)},
        {"long inserted gap between clips", Segments{Clip{0, 3}, InsertedGap{200001}, Clip{197, 3}},
         concat({recorded(0, 3), Bytes(200001, 0x80), recorded(197, 3)})},
        {"negative inserted gap", Segments{InsertedGap{-4}, Clip{7, 2}}, recorded(7, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeWaveFileAt(dir.file("out.wav"), file, c.segments, [](float) {});
        const Bytes out = readBytes(dir.file("out.wav")).value();
        ASSERT_GE(out.size(), 44u);
        const Bytes samples(out.begin() + 44, out.begin() + 44 + static_cast<long>(c.expected.size()));
        EXPECT_EQ(samples, c.expected);
        // The data size field at 40 must equal the expected sample bytes, so a gap adds no hidden
        // samples.
        EXPECT_EQ(u32(out, 40), c.expected.size());
    }
    const auto failure = failureOf([&] {
        // Copying 10 recorded samples from 195 would reach past the 200 samples there are, so the
        // write is refused as unanticipated.
        writeWaveFileAt(dir.file("bad.wav"), file, Segments{ReferenceGap{195, 20, 10}}, [](float) {});
    });
    EXPECT_STREQ(failure.what(), "UnanticipatedErrorWritingWaveFile");
}

// Each failure must surface as a WaveFileException with a readable text instead of leaving a
// silently bad file.
TEST(WaveFile, WriteFailuresAreReportedNeverSwallowed) {
    TempDir dir;
    const WaveFile file = readWaveFile(dir.write("a.wav", monoFile(16, noise(100))), [](float) {});
    {
        SCOPED_TRACE("missing folder");
        const std::string path = dir.file("no/such/folder/x.wav");
        Recorder recorder;
        const auto failure =
            failureOf([&] { writeWaveFileAt(path, file, Segments{Clip{0, 50}}, recorder.progress()); });
        EXPECT_EQ(failure.what(),
                  "WaveFileWriteContentsException " + path + ": open: does not exist (No such file or directory)");
        // The open fails before any segment is written, so only the first progress value of 0 is
        // reported.
        EXPECT_EQ(recorder.reports, std::vector<float>{0.0f});
        ASSERT_TRUE(std::holds_alternative<IOError>(failure.causeOf()));
    }
    {
        SCOPED_TRACE("no room for the file: the write fails and is reported");
        // A file-size limit in a child stands for a full disk (EFBIG, as ENOSPC, is "resource exhausted").
        const std::string path = dir.file("limited.wav");
        // The size limit is set in a child process so it does not bind the test process; the
        // outcome comes back as text.
        const std::string outcome = runInChild([&] {
            // 50 16-bit samples need 100 data bytes plus a 44-byte header, past the 64-byte limit,
            // so a write must fail.
            limitFileSize(64);
            try {
                writeWaveFileAt(path, file, Segments{Clip{0, 50}}, [](float) {});
                return std::string("written");
            } catch (const WaveFileException& e) {
                const auto* io = std::get_if<IOError>(&e.causeOf());
                return std::string(io && io->kindOf() == IOErrorKind::ResourceExhausted ? "exhausted: " : "") + e.what();
            }
        });
        const std::string expected =
            "exhausted: WaveFileWriteContentsException " + path + ": write: resource exhausted (";
        // Only the prefix is compared, since the text in parentheses after it comes from the
        // system.
        EXPECT_EQ(outcome.rfind(expected, 0), 0u) << outcome;
    }
    {
        SCOPED_TRACE("a device at the path is refused, nothing written to it");
        const std::string device = dir.file("device.wav");
        // The path is a link to a device, not a regular file, and the open must refuse it.
        std::filesystem::create_symlink("/dev/null", device);
        const auto failure = failureOf([&] { writeWaveFileAt(device, file, Segments{Clip{0, 50}}, [](float) {}); });
        EXPECT_EQ(failure.what(), "WaveFileWriteContentsException " + device +
                                      ": open: inappropriate type (not a regular file)");
    }
    {
        SCOPED_TRACE("a segment outside the samples");
        const auto failure =
            failureOf([&] { writeWaveFileAt(dir.file("b.wav"), file, Segments{Clip{90, 20}}, [](float) {}); });
        EXPECT_STREQ(failure.what(), "UnanticipatedErrorWritingWaveFile");
    }
}

TEST(WaveFile, PlainRiffTooLongIsRefusedBeforeTheDiskIsTouched) {
    TempDir dir;
    const WaveFile file = readWaveFile(dir.write("a.wav", monoFile(16, noise(100))), [](float) {});
    const std::string path = dir.file("long.wav");
    // 2147483647 16-bit samples need a data size of almost 4 GiB plus the header: beyond RIFF's 32 bits.
    const Segments longAudio{Clip{0, 50}, InsertedGap{2147483647 - 50}};
    EXPECT_FALSE(fitsFileFormat(file, totalLengthOf(longAudio)));
    EXPECT_TRUE(fitsFileFormat(file, 2147483629));  // RIFF size 36 + 4294967258 = 0xFFFFFFFE
    // One more sample adds 2 bytes: 36 + 4294967260 is 2^32, which no longer fits in 32 bits.
    EXPECT_FALSE(fitsFileFormat(file, 2147483630));
    try {
        writeWaveFileAt(path, file, longAudio, [](float) {});
        FAIL() << "written";
    } catch (const AudioTooLongForFileFormat& e) {
        EXPECT_STREQ(e.what(), "Audio too long for file format");
    }
    // The refusal comes before the path is opened, so no file is created.
    EXPECT_FALSE(std::filesystem::exists(path));
}

// The writer's own refusal, over an open file: neither a byte of it is written nor its length changed.
TEST(WaveFile, TooLongAudioLeavesTheOpenFileUntouched) {
    TempDir dir;
    const Bytes original = monoFile(16, noise(100));
    const WaveFile file = readWaveFile(dir.write("a.wav", original), [](float) {});
    file::File existing = file::File::openExistingForOverwriting(dir.file("a.wav"));
    Recorder recorder;
    const Segments longAudio{Clip{0, 50}, InsertedGap{2147483647 - 50}};
    // The same length check runs over an already open file; only the first progress report of 0
    // comes before the refusal.
    EXPECT_THROW(writeWaveFile(existing, file, longAudio, recorder.progress()), AudioTooLongForFileFormat);
    existing.close();
    EXPECT_EQ(recorder.reports, std::vector<float>{0.0f});
    // The existing file must keep its bytes and its length.
    EXPECT_EQ(readBytes(dir.file("a.wav")), original);
}

// A new, empty file is written as a file is written over in place: until it is whole its container tag is blank, so
// that a write cut short leaves no file that loads.
TEST(WaveFile, NewFileIsNoWaveFileUntilItIsWhole) {
    TempDir dir;
    // 600,000 16-bit samples, written as two clips of 300,000, so there are progress reports after
    // each clip.
    const Bytes data = noise(2 * 600'000);
    const WaveFile file = readWaveFile(dir.write("in.wav", monoFile(16, data)), [](float) {});
    const std::string out = dir.file("out.wav");
    std::vector<std::string> seen;
    // At each progress report the callback reads the file as it stands and notes whether it is
    // empty, has four zero bytes where the container tag goes, or has a real tag.
    writeWaveFileAt(out, file, Segments{Clip{0, 300'000}, Clip{300'000, 300'000}}, [&](float) {
        const Bytes now = readBytes(out).value();
        seen.push_back(now.empty() ? "empty" : tagAt(now, 0) == std::string(4, '\0') ? "blank" : tagAt(now, 0));
    });
    // The first report comes before anything is written; after each clip the tag is still blank,
    // and only the finished file has its real tag and equals the input.
    EXPECT_EQ(seen, (std::vector<std::string>{"empty", "blank", "blank"}));
    EXPECT_EQ(readBytes(out), monoFile(16, data));
}
}  // namespace
}  // namespace tavren::audio::waveFileTest
