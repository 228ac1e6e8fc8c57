/*
 * Implements the exact numbers of the YAML model: a sign, the significant decimal digits and a
 * power of ten, so "1.50" is digits "150" with exponent -2, and zero is an empty digit string.
 * parse reads decimal numerals and 0x/0o integers; a hex or octal integer too wide for 64 bits
 * keeps its own digits and radix instead. toInt64, toFloat and text convert back out, and equality
 * compares decimal numbers by value, ignoring trailing zeros.
 */
#include "Config/YamlNumber.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>

#include "Config/Show.hpp"

namespace tavren::config {
namespace {
/// Exponents are clamped here: far beyond any 32-bit float and any 64-bit integer, yet small
/// enough that adding a text's length can never overflow.
constexpr std::int64_t exponentLimit = 1'000'000'000'000'000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// 99 is at least every radix, so parse rejects any character that is not a digit of its radix.
int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// An all-zero input gives the empty view, which is how zero is stored.
std::string_view stripLeadingZeros(std::string_view digits) {
    while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
    return digits;
}

/// Hexadecimal digits of the same value as the octal digits (three bits each).
std::string octalToHex(std::string_view octal) {
    std::string hex;
    unsigned bits = 0;
    int bitCount = 0;
    // Reads from the least significant octal digit, gathering three bits at a time and emitting a
    // hex digit for each full four; "17" (fifteen) emits 'f', then '0' for the leftover bits, and
    // reversed gives "0f".
    for (auto it = octal.rbegin(); it != octal.rend(); ++it) {
        bits |= static_cast<unsigned>(*it - '0') << bitCount;
        bitCount += 3;
        while (bitCount >= 4) {
            hex.push_back("0123456789abcdef"[bits & 15U]);
            bits >>= 4;
            bitCount -= 4;
        }
    }
    // The leftover high bits form the top digit, which may be a leading '0'; from_chars accepts
    // it.
    if (bitCount > 0) hex.push_back("0123456789abcdef"[bits & 15U]);
    return {hex.rbegin(), hex.rend()};
}
}  // namespace

Number Number::fromInteger(std::int64_t value) {
    Number number;
    number.negative_ = value < 0;
    // Magnitude as unsigned so the most negative value needs no special case.
    const std::uint64_t magnitude =
        value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // Zero leaves digits_ empty; other values keep any trailing zeros (1200 is "1200", exponent
    // 0), which equality and toInt64 strip.
    if (magnitude != 0) number.digits_ = std::to_string(magnitude);
    return number;
}

Number Number::fromFloat(float value) {
    if (!std::isfinite(value)) throw std::invalid_argument("a number must be finite");
    Number number;
    number.negative_ = std::signbit(value);
    // Negative zero keeps negative_ set, but compares equal to zero and prints as "0".
    if (value == 0.0F) return number;
    char buffer[64];
    // Without a precision, to_chars gives the shortest digits that read back as the same float:
    // 0.125f gives "1.25e-01", so digits "125" and exponent -1 - 3 + 1 = -3.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    // Shortest form "d.ddde+XX": the digits, then the power of ten of the first digit.
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const auto ePos = text.find('e');
    for (char c : text.substr(0, ePos))
        if (isDigit(c)) number.digits_.push_back(c);
    int power = 0;
    const auto expText = text.substr(ePos + 1);
    // from_chars does not accept a leading '+', so it is skipped.
    const char* first = expText.data() + (expText.front() == '+' ? 1 : 0);
    std::from_chars(first, expText.data() + expText.size(), power);
    number.exponent_ = power - static_cast<std::int64_t>(number.digits_.size()) + 1;
    return number;
}

std::optional<Number> Number::parse(std::string_view text) {
    Number number;
    // Requires at least one digit after the prefix and takes no sign; a bare "0x" falls through to
    // the decimal path and is rejected at the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'o')) {
        const int radix = text[1] == 'x' ? 16 : 8;
        const auto digits = text.substr(2);
        std::uint64_t value = 0;
        bool fits = true;
        for (char c : digits) {
            const int d = digitValue(c);
            if (d >= radix) return std::nullopt;
            // value * radix + d overflows exactly when value > (max - d) / radix; after that the
            // loop keeps going only to check the remaining digits.
            if (value > (std::numeric_limits<std::uint64_t>::max() - static_cast<unsigned>(d)) /
                            static_cast<unsigned>(radix))
                fits = false;
            else
                value = value * static_cast<unsigned>(radix) + static_cast<unsigned>(d);
        }
        if (fits) {
            // An integer that fits becomes an ordinary decimal number, so "0x1F" is digits "31"
            // and equals 31.
            if (value != 0) number.digits_ = std::to_string(value);
        } else {
            number.radix_ = radix;
            number.digits_ = std::string(stripLeadingZeros(digits));
        }
        return number;
    }
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        number.negative_ = text[i] == '-';
        ++i;
    }
    const std::size_t intStart = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    // At least one integer digit is required, so ".5" and a lone sign are rejected.
    if (i == intStart) return std::nullopt;
    std::string coefficient(text.substr(intStart, i - intStart));
    std::int64_t fractionDigits = 0;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fracStart = ++i;
        while (i < text.size() && isDigit(text[i])) ++i;
        // A point must be followed by a digit: "1." is rejected.
        if (i == fracStart) return std::nullopt;
        coefficient.append(text.substr(fracStart, i - fracStart));
        fractionDigits = static_cast<std::int64_t>(i - fracStart);
    }
    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) negativeExponent = text[i++] == '-';
        const std::size_t expStart = i;
        bool clamped = false;
        while (i < text.size() && isDigit(text[i])) {
            // Saturate: an exponent this large already puts the value out of every range.
            const int d = text[i] - '0';
            // Same overflow test as above; once clamped, every further digit keeps the exponent at
            // the limit.
            if (exponent > (exponentLimit - d) / 10) {
                exponent = exponentLimit;
                clamped = true;
            } else {
                exponent = exponent * 10 + d;
            }
            ++i;
        }
        if (i == expStart) return std::nullopt;
        if (clamped) number.clampedNumeral_ = std::string(text);
        if (negativeExponent) exponent = -exponent;
    }
    // Anything left over, such as "1e5x" or "1_000", makes the text not a numeral.
    if (i != text.size()) return std::nullopt;
    // A coefficient of only zeros, like "0.000e7", stays zero with exponent 0.
    const auto significant = stripLeadingZeros(coefficient);
    if (!significant.empty()) {
        number.digits_ = std::string(significant);
        // "12.5e3" gives coefficient "125", one fraction digit and exponent 3, so 125 × 10^2 =
        // 12500.
        number.exponent_ = exponent - fractionDigits;
    }
    return number;
}

bool Number::isZero() const { return digits_.empty(); }

std::optional<std::int64_t> Number::toInt64() const {
    if (isZero()) return 0;
    if (radix_ != 10) return std::nullopt;  // wider than 64 bits by construction
    std::string_view digits = digits_;
    std::int64_t exponent = exponent_;
    // The digits are non-empty and have no leading zero, so this stops at a nonzero digit: 20.0
    // ("200", -1) becomes ("2", 1).
    while (digits.back() == '0') {
        digits.remove_suffix(1);
        ++exponent;
    }
    // A negative exponent left after stripping means a fraction, as 20.5 is ("205", -1).
    if (exponent < 0) return std::nullopt;
    // 2^63 has 19 digits, so more cannot fit; this also keeps the scaling loop below short.
    if (static_cast<std::int64_t>(digits.size()) + exponent > 19) return std::nullopt;
    // One more for negatives, so the most negative 64-bit value fits.
    const std::uint64_t limit = negative_ ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    std::uint64_t value = 0;
    for (char c : digits) {
        const auto d = static_cast<std::uint64_t>(c - '0');
        if (value > (limit - d) / 10) return std::nullopt;
        value = value * 10 + d;
    }
    for (std::int64_t k = 0; k < exponent; ++k) {
        if (value > limit / 10) return std::nullopt;
        value *= 10;
    }
    return negative_ ? static_cast<std::int64_t>(std::uint64_t{0} - value) : static_cast<std::int64_t>(value);
}

float Number::toFloat() const {
    const float sign = negative_ ? -1.0F : 1.0F;
    // Multiplying keeps the sign of a negative zero.
    if (isZero()) return sign * 0.0F;
    constexpr float infinity = std::numeric_limits<float>::infinity();
    std::string text;
    std::chars_format format = std::chars_format::general;
    // Position of the decimal point relative to the first digit: a value is below 10^point.
    std::int64_t point = 0;
    if (radix_ == 16 || radix_ == 8) {
        text = radix_ == 16 ? digits_ : octalToHex(digits_);
        format = std::chars_format::hex;
        point = 1;  // integers too wide for 64 bits: at least 2^64
    } else {
        // Digits "125" with exponent -3 give point 0: the value is below 1.
        point = static_cast<std::int64_t>(digits_.size()) + exponent_;
        // Far outside the float's range (about 1.4e-45 to 3.4e38): decided without parsing.
        if (point > 50) return sign * infinity;
        if (point < -60) return sign * 0.0F;
        text = digits_ + 'e' + std::to_string(exponent_);
    }
    float value = 0.0F;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, format);
    // from_chars leaves value untouched on overflow or underflow, so the result is chosen by
    // magnitude: a wide hex integer beyond 2^128 gives infinity, 1e-50 gives zero.
    if (result.ec == std::errc::result_out_of_range) return point > 0 ? sign * infinity : sign * 0.0F;
    return sign * value;
}

std::string Number::text() const {
    if (isZero()) return "0";
    std::string out = negative_ ? "-" : "";
    // Integers too wide for 64 bits are shown in their own radix.
    if (radix_ != 10) return out + (radix_ == 16 ? "0x" : "0o") + digits_;
    if (exponent_ == 0) return out + digits_;
    return out + decimalText(digits_, static_cast<std::int64_t>(digits_.size()) + exponent_);
}

bool operator==(const Number& a, const Number& b) {
    // Zeros are equal whatever their sign.
    if (a.isZero() || b.isZero()) return a.isZero() && b.isZero();
    if (a.negative_ != b.negative_ || a.radix_ != b.radix_) return false;
    if (a.radix_ != 10) return a.digits_ == b.digits_;
    // Compare with trailing zeros moved into the exponent.
    auto normal = [](const Number& n) {
        std::string_view digits = n.digits_;
        std::int64_t exponent = n.exponent_;
        // Moves trailing zeros into the exponent, so 20 ("20", 0) and 2e1 ("2", 1) both become
        // ("2", 1).
        while (digits.back() == '0') {
            digits.remove_suffix(1);
            ++exponent;
        }
        return std::pair{digits, exponent};
    };
    return normal(a) == normal(b);
}

std::ostream& operator<<(std::ostream& out, const Number& number) { return out << number.text(); }
}  // namespace tavren::config
