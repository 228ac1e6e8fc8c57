// src/Config/Style/VBeta/Codec.cpp
#include "Config/Style/VBeta/Codec.hpp"

#include <algorithm>
#include <limits>
#include <map>

#include "Config/Show.hpp"
#include "Primitive/Saturating.hpp"

namespace tavren::config::style::vbeta {
namespace {
using primitive::saturatingAdd;

constexpr std::string_view wordPrefix = "parsing Word failed, ";
constexpr std::string_view maxWord = "18446744073709551615";

std::string kindMismatch(std::string_view expected, const Value& value) {
    return "expected " + std::string(expected) + ", but encountered " + kindNameOf(value);
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a location key is written in the dotted form.
bool isPlainKey(std::string_view key) {
    if (key.empty() || !isAsciiLetter(key.front())) return false;
    return std::all_of(key.begin() + 1, key.end(), [](char c) { return isAsciiLetter(c) || isAsciiDigit(c); });
}

/// Hexadecimal and octal numerals longer than this are shown as written in failure texts: their conversion
/// to decimal takes time growing with the square of the length (about a millisecond at this bound).
constexpr std::size_t maxConvertedRadixDigits = 1024;

std::string_view withoutLeadingZeros(std::string_view digits) {
    while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
    return digits;
}

// -- Exact sums with integers too wide for 64 bits. Magnitudes are decimal digits without leading zeros.

int compareMagnitudes(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

int digitFromEnd(std::string_view digits, std::size_t k) {
    return k < digits.size() ? digits[digits.size() - 1 - k] - '0' : 0;
}

std::string addMagnitudes(std::string_view a, std::string_view b) {
    std::string reversed;
    int carry = 0;
    for (std::size_t k = 0; k < std::max(a.size(), b.size()) || carry > 0; ++k) {
        const int sum = carry + digitFromEnd(a, k) + digitFromEnd(b, k);
        reversed += static_cast<char>('0' + sum % 10);
        carry = sum / 10;
    }
    return {reversed.rbegin(), reversed.rend()};
}

// `larger` minus `smaller`; the first is not below the second.
std::string subtractMagnitudes(std::string_view larger, std::string_view smaller) {
    std::string reversed;
    int borrow = 0;
    for (std::size_t k = 0; k < larger.size(); ++k) {
        const int difference = digitFromEnd(larger, k) - digitFromEnd(smaller, k) - borrow;
        borrow = difference < 0 ? 1 : 0;
        reversed += static_cast<char>('0' + difference + 10 * borrow);
    }
    while (!reversed.empty() && reversed.back() == '0') reversed.pop_back();
    return {reversed.rbegin(), reversed.rend()};
}

// The integer written in decimal as `number` (an optional "-", then digits) plus `offset`, written the same way.
std::string addToDecimal(std::string_view number, std::int64_t offset) {
    const bool negative = !number.empty() && number.front() == '-';
    if (negative) number.remove_prefix(1);
    number = withoutLeadingZeros(number);
    const bool offsetNegative = offset < 0;
    const std::uint64_t offsetMagnitude = offsetNegative ? std::uint64_t{0} - static_cast<std::uint64_t>(offset)
                                                         : static_cast<std::uint64_t>(offset);
    const std::string other = offset == 0 ? std::string() : std::to_string(offsetMagnitude);
    std::string digits;
    bool resultNegative = negative;
    if (negative == offsetNegative) {
        digits = addMagnitudes(number, other);
    } else if (compareMagnitudes(number, other) >= 0) {
        digits = subtractMagnitudes(number, other);
    } else {
        digits = subtractMagnitudes(other, number);
        resultNegative = offsetNegative;
    }
    if (digits.empty()) return "0";
    return (resultNegative ? "-" : "") + digits;
}

// Decimal digits of a number written in base 16 or 8 (only numerals too wide for 64 bits keep that form).
std::string decimalDigitsOf(std::string_view digits, int radix) {
    std::vector<int> decimal{0};  // least significant first
    for (const char c : digits) {
        int carry = isAsciiDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
        for (int& d : decimal) {
            const int v = d * radix + carry;
            d = v % 10;
            carry = v / 10;
        }
        while (carry > 0) {
            decimal.push_back(carry % 10);
            carry /= 10;
        }
    }
    std::string out;
    for (auto it = decimal.rbegin(); it != decimal.rend(); ++it) out += static_cast<char>('0' + *it);
    return out;
}

}  // namespace

StyleDecodeError::StyleDecodeError(Path location, std::string message)
    : std::runtime_error("Error in $" + showLocation(location) + ": " + message),
      location_(std::move(location)),
      message_(std::move(message)) {}

std::string showLocation(const Path& location) {
    std::string out;
    for (const auto& key : location) {
        if (isPlainKey(key)) {
            out += "." + key;
            continue;
        }
        out += "['";
        for (const char c : key) {
            if (c == '\'' || c == '\\') out += '\\';
            out += c;
        }
        out += "']";
    }
    return out;
}

const char* kindNameOf(const Value& value) {
    switch (kindOf(value)) {
        case Kind::Mapping:
            return "Object";
        case Kind::Sequence:
            return "Array";
        case Kind::Text:
            return "String";
        case Kind::Number:
            return "Number";
        case Kind::Boolean:
            return "Boolean";
        case Kind::Null:
            return "Null";
    }
    return "Null";
}

RecordReader::RecordReader(const Value& value, Path& path, std::string recordName, std::string typeName)
    : mapping_(std::get_if<Mapping>(&value.data)),
      path_(path),
      recordName_(std::move(recordName)),
      typeName_(std::move(typeName)) {
    if (!mapping_)
        throw StyleDecodeError(path_, "When parsing the constructor " + recordName_ + " of type " + typeName_ +
                                          " expected Object but got " + kindNameOf(value) + ".");
}

void RecordReader::missing(const char* key) const {
    throw StyleDecodeError(path_, "When parsing the record " + recordName_ + " of type " + typeName_ + " the key " +
                                      key + " was not present.");
}

primitive::Color decodeColor(const Value& value, Path& path) {
    const auto* text = std::get_if<std::string>(&value.data);
    if (!text) throw StyleDecodeError(path, "parsing Color failed, " + kindMismatch("String", value));
    auto parsed = primitive::parseColor(std::string_view(*text));
    if (auto* error = std::get_if<primitive::ParseError>(&parsed))
        throw StyleDecodeError(path, "Could not parse color: " + show(*error));
    return std::get<primitive::Color>(parsed);
}

ValuePtr encodeColor(primitive::Color color) { return makeText(primitive::show(color)); }

std::string decodeText(const Value& value, Path& path) {
    const auto* text = std::get_if<std::string>(&value.data);
    if (!text) throw StyleDecodeError(path, kindMismatch("String", value));
    return *text;
}

Decimal decimalOf(const Number& number) {
    // The number's own numeral is exact: sign, digits, an optional fraction and exponent. One whose exponent
    // lies beyond what the number keeps is read as written.
    const std::string text = number.clampedNumeral().empty() ? number.text() : number.clampedNumeral();
    std::string_view rest = text;
    Decimal out;
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
        out.negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'o')) {
        std::string digits = decimalDigitsOf(rest.substr(2), rest[1] == 'x' ? 16 : 8);
        rest = {};
        const auto first = digits.find_first_not_of('0');
        if (first == std::string::npos) return Decimal{};
        digits.erase(0, first);
        out.exponent = static_cast<std::int64_t>(digits.size());
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
        out.digits = std::move(digits);
        return out;
    }
    std::string all;
    std::int64_t integerDigits = 0;
    while (!rest.empty() && isAsciiDigit(rest.front())) {
        all += rest.front();
        ++integerDigits;
        rest.remove_prefix(1);
    }
    if (!rest.empty() && rest.front() == '.') {
        rest.remove_prefix(1);
        while (!rest.empty() && isAsciiDigit(rest.front())) {
            all += rest.front();
            rest.remove_prefix(1);
        }
    }
    bool negativeExponent = false;
    std::string_view exponentDigits;
    if (!rest.empty() && (rest.front() == 'e' || rest.front() == 'E')) {
        rest.remove_prefix(1);
        if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
            negativeExponent = rest.front() == '-';
            rest.remove_prefix(1);
        }
        exponentDigits = withoutLeadingZeros(rest.substr(0, rest.find_first_not_of("0123456789")));
    }
    const auto first = all.find_first_not_of('0');
    if (first == std::string::npos) return Decimal{out.negative, {}, 0, {}};
    all.erase(0, first);
    while (!all.empty() && all.back() == '0') all.pop_back();
    out.digits = std::move(all);
    // 0.d1...dn times ten to the power of: the digits before the point less the leading zeros, plus the exponent.
    const std::int64_t shift = integerDigits - static_cast<std::int64_t>(first);
    if (exponentDigits.size() <= 17) {
        std::int64_t exponent = 0;
        for (const char c : exponentDigits) exponent = exponent * 10 + (c - '0');
        out.exponent = shift + (negativeExponent ? -exponent : exponent);
    } else {
        // Beyond 64 bits, and out of every range: saturated, and kept exactly for the failure text.
        out.exponent = negativeExponent ? std::numeric_limits<std::int64_t>::min()
                                        : std::numeric_limits<std::int64_t>::max();
        out.exponentText = addToDecimal((negativeExponent ? "-" : "") + std::string(exponentDigits), shift);
    }
    return out;
}

std::optional<std::uint64_t> wordOf(const Decimal& value) {
    if (value.digits.empty()) return 0;
    if (value.negative) return std::nullopt;
    // Whole numbers only, and no more than 20 digits before the point.
    if (value.exponent < static_cast<std::int64_t>(value.digits.size()) || value.exponent > 20) return std::nullopt;
    std::string whole = value.digits;
    whole.append(static_cast<std::size_t>(value.exponent) - whole.size(), '0');
    if (whole.size() == 20 && whole > maxWord) return std::nullopt;
    std::uint64_t result = 0;
    for (const char c : whole) result = result * 10 + static_cast<std::uint64_t>(c - '0');
    return result;
}

std::string styleNumberText(const Decimal& value) {
    std::string out = value.negative ? "-" : "";
    if (value.digits.empty()) return out + "0.0";
    if (!value.exponentText.empty()) {
        // The exponent was too wide for 64 bits when read: show the numeral's own exponent, not the clamped one.
        const std::string clamped = decimalText(value.digits, value.exponent);
        return out + clamped.substr(0, clamped.find('e') + 1) + addToDecimal(value.exponentText, -1);
    }
    return out + decimalText(value.digits, value.exponent);
}

std::uint64_t decodeWord(const Value& value, Path& path) {
    const auto* number = std::get_if<Number>(&value.data);
    if (!number) throw StyleDecodeError(path, std::string(wordPrefix) + kindMismatch("Number", value));
    const std::string overflow = std::string(wordPrefix) + "value is either floating or will cause over or underflow ";
    // A hexadecimal or octal numeral keeps that form only when it is wider than 64 bits: out of range from its
    // form alone, and shown as written when converting it would take long.
    const std::string text = number->text();
    const auto radixAt = text.find_first_of("xo");
    if (radixAt != std::string::npos && text.size() - radixAt - 1 > maxConvertedRadixDigits)
        throw StyleDecodeError(path, overflow + text);
    const Decimal decimal = decimalOf(*number);
    if (auto word = wordOf(decimal)) return *word;
    throw StyleDecodeError(path, overflow + styleNumberText(decimal));
}

std::optional<std::uint64_t> decodeOptionalWord(const Value* value, Path& path) {
    if (!value || std::holds_alternative<Null>(value->data)) return std::nullopt;
    return decodeWord(*value, path);
}

ValuePtr encodeWord(std::uint64_t value) {
    // Number takes signed integers; larger sizes go through their exact numeral.
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return makeNumber(Number::fromInteger(static_cast<std::int64_t>(value)));
    return makeNumber(*Number::parse(std::to_string(value)));
}

ValuePtr makeOrderedMapping(std::vector<std::pair<std::string, ValuePtr>> entries) {
    // std::string compares as unsigned bytes, a prefix first: the order the file is written in.
    std::map<std::string, ValuePtr> ordered;
    for (auto& [key, value] : entries) ordered[key] = std::move(value);
    Mapping mapping;
    for (auto& [key, value] : ordered) mapping.set(key, std::move(value));
    return makeMapping(std::move(mapping));
}

std::string jsonColor(primitive::Color color) { return "\"" + primitive::show(color) + "\""; }

std::string jsonObject(std::initializer_list<std::pair<std::string_view, std::string>> members) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : members) {
        if (!first) out += ',';
        first = false;
        out += key;
        out += value;
    }
    return out + "}";
}
}  // namespace tavren::config::style::vbeta
