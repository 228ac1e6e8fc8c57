#pragma once
// Colours: RGBA values, their text forms in the configuration files, and the named ones.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <variant>

#include "Primitive/Parser.hpp"

namespace tavren::primitive {
/// An RGBA colour, 8 bits a channel; alpha 255 is opaque, 0 fully transparent.
struct Color {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;
    friend bool operator==(const Color&, const Color&) = default;
};

static_assert(sizeof(Color) == 4, "a colour is one 32-bit word, red in the lowest byte");

[[nodiscard]] constexpr std::uint8_t redOf(Color c) { return c.red; }
[[nodiscard]] constexpr std::uint8_t greenOf(Color c) { return c.green; }
[[nodiscard]] constexpr std::uint8_t blueOf(Color c) { return c.blue; }
[[nodiscard]] constexpr std::uint8_t alphaOf(Color c) { return c.alpha; }

inline constexpr Color black{0, 0, 0, 255};
inline constexpr Color white{255, 255, 255, 255};
inline constexpr Color red{255, 0, 0, 255};
inline constexpr Color orange{255, 134, 0, 255};
inline constexpr Color purple{142, 0, 255, 255};
inline constexpr Color magenta{255, 0, 255, 255};
inline constexpr Color invisible{0, 0, 0, 0};

/// Why a text is not a colour: a position and the parser's messages.
using ParseError = parser::ParseError;
using parser::show;

/// The colour's text form: "#rrggbb" when opaque, else "rgba(r, g, b, a)".
[[nodiscard]] std::string show(Color color);
/// Readable form for test failures: the text form.
std::ostream& operator<<(std::ostream& out, Color color);

/// Reads a colour text given as code points: rgb(...), rgba(...) or # with 3, 4, 6 or 8 hex digits.
[[nodiscard]] std::variant<Color, ParseError> parseColor(std::u32string_view text);
/// The same for a UTF-8 text (positions still count characters, not bytes).
[[nodiscard]] std::variant<Color, ParseError> parseColor(std::string_view utf8);
}  // namespace tavren::primitive
