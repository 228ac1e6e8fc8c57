/*
 * Turns byte strings and floats into the text the command line shows. quotedText first splits the
 * bytes into code points with codePointsOf, then escapes each point on its own, looking one point
 * ahead only to decide whether a \& separator is needed. showFloat takes the shortest scientific
 * digits from std::to_chars and hands the digits and the position of the decimal point to
 * decimalText, which alone chooses fixed or exponent form. No state is shared between calls.
 */
#include "Config/Show.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Primitive/Saturating.hpp"

namespace tavren::config {
namespace {
/// Code points of UTF-8 text; an invalid byte b becomes 0xDC00 + b.
std::vector<std::uint32_t> codePointsOf(std::string_view bytes) {
    // Each pass takes either one whole valid sequence or exactly one byte, so the loop always
    // moves forward and every input byte is accounted for.
    std::vector<std::uint32_t> points;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int length = 0;
        std::uint32_t point = 0;
        std::uint32_t minimum = 0;
        // The lead byte fixes the length and its payload bits; minimum is the lowest point that
        // length may encode, so an overlong form such as C0 80 (point 0, below 0x80) is refused. A
        // lead that matches none of the patterns, such as a lone continuation byte, keeps length 0
        // and is invalid.
        if (lead < 0x80) {
            length = 1;
            point = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            point = lead & 0x1FU;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            point = lead & 0x0FU;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            point = lead & 0x07U;
            minimum = 0x10000;
        }
        // A sequence cut off by the end of the text is invalid; only its lead byte is consumed,
        // and each following byte is then judged on its own.
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= bytes.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) valid = false;
            // Example: C3 A9 gives (0x03 << 6) | 0x29 = 233.
            point = (point << 6) | (next & 0x3FU);
        }
        // Surrogates and points past 0x10FFFF are refused like overlong forms, so a decoded
        // surrogate in the result can only come from a stood-in byte.
        if (valid && length > 1 && (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)))
            valid = false;
        if (valid) {
            points.push_back(point);
            i += static_cast<std::size_t>(length);
        } else {
            // Only bytes 0x80 to 0xFF get here, giving 0xDC80 to 0xDCFF; byte 0xFF becomes 56575
            // and is later shown as \56575.
            points.push_back(0xDC00 + lead);
            ++i;
        }
    }
    return points;
}

// Indexed by the code point 0 to 31; the seven one-letter entries at 7 to 13 yield the short
// escapes \a to \r.
constexpr const char* controlNames[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "a",  "b",  "t",  "n",
                                        "v",   "f",   "r",   "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                        "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
}  // namespace

std::string quotedText(std::string_view bytes) {
    const auto points = codePointsOf(bytes);
    std::string out = "\"";
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::uint32_t c = points[i];
        // The 0 used at the end never matches 'H' or a digit, so the last point never gets a
        // separator.
        const std::uint32_t next = i + 1 < points.size() ? points[i + 1] : 0;
        if (c == '"') {
            out += "\\\"";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else if (c < 32) {
            out += '\\';
            out += controlNames[c];
            // Without \& a reader would take \SO followed by H as \SOH.
            if (c == 14 && next == 'H') out += "\\&";
        } else if (c == 127) {
            out += "\\DEL";
        } else {
            out += '\\';
            out += std::to_string(c);
            // Code point 233 followed by '1' becomes \233\&1 rather than \2331, which would read
            // as one larger number.
            if (next >= '0' && next <= '9') out += "\\&";
        }
    }
    out += '"';
    return out;
}

std::string showFloat(float value) {
    // NaN and the infinities are handled first because to_chars would spell them in its own
    // lowercase forms.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    std::string out = std::signbit(value) ? "-" : "";
    // signbit keeps the sign of zero, so -0.0F gives "-0.0"; zero never reaches to_chars, whose
    // digit "0" would break decimalText's rule that the first digit is not 0.
    if (value == 0.0F) return out + "0.0";
    char buffer[64];
    // Without a precision, scientific to_chars gives the shortest digits that read back to the
    // same float, for example 0.05F as "5e-02" and 60.0F as "6e+01".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const auto ePos = text.find('e');
    std::string digits;
    for (char c : text.substr(0, ePos))
        if (c != '.') digits.push_back(c);
    int power = 0;
    const auto expText = text.substr(ePos + 1);
    // from_chars does not accept a leading '+', so it is skipped; "-02" parses to -2 and "+01" to
    // 1.
    std::from_chars(expText.data() + (expText.front() == '+' ? 1 : 0), expText.data() + expText.size(), power);
    // The value is 0.d1d2... times 10^(power + 1).
    return out + decimalText(digits, power + 1);
}

std::string decimalText(std::string_view digits, std::int64_t point) {
    const auto n = static_cast<std::int64_t>(digits.size());
    std::string out;
    // Fixed form: the first point digits go before the dot, padded with zeros, the rest after it.
    // Examples: "6" with point 2 gives "60.0"; "5" with point 0 gives "0.5"; "1234567" with point
    // 7 gives "1234567.0".
    if (point >= 0 && point <= 7) {
        if (point == 0) {
            out += '0';
        } else {
            out.append(digits, 0, static_cast<std::size_t>(std::min(point, n)));
            if (point > n) out.append(static_cast<std::size_t>(point - n), '0');
        }
        out += '.';
        if (point < n) out.append(digits.substr(static_cast<std::size_t>(point)));
        else out += '0';
        return out;
    }
    // Exponent form example: "5" with point -1 gives "5.0e-2"; "125" with point 9 gives "1.25e8".
    out += digits[0];
    out += '.';
    if (n > 1) out.append(digits.substr(1));
    else out += '0';
    out += 'e';
    // Saturation keeps point - 1 from overflowing when point is the lowest int64, which then
    // prints as its own value.
    out += std::to_string(primitive::saturatingAdd(point, -1));
    return out;
}
}  // namespace tavren::config
