/*
 * Assembles the two waveform panes from their components and puts the six controls that need no
 * room at the head of the laid-out list. Each list keeps the order of the component structs all
 * the way into the layered containers.
 */
#include "Screens/Editing/Presenter/Panes.hpp"

#include "InvariantFailure.hpp"

namespace tavren::screens::editing::presenter {
namespace {
using tesk::container::SizedSide;

// Moves each component into a layer of its own, in the list's order.
EditingLayers layered(std::vector<EditingReactor> components) {
    EditingLayers layers;
    for (EditingReactor& component : components) layers.items.emplace_back(std::move(component));
    return layers;
}

template <class... Components>
std::vector<EditingReactor> listOf(Components&&... components) {
    std::vector<EditingReactor> list;
    (list.push_back(std::forward<Components>(components)), ...);
    return list;
}
}  // namespace

FullPane makeFullWaveformPane(FullPaneComponents c) {
    return FullPane{SizedSide::SizedBottom, std::nullopt, tesk::container::Static{}, std::move(c.timeAxis),
                    layered(listOf(std::move(c.viewModel), std::move(c.waveform), std::move(c.markingCursor),
                                   std::move(c.playbackCursor), std::move(c.viewWindow), std::move(c.scrollControl)))};
}

EditingLayers makeDynamicWaveformPane(DynamicPaneComponents c) {
    using Detail = tesk::container::Divided<EditingReactor, EditingLayers, EditingReactor>;
    // Inside the dynamic pane the time axis is the bottom child with no set size, and the layered
    // waveform components sit above it.
    Detail detail{SizedSide::SizedBottom, std::nullopt, tesk::container::Static{}, std::move(c.timeAxis),
                  layered(listOf(std::move(c.viewModel), std::move(c.waveform), std::move(c.markingCursor),
                                 std::move(c.playbackCursor), std::move(c.precisionCursor)))};
    EditingLayers pane;
    pane.items.emplace_back(std::move(c.zoomControl));
    pane.items.emplace_back(std::move(detail));
    return pane;
}

std::vector<EditingInfo> addControlItems(std::vector<EditingInfo> laidOut, ControlComponents c) {
    // The controls borrow the first item's bounds and render group, so an empty layout leaves
    // nothing to borrow from.
    if (laidOut.empty()) throw InvariantFailure("the editing layout emitted no component");
    const tesk::Bounds bounds = laidOut.front().bounds;
    const tesk::RenderGroup group = laidOut.front().renderGroup;
    std::vector<EditingInfo> items;
    items.reserve(laidOut.size() + 6);
    for (EditingReactor* control : {&c.autoscroll, &c.navigation, &c.playback, &c.redo, &c.save, &c.undo})
        items.push_back(EditingInfo{bounds, std::move(*control), group});
    for (EditingInfo& item : laidOut) items.push_back(std::move(item));
    return items;
}
}  // namespace tavren::screens::editing::presenter
