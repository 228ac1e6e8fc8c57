// tavren-bench: the loading and saving stages timed on a real file, printed as "name value" lines.
//   tavren-bench load FILE.wav               reading (and later stages as they are added)
//   tavren-bench save FILE.wav               saving a copy behind its backup, beside cp of the same file
//   tavren-bench generate FILE.wav [SECONDS] writes a mono 44.1 kHz 16-bit narration-like test file (default 1 h)
// Each stage is one function that takes what the earlier stages produced and prints its own lines.
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "Audio/AudioFile.hpp"
#include "Audio/Segmentation.hpp"
#include "Audio/WaveFile.hpp"
#include "Machine/Scheduling.hpp"
#include "Save.hpp"
#include "Visuals.hpp"

namespace {
using namespace tavren::audio;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void print(const char* name, double value) { std::cout << name << ' ' << value << '\n'; }
void printCount(const char* name, SampleCount value) { std::cout << name << ' ' << value << '\n'; }

double peakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

// Stage 1: reading the file into memory with progress, as the loading screen does (the progress lands in an
// atomic that another thread would poll).
WaveFile benchRead(const std::string& path) {
    std::atomic<float> progress{0.0f};
    const auto start = Clock::now();
    WaveFile file = readWaveFile(path, [&progress](float f) { progress.store(f, std::memory_order_relaxed); });
    print("read_s", secondsSince(start));
    return file;
}

// Stage 2: segmenting the samples with the default settings (-60 dB, 50 ms), with a reporter that stores each
// fraction and checks for cancellation, as a background operation's does.
Segments benchSegment(const WaveFile& file) {
    std::atomic<float> progress{0.0f};
    std::atomic<bool> cancelled{false};
    const auto start = Clock::now();
    Segments segments = segmentWaveFile(file, -60.0f, 50, [&](float f) {
        progress.store(f, std::memory_order_relaxed);
        if (cancelled.load(std::memory_order_relaxed)) throw std::runtime_error("cancelled");
    });
    print("segment_s", secondsSince(start));
    SampleCount clips = 0;
    for (const Segment& segment : segments) clips += std::holds_alternative<Clip>(segment) ? 1 : 0;
    printCount("clips", clips);
    return segments;
}

// The stages run as the program's do: on a thread of their own beside the main thread, in the workers' scheduling
// class.
int load(const std::string& path) {
    std::async(std::launch::async, [&path] {
        tavren::machine::scheduleAsWorker();
        const auto start = Clock::now();
        const auto file = std::make_shared<const WaveFile>(benchRead(path));  // copies share the samples
        const Segments segments = benchSegment(*file);
        tavren::bench::benchVisuals(file, segments, -60.0f);
        print("load_total_s", secondsSince(start));
        printCount("samples", numberOfSamplesIn(*file));
    }).get();
    print("peak_rss_mib", peakRssMiB());
    return 0;
}

// A narration-like signal: sentences of syllable-shaped noisy tones separated by pauses with a faint room noise.
int generate(const std::string& path, double seconds) {
    constexpr std::uint32_t rate = 44100;
    const auto n = static_cast<SampleCount>(seconds * rate);
    std::shared_ptr<std::int16_t[]> samples(new std::int16_t[static_cast<std::size_t>(n)]);
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    auto random = [&state] {  // xorshift64*: fast and reproducible
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return static_cast<std::uint32_t>((state * 0x2545F4914F6CDD1Dull) >> 32);
    };
    auto uniform = [&random] { return static_cast<double>(random()) / 4294967296.0; };
    SampleCount i = 0;
    while (i < n) {
        const auto sentence = static_cast<SampleCount>((2.0 + 6.0 * uniform()) * rate);
        const double pitch = 90.0 + 120.0 * uniform();
        for (SampleCount k = 0; k < sentence && i < n; ++k, ++i) {
            const double t = static_cast<double>(k) / rate;
            const double syllable = std::max(0.0, std::sin(2.0 * M_PI * 4.0 * t));
            const double voice = std::sin(2.0 * M_PI * pitch * t) + 0.5 * std::sin(2.0 * M_PI * 2.0 * pitch * t);
            const double value = 9000.0 * syllable * (voice + 0.3 * (uniform() - 0.5));
            samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(value));
        }
        const auto pause = static_cast<SampleCount>((0.3 + 1.2 * uniform()) * rate);
        for (SampleCount k = 0; k < pause && i < n; ++k, ++i) {
            samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(static_cast<int>(random() % 7) - 3);
        }
    }
    wave::WaveFileHeader header;
    header.wave.sampleRate = rate;
    header.wave.format = wave::PcmFormat{16};
    header.sampleCount = n;
    const WaveFile file(header, wave::OfInt16{wave::SampleArray<std::int16_t>(std::move(samples), n)});
    writeWaveFileAt(path, file, Segments{Clip{0, n}}, [](float) {});
    printCount("generated_samples", n);
    return 0;
}

int usage() {
    std::cerr << "usage: tavren-bench load FILE.wav | save FILE.wav | generate FILE.wav [SECONDS]\n";
    return 2;
}

// The SECONDS of generate: the whole text a number that gives at least one sample and no more than a WAVE file holds.
std::optional<double> secondsArgument(const char* text) {
    char* end = nullptr;
    errno = 0;
    const double seconds = std::strtod(text, &end);
    if (end == text || *end != '\0' || errno != 0 || !(seconds * 44100.0 >= 1.0) ||
        seconds * 44100.0 > static_cast<double>(maxWaveFileSize))
        return std::nullopt;
    return seconds;
}
}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc < 3) return usage();
        const std::string command = argv[1];
        if (command == "load" && argc == 3) return load(argv[2]);
        if (command == "save" && argc == 3) return tavren::bench::runSave(argv[2]);
        if (command == "generate" && argc <= 4) {
            const auto seconds = argc == 4 ? secondsArgument(argv[3]) : std::optional<double>(3600.0);
            return seconds ? generate(argv[2], *seconds) : usage();
        }
        return usage();
    } catch (const std::exception& e) {
        std::cerr << "tavren-bench: " << e.what() << '\n';
        return 1;
    }
}
