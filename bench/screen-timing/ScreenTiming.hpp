#pragma once
// Timing of a screen as it runs on a display: the work of each frame, the presenter's share of it, and the loading
// screen run over a file, for the screen benchmarks.
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Config/Style.hpp"
#include "Graphics/Clock.hpp"
#include "Graphics/Context.hpp"
#include "Graphics/SdlClock.hpp"
#include "Screens/Shared/Output.hpp"
#include "Screens/Shared/View/View.hpp"

namespace tavren::bench {
using SteadyClock = std::chrono::steady_clock;

[[nodiscard]] double secondsBetween(SteadyClock::time_point a, SteadyClock::time_point b);

/// A stage of loading a file, as the loading model's answers show it.
enum class LoadingStage { reading, segmenting, creatingVisuals };
/// "reading", "segmenting", "visuals".
[[nodiscard]] const char* nameOf(LoadingStage stage);

/// What a screen's run took.
struct ScreenTimes {
    /// The start of the first frame.
    std::optional<SteadyClock::time_point> firstFrame;
    /// The start of every frame, the first included.
    std::vector<SteadyClock::time_point> frameStarts;
    /// Each frame's work: everything it does but its sleep.
    std::vector<double> frameWork;
    /// Each frame's work as processor time of every thread of the process (the renderer's own threads too),
    /// in seconds: what the frame costs, which other programs on a busy machine change far less than the
    /// time it takes.
    std::vector<double> frameCpu;
    /// Each message's serving by the presenter (and, through it, the model).
    std::vector<double> serveTimes;
    /// The loading screen only: when the model answered, and the stage its answer showed running.
    std::vector<std::pair<SteadyClock::time_point, LoadingStage>> stageAnswers;
};

/// The program's clock, noting each frame's work: from the frame's first reading (its start) to its last, the one
/// before the sleep that ends every frame (a frame also reads the clock between, to know whether its budget lasts).
class FrameTimingClock final : public graphics::Clock {
public:
    explicit FrameTimingClock(ScreenTimes& times) : times_(times) {}
    graphics::Ticks ticks() override;
    void delay(graphics::Ticks milliseconds) override;

private:
    ScreenTimes& times_;
    graphics::SdlClock clock_;
    std::optional<SteadyClock::time_point> frameStart_;
    double frameStartCpu_ = 0.0;
    SteadyClock::time_point lastReading_;
    double lastReadingCpu_ = 0.0;
};

/// The presenter (and, through it, the model), noting how long each message takes to serve.
class TimedPresenter final : public screens::shared::view::PresenterStage {
public:
    TimedPresenter(screens::shared::view::PresenterStage& presenter, ScreenTimes& times)
        : presenter_(presenter), times_(times) {}
    screens::shared::Served<screens::shared::PresenterToView> serve(
        const screens::shared::ViewToPresenter& message) override;

private:
    screens::shared::view::PresenterStage& presenter_;
    ScreenTimes& times_;
};

/// Loads the file through the real loading screen (path textures, view, presenter, model over background stages, at
/// most 60 frames a second) with the default settings, timed into the given times.
[[nodiscard]] screens::shared::Output runLoadingScreen(const std::string& path, const config::Style& style,
                                                       const graphics::GraphicsContext& context, ScreenTimes& times);

/// The style a screen benchmark runs with: the default style, changed by the options first among the
/// arguments (taken off them), in their order: "--style-size N" sets every size to N, as style.yaml may give
/// any unsigned 64-bit size; "--resize-bar-size N" sets the resize bar's alone, which makes the bar fill the
/// window between the full waveform and the toolbar. Returns none after printing a usage error for a size
/// that is no number.
[[nodiscard]] std::optional<config::Style> benchStyle(std::vector<std::string>& arguments);

/// Prints NAME_min, NAME_median and NAME_max lines; nothing for no values.
void printSummary(const std::string& name, std::vector<double> values);
/// Prints NAME_p99 and NAME_p999 lines; nothing for no values.
void printPercentiles(const std::string& name, std::vector<double> values);
}  // namespace tavren::bench
