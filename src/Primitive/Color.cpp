// src/Primitive/Color.cpp
#include "Primitive/Color.hpp"

#include <ostream>
#include <vector>

namespace tavren::primitive {
namespace {
using namespace parser;

// A component's value; any value above 255 is held as 256, which is all the range check needs.
using Component = int;

// Called only on characters hexDigit() accepted, so anything that is neither a digit nor a
// lowercase letter is taken to be 'A' to 'F'.
int hexValue(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
    return static_cast<int>(c - U'A') + 10;
}

Parser<Component> component() {
    auto digits = bind(many1(digit()), [](std::vector<char32_t> ds) {
        int value = 0;
        // Clamping to 256 keeps a long run of digits from overflowing int. For "300": 3, 30, then
        // 300 clamps to 256, which fails below.
        for (const char32_t d : ds) value = std::min(256, value * 10 + static_cast<int>(d - U'0'));
        return pure(value);
    });
    return bind(std::move(digits),
                [](Component value) { return value <= 255 ? pure(value) : failWith<Component>("Number too big"); });
}

// Spaces are allowed on both sides of the comma, as in "rgb(1 , 2,3)".
Parser<Unit> separator() { return then(then(spaces(), character(U',')), spaces()); }

Parser<Unit> closing() {
    return bind(then(spaces(), character(U')')), [](char32_t) { return pure(Unit{}); });
}

// The literal and white space, then n components with separators between them, then ")".
Parser<std::vector<Component>> functionalForm(std::u32string name, std::size_t n) {
    // The first component seeds a one-element vector. Each later step appends one component after
    // a separator, so n components need n - 1 separators.
    Parser<std::vector<Component>> result = then(then(literal(std::move(name)), spaces()),
                                                 bind(component(), [](Component c) { return pure(std::vector{c}); }));
    for (std::size_t i = 1; i < n; ++i)
        result = bind(std::move(result), [](std::vector<Component> values) {
            return bind(then(separator(), component()), [values = std::move(values)](Component c) {
                auto next = values;
                next.push_back(c);
                return pure(std::move(next));
            });
        });
    return thenSkip(std::move(result), closing());
}

Color fromComponents(const std::vector<Component>& v) {
    const auto byte = [](Component c) { return static_cast<std::uint8_t>(c); };
    // Three components give an opaque colour; a fourth is alpha.
    return Color{byte(v[0]), byte(v[1]), byte(v[2]), v.size() > 3 ? byte(v[3]) : std::uint8_t{255}};
}

Color fromHexDigits(const std::vector<char32_t>& d) {
    const auto pair = [](char32_t high, char32_t low) {
        return static_cast<std::uint8_t>(16 * hexValue(high) + hexValue(low));
    };
    switch (d.size()) {
        case 8:
            return Color{pair(d[0], d[1]), pair(d[2], d[3]), pair(d[4], d[5]), pair(d[6], d[7])};
        case 6:
            return Color{pair(d[0], d[1]), pair(d[2], d[3]), pair(d[4], d[5]), 255};
        case 4:
            // Short forms repeat each digit: "#f80" gives ff, 88, 00 and alpha 255.
            return Color{pair(d[0], d[0]), pair(d[1], d[1]), pair(d[2], d[2]), pair(d[3], d[3])};
        default:
            return Color{pair(d[0], d[0]), pair(d[1], d[1]), pair(d[2], d[2]), 255};
    }
}

Parser<Color> colorText() {
    auto rgba = functionalForm(U"rgba(", 4);
    auto rgb = functionalForm(U"rgb(", 3);
    // rgba is tried first. Its literal shares the "rgb" prefix, so a failed attempt must give the
    // input back for rgb.
    auto functional = bind(choice(attempt(std::move(rgba)), std::move(rgb)),
                           [](std::vector<Component> v) { return pure(fromComponents(v)); });
    auto hexDigits = choice(
        choice(choice(attempt(count(8, hexDigit())), attempt(count(6, hexDigit()))), attempt(count(4, hexDigit()))),
        count(3, hexDigit()));
    auto hexForms = bind(thenSkip(std::move(hexDigits), endOfInput()),
                         [](std::vector<char32_t> d) { return pure(fromHexDigits(d)); });
    // Only a complete functional form is accepted. Anything else is read as '#' and hex digits.
    return choice(attempt(thenSkip(std::move(functional), endOfInput())), then(character(U'#'), std::move(hexForms)));
}

const Parser<Color>& colorParser() {
    // Built once, on first use; later calls share the same parser.
    static const Parser<Color> parser = colorText();
    return parser;
}

void appendHex(std::string& out, std::uint8_t value) {
    constexpr const char* digits = "0123456789abcdef";
    out += digits[value >> 4];
    out += digits[value & 15];
}

}  // namespace

std::string show(Color color) {
    // Opaque colours print in the short hex form (orange gives "#ff8600"). Translucent ones need
    // the rgba form to carry alpha.
    if (color.alpha == 255) {
        std::string out = "#";
        appendHex(out, color.red);
        appendHex(out, color.green);
        appendHex(out, color.blue);
        return out;
    }
    return "rgba(" + std::to_string(color.red) + ", " + std::to_string(color.green) + ", " +
           std::to_string(color.blue) + ", " + std::to_string(color.alpha) + ")";
}

std::ostream& operator<<(std::ostream& out, Color color) { return out << show(color); }

std::variant<Color, ParseError> parseColor(std::u32string_view text) {
    auto reply = run(colorParser(), text);
    if (reply.value) return *reply.value;
    return std::move(reply.error);
}

std::variant<Color, ParseError> parseColor(std::string_view utf8) {
    // Decoded first, so error positions count code points rather than UTF-8 bytes.
    const std::u32string text = parser::decodeUtf8(utf8);
    return parseColor(std::u32string_view(text));
}
}  // namespace tavren::primitive
