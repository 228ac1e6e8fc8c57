#pragma once
// The only place the program reads the window system's events: one event (or a run of pointer motions)
// becomes one message for the presenter. Main thread only.
#include <functional>
#include <optional>
#include <vector>

#include "Screens/Shared/Messages.hpp"
#include "Screens/Shared/View/View.hpp"

union SDL_Event;

namespace tavren::screens::shared::view {
/// The message an event makes, by itself: window shown/exposed/maximized/restored and hidden/minimized,
/// size changed, close, pointer entering and leaving; named keys pressed or released (repeats give Render),
/// other keys UnspecifiedInput; pointer motion, left and right buttons (others UnspecifiedInput), the wheel in
/// its normal direction; a dropped file. Everything else, SDL_QUIT among it, gives Render. A modifier is held
/// while either of its two keys is down: a modifier key's press or release while the other key of its pair is
/// down (as the modifier state the event carries says) gives Render too. Frees nothing.
[[nodiscard]] ViewToPresenter translateEvent(const SDL_Event& event);

/// Lets the window system queue its pending events, takes the oldest one (the rest wait for later calls)
/// and translates it; none when the queue is empty. A pointer motion also takes the motions queued
/// directly behind it and makes one Movement of them all: the last position and the summed relative
/// motion. The text of a dropped file or text is freed once copied. A dropped file takes the rest of its
/// drop off the queue with it (the files after it, up to the drop's end): one drop opens one file, its first.
[[nodiscard]] std::optional<ViewToPresenter> readInput();

/// Where the pointer is when it is over the program's window, in window units; none when it is elsewhere.
using PointerLookup = std::function<std::optional<Coordinates>()>;
/// SDL's answer: the pointer's position in the window that has the pointer's focus, as the events pumped so
/// far leave it.
[[nodiscard]] std::optional<Coordinates> sdlPointerOverWindow();
/// Whether the window system shows the window at the moment of asking; none (an empty function): always.
using ViewableLookup = std::function<bool()>;

/// The view's events from SDL's queue, for one screen. The modifier keys already held when the screen
/// opens were pressed while the screen before it ran, which alone saw those presses: the new screen
/// gets each as a press of its own before any event, so that Ctrl held across a load's end still makes
/// the next Q a Ctrl+Q.
///
/// When the window is shown again (shown, exposed, maximized or restored) while the screens know of no
/// pointer, because it left the window (another window covered it, or the window was minimised) or
/// none has come yet, and the pointer is over the window, the screens first learn where it is, as a
/// motion of no distance, and then that the window is shown: the frame drawn for the showing draws what the
/// pointer is over. SDL reports the pointer's way back in after the exposure, which left that frame, and
/// the one after it, without it. Likewise a pointer's leaving read once the pointer is over the window again
/// (the window that covered it gone before the leaving was read) is where the pointer is now, not a leaving.
/// A showing read while the window system does not show the window yet (a window manager maps its frame after
/// the window) is Render: a frame drawn for it could reach the screen just as the window does, before the pointer
/// can be found over it; the exposure that comes once the window shows draws it.
class SdlEventSource final : public EventSource {
public:
    explicit SdlEventSource(PointerLookup pointerOverWindow = sdlPointerOverWindow, ViewableLookup windowViewable = {});
    [[nodiscard]] std::optional<ViewToPresenter> readInput() override;

private:
    // Notes whether the screens know where the pointer is once they have the message.
    void follow(const ViewToPresenter& message);

    std::vector<KeyName> heldAtStart_;  // still to be handed on, the last first
    PointerLookup pointerOverWindow_;
    ViewableLookup windowViewable_;
    bool pointerKnown_ = false;
    std::optional<ViewToPresenter> showingAfterPointer_;  // the showing, handed on after the pointer's position
};
}  // namespace tavren::screens::shared::view
