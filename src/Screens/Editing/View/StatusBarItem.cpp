/*
 * Shared helpers for the status-bar items. They assemble a label, separator and value row, spell
 * text as one glyph per byte, draw a row from the bounds' corner, and measure rows in low-DPI
 * window units.
 */
#include "Screens/Editing/View/StatusBarItem.hpp"

#include <algorithm>

namespace tavren::screens::editing::view {
graphics::TEXT statusBarRow(const graphics::TextureName& label, const graphics::TEXT& value) {
    graphics::TEXT row{label, graphics::TextureKind::EditScreenStatusBarNameValueSeparator};
    // The value's textures are appended after the separator, so an empty value leaves just label
    // and separator.
    row.insert(row.end(), value.begin(), value.end());
    return row;
}

graphics::TEXT statusBarGlyphs(std::string_view text) {
    graphics::TEXT glyphs;
    glyphs.reserve(text.size());
    // Each byte becomes one glyph; the cast keeps bytes above 127 non-negative before they are
    // converted.
    for (const char c : text) glyphs.push_back(graphics::TextureName::statusBarChar(static_cast<unsigned char>(c)));
    return glyphs;
}

void renderStatusBarRow(graphics::Canvas& canvas, const graphics::TEXT& row, const primitive::Rectangle& bounds) {
    graphics::displayTEXT(canvas, bounds.coordinates, row);
}

tesk::OptionalSize widestRow(const graphics::TextureSizes& sizes, std::initializer_list<graphics::TEXT> rows) {
    std::int64_t widest = 0;
    // The maximum starts at 0, so an empty list of rows gives a width of 0.
    for (const graphics::TEXT& row : rows) widest = std::max(widest, graphics::lowDPIWidthOfTEXT(sizes, row));
    return widest;
}

tesk::OptionalSize heightOf(const graphics::TextureSizes& sizes, const graphics::TextureName& name) {
    return graphics::lowDPIHeightOfTEXT(sizes, {name});
}
}  // namespace tavren::screens::editing::view
