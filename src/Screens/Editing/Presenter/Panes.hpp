#pragma once
// The editing screen's two waveform panes and the six controls without a place of their own. The panes
// are built from components handed in, so that their order, which decides how requests merge, which
// presenter action wins and what is drawn over what, is fixed here alone.
#include <utility>
#include <vector>

#include "Screens/Editing/Presenter/Action.hpp"
#include "Screens/Editing/Presenter/Rows.hpp"
#include "TESK/Container/Divided.hpp"

namespace tavren::screens::editing::presenter {
/// The full pane's components: the time ruler, then in drawing order the rest.
struct FullPaneComponents {
    EditingReactor timeAxis;
    EditingReactor viewModel;
    EditingReactor waveform;
    EditingReactor markingCursor;
    EditingReactor playbackCursor;
    EditingReactor viewWindow;
    EditingReactor scrollControl;
};
/// The dynamic pane's components: the wheel zoom over the whole pane, the time ruler, then in drawing
/// order the rest.
struct DynamicPaneComponents {
    EditingReactor zoomControl;
    EditingReactor timeAxis;
    EditingReactor viewModel;
    EditingReactor waveform;
    EditingReactor markingCursor;
    EditingReactor playbackCursor;
    EditingReactor precisionCursor;
};
/// The six controls that react and ask but neither draw nor need room, in the order they come first.
struct ControlComponents {
    EditingReactor autoscroll;
    EditingReactor navigation;
    EditingReactor playback;
    EditingReactor redo;
    EditingReactor save;
    EditingReactor undo;
};

/// The full pane: the time axis along the bottom at its own height; above it, laid over one another, the
/// view model, the waveform, the marking and the playback cursor, the view window and the scroll control.
using FullPane = tesk::container::Divided<EditingReactor, EditingLayers, EditingReactor>;
[[nodiscard]] FullPane makeFullWaveformPane(FullPaneComponents components);
/// The dynamic pane: the zoom control over the whole pane, and over it the time axis along the bottom with
/// the view model, the waveform, both cursors and the precision cursor laid over one another above it.
[[nodiscard]] EditingLayers makeDynamicWaveformPane(DynamicPaneComponents components);

/// One laid-out component of the editing screen.
using EditingInfo = tesk::ComponentInfo<EditingReactor>;
/// The six controls in front of the laid-out items, each with the first item's bounds and render group;
/// the items follow unchanged. The list is never empty (the window's control comes first).
[[nodiscard]] std::vector<EditingInfo> addControlItems(std::vector<EditingInfo> laidOut, ControlComponents controls);
}  // namespace tavren::screens::editing::presenter
