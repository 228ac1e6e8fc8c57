// tavren-loading-bench: the loading screen as it runs, timed, printed as "name value" lines.
//   tavren-loading-bench [--style-size N] [--resize-bar-size N] FILE.wav [RUNS]
//       RUNS loads (default 3), in the default style or as the options change it (see benchStyle); needs a display:
//       scripts/bench.sh loading runs it on Xvfb. Lives in bin/ beside the program for its assets.
// Each run loads the file through the real screen (path textures, view, presenter, model over background
// stages, drawing at most 60 frames a second) and reports the time from the first frame's start to the
// screen's output and to the first frame that shows the reading done, the work of each frame (everything a
// frame does but its sleep) and, within it, the time the presenter and the model take to answer the frame's
// message. A frame gap is the time from one frame's start to the next one's (the last frame's to the screen's
// end): the longest the window leaves input and a close unanswered. Each gap is put down to the stage that
// the model showed running in the frame that opened it.
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "Config/Style.hpp"
#include "Graphics/Context.hpp"
#include "ScreenTiming.hpp"

namespace {
using namespace tavren::bench;
constexpr double gapTargetS = 0.1;

struct FrameGap {
    double seconds = 0.0;
    /// From the run's first frame to the gap's start.
    double at = 0.0;
    int run = 0;
    LoadingStage stage = LoadingStage::reading;
};

// The gaps of one run that ended at `end`.
std::vector<FrameGap> gapsOf(const ScreenTimes& times, SteadyClock::time_point end, int run) {
    std::vector<SteadyClock::time_point> starts = times.frameStarts;
    starts.push_back(end);
    std::vector<FrameGap> gaps;
    auto answer = times.stageAnswers.begin();
    LoadingStage stage = LoadingStage::reading;
    for (std::size_t i = 1; i < starts.size(); ++i) {
        while (answer != times.stageAnswers.end() && answer->first < starts[i - 1]) stage = (answer++)->second;
        if (answer != times.stageAnswers.end() && answer->first < starts[i]) stage = answer->second;
        gaps.push_back({secondsBetween(starts[i - 1], starts[i]), secondsBetween(starts.front(), starts[i - 1]), run,
                        stage});
    }
    return gaps;
}

// From the run's first frame to the first answer that shows the reading done (the screen's end, if none does).
double readingSecondsOf(const ScreenTimes& times, SteadyClock::time_point end) {
    const auto done = std::find_if(times.stageAnswers.begin(), times.stageAnswers.end(),
                                   [](const auto& answer) { return answer.second != LoadingStage::reading; });
    return secondsBetween(*times.firstFrame, done == times.stageAnswers.end() ? end : done->first);
}

// Median, 99th percentile and largest gap of every run together; the largest's run, start and stage; the gaps over
// the target; the largest of each run and of each stage.
void printGaps(std::vector<FrameGap> gaps, int runs) {
    if (gaps.empty()) return;
    std::sort(gaps.begin(), gaps.end(), [](const FrameGap& a, const FrameGap& b) { return a.seconds < b.seconds; });
    const FrameGap& largest = gaps.back();
    const auto over = std::count_if(gaps.begin(), gaps.end(), [](const FrameGap& g) { return g.seconds > gapTargetS; });
    std::cout << "median_frame_gap_s " << gaps[gaps.size() / 2].seconds << '\n'
              << "p99_frame_gap_s " << gaps[gaps.size() * 99 / 100].seconds << '\n'
              << "max_frame_gap_s " << largest.seconds << '\n'
              << "max_frame_gap_where run " << largest.run + 1 << " at_s " << largest.at << ' '
              << nameOf(largest.stage) << '\n'
              << "frame_gaps_over_100ms " << over << '\n';
    std::vector<double> perRun(static_cast<std::size_t>(runs), 0.0);
    std::map<LoadingStage, double> perStage;
    for (const FrameGap& gap : gaps) {
        perRun[static_cast<std::size_t>(gap.run)] = std::max(perRun[static_cast<std::size_t>(gap.run)], gap.seconds);
        perStage[gap.stage] = std::max(perStage[gap.stage], gap.seconds);
    }
    std::cout << "max_frame_gap_s_per_run";
    for (const double gap : perRun) std::cout << ' ' << gap;
    std::cout << '\n';
    for (const auto& [stage, gap] : perStage) std::cout << "max_frame_gap_s_" << nameOf(stage) << ' ' << gap << '\n';
}
}  // namespace

int main(int argc, char** argv) {
    using namespace tavren;
    try {
        std::vector<std::string> arguments(argv + 1, argv + argc);
        const std::optional<config::Style> chosen = benchStyle(arguments);
        if (!chosen || arguments.empty()) {
            std::cerr << "usage: tavren-loading-bench [--style-size N] [--resize-bar-size N] FILE.wav [RUNS]\n";
            return 2;
        }
        const std::string path = arguments[0];
        const int runs = arguments.size() > 1 ? std::max(1, std::atoi(arguments[1].c_str())) : 3;
        const config::Style style = *chosen;
        const graphics::GraphicsContext context = graphics::initializeGraphicsContext(style, "tavren");
        std::vector<double> screenTimes, readingTimes, frameWork, frames, serveTimes;
        std::vector<FrameGap> gaps;
        for (int run = 0; run < runs; ++run) {
            ScreenTimes times;
            const screens::shared::Output output = runLoadingScreen(path, style, context, times);
            const auto end = SteadyClock::now();
            if (!std::holds_alternative<screens::shared::FileLoaded>(output)) {
                std::cerr << "the file did not load: " << output << '\n';
                return 1;
            }
            screenTimes.push_back(secondsBetween(*times.firstFrame, end));
            readingTimes.push_back(readingSecondsOf(times, end));
            frames.push_back(static_cast<double>(times.frameWork.size()));
            frameWork.insert(frameWork.end(), times.frameWork.begin(), times.frameWork.end());
            serveTimes.insert(serveTimes.end(), times.serveTimes.begin(), times.serveTimes.end());
            const std::vector<FrameGap> runGaps = gapsOf(times, end, run);
            gaps.insert(gaps.end(), runGaps.begin(), runGaps.end());
        }
        graphics::destroyGraphicsContext(context);
        std::cout << "runs " << runs << '\n';
        printSummary("loading_screen_s", screenTimes);
        printSummary("reading_stage_s", readingTimes);
        printSummary("frames", frames);
        printSummary("frame_work_s", frameWork);
        printSummary("presenter_and_model_s", serveTimes);
        printGaps(gaps, runs);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
