#pragma once
// A message box handed to SDL, in the one place that does it: compiled into the box helper (tools/message-box),
// which shows every box, and into the program, which shows a box itself when the helper cannot be started. The
// helper links SDL alone, so this module uses nothing of the program but Dialog.hpp's header-only values.
#include "Screens/Shared/View/Dialog.hpp"

namespace tavren::screens::shared::view {
/// Shows the box with SDL from the calling thread and returns once it has closed: SDL's simple box, with its one
/// dismiss button, for a box with no buttons, else a box with the box's buttons. BoxClosed with the id of the
/// button chosen (-1 when the box closed without a choice, 0 for a simple box), or BoxNotShown with SDL's error.
[[nodiscard]] BoxAnswer showSdlBox(const ButtonBox& box);
}  // namespace tavren::screens::shared::view
