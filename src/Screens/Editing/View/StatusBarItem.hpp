#pragma once
// What the four status-bar items share: a row of pre-rendered texts (label, ": ", value) hung from
// the top-left corner of the bounds, and sizes measured on the window-unit textures whatever the
// density, so an item asks the layout for the same room whatever it shows.
#include <initializer_list>
#include <string_view>

#include "Graphics/Canvas.hpp"
#include "Graphics/TextureRows.hpp"
#include "TESK/Component.hpp"

namespace tavren::screens::editing::view {
/// The row of an item: its label, the name-value separator, then the value's textures.
[[nodiscard]] graphics::TEXT statusBarRow(const graphics::TextureName& label, const graphics::TEXT& value);
/// One status-bar glyph per character of the text (digits, '%' and the blank have glyphs).
[[nodiscard]] graphics::TEXT statusBarGlyphs(std::string_view text);
/// Draws the row from the bounds' top-left corner in the density in force; nothing else (the texts
/// carry the status bar's colours).
void renderStatusBarRow(graphics::Canvas& canvas, const graphics::TEXT& row, const primitive::Rectangle& bounds);
/// The widest of the rows, in window units.
[[nodiscard]] tesk::OptionalSize widestRow(const graphics::TextureSizes& sizes,
                                           std::initializer_list<graphics::TEXT> rows);
/// The height of one texture, in window units.
[[nodiscard]] tesk::OptionalSize heightOf(const graphics::TextureSizes& sizes, const graphics::TextureName& name);
}  // namespace tavren::screens::editing::view
