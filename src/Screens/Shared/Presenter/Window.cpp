/*
 * Turns the latest view message into a pending window adjustment, turns a pending resize into a
 * layout change for the window's right and bottom guides, and maps window events to screen
 * outputs. pendingAdjustmentFrom runs first in a cycle and windowLayoutAdjustment reads its result
 * once the layout is known. A resize therefore only ever becomes a layout change and never an
 * output, while a close or a drop only ever becomes an output. The stream operators give readable
 * forms of both variants.
 */
#include "Screens/Shared/Presenter/Window.hpp"

#include <ostream>
#include <vector>

#include "InvariantFailure.hpp"
#include "Overloaded.hpp"

namespace tavren::screens::shared::presenter {
std::optional<WindowAdjustment> pendingAdjustmentFrom(const InputContext& input) {
    return std::visit(Overloaded{
                          [](const fromview::CloseRequested&) -> std::optional<WindowAdjustment> {
                              return adjustment::CloseRequested{};
                          },
                          [](const fromview::FileDropped& m) -> std::optional<WindowAdjustment> {
                              return adjustment::FileDropped{m.path};
                          },
                          [](const fromview::WindowResized& m) -> std::optional<WindowAdjustment> {
                              return adjustment::WindowResized{m.dimensions.width, m.dimensions.height};
                          },
                          [&](const auto&) -> std::optional<WindowAdjustment> {
                              if (commandHeld(input.metaKeyStates) && isKeyPress(input.lastInput, KeyName::KeyQ))
                                  return adjustment::CloseRequested{};
                              return std::nullopt;
                          },
                      },
                      input.lastInput);
}

std::optional<LayoutAdjustment> windowLayoutAdjustment(const std::optional<WindowAdjustment>& pending,
                                                       tesk::GuideId right, tesk::GuideId bottom,
                                                       const tesk::Layout& layout) {
    // A pending close or drop gives a null pointer here, so only a resize goes on.
    const auto* resize = pending ? std::get_if<adjustment::WindowResized>(&*pending) : nullptr;
    if (!resize) return std::nullopt;
    const std::vector<std::int64_t> old = tesk::getGuides({right, bottom}, layout);
    // old[0] is the right guide and old[1] the bottom guide, in the order they were asked for.
    if (old.size() != 2) throw InvariantFailure("the window's guides did not give two positions");
    // Example: a width of 800 with the right guide at 640 moves it by 160. A guide already at the
    // size still gets a change of 0.
    const std::vector<tesk::GuideChange> changes = {{right, resize->width - old[0]}, {bottom, resize->height - old[1]}};
    // The deltas are fixed against this layout, but the copied changes are applied to whatever
    // layout the adjustment is later given.
    return LayoutAdjustment([changes](const tesk::Layout& l) { return tesk::reactToChanges(changes, l); });
}

// Every event maps to an output, so this never returns none, though the handler type allows it.
std::optional<Output> windowEventHandler(const WindowEvent& event) {
    return std::visit(Overloaded{
                          [](const CloseRequestEvent&) -> Output { return CloseRequested{}; },
                          [](const FileDropEvent& e) -> Output { return FileDropped{e.path}; },
                      },
                      event);
}

std::ostream& operator<<(std::ostream& out, const WindowEvent& event) {
    std::visit(Overloaded{
                   [&](const CloseRequestEvent&) { out << "CloseRequestEvent"; },
                   [&](const FileDropEvent& e) { out << "FileDropEvent{\"" << e.path << "\"}"; },
               },
               event);
    return out;
}

// Defined in the adjustment namespace so that argument-dependent lookup finds it for the variant.
std::ostream& adjustment::operator<<(std::ostream& out, const WindowAdjustment& adjustment) {
    std::visit(
        Overloaded{
            [&](const adjustment::CloseRequested&) { out << "CloseRequested"; },
            [&](const adjustment::FileDropped& a) { out << "FileDropped{\"" << a.path << "\"}"; },
            [&](const adjustment::WindowResized& a) { out << "WindowResized{" << a.width << 'x' << a.height << '}'; },
        },
        adjustment);
    return out;
}
}  // namespace tavren::screens::shared::presenter
