/*
 * Tests for readWaveFileHeader. Each test builds WAVE byte images with the support helpers, writes
 * them into a TempDir and reads them back. Files that open are checked for sample encoding, sample
 * count, data offset and the fields of the record from waveOf. Files that are refused are checked
 * for the exception's alternative and its text. headerFailureOf turns an expected throw into a
 * value, so that table-driven cases can compare failures in a loop.
 */
#include "Audio/Wave/Header.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "Support/TempDir.hpp"
#include "Support/WaveBytes.hpp"

namespace tavren::audio::wave::headerTest {
namespace {
using namespace testing;
using Alternative = WaveFileHeaderException::Alternative;

// Returns the WaveFileHeaderException that reading the path throws. If nothing throws, it records
// a non-fatal gtest failure and the loop goes on to the next case.
WaveFileHeaderException headerFailureOf(const std::string& path) {
    try {
        (void)readWaveFileHeader(path);
    } catch (const WaveFileHeaderException& e) {
        return e;
    }
    // Reached only when the header was accepted; ADD_FAILURE lets the remaining cases of a table
    // still run, unlike a fatal assertion.
    ADD_FAILURE() << "header of " << path << " was accepted";
    // A value must be returned. No case in this file expects ErrorReadingHeader, so the caller's
    // checks on this value fail as well.
    return WaveFileHeaderException(Alternative::ErrorReadingHeader);
}

TEST(WaveHeader, CanonicalSixteenBitFile) {
    TempDir dir;
    // noise(2000) is 2000 bytes, so at 16 bits per sample the file holds 1000 samples.
    const auto path = dir.write("a.wav", monoFile(16, noise(2000)));
    const WaveFileHeader header = readWaveFileHeader(path);
    EXPECT_EQ(sampleEncodingOf(header), SampleEncoding::Int16LE);
    // 44 = 12 bytes of RIFF header + 8 + 16 for the format chunk + 8 for the data chunk header.
    EXPECT_EQ(dataOffsetOf(header), 44);
    EXPECT_EQ(sampleCountOf(header), 1000);
    EXPECT_EQ(waveOf(header).sampleRate, 44100u);
    EXPECT_EQ(waveOf(header).container, ContainerKind::Riff);
    // Plain mono with no extensible mask is reported with the front-centre mask.
    EXPECT_EQ(waveOf(header).channelMask, frontCenter);
    EXPECT_TRUE(waveOf(header).otherChunks.empty());
}

TEST(WaveHeader, AcceptedFormsAndTheirSampleCounts) {
    struct Case { const char* name; Bytes file; SampleEncoding encoding; SampleCount count; std::int64_t offset; };
    // 48 bytes of data divide evenly into 8-, 16-, 24- and 32-bit samples: 48, 24, 16 and 12
    // samples.
    const Bytes d = noise(48);
    // Worked offsets: a fact chunk adds 8 + 4 = 12, so 44 becomes 56. An extensible format chunk
    // gives 68 (a 40-byte body instead of 16), or 80 with fact. An RF64 file with a ds64 chunk
    // gives 80, or 92 with fact. noise(7) at 16 bits is 3 whole samples, and the seventh byte is
    // dropped. In every case the count comes from the data size and encoding, whatever the fact
    // chunk says.
    const Case cases[] = {
        {"8-bit", monoFile(8, d), SampleEncoding::Word8NE, 48, 44},
        {"24-bit", monoFile(24, d), SampleEncoding::Int24LE, 16, 44},
        {"32-bit", monoFile(32, d), SampleEncoding::Int32LE, 12, 44},
        {"float with fact", monoFile(32, d, true), SampleEncoding::FloatLE, 12, 56},
        {"empty data", monoFile(16, {}), SampleEncoding::Int16LE, 0, 44},
        {"odd trailing byte of a sample is not a sample", monoFile(16, noise(7)), SampleEncoding::Int16LE, 3, 44},
        {"fact smaller than the data does not cut the count",
         riff(concat({chunk("fmt ", fmtBody(3, 1, 8000, 32)), chunk("fact", u32Body(5)), chunk("data", d)})),
         SampleEncoding::FloatLE, 12, 56},
        {"float fact of 0 does not empty the recording",
         riff(concat({chunk("fmt ", fmtBody(3, 1, 8000, 32)), chunk("fact", u32Body(0)), chunk("data", d)})),
         SampleEncoding::FloatLE, 12, 56},
        {"PCM fact of 0 does not empty the recording",
         riff(concat({chunk("fmt ", fmtBody(1, 1, 8000, 16)), chunk("fact", u32Body(0)), chunk("data", d)})),
         SampleEncoding::Int16LE, 24, 56},
        {"RF64 fact deferring to a ds64 count of 0",
         rf64(48, 0, concat({chunk("fmt ", fmtBody(3, 1, 8000, 32)), chunk("fact", u32Body(0xFFFFFFFF)),
                             chunk("data", d, 0xFFFFFFFF)})),
         SampleEncoding::FloatLE, 12, 92},
        {"fact larger than the data does not raise the count",
         riff(concat({chunk("fmt ", fmtBody(3, 1, 8000, 32)), chunk("fact", u32Body(500)), chunk("data", d)})),
         SampleEncoding::FloatLE, 12, 56},
        {"data chunk size counts, not the chunks after it",
         riff(concat({chunk("fmt ", fmtBody(1, 1, 8000, 16)), chunk("data", d), chunk("LIST", noise(30))})),
         SampleEncoding::Int16LE, 24, 44},
        {"extensible mono with mask 0: the channel count decides",
         riff(concat({chunk("fmt ", extensibleFmtBody(1, 1, 8000, 16, 0)), chunk("data", d)})),
         SampleEncoding::Int16LE, 24, 68},
        {"extensible mono with a stereo mask", riff(concat({chunk("fmt ", extensibleFmtBody(1, 1, 8000, 24, 3)),
                                                            chunk("data", d)})),
         SampleEncoding::Int24LE, 16, 68},
        {"extensible float", riff(concat({chunk("fmt ", extensibleFmtBody(3, 1, 8000, 32, 4)),
                                          chunk("fact", u32Body(12)), chunk("data", d)})),
         SampleEncoding::FloatLE, 12, 80},
        {"RF64 24-bit", rf64(48, 16, concat({chunk("fmt ", fmtBody(1, 1, 8000, 24)), chunk("data", d, 0xFFFFFFFF)})),
         SampleEncoding::Int24LE, 16, 80},
        {"odd-sized chunk ahead of data is skipped with its pad byte",
         riff(concat({chunk("fmt ", fmtBody(1, 1, 8000, 16)), chunk("note", noise(3)), chunk("data", d)})),
         SampleEncoding::Int16LE, 24, 56},
    };
    // One directory is reused, and each case overwrites the same f.wav before it is read.
    TempDir dir;
    for (const auto& c : cases) {
        // SCOPED_TRACE puts the case name on any failure inside this iteration.
        SCOPED_TRACE(c.name);
        const WaveFileHeader header = readWaveFileHeader(dir.write("f.wav", c.file));
        EXPECT_EQ(sampleEncodingOf(header), c.encoding);
        EXPECT_EQ(sampleCountOf(header), c.count);
        EXPECT_EQ(dataOffsetOf(header), c.offset);
        // Every case is mono, including the extensible one whose mask claims stereo: the channel
        // count field decides.
        EXPECT_EQ(waveOf(header).channelCount, 1);
    }
}

TEST(WaveHeader, KeepsOtherChunksInFileOrderAndTheContainerKind) {
    TempDir dir;
    const Bytes list = noise(9), bext = noise(4, 3);
    const auto path = dir.write(
        "a.wav", rf64(4, 2, concat({chunk("LIST", list), chunk("fmt ", extensibleFmtBody(1, 1, 96000, 16, 0)),
                                    chunk("bext", bext), chunk("data", noise(4), 0xFFFFFFFF), chunk("afte", noise(2))})));
    // The record is taken by value from the temporary header returned by readWaveFileHeader.
    const WaveHeaderRecord record = waveOf(readWaveFileHeader(path));
    EXPECT_EQ(record.container, ContainerKind::Rf64);
    EXPECT_EQ(record.sampleRate, 96000u);
    // An extensible mask of 0 is kept as 0, unlike the front-centre mask reported for a plain mono
    // format.
    EXPECT_EQ(record.channelMask, 0u);
    // Only LIST (ahead of fmt) and bext (between fmt and data) are here. fmt, data and the chunk
    // after data are not counted among otherChunks.
    ASSERT_EQ(record.otherChunks.size(), 2u);
    EXPECT_EQ(std::string(record.otherChunks[0].tag.data(), 4), "LIST");
    EXPECT_EQ(record.otherChunks[0].body, list);
    EXPECT_EQ(std::string(record.otherChunks[1].tag.data(), 4), "bext");
    EXPECT_EQ(record.otherChunks[1].body, bext);
}

// A chunk as the record holds it.
Chunk kept(const char* tag, Bytes body) {
    Chunk c;
    // Exactly four bytes are copied, with no terminator, so shorter tags are spelled with trailing
    // spaces, as in "x   ".
    std::memcpy(c.tag.data(), tag, 4);
    c.body = std::move(body);
    return c;
}

// The chunks after the samples are kept in file order, within the container. Whatever follows them that forms no
// chunk there (junk, a chunk cut short, bytes past the RIFF size, audio behind a short data size) is kept as it is,
// to the end of the file; the pad byte of what precedes it is no part of it when it is 0, as a pad byte is.
TEST(WaveHeader, KeepsTheChunksAfterTheDataAndTheBytesAfterThem) {
    // fmtBody(1, 1, 8000, 8) gives 8-bit mono, so each data byte is one sample and any data size
    // is valid.
    const Bytes fmt = chunk("fmt ", fmtBody(1, 1, 8000, 8));
    const Bytes odd = noise(5, 1), even = noise(10, 2), one = noise(1, 3);
    const Bytes junk{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
    // Odd data without its pad byte, then a chunk, as some writers leave it.
    Bytes unpadded = concat({fmt, chunk("data", noise(3))});
    // chunk pads the 3-byte data with one byte; removing it leaves the LIST header directly after
    // the odd data.
    unpadded.pop_back();
    unpadded = concat({unpadded, chunk("LIST", odd)});
    // A chunk after the RIFF's own end (its size does not count it).
    const Bytes inRiff = riff(concat({fmt, chunk("data", noise(4)), chunk("LIST", even)}));
    const Bytes past = chunk("past", odd);
    // Sizes that say 3 samples of the 40 there are, as a recorder that updates its sizes now and then leaves them.
    const Bytes audio = noise(40, 4);
    // The RIFF and data sizes describe a 3-byte data chunk, followed by its pad byte.
    Bytes shortSizes = riff(concat({fmt, chunk("data", Bytes(audio.begin(), audio.begin() + 3))}));
    shortSizes.pop_back();  // no pad byte: the audio goes on
    shortSizes = concat({shortSizes, Bytes(audio.begin() + 3, audio.end())});
    Bytes zeroAfterOdd = shortSizes;
    // Offset 47 is the pad position: 12 RIFF + 24 fmt + 8 data header = 44, plus the 3 data bytes
    // at 44 to 46. This sets audio[3] to 0, so the expected rest starts at audio + 4 instead of
    // audio + 3.
    zeroAfterOdd[47] = 0;
    // expected is the list of chunks kept after the data; rest is the raw byte run expected to
    // follow them.
    struct Case { const char* name; Bytes file; std::vector<Chunk> expected; Bytes rest; };
    // "cut " declares a size of 400 with only 10 bytes behind it, so it forms no chunk and is kept
    // whole as bytes. "samples cut short" declares 40 data bytes where 4 exist, and keeps nothing.
    const Case cases[] = {
        {"odd and even chunks after odd data, in order",
         riff(concat({fmt, chunk("data", noise(3)), chunk("LIST", odd), chunk("id3 ", even), chunk("x   ", one)})),
         {kept("LIST", odd), kept("id3 ", even), kept("x   ", one)}, {}},
        {"RF64", rf64(4, 4, concat({fmt, chunk("data", noise(4), 0xFFFFFFFF), chunk("levl", even)})),
         {kept("levl", even)}, {}},
        {"no pad byte after odd data", riff(unpadded), {kept("LIST", odd)}, {}},
        {"chunks that the writer makes anew are not kept, a second data chunk is",
         riff(concat({fmt, chunk("data", noise(4)), chunk("fact", u32Body(4)), chunk("data", noise(2)),
                      chunk("fmt ", fmtBody(1, 1, 8000, 8)), chunk("LIST", odd)})),
         {kept("data", noise(2)), kept("LIST", odd)}, {}},
        {"junk after the data", riff(concat({fmt, chunk("data", noise(4)), junk})), {}, junk},
        {"junk after a chunk", riff(concat({fmt, chunk("data", noise(4)), chunk("LIST", odd), junk})),
         {kept("LIST", odd)}, junk},
        {"a chunk longer than the file",
         riff(concat({fmt, chunk("data", noise(4)), chunk("LIST", odd), chunk("cut ", even, 400)})),
         {kept("LIST", odd)}, chunk("cut ", even, 400)},
        {"a chunk past the RIFF size", concat({inRiff, past}), {kept("LIST", even)}, past},
        {"a tag appended to the file", concat({inRiff, junk}), {kept("LIST", even)}, junk},
        {"audio behind a short data size, its first byte where a pad would be", shortSizes, {},
         Bytes(audio.begin() + 3, audio.end())},
        {"audio behind a short data size, its first byte 0 where a pad would be", zeroAfterOdd, {},
         Bytes(audio.begin() + 4, audio.end())},
        {"samples cut short", riff(concat({fmt, chunk("data", noise(4), 40), chunk("LIST", odd)})), {}, {}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WaveFileHeader header = readWaveFileHeader(dir.write("t.wav", c.file));
        // Chunk equality covers both the tag and the body, in order.
        EXPECT_EQ(waveOf(header).trailingChunks, c.expected);
        // keptBytesOf turns the expected raw bytes into the form the record holds.
        EXPECT_EQ(waveOf(header).trailingBytes, keptBytesOf(c.rest));
        // Every chunk in these files comes after the data, so nothing goes into otherChunks.
        EXPECT_TRUE(waveOf(header).otherChunks.empty());
    }
}

// Case names ending in "X before Y" fix which refusal wins when a file breaks two rules. The
// channel count is checked before the sample type, the size before the type, and the fact layout
// before the channels.
TEST(WaveHeader, RefusalsAndTheirOrder) {
    struct Case { const char* name; Bytes file; Alternative expected; const char* text; };
    const Bytes d = noise(8);
    const Bytes fmt16 = chunk("fmt ", fmtBody(1, 1, 44100, 16));
    // A 4-bit format with an RF64 size of 2^64 - 1 is expected to give FileTooBig, not
    // UnsupportedSampleType, so the size check comes first.
    const Case cases[] = {
        {"empty file", {}, Alternative::NotAWaveFile, "NotAWaveFile"},
        {"text file", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '\n'}, Alternative::NotAWaveFile,
         "NotAWaveFile"},
        {"RIFF of another form", [&] { Bytes b = monoFile(16, d); std::memcpy(b.data() + 8, "AVI ", 4); return b; }(),
         Alternative::NotAWaveFile, "NotAWaveFile"},
        {"no format chunk", riff(chunk("data", d)), Alternative::NotAWaveFile, "NotAWaveFile"},
        {"format after data", riff(concat({chunk("data", d), fmt16})), Alternative::NotAWaveFile, "NotAWaveFile"},
        {"no data chunk", riff(fmt16), Alternative::NotAWaveFile, "NotAWaveFile"},
        {"format chunk too short", riff(concat({chunk("fmt ", Bytes(10, 1)), chunk("data", d)})),
         Alternative::NotAWaveFile, "NotAWaveFile"},
        {"mu-law", riff(concat({chunk("fmt ", fmtBody(7, 1, 8000, 8)), chunk("fact", u32Body(8)), chunk("data", d)})),
         Alternative::NotAWaveFile, "NotAWaveFile"},
        {"RF64 without ds64", [&] { Bytes b = monoFile(16, d); std::memcpy(b.data(), "RF64", 4); return b; }(),
         Alternative::NotAWaveFile, "NotAWaveFile"},
        {"stereo 16-bit", riff(concat({chunk("fmt ", fmtBody(1, 2, 44100, 16)), chunk("data", d)})),
         Alternative::OnlyMonoSupported, "OnlyMonoSupported"},
        {"stereo 64-bit float: channels before type",
         riff(concat({chunk("fmt ", fmtBody(3, 2, 44100, 64)), chunk("fact", u32Body(1)), chunk("data", d)})),
         Alternative::OnlyMonoSupported, "OnlyMonoSupported"},
        {"no channel at all", riff(concat({chunk("fmt ", fmtBody(1, 0, 44100, 16)), chunk("data", d)})),
         Alternative::OnlyMonoSupported, "OnlyMonoSupported"},
        {"12-bit PCM", monoFile(12, d), Alternative::UnsupportedSampleType, "UnsupportedSampleType"},
        {"20-bit PCM", monoFile(20, d), Alternative::UnsupportedSampleType, "UnsupportedSampleType"},
        {"64-bit float", monoFile(64, d, true), Alternative::UnsupportedSampleType, "UnsupportedSampleType"},
        {"float without fact", riff(concat({chunk("fmt ", fmtBody(3, 1, 44100, 32)), chunk("data", d)})),
         Alternative::UnsupportedWaveFormat, "UnsupportedWaveFormat"},
        {"stereo float without fact: the layout before the channels",
         riff(concat({chunk("fmt ", fmtBody(3, 2, 44100, 32)), chunk("data", d)})), Alternative::UnsupportedWaveFormat,
         "UnsupportedWaveFormat"},
        {"chunk longer than the bytes left", riff(concat({fmt16, chunk("LIST", noise(6), 0x7FFFFFF0), chunk("data", d)})),
         Alternative::UnsupportedWaveFormat, "UnsupportedWaveFormat"},
        {"format chunk longer than the file", riff(chunk("fmt ", fmtBody(1, 1, 44100, 16), 0xFFFFFFFF)),
         Alternative::UnsupportedWaveFormat, "UnsupportedWaveFormat"},
        {"sample rate 0", monoFile(16, d, false, 0), Alternative::UnsupportedWaveFormat, "UnsupportedWaveFormat"},
        {"sample rate above 2147483647", monoFile(16, d, false, 2147483648u), Alternative::UnsupportedWaveFormat,
         "UnsupportedWaveFormat"},
        {"RF64 count of 2^63", rf64(std::uint64_t{1} << 63, 0, concat({chunk("fmt ", fmtBody(1, 1, 8000, 8)),
                                                                     chunk("data", d, 0xFFFFFFFF)})),
         Alternative::FileTooBig, "FileTooBig"},
        {"RF64 count of 2^64 - 1 in a 4-bit file: size before type",
         rf64(~std::uint64_t{0}, 0, concat({chunk("fmt ", fmtBody(1, 1, 8000, 4)), chunk("data", d, 0xFFFFFFFF)})),
         Alternative::FileTooBig, "FileTooBig"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same file name is overwritten for each case.
        const auto failure = headerFailureOf(dir.write("f.wav", c.file));
        EXPECT_EQ(failure.alternativeOf(), c.expected);
        // For these alternatives, which carry no payload, what() and argumentText() are both just
        // the alternative's name; an IO error adds text and parentheses, as the missing-file test
        // shows.
        EXPECT_STREQ(failure.what(), c.text);
        EXPECT_EQ(failure.argumentText(), c.text);
    }
}

// A recorder that writes its sizes only when it finishes leaves them 0 if it is cut off, its audio behind them. Read
// as an empty recording, a save would write the file over with nothing: refused. A data chunk of size 0 followed by
// nothing, or by whole chunks only, is an empty recording and opens.
TEST(WaveHeader, ADataSizeOfZeroWithAudioAfterItIsAnUnfinishedFile) {
    const Bytes fmt = chunk("fmt ", fmtBody(1, 1, 44100, 16));
    const Bytes audio = noise(4000);
    // Rewrites bytes 4 to 7, the RIFF size field, as a little-endian 32-bit value, leaving the
    // rest of the file unchanged.
    const auto withRiffSize = [](Bytes file, std::uint32_t size) {
        for (int k = 0; k < 4; ++k) file[4 + k] = static_cast<std::uint8_t>(size >> (8 * k));
        return file;
    };
    // The data chunk's size field is forced to 0 while the 4000 audio bytes still follow its
    // header.
    const Bytes unfinished = riff(concat({fmt, chunk("data", audio, 0)}));
    // The 5-byte LIST is padded to 6 by chunk; pop_back removes that pad, so the file ends one
    // byte short of a padded chunk.
    Bytes unpaddedLast = riff(concat({fmt, chunk("data", {}), chunk("LIST", noise(5))}));
    unpaddedLast.pop_back();
    struct Case { const char* name; Bytes file; bool refused; };
    // 36 in the second case is the RIFF size of an empty recording: 4 for WAVE + 24 for fmt + 8
    // for the data header.
    const Case cases[] = {
        {"RIFF and data sizes 0, audio after them", withRiffSize(unfinished, 0), true},
        {"the sizes of an empty file, audio after them", withRiffSize(unfinished, 36), true},
        {"RF64 with a data size of 0 in ds64", rf64(0, 0, concat({fmt, chunk("data", audio, 0xFFFFFFFF)})), true},
        {"audio that starts like a chunk", riff(concat({fmt, chunk("data", concat({chunk("LIST", noise(6)), audio}), 0)})),
         true},
        {"one byte after the data", riff(concat({fmt, chunk("data", {}), Bytes{0x11}})), true},
        {"a chunk, then audio", riff(concat({fmt, chunk("data", {}), chunk("LIST", noise(6)), audio})), true},
        {"an empty recording", riff(concat({fmt, chunk("data", {})})), false},
        {"an empty recording followed by a LIST chunk", riff(concat({fmt, chunk("data", {}), chunk("LIST", noise(30))})),
         false},
        {"an empty recording whose last chunk lacks its pad byte", unpaddedLast, false},
        {"an empty recording followed by a JUNK chunk of what followed the audio, as a save leaves it",
         riff(concat({fmt, chunk("data", {}), chunk("LIST", noise(6)), chunk("JUNK", audio)})), false},
        {"an empty RF64 recording followed by a chunk",
         rf64(0, 0, concat({fmt, chunk("data", {}, 0xFFFFFFFF), chunk("levl", noise(8))})), false},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write("u.wav", c.file);
        // Refused files must give UnfinishedWaveFile; the rest must open with 0 samples.
        if (c.refused) {
            const auto failure = headerFailureOf(path);
            EXPECT_EQ(failure.alternativeOf(), Alternative::UnfinishedWaveFile);
            EXPECT_STREQ(failure.what(), "UnfinishedWaveFile");
        } else {
            EXPECT_EQ(sampleCountOf(readWaveFileHeader(path)), 0);
        }
    }
}

TEST(WaveHeader, MissingFileIsAnIOErrorWithItsText) {
    TempDir dir;
    // dir.file only names a path inside the temporary directory; nothing is created there.
    const std::string path = dir.file("missing.wav");
    const auto failure = headerFailureOf(path);
    EXPECT_EQ(failure.alternativeOf(), Alternative::IOErrorReadingHeader);
    ASSERT_TRUE(failure.ioErrorOf().has_value());
    EXPECT_EQ(failure.ioErrorOf()->kindOf(), IOErrorKind::DoesNotExist);
    // The expected text is the path, the failing operation, the error kind, then the system
    // message in parentheses.
    const std::string io = path + ": open: does not exist (No such file or directory)";
    EXPECT_EQ(failure.what(), "IOErrorReadingHeader " + io);
    // argumentText wraps the same text as what() in parentheses.
    EXPECT_EQ(failure.argumentText(), "(IOErrorReadingHeader " + io + ")");
}

TEST(WaveHeader, ADirectoryIsAnIOError) {
    TempDir dir;
    // An empty name yields the directory's own path, so the read opens a directory and is expected
    // to fail as an IO error.
    const auto failure = headerFailureOf(dir.file(""));
    EXPECT_EQ(failure.alternativeOf(), Alternative::IOErrorReadingHeader);
}
}  // namespace
}  // namespace tavren::audio::wave::headerTest
