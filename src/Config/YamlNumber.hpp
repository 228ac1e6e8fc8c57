#pragma once
// Numbers as the configuration files hold them, exact and never rounded on the way in.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace tavren::config {
/// An exact number as a configuration file holds it: a decimal coefficient times a power of ten,
/// never rounded on the way in. Integers from the file keep their digits ("20" stays 20, not 2e1),
/// floats from the program are stored with the shortest digits that read back to the same float.
class Number {
public:
    /// Zero.
    Number() = default;
    /// The integer exactly; written back as its decimal digits.
    [[nodiscard]] static Number fromInteger(std::int64_t value);
    /// A finite float by the shortest decimal digits that read back to it. Throws
    /// std::invalid_argument for infinities and not-a-number, which have no numeral.
    [[nodiscard]] static Number fromFloat(float value);
    /// Reads a plain numeral: an optional sign, digits, an optional fraction (a point and digits),
    /// an optional exponent ("e" or "E", an optional sign, digits); or "0x" and hexadecimal digits;
    /// or "0o" and octal digits. Anything else (blanks included) gives no number.
    /// Never allocates more than the text's length, whatever the exponent.
    [[nodiscard]] static std::optional<Number> parse(std::string_view text);

    [[nodiscard]] bool isZero() const;
    /// True for a negative value (and for a zero written with a minus sign).
    [[nodiscard]] bool isNegative() const { return negative_; }
    /// The value when it is whole and fits a signed 64-bit integer, else nothing.
    [[nodiscard]] std::optional<std::int64_t> toInt64() const;
    /// The nearest 32-bit float, rounded once from the exact value; beyond the float's range an
    /// infinity, below it a zero, both with the number's sign.
    [[nodiscard]] float toFloat() const;
    /// The numeral a configuration file holds: "0" for zero; the digits alone for a whole number
    /// whose stored exponent is zero; fixed notation ("-60.0", "0.5") when the point falls within
    /// the first eight places; else exponent notation ("-1.0e-3", "1.25e8").
    [[nodiscard]] std::string text() const;
    /// The numeral as written when its exponent lies beyond the clamp of 10^18, where text() shows it
    /// clamped (such a number is out of every range); empty for every other number.
    [[nodiscard]] const std::string& clampedNumeral() const { return clampedNumeral_; }

    /// Equal values, whatever their written forms ("20", "20.0" and "2e1" are equal).
    friend bool operator==(const Number& a, const Number& b);

private:
    bool negative_ = false;
    /// Decimal coefficient without leading zeros (empty for zero); for radix_ 16 or 8 the digits in
    /// that base (only for integers too wide for 64 bits, which are kept as written).
    std::string digits_;
    /// Power of ten applied to the decimal coefficient; saturates far beyond any float's range.
    std::int64_t exponent_ = 0;
    int radix_ = 10;
    std::string clampedNumeral_;
};
/// The number's text(), for test failures.
std::ostream& operator<<(std::ostream& out, const Number& number);
}  // namespace tavren::config
