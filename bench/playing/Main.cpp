// tavren-playing-bench: the editing screen while the file plays with the detail view following it, timed,
// printed as "name value" lines.
//   tavren-playing-bench [--style-size N] [--resize-bar-size N] [--near-end] FILE.wav [SECONDS [WIDTHxHEIGHT]]
//       plays for SECONDS (default 30) in a window of the given size (default: the program's 800x600), in the
//       default style, with its every size N, or with the resize bar's size N (the bar then fills the window
//       between the toolbar and the full waveform); with --near-end, from near the end of the recording;
//       needs a display and an audio driver: scripts/bench.sh playing runs it on Xvfb with SDL's dummy
//       driver, which consumes the samples in real time.
// The file is loaded through the real loading screen, then the real editing screen (view, presenter, model,
// playback device) runs at most 60 frames a second with the default settings and style. A press on the middle
// of the full waveform first brings the detail view there, and a right drag over four columns in the middle
// of the detail waveform removes what lies under them: the frames from its release on show what an edit costs
// in the middle of the recording; Ctrl+Z takes it back. Space then starts the playback from the start of the recording
// (with --near-end, the press is near the full waveform's right end, and an Alt+click on the middle of the detail
// waveform starts the playback there, where every segment's position is the sum of the most lengths before
// it); the detail view follows
// the playback cursor once it passes the view's middle, moving every frame; the window is closed after
// SECONDS. Reports each playing frame's work (everything a frame does but its sleep) against the budget of
// 1000 div 60 ms, the same work as processor time of the whole process (frame_cpu_s_*: what the frame costs,
// far less moved than its duration by other programs busy on the machine), the program's own share of it
// (frame_own_s_*: the frame's work but its present, where the renderer's driver draws what the frame handed
// it), the presenter's and model's share of it, the process's processor time over the whole playing as a
// share of one core (playing_cpu_percent: the frames and their sleeps, every thread), the largest frame work
// of the three frames from the removal's release on (removal_frame_s) and from the Ctrl+Z that takes it back
// (undo_frame_s; with _own: that frame's own share), and the peak resident memory against
// the file's size.
#include <SDL2/SDL.h>
#include <sys/resource.h>
#include <time.h>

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
#include "Graphics/Canvas.hpp"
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

double processCpuNow() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// In the program's 800x600 window: a point of the full waveform and one of the detail waveform.
constexpr primitive::Coordinates fullWaveformMiddle{400, 530};
constexpr primitive::Coordinates fullWaveformNearEnd{790, 530};
constexpr primitive::Coordinates detailWaveformMiddle{400, 200};

/// The window's own events, with the removal in the middle made first, then Space pressed and released, and
/// the window closed once the playback has run for its time.
class PlayingScript final : public shared::view::EventSource {
public:
    PlayingScript(const ScreenTimes& times, double seconds, bool nearEnd)
        : times_(times), seconds_(seconds), nearEnd_(nearEnd) {}

    std::optional<shared::ViewToPresenter> readInput() override {
        // Read as each frame ends, for the next frame's message, and within a frame for the events queued behind its
        // message: the script's events are frames' messages, one a frame, and only the window's own join a frame.
        if (times_.frameWork.size() == framesEnded_) return events_.readInput();
        framesEnded_ = times_.frameWork.size();
        ++frame_;
        // Frames before the first press let the screen lay itself out and draw.
        constexpr int pressFrame = 10, removalFrame = 14, undoFrame = 22, spaceFrame = 30;
        const auto key = [](shared::InputState state,
                            shared::KeyName name = shared::KeyName::KeySpace) -> shared::ViewToPresenter {
            return shared::fromview::Interactivity{shared::Keyboard{shared::Key{state, name}}};
        };
        const auto button = [](shared::InputState state, shared::MouseButton which,
                                primitive::Coordinates at) -> shared::ViewToPresenter {
            return shared::fromview::Interactivity{shared::Mouse{shared::Button{state, which, at}}};
        };
        using shared::InputState;
        using shared::MouseButton;
        const primitive::Coordinates fullWaveformPress = nearEnd_ ? fullWaveformNearEnd : fullWaveformMiddle;
        if (frame_ == pressFrame) return button(InputState::Down, MouseButton::LeftButton, fullWaveformPress);
        if (frame_ == pressFrame + 1) return button(InputState::Up, MouseButton::LeftButton, fullWaveformPress);
        // A right drag over four columns removes the tenth of a second or so under them.
        const primitive::Coordinates dragEnd{detailWaveformMiddle.x + 4, detailWaveformMiddle.y};
        if (frame_ == removalFrame) return button(InputState::Down, MouseButton::RightButton, detailWaveformMiddle);
        if (frame_ == removalFrame + 1) {
            return shared::fromview::Interactivity{
                shared::Mouse{shared::Position{shared::Movement{dragEnd, primitive::Deltas{4, 0}}}}};
        }
        if (frame_ == removalFrame + 2) {
            removalFrom = times_.frameWork.size();
            return button(InputState::Up, MouseButton::RightButton, dragEnd);
        }
        // Ctrl+Z takes the removal back, so the file closes without asking to be saved.
        if (frame_ == undoFrame) return key(InputState::Down, shared::KeyName::MetaCtrl);
        if (frame_ == undoFrame + 1) {
            undoFrom = times_.frameWork.size();
            return key(InputState::Down, shared::KeyName::KeyZ);
        }
        if (frame_ == undoFrame + 2) return key(InputState::Up, shared::KeyName::KeyZ);
        if (frame_ == undoFrame + 3) return key(InputState::Up, shared::KeyName::MetaCtrl);
        if (nearEnd_) {
            // Alt + a click plays from the sample under the pointer.
            if (frame_ == spaceFrame) return key(InputState::Down, shared::KeyName::MetaAlt);
            if (frame_ == spaceFrame + 1)
                return button(InputState::Down, MouseButton::LeftButton, detailWaveformMiddle);
            if (frame_ == spaceFrame + 3) return key(InputState::Up, shared::KeyName::MetaAlt);
        } else if (frame_ == spaceFrame) {
            return key(InputState::Down);
        }
        if (frame_ == spaceFrame + 1 + (nearEnd_ ? 1 : 0)) {
            playingFrom = times_.frameWork.size();
            playStart_ = SteadyClock::now();
            playStartCpu = processCpuNow();
            if (nearEnd_) return button(InputState::Up, MouseButton::LeftButton, detailWaveformMiddle);
            return key(InputState::Up);
        }
        if (playStart_ && secondsBetween(*playStart_, SteadyClock::now()) >= seconds_) {
            playingCpu = processCpuNow() - playStartCpu;
            playingSeconds = secondsBetween(*playStart_, SteadyClock::now());
            return shared::fromview::CloseRequested{};
        }
        return events_.readInput();
    }

    /// The first frame that played.
    std::size_t playingFrom = 0;
    /// The frames that served the removal's release and the undo's key.
    std::size_t removalFrom = 0, undoFrom = 0;
    /// The process's processor time over the playing, and how long it played.
    double playStartCpu = 0.0, playingCpu = 0.0, playingSeconds = 0.0;

private:
    shared::view::SdlEventSource events_;
    const ScreenTimes& times_;
    double seconds_;
    bool nearEnd_;
    int frame_ = 0;
    std::size_t framesEnded_ = 0;
    std::optional<SteadyClock::time_point> playStart_;
};

/// The window's canvas, timing its presents: there the renderer's driver draws what the frame handed it.
class PresentTimingCanvas final : public graphics::Canvas {
public:
    PresentTimingCanvas(graphics::Canvas& canvas, const ScreenTimes& times) : canvas_(canvas), times_(times) {}
    primitive::Dimensions lowDensitySizeOf(const graphics::TextureName& name) const override {
        return canvas_.lowDensitySizeOf(name);
    }
    bool highDensity() const override { return canvas_.highDensity(); }
    primitive::Dimensions sizeOf(const graphics::TextureName& name) const override { return canvas_.sizeOf(name); }
    void setDrawColor(primitive::Color color) override { canvas_.setDrawColor(color); }
    void fillRect(const primitive::Rectangle& rectangle) override { canvas_.fillRect(rectangle); }
    void drawLine(const primitive::Line& line) override { canvas_.drawLine(line); }
    void drawLines(std::span<const primitive::Coordinates> points) override { canvas_.drawLines(points); }
    void copy(const graphics::TextureName& name, const std::optional<primitive::Rectangle>& source,
              const primitive::Rectangle& destination) override {
        canvas_.copy(name, source, destination);
    }
    void setClip(const std::optional<primitive::Rectangle>& clip) override { canvas_.setClip(clip); }
    primitive::Rectangle visibleArea() const override { return canvas_.visibleArea(); }
    void clear() override { canvas_.clear(); }
    void present() override {
        const auto start = SteadyClock::now();
        canvas_.present();
        // The frame in progress is the next one the clock notes.
        presents.resize(times_.frameWork.size() + 1, 0.0);
        presents.back() += secondsBetween(start, SteadyClock::now());
    }

    /// Each frame's time in presents (0 for a frame that presented nothing; frames after the last present
    /// are left out).
    std::vector<double> presents;

private:
    graphics::Canvas& canvas_;
    const ScreenTimes& times_;
};

/// The program's window with the timing canvas.
class PresentTimingWindow final : public shared::view::ScreenWindow {
public:
    PresentTimingWindow(const graphics::GraphicsContext& context, const ScreenTimes& times)
        : window_(context), canvas_(window_.canvas(), times) {}
    void refreshHighDensity() override { window_.refreshHighDensity(); }
    void setTitle(const std::string& title) override { window_.setTitle(title); }
    graphics::Canvas& canvas() override { return canvas_; }
    primitive::Dimensions size() const override { return window_.size(); }
    [[nodiscard]] const std::vector<double>& presents() const { return canvas_.presents; }

private:
    shared::view::SdlScreenWindow window_;
    PresentTimingCanvas canvas_;
};
}  // namespace

int main(int argc, char** argv) {
    try {
        std::vector<std::string> arguments(argv + 1, argv + argc);
        const std::optional<config::Style> chosen = benchStyle(arguments);
        const bool nearEnd = !arguments.empty() && arguments.front() == "--near-end";
        if (nearEnd) arguments.erase(arguments.begin());
        if (!chosen || arguments.empty()) {
            std::cerr << "usage: tavren-playing-bench [--style-size N] [--resize-bar-size N] [--near-end] FILE.wav "
                         "[SECONDS [WIDTHxHEIGHT]]\n";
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
        PlayingScript script(times, seconds, nearEnd);
        std::vector<double> presents;  // each frame's present, once the screen has ended
        const globalcontext::GlobalContext global{programName, config::Config{settings, style}, context};
        const shared::Output output = screens::editingScreenThrough(
            global, {}, *file,
            [&](const std::vector<std::string>& messages, shared::view::PresenterStage& presenter) {
                shared::view::SdlDialogs dialogs;
                FrameTimingClock clock(times);
                PresentTimingWindow screenWindow(context, times);
                struct Keeping {
                    PresentTimingWindow& window;
                    std::vector<double>& presents;
                    ~Keeping() { presents = window.presents(); }
                } keeping{screenWindow, presents};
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
        presents.resize(times.frameWork.size(), 0.0);
        std::vector<double> own;
        for (std::size_t i = 0; i < times.frameWork.size(); ++i) own.push_back(times.frameWork[i] - presents[i]);
        own = fromPlaying(own);
        printSummary("frame_own_s", own);
        printPercentiles("frame_own_s", own);
        std::cout << "playing_cpu_percent " << 100.0 * script.playingCpu / script.playingSeconds << '\n';
        for (const auto& [name, first] : {std::pair{"removal_frame_s", script.removalFrom},
                                          std::pair{"undo_frame_s", script.undoFrom}}) {
            if (first == 0 || first + 3 > times.frameWork.size()) continue;
            const auto from = times.frameWork.begin() + static_cast<std::ptrdiff_t>(first);
            const auto worst = std::max_element(from, from + 3);
            const auto frame = static_cast<std::size_t>(worst - times.frameWork.begin());
            std::cout << name << ' ' << *worst << '\n' << name << "_own " << *worst - presents[frame] << '\n';
        }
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
