#include "Visuals.hpp"

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <future>
#include <iostream>

#include "Screens/Editing/View/Waveform/Representation.hpp"

namespace tavren::bench {

namespace {
// CPU seconds (user and system, all threads) the process has used so far.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
}  // namespace

void benchVisuals(std::shared_ptr<const audio::AudioData> audio, const audio::Segments& segments, float floor) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const double cpuAtStart = cpuSeconds();
    std::atomic<float> progress{0.0F};
    auto stage = screens::editing::view::waveform::visualsStage(std::move(audio), segments, floor);
    auto running = std::async(std::launch::async, [&] {
        return stage([&progress](float f) { progress.store(f, std::memory_order_relaxed); });
    });
    const auto representation = running.get();
    std::cout << "visuals_s " << std::chrono::duration<double>(Clock::now() - start).count() << '\n';
    std::cout << "visuals_cpu_s " << cpuSeconds() - cpuAtStart << '\n';
    std::cout << "visual_entries " << representation->size() << '\n';
}

}  // namespace tavren::bench
