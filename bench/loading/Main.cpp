// tavren-loading-bench: the loading screen as it runs, timed, printed as "name value" lines.
//   tavren-loading-bench FILE.wav [RUNS]   RUNS loads (default 3); needs a display: scripts/bench.sh loading
//                                          runs it on Xvfb. Lives in bin/ beside the program for its assets.
// Each run loads the file through the real screen (path textures, view, presenter, model over background
// stages, drawing at most 60 frames a second) and reports the time from the first frame's start to the
// screen's output, the work of each frame (everything a frame does but its sleep) and, within it, the time
// the presenter and the model take to answer the frame's message.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Config/Settings.hpp"
#include "Config/Style.hpp"
#include "Control/AudioLoading.hpp"
#include "Control/Concurrent/Operation.hpp"
#include "Graphics/Context.hpp"
#include "Screens/Loading/Model.hpp"
#include "Screens/Loading/Presenter.hpp"
#include "Screens/Shared/View/SdlView.hpp"

namespace {
using namespace tavren;
using SteadyClock = std::chrono::steady_clock;

double secondsBetween(SteadyClock::time_point a, SteadyClock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

/// The program's clock, noting the work between each frame's two readings: the frame's start and end.
class FrameTimingClock final : public graphics::Clock {
public:
    graphics::Ticks ticks() override {
        const auto now = SteadyClock::now();
        if (frameStart_) {
            frameWork.push_back(secondsBetween(*frameStart_, now));
            frameStart_.reset();
        } else {
            frameStart_ = now;
            if (!firstFrame) firstFrame = now;
        }
        return clock_.ticks();
    }
    void delay(graphics::Ticks milliseconds) override { clock_.delay(milliseconds); }

    std::optional<SteadyClock::time_point> firstFrame;
    std::vector<double> frameWork;

private:
    graphics::SdlClock clock_;
    std::optional<SteadyClock::time_point> frameStart_;
};

/// The presenter (and, through it, the model), noting how long each message takes to serve.
class TimedPresenter final : public screens::shared::view::PresenterStage {
public:
    explicit TimedPresenter(screens::shared::view::PresenterStage& presenter) : presenter_(presenter) {}
    screens::shared::Served<screens::shared::PresenterToView> serve(const screens::shared::ViewToPresenter& m) override {
        const auto start = SteadyClock::now();
        auto served = presenter_.serve(m);
        serveTimes.push_back(secondsBetween(start, SteadyClock::now()));
        return served;
    }
    std::vector<double> serveTimes;

private:
    screens::shared::view::PresenterStage& presenter_;
};

void printSummary(const std::string& name, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::cout << name << "_min " << values.front() << '\n'
              << name << "_median " << values[values.size() / 2] << '\n'
              << name << "_max " << values.back() << '\n';
}
}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc < 2) {
            std::cerr << "usage: tavren-loading-bench FILE.wav [RUNS]\n";
            return 2;
        }
        const std::string path = argv[1];
        const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
        const config::Style style = config::defaultStyle();
        const graphics::GraphicsContext context = graphics::initializeGraphicsContext(style, "tavren");
        std::vector<double> screenTimes, frameWork, frames, serveTimes;
        for (int run = 0; run < runs; ++run) {
            const graphics::GraphicsContext screen = graphics::buildPathTEXTure(path, style, context);
            const graphics::ContextTextureSizes textures(screen);
            const screens::shared::Dimensions window = graphics::windowDims(screen);
            screens::loading::Model<control::concurrent::IOOperation> model(
                path, screens::loading::programStages(std::make_shared<const control::IOAudioLoader>()),
                [] { return config::defaultSettings; });
            screens::shared::LazyStage<screens::shared::ViewToPresenter, screens::shared::PresenterToView> presenter(
                [&] { return std::make_unique<screens::loading::Presenter>(style, textures, "tavren", window, model); });
            screens::shared::view::SdlEventSource events;
            screens::shared::view::SdlDialogs dialogs;
            FrameTimingClock clock;
            screens::shared::view::SdlScreenWindow screenWindow(screen);
            screens::shared::view::ViewServices services{events, dialogs, clock, screenWindow, style,
                                                          [] { return std::nullopt; }};
            TimedPresenter timed(presenter);
            const screens::shared::Output output = screens::shared::view::runView(services, {}, timed);
            const auto end = SteadyClock::now();
            graphics::freeTEXTureAsset(graphics::TextureKind::LoadScreenFilePath, screen.assets);
            if (!std::holds_alternative<screens::shared::FileLoaded>(output)) {
                std::cerr << "the file did not load: " << output << '\n';
                return 1;
            }
            screenTimes.push_back(secondsBetween(*clock.firstFrame, end));
            frames.push_back(static_cast<double>(clock.frameWork.size()));
            frameWork.insert(frameWork.end(), clock.frameWork.begin(), clock.frameWork.end());
            serveTimes.insert(serveTimes.end(), timed.serveTimes.begin(), timed.serveTimes.end());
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
