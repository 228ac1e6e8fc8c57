/*
 * Times the building of the waveform representation. It takes the stage from visualsStage, runs it
 * on an async thread that stores its progress in an atomic, waits for the result, and then prints
 * the elapsed time and the number of entries.
 */
#include "Visuals.hpp"

#include <atomic>
#include <chrono>
#include <future>
#include <iostream>

#include "Screens/Editing/View/Waveform/Representation.hpp"

namespace tavren::bench {

void benchVisuals(std::shared_ptr<const audio::AudioData> audio, const audio::Segments& segments, float floor) {
    using Clock = std::chrono::steady_clock;
    // The clock starts before visualsStage, so the stage's setup is counted as well.
    const auto start = Clock::now();
    std::atomic<float> progress{0.0F};
    auto stage = screens::editing::view::waveform::visualsStage(std::move(audio), segments, floor);
    auto running = std::async(std::launch::async, [&] {
        return stage([&progress](float f) { progress.store(f, std::memory_order_relaxed); });
    });
    const auto representation = running.get();
    std::cout << "visuals_s " << std::chrono::duration<double>(Clock::now() - start).count() << '\n';
    std::cout << "visual_entries " << representation->size() << '\n';
}

}  // namespace tavren::bench
