// Files whose sizes count less audio than they hold: a fact count of 0 or short of the data, a data size that a
// recorder left short of the audio behind it, a tag appended to the file. Each is loaded and saved as the program
// does (readAudioFile, then saveAudioFile over the file itself), once with no edit and once after a removal: the
// recording shows every sample its data size counts, and whatever followed the data and its chunks is still there,
// byte for byte, after what the save wrote. sox and ffmpeg read each saved file and count what the program shows.
// Files that end in bytes that are no chunk, or hold a second data chunk, are saved with no edit and with every clip
// removed: each saved file opens again with all of it.
#include "Audio/AudioFile.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "Support/TempDir.hpp"
#include "Support/WaveBytes.hpp"

namespace tavren::audio::undercountingSizesTest {
namespace {
using namespace tavren::testing;

const ProgressReporter ignoreProgress = [](float) {};

std::uint64_t numberAt(const Bytes& b, std::size_t at, int width) {
    std::uint64_t value = 0;
    for (int k = width - 1; k >= 0; --k) value = (value << 8) | b.at(at + static_cast<std::size_t>(k));
    return value;
}
void putNumberAt(Bytes& b, std::size_t at, int width, std::uint64_t value) {
    for (int k = 0; k < width; ++k) b.at(at + static_cast<std::size_t>(k)) = static_cast<std::uint8_t>(value >> (8 * k));
}

// A quiet sine of `count` samples of `bits` bits (32 with `isFloat`), as the file holds them: real audio, which other
// programs read without clipping, and whose bytes never look like a chunk's printable tag.
Bytes sine(std::size_t count, std::uint16_t bits, bool isFloat = false) {
    Bytes out;
    for (std::size_t i = 0; i < count; ++i) {
        const double v = 0.25 * std::sin(static_cast<double>(i) / 7.0);
        if (isFloat) {
            std::uint32_t raw = 0;
            const auto f = static_cast<float>(v);
            std::memcpy(&raw, &f, 4);
            putLE(out, raw, 4);
        } else if (bits == 8) {
            out.push_back(static_cast<std::uint8_t>(128 + std::lround(v * 127)));
        } else {
            putLE(out, static_cast<std::uint64_t>(std::lround(v * ((1 << (bits - 1)) - 1))), bits / 8);
        }
    }
    return out;
}

// An ID3v1 tag, as tools append it to the end of an audio file of any kind.
Bytes id3v1Tag() {
    Bytes tag{'T', 'A', 'G'};
    const std::string title = "Chapter three, take two";
    tag.insert(tag.end(), title.begin(), title.end());
    tag.resize(128, ' ');
    tag.back() = 12;  // the genre
    return tag;
}

// What `file` (the whole file) holds and what the program is to make of it.
struct Case {
    const char* name;
    Bytes file;
    /// The bytes of the samples the program shows: those the data size counts.
    Bytes shown;
    /// Bytes of one sample.
    std::size_t width;
    /// What follows the data chunk and its chunks that is no chunk, kept as it is.
    Bytes rest;
};

// A canonical file of these samples whose data and RIFF sizes count only the first `counted` bytes of them, as a
// recorder that updates its sizes now and then leaves it when it is cut off.
Case shortSizes(const char* name, std::uint16_t bits, std::size_t counted, bool isFloat = false) {
    const Bytes samples = sine(4000, bits, isFloat);
    const Bytes fact = isFloat ? chunk("fact", u32Body(static_cast<std::uint32_t>(counted / 4))) : Bytes{};
    Bytes file = riff(concat({chunk("fmt ", fmtBody(isFloat ? 3 : 1, 1, 8000, bits)), fact, chunk("data", samples)}));
    const std::size_t dataSizeAt = file.size() - samples.size() - 4;
    putNumberAt(file, dataSizeAt, 4, counted);
    putNumberAt(file, 4, 4, dataSizeAt + 4 + counted + counted % 2 - 8);
    return {name, file, Bytes(samples.begin(), samples.begin() + static_cast<long>(counted)), bits / 8u,
            Bytes(samples.begin() + static_cast<long>(counted), samples.end())};
}

Case factCount(const char* name, std::uint16_t bits, bool isFloat, std::uint32_t count) {
    const Bytes samples = sine(3000, bits, isFloat);
    return {name,
            riff(concat({chunk("fmt ", fmtBody(isFloat ? 3 : 1, 1, 8000, bits)), chunk("fact", u32Body(count)),
                         chunk("data", samples)})),
            samples, bits / 8u, {}};
}

std::vector<Case> cases() {
    std::vector<Case> all;
    all.push_back(factCount("16-bit PCM, fact count 0", 16, false, 0));
    all.push_back(factCount("16-bit PCM, fact count short of the data", 16, false, 600));
    all.push_back(factCount("float, fact count 0", 32, true, 0));
    all.push_back(factCount("float, fact count short of the data", 32, true, 600));
    all.push_back(shortSizes("16-bit, sizes that say a fifth of the audio after them", 16, 1600));
    all.push_back(shortSizes("float, data size and fact short of the audio after them", 32, 3200, true));
    all.push_back(shortSizes("8-bit, an odd data size short of the audio: no pad byte but audio after it", 8, 801));
    {
        // RF64 whose ds64 sizes are short of the audio behind them.
        const Bytes samples = sine(3000, 24);
        Bytes file = rf64(1200, 400, concat({chunk("fmt ", fmtBody(1, 1, 8000, 24)), chunk("data", samples, 0xFFFFFFFF)}));
        putNumberAt(file, 20, 8, file.size() - samples.size() + 1200 - 8);
        all.push_back({"RF64 24-bit, ds64 sizes short of the audio", file, Bytes(samples.begin(), samples.begin() + 1200),
                       3, Bytes(samples.begin() + 1200, samples.end())});
    }
    {
        const Bytes samples = sine(3000, 16);
        const Bytes fmt = chunk("fmt ", fmtBody(1, 1, 8000, 16));
        all.push_back({"16-bit, a tag appended to the file", concat({riff(concat({fmt, chunk("data", samples)})), id3v1Tag()}),
                       samples, 2, id3v1Tag()});
        all.push_back({"16-bit, a LIST chunk after the audio and a tag appended after it",
                       concat({riff(concat({fmt, chunk("data", samples), chunk("LIST", noise(9))})), id3v1Tag()}),
                       samples, 2, id3v1Tag()});
    }
    return all;
}

// The bytes of the file at `path`; fails the test when it cannot be read.
Bytes bytesOf(const std::string& path) {
    auto bytes = readBytes(path);
    if (!bytes) ADD_FAILURE() << "cannot read " << path;
    return bytes.value_or(Bytes{});
}

// The body of the first chunk tagged `tag` ahead of the data chunk of `file`, a WAVE file as the program writes it.
std::optional<Bytes> chunkBefore(const Bytes& file, const char* tag) {
    for (std::size_t at = 12; at + 8 <= file.size();) {
        const auto size = static_cast<std::size_t>(numberAt(file, at + 4, 4));
        if (std::memcmp(file.data() + at, "data", 4) == 0) return std::nullopt;
        if (std::memcmp(file.data() + at, tag, 4) == 0) return Bytes(file.begin() + static_cast<long>(at + 8),
                                                                     file.begin() + static_cast<long>(at + 8 + size));
        at += 8 + size + size % 2;
    }
    return std::nullopt;
}

// What a save must have written: the samples `shown`, the rest of the file after all of it, a container whose size
// counts everything before the rest, a float file's fact count saying the true count; and the file loads back as
// these samples with the same rest.
void expectSaved(const std::string& path, const Case& c, const Bytes& shown) {
    const Bytes saved = bytesOf(path);
    ASSERT_GE(saved.size(), c.rest.size() + 44);
    EXPECT_TRUE(std::equal(c.rest.begin(), c.rest.end(), saved.end() - static_cast<long>(c.rest.size())))
        << "the bytes after the audio changed";
    const bool isRf64 = std::memcmp(saved.data(), "RF64", 4) == 0;
    EXPECT_EQ(isRf64 ? numberAt(saved, 20, 8) : numberAt(saved, 4, 4), saved.size() - c.rest.size() - 8)
        << "the container's size counts what follows it";
    const auto count = static_cast<SampleCount>(shown.size() / c.width);
    if (const auto fact = chunkBefore(saved, "fact")) {
        EXPECT_EQ(numberAt(*fact, 0, 4), static_cast<std::uint64_t>(count));
    }
    const AudioFile back = readAudioFile(path, ignoreProgress);
    EXPECT_EQ(numberOfSamplesIn(back), count);
    const wave::WaveFileHeader& header = waveFileOf(back).header();
    EXPECT_EQ(waveOf(header).trailingBytes, wave::keptBytesOf(c.rest));
    const auto offset = static_cast<std::size_t>(dataOffsetOf(header));
    ASSERT_GE(saved.size(), offset + shown.size());
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), saved.begin() + static_cast<long>(offset)))
        << "the saved samples are not the ones shown";
}

TEST(UndercountingSizes, EverySampleIsShownAndWhatFollowsTheAudioOutlivesEverySave) {
    constexpr SampleCount removedFrom = 10, removed = 50;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.write("take3.wav", c.file);
        const AudioFile loaded = readAudioFile(path, ignoreProgress);
        const auto count = static_cast<SampleCount>(c.shown.size() / c.width);
        ASSERT_EQ(numberOfSamplesIn(loaded), count);
        EXPECT_EQ(waveOf(waveFileOf(loaded).header()).trailingBytes, wave::keptBytesOf(c.rest));
        {
            SCOPED_TRACE("a save with no edit");
            (void)saveAudioFile(path, waveFileOf(loaded), Segments{Clip{0, count}}, ignoreProgress);
            expectSaved(path, c, c.shown);
        }
        {
            SCOPED_TRACE("a save after a removal");
            const AudioFile again = readAudioFile(path, ignoreProgress);
            (void)saveAudioFile(path, waveFileOf(again),
                                Segments{Clip{0, removedFrom}, Clip{removedFrom + removed, count - removedFrom - removed}},
                                ignoreProgress);
            Bytes kept = c.shown;
            kept.erase(kept.begin() + static_cast<long>(removedFrom * c.width),
                       kept.begin() + static_cast<long>((removedFrom + removed) * c.width));
            expectSaved(path, c, kept);
        }
    }
}

// A file whose audio goes on past what the program shows, or that ends in bytes that are no chunk, as saves keep it:
// the chunks after the samples, as a save writes them (padded), and the bytes after those.
struct KeptCase {
    const char* name;
    Bytes file;
    /// Bytes of the samples the program shows.
    Bytes shown;
    /// Bytes of one sample.
    std::size_t width;
    /// The chunks after the samples, padded.
    Bytes chunks;
    /// What follows them that is no chunk.
    Bytes rest;
};

std::vector<KeptCase> keptCases() {
    std::vector<KeptCase> all;
    const Bytes fmt16 = chunk("fmt ", fmtBody(1, 1, 8000, 16));
    const Bytes first = sine(1000, 16), second = sine(3000, 16);
    const Bytes list = chunk("LIST", noise(9));
    {
        const Bytes samples = sine(2000, 24);
        all.push_back({"24-bit, a LIST chunk ahead of the audio and a tag appended to the file",
                       concat({riff(concat({chunk("fmt ", fmtBody(1, 1, 8000, 24)), list, chunk("data", samples)})),
                               id3v1Tag()}),
                       samples, 3, {}, id3v1Tag()});
    }
    {
        const Bytes junk = noise(7, 5);
        all.push_back({"junk of odd length after a chunk", concat({riff(concat({fmt16, chunk("data", first), list})), junk}),
                       first, 2, list, junk});
    }
    {
        const Case c = shortSizes("", 16, 1600);
        all.push_back({"16-bit, a data size short of the audio behind it", c.file, c.shown, 2, {}, c.rest});
    }
    {
        // The pad byte of the last chunk, within the RIFF size, is not 0: the first byte that is no chunk.
        const Bytes odd = chunk("LIST", noise(5));
        Bytes file = riff(concat({chunk("fmt ", fmtBody(1, 1, 8000, 8)), chunk("data", sine(301, 8)), odd}));
        file.back() = 0x55;
        all.push_back({"8-bit, a pad byte that is not 0 after an odd last chunk", file, sine(301, 8), 1, odd, {0x55}});
    }
    all.push_back({"a second data chunk after the first", riff(concat({fmt16, chunk("data", first), chunk("data", second)})),
                   first, 2, chunk("data", second), {}});
    all.push_back({"a second data chunk after a LIST chunk, and a tag appended to the file",
                   concat({riff(concat({fmt16, chunk("data", first), list, chunk("data", second)})), id3v1Tag()}), first,
                   2, concat({list, chunk("data", second)}), id3v1Tag()});
    return all;
}

bool endsWith(const Bytes& file, const Bytes& tail) {
    return file.size() >= tail.size() && std::equal(tail.begin(), tail.end(), file.end() - static_cast<long>(tail.size()));
}

// Every file a save writes opens again with the chunks and the bytes the loaded file had after its audio, byte for
// byte: after a save with no edit, they follow the samples as they did (the bytes that are no chunk outside the RIFF
// size). After a save that removes every clip, a data size of 0 followed by bytes that are no chunk would be refused
// as an unfinished recording: those bytes go into a last JUNK chunk the RIFF size counts, which opens as an empty
// recording and is saved again as it is.
TEST(UndercountingSizes, EveryFileASaveWritesOpensAgainWithWhatFollowedTheAudio) {
    for (const KeptCase& c : keptCases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.write("take3.wav", c.file);
        const AudioFile loaded = readAudioFile(path, ignoreProgress);
        const auto count = static_cast<SampleCount>(c.shown.size() / c.width);
        ASSERT_EQ(numberOfSamplesIn(loaded), count);
        const wave::WaveHeaderRecord& record = waveOf(waveFileOf(loaded).header());
        {
            SCOPED_TRACE("a save with no edit");
            (void)saveAudioFile(path, waveFileOf(loaded), Segments{Clip{0, count}}, ignoreProgress);
            const Bytes saved = bytesOf(path);
            EXPECT_TRUE(endsWith(saved, concat({c.shown, Bytes(c.shown.size() % 2, 0), c.chunks, c.rest})));
            EXPECT_EQ(numberAt(saved, 4, 4), saved.size() - c.rest.size() - 8);
            const AudioFile back = readAudioFile(path, ignoreProgress);
            EXPECT_EQ(numberOfSamplesIn(back), count);
            EXPECT_EQ(waveOf(waveFileOf(back).header()).trailingChunks, record.trailingChunks);
            EXPECT_EQ(waveOf(waveFileOf(back).header()).trailingBytes, wave::keptBytesOf(c.rest));
        }
        {
            SCOPED_TRACE("a save after removing every clip");
            (void)saveAudioFile(path, waveFileOf(loaded), Segments{}, ignoreProgress);
            const Bytes saved = bytesOf(path);
            const Bytes junk = c.rest.empty() ? Bytes{} : chunk("JUNK", c.rest);
            EXPECT_TRUE(endsWith(saved, concat({Bytes{'d', 'a', 't', 'a', 0, 0, 0, 0}, c.chunks, junk})));
            EXPECT_EQ(numberAt(saved, 4, 4), saved.size() - 8);
            const AudioFile back = readAudioFile(path, ignoreProgress);
            EXPECT_EQ(numberOfSamplesIn(back), 0);
            const wave::WaveHeaderRecord& reopened = waveOf(waveFileOf(back).header());
            EXPECT_EQ(reopened.trailingBytes, wave::KeptBytes());
            ASSERT_EQ(reopened.trailingChunks.size(), record.trailingChunks.size() + (c.rest.empty() ? 0 : 1));
            EXPECT_TRUE(std::equal(record.trailingChunks.begin(), record.trailingChunks.end(),
                                   reopened.trailingChunks.begin()));
            (void)saveAudioFile(path, waveFileOf(back), Segments{}, ignoreProgress);
            EXPECT_EQ(bytesOf(path), saved) << "saved again, the empty recording changed";
        }
    }
}

// Runs a shell command and returns what it printed on standard output and standard error, and its status when that
// is not 0.
std::string run(const std::string& command) {
    std::string text;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return "cannot run " + command;
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) text.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    if (status != 0) text += "[status " + std::to_string(status) + "]";
    return text;
}

// Whether sox and ffprobe are here; fails the test, naming what is missing, when not.
bool otherProgramsInstalled() {
    for (const char* tool : {"sox", "soxi", "ffprobe"}) {
        if (run(std::string("command -v ") + tool + " >/dev/null").empty()) continue;
        ADD_FAILURE() << tool << " is not installed (scripts/install-deps.sh installs it)";
        return false;
    }
    return true;
}

// sox (without a warning) and ffmpeg read what a save after a removal wrote, to its end, and count the samples the
// program showed. (A save with no edit lays the file out the same way.)
TEST(UndercountingSizes, OtherProgramsReadTheSavedFilesAsTheProgramShowsThem) {
    if (!otherProgramsInstalled()) return;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.write("take3.wav", c.file);
        const std::string quoted = "'" + path + "'";
        const auto count = static_cast<SampleCount>(c.shown.size() / c.width);
        const AudioFile loaded = readAudioFile(path, ignoreProgress);
        (void)saveAudioFile(path, waveFileOf(loaded), Segments{Clip{0, 10}, Clip{60, count - 60}}, ignoreProgress);
        const std::string expected = std::to_string(count - 50) + "\n";
        EXPECT_EQ(run("sox " + quoted + " -n"), "");
        EXPECT_EQ(run("soxi -s " + quoted), expected);
        // Every frame decoded (-count_frames), without an error; the count is the data size's.
        EXPECT_EQ(run("ffprobe -v error -count_frames -show_entries stream=duration_ts -of csv=p=0 " + quoted), expected);
    }
}
// A save with no edit leaves other programs reading the file as they read it before (ffmpeg takes a second data chunk
// for the audio, sox the first). After a save that removes every clip, sox reads the empty recording without a
// warning. (ffmpeg reads a data size of 0 as a stream's, to the end of the file, whatever follows it.)
TEST(UndercountingSizes, OtherProgramsReadWhatASaveKeptAsTheyReadTheFile) {
    if (!otherProgramsInstalled()) return;
    for (const KeptCase& c : keptCases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.write("take3.wav", c.file);
        const std::string quoted = "'" + path + "'";
        const auto counts = [&] {
            return run("soxi -s " + quoted) +
                   run("ffprobe -v error -count_frames -show_entries stream=duration_ts -of csv=p=0 " + quoted);
        };
        const std::string before = counts();
        const AudioFile loaded = readAudioFile(path, ignoreProgress);
        (void)saveAudioFile(path, waveFileOf(loaded), Segments{Clip{0, numberOfSamplesIn(loaded)}}, ignoreProgress);
        EXPECT_EQ(counts(), before);
        (void)saveAudioFile(path, waveFileOf(loaded), Segments{}, ignoreProgress);
        EXPECT_EQ(run("sox " + quoted + " -n"), "");
        EXPECT_EQ(run("soxi -s " + quoted), "0\n");
    }
}
}  // namespace
}  // namespace tavren::audio::undercountingSizesTest
