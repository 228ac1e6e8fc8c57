#pragma once
// The editing screen's layout, made once when the presenter starts: from the top of the window down the
// toolbar row, the dynamic pane, the resize bar, the full pane and the status-bar row. Only the bar between
// the panes moves; a resize of the window or a drag of the bar moves guides, never the list of items.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "Screens/Editing/Presenter/Panes.hpp"
#include "Screens/Editing/Presenter/Rows.hpp"
#include "TESK/Container/Config/Orientation.hpp"
#include "TESK/Layout.hpp"

namespace tavren::screens::editing::presenter {
/// Makes the resize bar's component from the bar's orientation and the guide that the bar moves.
using DividerMaker = std::function<EditingReactor(tesk::container::config::Orientation, tesk::GuideId)>;

/// Every component of the editing screen but the window control and the toolbar, in the groups they are
/// placed in.
struct EditingComponents {
    ControlComponents controls;
    StatusBarComponents statusBar;
    FullPaneComponents fullPane;
    DividerMaker divider;
    DynamicPaneComponents dynamicPane;
};

/// A size from the style as the layout takes it: the word's bits as a signed number, and at least 0 (so a
/// word of 2^63 or more counts as 0).
[[nodiscard]] std::int64_t styleSize(std::uint64_t word);

/// The window's component: the editing screen's window-event handler with the guides of the window's right
/// and bottom edges, in that order, and nothing pending.
[[nodiscard]] EditingReactor makeWindowControlReactor(tesk::GuideId right, tesk::GuideId bottom);

/// Lays the screen out in a window of this size (each taken as at least 0): the full pane starts as high as
/// the style's navigation bar, the bar between the panes as thick as the style's resize bar. Gives the
/// layout and the items: the six controls, the window control, the toolbar row's, the status-bar row's, the
/// full pane's, the divider, the dynamic pane's.
[[nodiscard]] std::pair<tesk::Layout, std::vector<EditingInfo>> makeEditingLayout(
    std::int64_t width, std::int64_t height, shared::presenter::LayoutContext& context, EditingComponents components);
}  // namespace tavren::screens::editing::presenter
