// Arbitrary bytes as a file through the WAVE header and contents readers, and the loaded samples through the
// sample queries. Nothing may crash, hang, leak or allocate more than the file can back.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Audio/WaveFile.hpp"

using namespace tavren::audio;
using namespace tavren::audio::wave;

namespace {
// In memory when possible: rewriting a file on a disk file system may flush it on every close.
std::string scratchPath() {
    // The process id in the name gives each fuzzing process its own scratch file, so parallel jobs
    // do not overwrite one another's input.
    const char* directory = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(directory) + "/tavren-fuzz-wave-" + std::to_string(::getpid()) + ".wav";
}

// Builds an in-memory WaveFile at 8000 Hz from the given samples; T picks the contents alternative
// (8-bit, 16-, 24-, 32-bit or float) at compile time. withList adds a LIST chunk before the
// samples, an id3 chunk and a tag after them, so that seeds also exercise the extra chunks.
template <typename T>
WaveFile fileOf(ContainerKind container, SampleFormat format, std::vector<T> values, bool withList) {
    WaveFileHeader header;
    header.wave.container = container;
    header.wave.format = format;
    header.wave.sampleRate = 8000;
    if (withList) {
        header.wave.otherChunks.push_back(Chunk{{'L', 'I', 'S', 'T'}, {1, 2, 3}});
        header.wave.trailingChunks.push_back(Chunk{{'i', 'd', '3', ' '}, {4, 5, 6, 7, 8}});
        const std::uint8_t tag[] = {'T', 'A', 'G', 9, 10, 11};
        header.wave.trailingBytes = keptBytesOf(tag);
    }
    // The header's count and the array's length both come from values.size(), so the two agree.
    header.sampleCount = static_cast<SampleCount>(values.size());
    std::shared_ptr<T[]> data(new T[values.size()]);
    std::copy(values.begin(), values.end(), data.get());
    SampleArray<T> array(std::move(data), header.sampleCount);
    if constexpr (std::is_same_v<T, std::uint8_t>) return WaveFile(header, OfWord8{array});
    if constexpr (std::is_same_v<T, std::int16_t>) return WaveFile(header, OfInt16{array});
    if constexpr (std::is_same_v<T, Int24>) return WaveFile(header, OfInt24{array});
    if constexpr (std::is_same_v<T, std::int32_t>) return WaveFile(header, OfInt32{array});
    if constexpr (std::is_same_v<T, float>) return WaveFile(header, OfFloat{array});
}

// Seeds: small valid files of every type and container, written by the program's own writer.
void writeSeeds(const std::string& directory) {
    // k numbers the seeds in order: five per container and two containers give seed-0 to seed-9,
    // and the last file becomes seed-10.
    int k = 0;
    auto write = [&](const WaveFile& file, const Segments& segments) {
        writeWaveFileAt(directory + "/seed-" + std::to_string(k++) + ".wav", file, segments, [](float) {});
    };
    for (auto container : {ContainerKind::Riff, ContainerKind::Rf64}) {
        write(fileOf<std::uint8_t>(container, PcmFormat{8}, {0, 128, 255, 1, 127}, false), Segments{Clip{0, 5}});
        // This seed also has an InsertedGap after its clip, so a seed is written from more than a
        // single clip.
        write(fileOf<std::int16_t>(container, PcmFormat{16}, {0, -32768, 32767, 5}, true),
              Segments{Clip{0, 4}, InsertedGap{2}});
        write(fileOf<Int24>(container, PcmFormat{24}, {Int24{-8388608}, Int24{8388607}, Int24{0}}, true),
              Segments{Clip{0, 3}});
        write(fileOf<std::int32_t>(container, PcmFormat{32}, {INT32_MIN, 0, INT32_MAX}, false), Segments{Clip{0, 3}});
        write(fileOf<float>(container, IeeeFloatFormat{32}, {1.0f, -0.5f, 0.0f}, true), Segments{Clip{0, 3}});
    }
    // Takes the 16-bit file's header, sets channelMask to 0 and writes it again with the same
    // contents, so that one seed carries a channel mask.
    auto extensible = fileOf<std::int16_t>(ContainerKind::Riff, PcmFormat{16}, {1, 2}, false);
    WaveFileHeader header = extensible.header();
    header.wave.channelMask = 0;
    write(WaveFile(header, extensible.contents()), Segments{Clip{0, 2}});
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* directory = std::getenv("TAVREN_FUZZ_WRITE_SEEDS")) writeSeeds(directory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = scratchPath();  // the same for the life of the process
    // Removed after every input: libFuzzer may end the process without running exit handlers.
    struct Remove {
        const std::string& path;
        ~Remove() { std::remove(path.c_str()); }
    } remove{path};
    // If the input cannot be written in full, or the file fails to close, the input is skipped;
    // the file is still removed when Remove goes out of scope.
    if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
        const bool written = std::fwrite(data, 1, size, out) == size;
        if (std::fclose(out) != 0 || !written) return 0;
    } else {
        return 0;
    }
    try {
        const WaveFile file = readWaveFile(path, [](float fraction) {
            // Written as a negated range test so that a NaN fraction, which fails both
            // comparisons, also aborts.
            if (!(fraction >= 0.0f && fraction <= 1.0f)) std::abort();
        });
        const SampleCount n = numberOfSamplesIn(file);
        // The header's sample count and the contents' own count must agree.
        if (n != sampleCountOf(file.contents())) std::abort();
        // Probes the first, middle and last sample. With n = 0 the probes are 0, 0 and -1, and the
        // range check skips all three; with n = 1 all three are 0.
        for (SampleCount i : {SampleCount{0}, n / 2, n - 1}) {
            if (i < 0 || i >= n) continue;
            (void)dBFSAt(i, file);
            (void)belowThreshold(file, -60.0f, i);
        }
        for (ContentType tag : {ContentType::Word8Content, ContentType::Int16Content, ContentType::Int32Content,
                                ContentType::FloatContent}) {
            // For each of the four content types, every run handed to the callback must hold n + 3
            // samples, whatever type the samples are converted to.
            fillWith(0, file, ReferenceGap{0, n + 3, n}, tag, [n](const SampleRun& run) {
                const auto length = std::visit([](auto span) { return static_cast<SampleCount>(span.size()); }, run);
                if (length != n + 3) std::abort();
            });
        }
    } catch (const WaveFileException&) {
    }
    return 0;
}
