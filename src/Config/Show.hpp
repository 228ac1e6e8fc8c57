#pragma once
// The text forms in which the command line shows values to the user.
#include <cstdint>
#include <string>
#include <string_view>

namespace tavren::config {
/// The quoted text form: a double quote, the text with escapes, a double quote. A backslash goes
/// before '"' and '\'; space to tilde stand for themselves; \a \b \t \n \v \f \r; other characters
/// below 32 by their ASCII control name (\NUL, \SOH, ... \US), 127 as \DEL, characters above 127 as
/// a backslash and the decimal code point. "\&" follows a decimal escape that a digit follows, and
/// \SO when an H follows. The bytes are read as UTF-8; a byte that is not part of valid UTF-8
/// stands for the code point 0xDC00 plus the byte, so nothing is lost or hidden.
[[nodiscard]] std::string quotedText(std::string_view bytes);
/// A 32-bit float by its shortest identifying digits: fixed notation with a digit on each side of
/// the point when 0.1 <= |x| < 10^7 ("-60.0", "-0.5", "-1234567.0"), else "d.ddde<power>"
/// ("-5.0e-2", "-1.0e7"); "0.0", "-0.0", "Infinity", "-Infinity", "NaN".
[[nodiscard]] std::string showFloat(float value);
/// The unsigned decimal form of 0.d1d2... times 10^point, from `digits` d1d2... (at least one, the
/// first not 0): fixed notation with a digit on each side of the point when 0 <= point <= 7
/// ("60.0", "0.5", "1234567.0"), else "d1.d2...e<point - 1>" ("5.0e-2", "1.25e8"; the lowest point
/// keeps its own value as the exponent).
[[nodiscard]] std::string decimalText(std::string_view digits, std::int64_t point);
}  // namespace tavren::config
