/*
 * Builds the toolbar and status bar rows. Each is a two-layer stack of a background and a
 * horizontal row of components.
 */
#include "Screens/Editing/Presenter/Rows.hpp"

#include <utility>

#include "Screens/Shared/View/ColorFill.hpp"

namespace tavren::screens::editing::presenter {
namespace {
using tesk::container::config::Orientation;

EditingLayers rowOver(EditingReactor background, std::int64_t alongGap, std::int64_t acrossGap,
                      std::vector<EditingReactor> components) {
    // The row starts empty and takes the components in the order given.
    EditingRow row{alongGap, acrossGap, Orientation::Horizontal, {}};
    for (EditingReactor& component : components) row.items.emplace_back(std::move(component));
    EditingLayers layers;
    // The background is the first layer and the row is the second.
    layers.items.emplace_back(std::move(background));
    layers.items.emplace_back(std::move(row));
    return layers;
}
}  // namespace

EditingReactor makeRowBackground(const config::Style& style) {
    return EditingReactor(config::style::statusBarBackgroundColorOf(style));
}

EditingReactor makeButtonReactor(EditingButton button) { return EditingReactor(std::move(button)); }

EditingLayers makeToolbarRow(const config::Style& style) {
    EditingReactor background = makeRowBackground(style);
    std::vector<EditingReactor> buttons;
    // Buttons are added undo, redo, save, which sets their order in the row.
    buttons.push_back(makeButtonReactor(undoButton()));
    buttons.push_back(makeButtonReactor(redoButton()));
    buttons.push_back(makeButtonReactor(saveButton()));
    return rowOver(std::move(background), 5, 5, std::move(buttons));
}

EditingLayers makeStatusBarRow(const config::Style& style, StatusBarComponents components) {
    EditingReactor background = makeRowBackground(style);
    std::vector<EditingReactor> items;
    // Each field is moved out, leaving the struct's members moved-from.
    items.push_back(std::move(components.fileStatus));
    items.push_back(std::move(components.playbackStatus));
    items.push_back(std::move(components.sampleRate));
    items.push_back(std::move(components.sampleType));
    // The gap along the row is 20 here, against the toolbar's 5, which spaces out the status
    // entries.
    return rowOver(std::move(background), 20, 5, std::move(items));
}
}  // namespace tavren::screens::editing::presenter
