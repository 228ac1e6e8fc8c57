// tavren-loading-bench: the loading screen as it runs, timed, printed as "name value" lines.
//   tavren-loading-bench [--style-size N] [--resize-bar-size N] FILE.wav [RUNS]
//       RUNS loads (default 3), in the default style or as the options change it (see benchStyle); needs a display:
//       scripts/bench.sh loading runs it on Xvfb. Lives in bin/ beside the program for its assets.
// Each run loads the file through the real screen (path textures, view, presenter, model over background
// stages, drawing at most 60 frames a second) and reports the time from the first frame's start to the
// screen's output, the work of each frame (everything a frame does but its sleep) and, within it, the time
// the presenter and the model take to answer the frame's message.
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "Config/Style.hpp"
#include "Graphics/Context.hpp"
#include "ScreenTiming.hpp"

int main(int argc, char** argv) {
    using namespace tavren;
    using namespace tavren::bench;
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
        std::vector<double> screenTimes, frameWork, frames, serveTimes;
        for (int run = 0; run < runs; ++run) {
            ScreenTimes times;
            const screens::shared::Output output = runLoadingScreen(path, style, context, times);
            const auto end = SteadyClock::now();
            if (!std::holds_alternative<screens::shared::FileLoaded>(output)) {
                std::cerr << "the file did not load: " << output << '\n';
                return 1;
            }
            screenTimes.push_back(secondsBetween(*times.firstFrame, end));
            frames.push_back(static_cast<double>(times.frameWork.size()));
            frameWork.insert(frameWork.end(), times.frameWork.begin(), times.frameWork.end());
            serveTimes.insert(serveTimes.end(), times.serveTimes.begin(), times.serveTimes.end());
        }
        graphics::destroyGraphicsContext(context);
        std::cout << "runs " << runs << '\n';
        printSummary("loading_screen_s", screenTimes);
        printSummary("frames", frames);
        printSummary("frame_work_s", frameWork);
        printSummary("presenter_and_model_s", serveTimes);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
