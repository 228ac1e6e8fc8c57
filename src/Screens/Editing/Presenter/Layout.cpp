/*
 * Builds the editing screen's component tree from the handed-in components and lays it out. Three
 * Divided containers nest the toolbar on top and the status bar at the bottom. Between them sit
 * the two panes, split by a bar that can be dragged. The window container wraps the tree with its
 * own control, and the six controls that need no room are put in front of the laid-out items.
 */
#include "Screens/Editing/Presenter/Layout.hpp"

#include <algorithm>

#include "Screens/Editing/Presenter/KeyCommands.hpp"
#include "Screens/Shared/Presenter/Window.hpp"
#include "TESK/Container/Clipped.hpp"
#include "TESK/Container/Divided.hpp"
#include "TESK/Container/Window.hpp"

namespace tavren::screens::editing::presenter {
namespace {
using tesk::container::Clipped;
using tesk::container::Divided;
using tesk::container::SizedSide;
}  // namespace

std::int64_t styleSize(std::uint64_t word) { return std::max<std::int64_t>(static_cast<std::int64_t>(word), 0); }

EditingReactor makeWindowControlReactor(tesk::GuideId right, tesk::GuideId bottom) {
    return EditingReactor(shared::presenter::WindowControl<PresenterAction>(editingWindowEventHandler, right, bottom));
}

std::pair<tesk::Layout, std::vector<EditingInfo>> makeEditingLayout(std::int64_t width, std::int64_t height,
                                                                    shared::presenter::LayoutContext& context,
                                                                    EditingComponents components) {
    const std::int64_t resizeBarSize = styleSize(config::style::resizeBarSizeOf(context.style));
    const std::int64_t navigationBarHeight = styleSize(config::style::navigationBarHeightOf(context.style));
    EditingLayers toolbarRow = makeToolbarRow(context.style);
    EditingLayers statusBarRow = makeStatusBarRow(context.style, std::move(components.statusBar));
    EditingLayers dynamicPane = makeDynamicWaveformPane(std::move(components.dynamicPane));
    FullPane fullPane = makeFullWaveformPane(std::move(components.fullPane));

    using Panes = Divided<Clipped<FullPane>, Clipped<EditingLayers>, EditingReactor>;
    // The full pane is the sized bottom child and starts at the navigation bar's height. The
    // dynamic pane takes the rest above the bar, and each pane is clipped to its area.
    Panes panes{SizedSide::SizedBottom, navigationBarHeight,
                tesk::container::dynamic(std::move(components.divider), resizeBarSize),
                Clipped<FullPane>{std::move(fullPane)}, Clipped<EditingLayers>{std::move(dynamicPane)}};
    using AboveStatusBar = Divided<EditingLayers, Panes, EditingReactor>;
    // Both rows get no set size and a Static divider, unlike the panes, whose divider is dynamic
    // and so movable.
    AboveStatusBar aboveStatusBar{SizedSide::SizedBottom, std::nullopt, tesk::container::Static{},
                                  std::move(statusBarRow), std::move(panes)};
    using Content = Divided<EditingLayers, AboveStatusBar, EditingReactor>;
    Content content{SizedSide::SizedTop, std::nullopt, tesk::container::Static{}, std::move(toolbarRow),
                    std::move(aboveStatusBar)};

    auto [layout, laidOut] =
        tesk::container::layoutM(tesk::container::window(width, height, makeWindowControlReactor, std::move(content)),
                                 context);
    // addControlItems needs a non-empty list, because it gives the controls the first item's
    // bounds and render group.
    return {std::move(layout), addControlItems(std::move(laidOut), std::move(components.controls))};
}
}  // namespace tavren::screens::editing::presenter
