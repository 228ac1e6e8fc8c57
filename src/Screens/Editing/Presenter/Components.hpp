#pragma once
// The editing screen's components as the presenter builds them when it starts, each with its initial value
// and wrapped for the layout: the one place that names their types, so the layout and its tests take them
// as plain reactors.
#include "Screens/Editing/Presenter/Layout.hpp"

namespace tavren::screens::editing::presenter {
/// Every component of the screen but the window control and the toolbar buttons, in their initial state.
[[nodiscard]] EditingComponents editingComponents();
}  // namespace tavren::screens::editing::presenter
