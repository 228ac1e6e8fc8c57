#pragma once
// What every style record's decoder and encoders share: failures with their location, the
// record pattern, colours, unsigned sizes, and mappings ordered by key bytes.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Config/Yaml.hpp"
#include "Primitive/Color.hpp"

namespace tavren::config::style::vbeta {
using config::Value;
using config::ValuePtr;

/// The keys from the top mapping down to where decoding is.
using Path = std::vector<std::string>;

/// The first fault of a style document. what() is "Error in $", the location, ": " and the message.
class StyleDecodeError : public std::runtime_error {
public:
    StyleDecodeError(Path location, std::string message);
    [[nodiscard]] const Path& locationOf() const { return location_; }
    [[nodiscard]] const std::string& messageOf() const { return message_; }

private:
    Path location_;
    std::string message_;
};

/// A location as failure texts write it: ".key" for letters and digits starting with a letter,
/// else "['key']" with apostrophes and backslashes escaped.
[[nodiscard]] std::string showLocation(const Path& location);

/// The kind names of failure texts: "Object", "Array", "String", "Number", "Boolean", "Null".
[[nodiscard]] const char* kindNameOf(const Value& value);

/// The one reading of a mapping as a record: checks it is a mapping, then hands out its fields
/// in the order they are asked for, each decoded with its key on the path.
class RecordReader {
public:
    /// Throws the constructor mismatch when the value is not a mapping.
    RecordReader(const Value& value, Path& path, std::string recordName, std::string typeName);
    /// A required key's value decoded by `decode(value, path)`; a missing key fails at the mapping.
    template <class Decode>
    auto required(const char* key, Decode decode)
        -> decltype(decode(std::declval<const Value&>(), std::declval<Path&>())) {
        const Value* value = mapping_->find(key);
        if (!value) missing(key);
        path_.emplace_back(key);
        auto result = decode(*value, path_);
        path_.pop_back();
        return result;
    }
    /// The value under an optional key, or nothing when it is absent.
    [[nodiscard]] const Value* optional(const char* key) const { return mapping_->find(key); }
    [[nodiscard]] Path& pathOf() { return path_; }

private:
    [[noreturn]] void missing(const char* key) const;
    const Mapping* mapping_;
    Path& path_;
    std::string recordName_;
    std::string typeName_;
};

/// A colour from its text form; fails with the kind mismatch or "Could not parse color: ...".
[[nodiscard]] primitive::Color decodeColor(const Value& value, Path& path);
/// The colour's text form as a text value.
[[nodiscard]] ValuePtr encodeColor(primitive::Color color);

/// A text value unchanged; fails with "expected String, but encountered KIND".
[[nodiscard]] std::string decodeText(const Value& value, Path& path);

/// An exact decimal value: 0.d1d2...dn times ten to the exponent, d1 and dn not 0 (no digits for zero).
struct Decimal {
    bool negative = false;
    std::string digits;
    /// Saturated when the exponent lies beyond 64 bits.
    std::int64_t exponent = 0;
    /// The exponent exactly ("-" or nothing, then digits) when it lies beyond 64 bits; empty otherwise.
    std::string exponentText;
    friend bool operator==(const Decimal&, const Decimal&) = default;
};
/// The decimal form of a document number. Takes time growing with the square of the length of a hexadecimal
/// or octal numeral.
[[nodiscard]] Decimal decimalOf(const Number& number);
/// The value when it is a whole number from 0 to 2^64-1; decided without expanding the digits.
[[nodiscard]] std::optional<std::uint64_t> wordOf(const Decimal& value);
/// The number as the style failure texts show it: "-1.0", "2.5", "5.0e-2", "1.8446744073709551616e19"; an
/// exponent beyond 64 bits with all its digits.
[[nodiscard]] std::string styleNumberText(const Decimal& value);

/// An unsigned 64-bit size ("parsing Word failed, ..." failures; a hexadecimal or octal numeral of more than
/// 1024 digits is shown as written there).
[[nodiscard]] std::uint64_t decodeWord(const Value& value, Path& path);
/// An optional size: absent and null give nothing.
[[nodiscard]] std::optional<std::uint64_t> decodeOptionalWord(const Value* value, Path& path);
/// A size as an integral number value.
[[nodiscard]] ValuePtr encodeWord(std::uint64_t value);

/// A mapping whose entries stand in ascending byte order of their keys; a later entry with the
/// same key replaces an earlier one.
[[nodiscard]] ValuePtr makeOrderedMapping(std::vector<std::pair<std::string, ValuePtr>> entries);

/// Compact JSON: a colour as a JSON string of its text form.
[[nodiscard]] std::string jsonColor(primitive::Color color);
/// Compact JSON object of ready-made members ("\"key\":" followed by the value's text), in order.
[[nodiscard]] std::string jsonObject(std::initializer_list<std::pair<std::string_view, std::string>> members);
}  // namespace tavren::config::style::vbeta
