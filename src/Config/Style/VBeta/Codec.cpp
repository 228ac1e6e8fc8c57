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
    // The number's own numeral is exact: sign, digits, an optional fraction and exponent.
    const std::string text = number.text();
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
    std::int64_t point = 0;
    while (!rest.empty() && isAsciiDigit(rest.front())) {
        all += rest.front();
        ++point;
        rest.remove_prefix(1);
    }
    if (!rest.empty() && rest.front() == '.') {
        rest.remove_prefix(1);
        while (!rest.empty() && isAsciiDigit(rest.front())) {
            all += rest.front();
            rest.remove_prefix(1);
        }
    }
    if (!rest.empty() && (rest.front() == 'e' || rest.front() == 'E')) {
        rest.remove_prefix(1);
        bool negativeExponent = false;
        if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
            negativeExponent = rest.front() == '-';
            rest.remove_prefix(1);
        }
        std::int64_t exponent = 0;
        for (const char c : rest) {
            if (!isAsciiDigit(c)) break;
            exponent =
                exponent > std::numeric_limits<std::int64_t>::max() / 10 - 1 ? exponent : exponent * 10 + (c - '0');
        }
        point = saturatingAdd(point, negativeExponent ? -exponent : exponent);
    }
    const auto first = all.find_first_not_of('0');
    if (first == std::string::npos) return Decimal{out.negative, {}, 0};
    all.erase(0, first);
    point = saturatingAdd(point, -static_cast<std::int64_t>(first));
    while (!all.empty() && all.back() == '0') all.pop_back();
    out.digits = std::move(all);
    out.exponent = point;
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
    return out + decimalText(value.digits, value.exponent);
}

std::uint64_t decodeWord(const Value& value, Path& path) {
    const auto* number = std::get_if<Number>(&value.data);
    if (!number) throw StyleDecodeError(path, std::string(wordPrefix) + kindMismatch("Number", value));
    const Decimal decimal = decimalOf(*number);
    if (auto word = wordOf(decimal)) return *word;
    throw StyleDecodeError(path, std::string(wordPrefix) + "value is either floating or will cause over or underflow " +
                                     styleNumberText(decimal));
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
