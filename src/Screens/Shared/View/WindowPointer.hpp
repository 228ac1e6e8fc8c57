#pragma once
// Where the pointer is over the program's window, asked of the window system at the moment of asking rather
// than taken from the events pumped so far. Main thread only.
#include <optional>

#include "Screens/Shared/UserInput.hpp"

struct SDL_Window;

namespace tavren::screens::shared::view {
/// The pointer's position in the window, in window units, when the pointer is over a part of it that shows:
/// none when it is outside the window, on another screen, or over another window that covers this one there.
/// On X11 the server is asked (it knows of a pointer that came back over the window before the event telling
/// so has arrived); elsewhere, SDL's pointer focus as the events pumped so far leave it.
[[nodiscard]] std::optional<Coordinates> pointerOverWindow(SDL_Window* window);

/// Whether the window system shows the window now: mapped, and each window it sits in mapped too (on X11, as the
/// server says at the moment of asking). Elsewhere, and for no window, true.
[[nodiscard]] bool windowViewable(SDL_Window* window);
}  // namespace tavren::screens::shared::view
