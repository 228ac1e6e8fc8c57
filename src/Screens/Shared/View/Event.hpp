#pragma once
// The only place the program reads the window system's events: one event (or none) becomes one message
// for the presenter. Main thread only.
#include "Screens/Shared/Messages.hpp"
#include "Screens/Shared/View/View.hpp"

union SDL_Event;

namespace tavren::screens::shared::view {
/// The message an event makes, by itself: window shown/exposed/maximized/restored and hidden/minimized,
/// size changed, close, pointer entering and leaving; named keys pressed or released (repeats give Render),
/// other keys UnspecifiedInput; pointer motion, left and right buttons (others UnspecifiedInput), the wheel in
/// its normal direction; a dropped file. Everything else, SDL_QUIT among it, gives Render. Frees nothing.
[[nodiscard]] ViewToPresenter translateEvent(const SDL_Event& event);

/// Lets the window system queue its pending events, takes the oldest one (the rest wait for later frames)
/// and translates it; Render when the queue is empty. The text of a dropped file or text is freed once
/// copied.
[[nodiscard]] ViewToPresenter readInput();

/// The view's events from SDL's queue.
class SdlEventSource final : public EventSource {
public:
    [[nodiscard]] ViewToPresenter readInput() override;
};
}  // namespace tavren::screens::shared::view
