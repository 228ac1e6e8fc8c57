#pragma once
// The window side of every screen and the bottom of its chain: after the start-up boxes it runs frames at
// most 60 a second, each sending the presenter the message of one window event and those of the events queued
// behind it, carrying out the answers and drawing once, until a stage above ends the chain.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Audio/OutputFailure.hpp"
#include "Config/Style.hpp"
#include "Graphics/Canvas.hpp"
#include "Graphics/Clock.hpp"
#include "Screens/Shared/Chain.hpp"
#include "Screens/Shared/Messages.hpp"
#include "Screens/Shared/Output.hpp"
#include "Screens/Shared/View/Dialog.hpp"

namespace tavren::screens::shared::view {
/// Where the view's messages come from: one window event (or a run of pointer motions) per call.
class EventSource {
public:
    virtual ~EventSource();
    /// The message made of the oldest queued window event (a run of pointer motions counts as one); none when
    /// none is queued.
    [[nodiscard]] virtual std::optional<ViewToPresenter> readInput() = 0;
};

/// The window the view draws in.
class ScreenWindow {
public:
    virtual ~ScreenWindow();
    /// Decides the display's density anew from the window's and the renderer's current sizes.
    virtual void refreshHighDensity() = 0;
    /// Sets the window's title.
    virtual void setTitle(const std::string& title) = 0;
    /// The canvas a frame is drawn on.
    [[nodiscard]] virtual graphics::Canvas& canvas() = 0;
    /// The window's current size in window units.
    [[nodiscard]] virtual Dimensions size() const = 0;
};

/// Switches audio to the driver named in the settings; the message for the user when the system offers no
/// driver of that name.
using AudioDriverCheck = std::function<std::optional<std::string>()>;

/// Shows one box.
using ShowAlert = std::function<void(const Alert&)>;
/// Hands each box of what happened away from the screen since the last call (a save whose screen has ended failed) to
/// the function it is given.
using LateAlerts = std::function<void(const ShowAlert&)>;

/// What the view works with.
struct ViewServices {
    EventSource& events;
    Dialogs& dialogs;
    graphics::Clock& clock;
    ScreenWindow& window;
    const config::Style& style;
    AudioDriverCheck initializeAudioDriver;
    /// Asked at the start of every frame; may be empty.
    LateAlerts lateAlerts = {};
};

/// The title of the boxes shown before the first frame.
inline constexpr std::string_view startupIssueTitle = "Issue during initialization";
/// Frames a second at most: a budget of 1000 div 60 = 16 ms per frame.
inline constexpr std::uint32_t frameRate = 60;

/// Shows that the audio output cannot be opened, in an error box titled startupIssueTitle with SDL's text. The
/// failure itself then goes on to end the program with its text on standard error, whether the box was shown or not.
void showAudioOutputFailure(Dialogs& dialogs, const audio::AudioOutputFailure& failure);

/// The presenter as the view sees it.
using PresenterStage = Stage<ViewToPresenter, PresenterToView>;

/// Runs a screen from its view: checks the audio driver, shows its failure and then each start-up message in
/// an information box, then runs frames starting with Render. A frame first shows the late alerts in error boxes,
/// then sends its message and carries out the answer (Display: kept for the frame's end; Alert and Notify: the
/// box, then Render at once; Prompt: the box, then PromptResponse at once). While the frame's budget lasts, from
/// the screen's second frame on, it goes on with the events queued behind its message, each sent and answered in turn, but an event that makes
/// Render, which asks for nothing the frame's drawing does not give. The frame then carries out the last Display:
/// refreshes the density, sets the title and draws unless the window shows that frame already. A box is shown
/// over the frame its answer brings, which takes the place of the Display kept and is carried out first, so that
/// what stands behind a box (its title, its picture) is never older than the box; a box that brings none is shown
/// over the window as the messages before it left it, their Display carried out first. The frame
/// sleeps what is left of its budget and reads the next frame's message (Render when no event is queued). The
/// frame after a box, and a frame with a message that reports the window shown, exposed, restored or resized,
/// is drawn whatever it holds. Returns the Output that ends the chain at once, mid-frame, without sleeping. An
/// audio output that cannot be opened (AudioOutputFailure, from the driver check or from a stage above, as the
/// editing model opens its device) is shown in an error box titled startupIssueTitle with SDL's text, then
/// passes on and ends the program.
[[nodiscard]] Output runView(ViewServices& services, const std::vector<std::string>& startupMessages,
                             PresenterStage& presenter);
}  // namespace tavren::screens::shared::view
