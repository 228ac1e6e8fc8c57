#include "Screens/Shared/View/View.hpp"

#include <exception>

#include "Overloaded.hpp"
#include "Screens/Shared/View/Display.hpp"

namespace tavren::screens::shared::view {
EventSource::~EventSource() = default;
ScreenWindow::~ScreenWindow() = default;

namespace {
void showStartupIssues(ViewServices& services, const std::vector<std::string>& startupMessages) {
    const std::string title(startupIssueTitle);
    if (services.initializeAudioDriver)
        if (const std::optional<std::string> failure = services.initializeAudioDriver())
            services.dialogs.notify(title, *failure);
    for (const std::string& message : startupMessages) services.dialogs.notify(title, message);
}

// The window was shown, exposed, restored or resized: what it showed may be gone.
bool windowShownAnew(const ViewToPresenter& message) {
    return std::holds_alternative<fromview::ContentDisplaying>(message) ||
           std::holds_alternative<fromview::WindowResized>(message);
}

// One frame's exchange: a box is answered at once with the next message, within the frame; a frame to
// display ends it (drawn only when the window does not show it already). The Output that ends the chain,
// if one comes.
std::optional<Output> exchange(ViewServices& services, PresenterStage& presenter, ShownFrame& shown,
                               ViewToPresenter message) {
    if (windowShownAnew(message)) shown.forget();
    for (;;) {
        Served<PresenterToView> served = presenter.serve(message);
        if (Output* output = std::get_if<Output>(&served)) return std::move(*output);
        const bool displayed = std::visit(
            Overloaded{
                [&](Display& d) {
                    services.window.refreshHighDensity();
                    services.window.setTitle(d.title);
                    shown.show(graphics::RenderContext{services.window.canvas(), services.style},
                               std::move(d.content), services.window.size());
                    return true;
                },
                [&](const Alert& a) {
                    services.dialogs.alert(a.title, a.message);
                    message = fromview::Render{};
                    return false;
                },
                [&](const Notify& n) {
                    services.dialogs.notify(n.title, n.message);
                    message = fromview::Render{};
                    return false;
                },
                [&](const Prompt& p) {
                    message = fromview::PromptResponse{services.dialogs.prompt(p.title, p.message, p.options)};
                    return false;
                },
            },
            std::get<PresenterToView>(served));
        if (displayed) return std::nullopt;
        // The box lay over the window.
        shown.forget();
    }
}

// The screen's course once its view starts: start-up boxes, then frames until the chain ends.
Output runScreen(ViewServices& services, const std::vector<std::string>& startupMessages, PresenterStage& presenter) {
    showStartupIssues(services, startupMessages);
    ShownFrame shown;
    ViewToPresenter message = fromview::Render{};
    for (;;) {
        // The pacing of limitFpsTo, by hand: the chain may end inside the measured part, and then the view
        // returns at once instead of sleeping.
        const graphics::Ticks start = services.clock.ticks();
        if (services.lateAlerts)
            services.lateAlerts([&](const Alert& alert) {
                services.dialogs.alert(alert.title, alert.message);
                // The box lay over the window.
                shown.forget();
            });
        if (std::optional<Output> output = exchange(services, presenter, shown, std::move(message)))
            return std::move(*output);
        if (const graphics::Ticks rest = graphics::frameDelay(frameRate, start, services.clock.ticks()); rest > 0)
            services.clock.delay(rest);
        message = services.events.readInput();
    }
}
}  // namespace

Output runView(ViewServices& services, const std::vector<std::string>& startupMessages, PresenterStage& presenter) {
    try {
        return runScreen(services, startupMessages, presenter);
    } catch (const audio::AudioOutputFailure& failure) {
        // The program ends on it: a user who started it from a file manager sees no standard error.
        showAudioOutputFailure(services.dialogs, failure);
        throw;
    }
}

void showAudioOutputFailure(Dialogs& dialogs, const audio::AudioOutputFailure& failure) {
    try {
        dialogs.alert(std::string(startupIssueTitle), failure.sdlErrorOf());
    } catch (const std::exception&) {
        // A box that cannot be shown changes nothing: the audio failure itself goes on to standard error.
    }
}
}  // namespace tavren::screens::shared::view
