/*
 * Times a screen's run on a display by wrapping the program's clock, presenter and loading model
 * so that each one records into a shared ScreenTimes. runLoadingScreen wires the pieces together:
 * the stage-noting model sits under the presenter, the timed presenter wraps the lazy presenter,
 * and the frame-timing clock goes into the view services. The clock opens a frame at the first
 * reading after a delay and closes it at the next delay. benchStyle reads the leading size
 * options, and printSummary and printPercentiles print sorted order statistics.
 */
#include "ScreenTiming.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <ctime>
#include <iostream>
#include <memory>

#include "Config/Settings.hpp"
#include "Control/IOAudioLoader.hpp"
#include "Control/Concurrent/Operation.hpp"
#include "Screens/Loading/Model.hpp"
#include "Screens/Loading/Presenter.hpp"
#include "Screens/Shared/View/SdlView.hpp"

namespace tavren::bench {
namespace shared = screens::shared;

std::optional<config::Style> benchStyle(std::vector<std::string>& arguments) {
    config::Style style = config::defaultStyle();
    // Option pairs are taken only from the front, and the loop stops at the first other argument.
    // For example, {"--style-size","8","--resize-bar-size","40","a.wav"} sets every size to 8,
    // then sets the resize bar to 40, and leaves {"a.wav"}.
    while (!arguments.empty() && (arguments.front() == "--style-size" || arguments.front() == "--resize-bar-size")) {
        std::uint64_t size = 0;
        // A flag with no value gets empty text, which the check below rejects, so the erase of two
        // arguments only runs when two exist.
        const std::string& text = arguments.size() > 1 ? arguments[1] : std::string();
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
        // from_chars rejects a sign, "12px" (it leaves trailing text) and values above 2^64-1
        // (result_out_of_range).
        if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
            std::cerr << arguments.front() << " takes an unsigned 64-bit number\n";
            return std::nullopt;
        }
        if (arguments.front() == "--resize-bar-size") {
            style.resizeBarSize = size;
        } else {
            for (std::uint64_t* field : {&style.activeProgressBarPaddingSize, &style.completeProgressBarPaddingSize,
                                         &style.inactiveProgressBarPaddingSize, &style.navigationBarHeight,
                                         &style.resizeBarSize})
                *field = size;
        }
        arguments.erase(arguments.begin(), arguments.begin() + 2);
    }
    return style;
}

double secondsBetween(SteadyClock::time_point a, SteadyClock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

const char* nameOf(LoadingStage stage) {
    switch (stage) {
        case LoadingStage::reading: return "reading";
        case LoadingStage::segmenting: return "segmenting";
        case LoadingStage::creatingVisuals: return "visuals";
    }
    // Reached only for a value that is none of the three enumerators.
    return "?";
}

namespace {
/// The processor time of every thread of the process so far, in seconds.
double processCpuSeconds() {
    timespec now{};
    // CLOCK_PROCESS_CPUTIME_ID sums the processor time of all threads of the process, so renderer
    // and worker threads count too.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The loading model, noting which stage each of its answers shows running.
class StageNotingModel final : public screens::loading::ModelStage {
public:
    StageNotingModel(screens::loading::ModelStage& model, ScreenTimes& times) : model_(model), times_(times) {}
    shared::Served<screens::loading::ModelToPresenter> serve(const screens::loading::PresenterToModel& request) override {
        auto served = model_.serve(request);
        if (const auto* progress = std::get_if<screens::loading::Progress>(&served)) {
            // The stage is the first fraction still below 1. For example, fileLoadProgress 1.0 and
            // segmentationProgress 0.4 give segmenting. Answers that are not Progress pass through
            // unrecorded.
            const LoadingStage stage = progress->fileLoadProgress < 1.0F      ? LoadingStage::reading
                                       : progress->segmentationProgress < 1.0F ? LoadingStage::segmenting
                                                                               : LoadingStage::creatingVisuals;
            times_.stageAnswers.emplace_back(SteadyClock::now(), stage);
        }
        return served;
    }

private:
    screens::loading::ModelStage& model_;
    ScreenTimes& times_;
};
}  // namespace

graphics::Ticks FrameTimingClock::ticks() {
    const auto now = SteadyClock::now();
    const double cpu = processCpuSeconds();
    // An empty frameStart_ means the last delay closed a frame, or that no frame has started yet,
    // so this reading opens one.
    if (!frameStart_) {
        frameStart_ = now;
        frameStartCpu_ = cpu;
        if (!times_.firstFrame) times_.firstFrame = now;
        times_.frameStarts.push_back(now);
    }
    // Each reading overwrites the last one, so when delay comes the latest reading before the
    // sleep marks the end of the frame's work.
    lastReading_ = now;
    lastReadingCpu_ = cpu;
    return clock_.ticks();
}

void FrameTimingClock::delay(graphics::Ticks milliseconds) {
    if (frameStart_) {
        // Readings at 0, 5 and 12 ms followed by a delay record 0.012 s. A delay with no reading
        // since the previous delay records nothing.
        times_.frameWork.push_back(secondsBetween(*frameStart_, lastReading_));
        times_.frameCpu.push_back(lastReadingCpu_ - frameStartCpu_);
        frameStart_.reset();
    }
    clock_.delay(milliseconds);
}

shared::Served<shared::PresenterToView> TimedPresenter::serve(const shared::ViewToPresenter& message) {
    const auto start = SteadyClock::now();
    auto served = presenter_.serve(message);
    // The measured time includes the model's own serving, since the noting model sits under the
    // presenter.
    times_.serveTimes.push_back(secondsBetween(start, SteadyClock::now()));
    return served;
}

shared::Output runLoadingScreen(const std::string& path, const config::Style& style,
                                const graphics::GraphicsContext& context, ScreenTimes& times) {
    // The assets this adds are freed after runView returns.
    const graphics::GraphicsContext screen = graphics::buildPathTEXTure(path, style, context);
    const graphics::ContextTextureSizes textures(screen);
    const shared::Dimensions window = graphics::windowDims(screen);
    screens::loading::Model<control::concurrent::IOOperation> model(
        path, screens::loading::programStages(std::make_shared<const control::IOAudioLoader>()),
        [] { return config::defaultSettings; });
    StageNotingModel noting(model, times);
    // The factory captures locals by reference. All of them outlive runView.
    shared::LazyStage<shared::ViewToPresenter, shared::PresenterToView> presenter(
        [&] { return std::make_unique<screens::loading::Presenter>(style, textures, "tavren", window, noting); });
    shared::view::SdlEventSource events;
    shared::view::SdlDialogs dialogs;
    FrameTimingClock clock(times);
    shared::view::SdlScreenWindow screenWindow(screen);
    shared::view::ViewServices services{events, dialogs, clock, screenWindow, style, [] { return std::nullopt; }};
    TimedPresenter timed(presenter, times);
    shared::Output output = shared::view::runView(services, {}, timed);
    graphics::freeTEXTureAsset(graphics::TextureKind::LoadScreenFilePath, screen.assets);
    return output;
}

void printSummary(const std::string& name, std::vector<double> values) {
    if (values.empty()) return;
    // The values are taken by value, so sorting leaves the caller's vector as it was.
    std::sort(values.begin(), values.end());
    std::cout << name << "_min " << values.front() << '\n'
              << name << "_median " << values[values.size() / 2] << '\n'
              << name << "_max " << values.back() << '\n';
}
void printPercentiles(const std::string& name, std::vector<double> values) {
    if (values.empty()) return;
    std::sort(values.begin(), values.end());
    // Integer division keeps the index below size. With 10 values p99 is index 9, the maximum;
    // with 1000 values p99 is index 990 and p999 is index 999.
    std::cout << name << "_p99 " << values[values.size() * 99 / 100] << '\n'
              << name << "_p999 " << values[values.size() * 999 / 1000] << '\n';
}
}  // namespace tavren::bench
