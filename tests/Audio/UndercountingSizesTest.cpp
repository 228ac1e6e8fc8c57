// Files whose sizes count less audio than they hold: a fact count of 0 or short of the data, a data size that a
// recorder left short of the audio behind it, a tag appended to the file. Each is loaded and saved as the program
// does (readAudioFile, then saveAudioFile over the file itself), once with no edit and once after a removal: the
// recording shows every sample its data size counts, and whatever followed the data and its chunks is still there,
// byte for byte, after what the save wrote. sox and ffmpeg read each saved file and count what the program shows.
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
    EXPECT_EQ(waveOf(header).trailingBytes, wave::KeptBytes(c.rest));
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
        EXPECT_EQ(waveOf(waveFileOf(loaded).header()).trailingBytes, wave::KeptBytes(c.rest));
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

// sox (without a warning) and ffmpeg read what a save after a removal wrote, to its end, and count the samples the
// program showed. (A save with no edit lays the file out the same way.)
TEST(UndercountingSizes, OtherProgramsReadTheSavedFilesAsTheProgramShowsThem) {
    for (const char* tool : {"sox", "soxi", "ffprobe"}) {
        ASSERT_EQ(run(std::string("command -v ") + tool + " >/dev/null"), "")
            << tool << " is not installed (scripts/install-deps.sh installs it)";
    }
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
}  // namespace
}  // namespace tavren::audio::undercountingSizesTest
