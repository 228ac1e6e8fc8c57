#pragma once
// The editing screen's two rows of fixed height: the toolbar along the top (undo, redo, save) and the
// status bar along the bottom (file status, playback status, sample rate, sample type). Each is a
// background of the status bar's colour with the row's components lined up over it.
#include "Config/Style.hpp"
#include "Screens/Editing/Presenter/Action.hpp"
#include "Screens/Editing/Presenter/Buttons.hpp"
#include "TESK/Container/Arrayed.hpp"
#include "TESK/Container/Layered.hpp"

namespace tavren::screens::editing::presenter {
/// A list of components laid over one another in the editing layout.
using EditingLayers = tesk::container::LayeredM<EditingReactor, shared::presenter::LayoutContext>;
/// Components lined up in the editing layout.
using EditingRow = tesk::container::ArrayedM<EditingReactor, shared::presenter::LayoutContext>;
/// A child of either.
using EditingItem = tesk::container::Item<EditingReactor, shared::presenter::LayoutContext>;

/// The status bar's four components, each already wrapped.
struct StatusBarComponents {
    EditingReactor fileStatus;
    EditingReactor playbackStatus;
    EditingReactor sampleRate;
    EditingReactor sampleType;
};

/// Fills the row with the status bar's background colour of this style (kept for the life of the screen);
/// needs no room of its own.
[[nodiscard]] EditingReactor makeRowBackground(const config::Style& style);
/// A toolbar button as a component: as large as its icon's disabled look.
[[nodiscard]] EditingReactor makeButtonReactor(EditingButton button);
/// The background, and over it undo, redo and save in a row with gaps of 5 pixels along and across.
[[nodiscard]] EditingLayers makeToolbarRow(const config::Style& style);
/// The background, and over it file status, playback status, sample rate and sample type in a row with
/// gaps of 20 pixels along and 5 across.
[[nodiscard]] EditingLayers makeStatusBarRow(const config::Style& style, StatusBarComponents components);
}  // namespace tavren::screens::editing::presenter
