// tavren-playing-bench: the editing screen while the file plays with the detail view following it, timed,
// printed as "name value" lines.
//   tavren-playing-bench [--style-size N] [--resize-bar-size N] FILE.wav [SECONDS [WIDTHxHEIGHT]]
//       plays for SECONDS (default 30) in a window of the given size (default: the program's 800x600), in the
//       default style, with its every size N, or with the resize bar's size N (the bar then fills the window
//       between the toolbar and the full waveform);
//       needs a display and an audio driver: scripts/bench.sh playing runs it on Xvfb with SDL's dummy
//       driver, which consumes the samples in real time.
// The file is loaded through the real loading screen, then the real editing screen (view, presenter, model,
// playback device) runs at most 60 frames a second with the default settings and style. Space starts the
// playback from the start of the recording; the detail view follows the playback cursor once it passes the
// view's middle, moving every frame; the window is closed after SECONDS. Reports each playing frame's work
// (everything a frame does but its sleep) against the budget of 1000 div 60 ms, the same work as processor
// time of the whole process (frame_cpu_s_*: what the frame costs, far less moved than its duration by other
// programs busy on the machine), the presenter's and model's share of it, and the peak resident memory against
// the file's size.
#include <SDL2/SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "Audio/Device.hpp"
#include "Config/Settings.hpp"
#include "Config/Style.hpp"
#include "Graphics/Context.hpp"
#include "ScreenTiming.hpp"
#include "Screens/Editing.hpp"
#include "Screens/Shared/View/SdlView.hpp"

namespace {
using namespace tavren;
using namespace tavren::bench;
namespace shared = screens::shared;

/// Frames whose work is within the budget of a 60-frames-a-second loop.
constexpr double frameBudgetS = 0.016;

double peakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

/// The window's own events, with Space pressed and released a few frames after the start and the window closed once the
/// playback has run for its time.
class PlayingScript final : public shared::view::EventSource {
public:
    PlayingScript(const ScreenTimes& times, double seconds) : times_(times), seconds_(seconds) {}

    shared::ViewToPresenter readInput() override {
        ++frame_;
        // Frames before Space let the screen lay itself out and draw.
        constexpr int spaceFrame = 10;
        const auto space = [](shared::InputState state) -> shared::ViewToPresenter {
            return shared::fromview::Interactivity{shared::Keyboard{shared::Key{state, shared::KeyName::KeySpace}}};
        };
        if (frame_ == spaceFrame) return space(shared::InputState::Down);
        if (frame_ == spaceFrame + 1) {
            playingFrom = times_.frameWork.size();
            playStart_ = SteadyClock::now();
            return space(shared::InputState::Up);
        }
        if (playStart_ && secondsBetween(*playStart_, SteadyClock::now()) >= seconds_)
            return shared::fromview::CloseRequested{};
        return events_.readInput();
    }

    /// The first frame that played.
    std::size_t playingFrom = 0;

private:
    shared::view::SdlEventSource events_;
    const ScreenTimes& times_;
    double seconds_;
    int frame_ = 0;
    std::optional<SteadyClock::time_point> playStart_;
};
}  // namespace

int main(int argc, char** argv) {
    try {
        std::vector<std::string> arguments(argv + 1, argv + argc);
        const std::optional<config::Style> chosen = benchStyle(arguments);
        if (!chosen || arguments.empty()) {
            std::cerr << "usage: tavren-playing-bench [--style-size N] [--resize-bar-size N] FILE.wav [SECONDS [WIDTHxHEIGHT]]\n";
            return 2;
        }
        const std::string path = arguments[0];
        const double seconds = arguments.size() > 1 ? std::max(1.0, std::atof(arguments[1].c_str())) : 30.0;
        const config::Style style = *chosen;
        const config::Settings settings = config::defaultSettings;
        const std::string programName = "tavren";
        const graphics::GraphicsContext context = graphics::initializeGraphicsContext(style, programName);
        if (int width = 0, height = 0;
            arguments.size() > 2 && std::sscanf(arguments[2].c_str(), "%dx%d", &width, &height) == 2)
            SDL_SetWindowSize(graphics::windowOf(context), width, height);
        const primitive::Dimensions window = graphics::windowDims(context);

        ScreenTimes loadTimes;
        const shared::Output loaded = runLoadingScreen(path, style, context, loadTimes);
        const auto* file = std::get_if<shared::FileLoaded>(&loaded);
        if (file == nullptr) {
            std::cerr << "the file did not load: " << loaded << '\n';
            return 1;
        }
        const double loadedRss = peakResidentMiB();

        ScreenTimes times;
        PlayingScript script(times, seconds);
        const globalcontext::GlobalContext global{programName, config::Config{settings, style}, context};
        const shared::Output output = screens::editingScreenThrough(
            global, {}, *file,
            [&](const std::vector<std::string>& messages, shared::view::PresenterStage& presenter) {
                shared::view::SdlDialogs dialogs;
                FrameTimingClock clock(times);
                shared::view::SdlScreenWindow screenWindow(context);
                shared::view::ViewServices services{
                    script, dialogs,
                    clock,  screenWindow,
                    style,  [&settings] {
                return audio::initializeAudioDriver(settings.audioDriverName); }};
                TimedPresenter timed(presenter, times);
                return shared::view::runView(services, messages, timed);
            });
        graphics::destroyGraphicsContext(context);
        if (!std::holds_alternative<shared::CloseRequested>(output)) {
            std::cerr << "the editing screen ended otherwise than closed: " << output << '\n';
            return 1;
        }

        // One message a frame: no box opens while it plays.
        const auto fromPlaying = [&script](const std::vector<double>& values) {
            return std::vector<double>(
                values.begin() + static_cast<std::ptrdiff_t>(std::min(script.playingFrom, values.size())),
                values.end());
        };
        const std::vector<double> playing = fromPlaying(times.frameWork);
        const auto over = std::count_if(playing.begin(), playing.end(), [](double s) { return s > frameBudgetS; });
        std::cout << "window " << window.width << 'x' << window.height << '\n'
                  << "file_mib " << static_cast<double>(std::filesystem::file_size(path)) / 1048576.0 << '\n'
                  << "playing_frames " << playing.size() << '\n'
                  << "playing_fps " << static_cast<double>(playing.size()) / seconds << '\n'
                  << "frames_over_16ms " << over << '\n';
        // Where the frames over budget fall (frame index from the first playing frame: milliseconds), to tell
        // one-time work at the start from work that recurs.
        std::cout << "frames_over_16ms_at";
        for (std::size_t i = 0; i < playing.size(); ++i) {
            if (playing[i] > frameBudgetS) std::cout << ' ' << i << ':' << playing[i] * 1000.0;
        }
        std::cout << '\n';
        printSummary("frame_work_s", playing);
        printPercentiles("frame_work_s", playing);
        const std::vector<double> playingCpu = fromPlaying(times.frameCpu);
        printSummary("frame_cpu_s", playingCpu);
        printPercentiles("frame_cpu_s", playingCpu);
        // The last message, the close, ends the chain inside its frame: it stops the playback and is no playing
        // frame's.
        std::vector<double> serving = fromPlaying(times.serveTimes);
        serving.resize(std::min(serving.size(), playing.size()));
        printSummary("presenter_and_model_s", serving);
        std::cout << "peak_rss_after_load_mib " << loadedRss << '\n' << "peak_rss_mib " << peakResidentMiB() << '\n';
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
