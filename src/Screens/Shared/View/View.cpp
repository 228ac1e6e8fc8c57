#include "Screens/Shared/View/View.hpp"

#include <optional>
#include <utility>
#include <variant>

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

// Draws the answer that the frame's latest message left, if any, unless the window shows it already.
void drawPending(ViewServices& services, ShownFrame& shown, std::optional<Display>& pending) {
    if (!pending) return;
    services.window.refreshHighDensity();
    services.window.setTitle(pending->title);
    shown.show(graphics::RenderContext{services.window.canvas(), services.style}, std::move(pending->content),
               services.window.size());
    pending.reset();
}

// The frame a box answer brings to stand behind it, if any; none for a frame to display.
std::optional<Display>* frameBehind(PresenterToView& answer) {
    return std::visit(Overloaded{
                          [](Display&) -> std::optional<Display>* { return nullptr; },
                          [](auto& box) -> std::optional<Display>* { return &box.behind; },
                      },
                      answer);
}

// One message's exchange: a box is answered at once with the next message, within the frame; a frame to
// display ends it and waits in `pending` for the frame's end. A box is shown over the frame its answer brings,
// drawn first: the answer is newer than any frame pending, and a box that stands for seconds must not stand over
// a title or a picture older than itself. A box that brings none is shown over the window as the messages before
// it left it. The Output that ends the chain, if one comes.
std::optional<Output> exchange(ViewServices& services, PresenterStage& presenter, ShownFrame& shown,
                               std::optional<Display>& pending, ViewToPresenter message) {
    if (windowShownAnew(message)) shown.forget();
    for (;;) {
        Served<PresenterToView> served = presenter.serve(message);
        if (Output* output = std::get_if<Output>(&served)) return std::move(*output);
        PresenterToView& answer = std::get<PresenterToView>(served);
        if (std::optional<Display>* behind = frameBehind(answer)) {
            if (*behind) pending = std::move(*behind);
            drawPending(services, shown, pending);
        }
        const bool displayed = std::visit(
            Overloaded{
                [&](Display& d) {
                    pending = std::move(d);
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
            answer);
        if (displayed) return std::nullopt;
        // The box lay over the window.
        shown.forget();
    }
}

// Whether the frame that started at `start` has some of its budget left.
bool budgetLeft(graphics::Clock& clock, graphics::Ticks start) {
    return graphics::frameDelay(frameRate, start, clock.ticks()) > 0;
}

// The screen's course once its view starts: start-up boxes, then frames until the chain ends.
Output runScreen(ViewServices& services, const std::vector<std::string>& startupMessages, PresenterStage& presenter) {
    showStartupIssues(services, startupMessages);
    ShownFrame shown;
    ViewToPresenter message = fromview::Render{};
    // The screen's first frame shows it before any queued event joins a frame.
    bool first = true;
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
        std::optional<Display> pending;
        if (std::optional<Output> output = exchange(services, presenter, shown, pending, std::move(message)))
            return std::move(*output);
        // Other programs' windows coming and going over this one, or a fast hand, queue events faster than
        // frames come: taken one a frame they would hold every key behind them for as long as the queue is long.
        // The events queued behind the frame's message join it while its budget lasts, and one drawing shows
        // them all; the rest of a longer queue waits, in order, for the next frame, and this one is drawn first.
        // An event that means nothing to the screens asks for nothing but the frame that is drawn anyway.
        while (!first && budgetLeft(services.clock, start)) {
            std::optional<ViewToPresenter> next = services.events.readInput();
            if (!next) break;
            if (std::holds_alternative<fromview::Render>(*next)) continue;
            if (std::optional<Output> output = exchange(services, presenter, shown, pending, std::move(*next)))
                return std::move(*output);
        }
        drawPending(services, shown, pending);
        first = false;
        // Also a sleep of nothing when the budget is spent: every frame ends in one call, where a clock that times
        // frames sees the frame's end, whatever readings the frame made before.
        services.clock.delay(graphics::frameDelay(frameRate, start, services.clock.ticks()));
        message = services.events.readInput().value_or(fromview::Render{});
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
    dialogs.alert(std::string(startupIssueTitle), failure.sdlErrorOf());
}
}  // namespace tavren::screens::shared::view
