#pragma once
// Every fixed text of the screens and every glyph numbers are drawn from, rendered once in each density (at
// start-up in the window's, the high density's when a window first needs it): what each text texture shows, in
// which font and colours.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "Config/Style.hpp"
#include "Graphics/TextureName.hpp"
#include "Primitive/Color.hpp"

namespace tavren::graphics {
/// One text texture to render.
struct TEXTureDefinition {
    TextureName textureName;
    std::string textureText;  ///< bytes, shown as UTF-8 (a byte that is not becomes U+FFFD); never empty
    FontName fontName;
    primitive::Color foregroundColor;
    /// Absent: glyphs on a transparent background; present: on an opaque box of this colour.
    std::optional<primitive::Color> backgroundColor;
    friend bool operator==(const TEXTureDefinition&, const TEXTureDefinition&) = default;
};
[[nodiscard]] inline const TextureName& textureNameOf(const TEXTureDefinition& d) { return d.textureName; }
[[nodiscard]] inline const std::string& textureTextOf(const TEXTureDefinition& d) { return d.textureText; }
[[nodiscard]] inline FontName fontNameOf(const TEXTureDefinition& d) { return d.fontName; }
[[nodiscard]] inline primitive::Color foregroundColorOf(const TEXTureDefinition& d) { return d.foregroundColor; }
[[nodiscard]] inline const std::optional<primitive::Color>& backgroundColorOf(const TEXTureDefinition& d) {
    return d.backgroundColor;
}
/// Readable form for test failures.
std::ostream& operator<<(std::ostream& out, const TEXTureDefinition& definition);

/// The 44 text definitions in rendering order, coloured from the style: the loading screen's four
/// texts, the status bar's sixteen words, its twelve number glyphs (space, "%", "0" to "9") and the
/// time axis's twelve glyphs (".", ":", "0" to "9"), each on its area's background colour. The path
/// of a loaded file is not among them.
[[nodiscard]] std::vector<TEXTureDefinition> buildTEXTureDefinitions(const config::Style& style);
}  // namespace tavren::graphics
