#pragma once
// The document model of the configuration files, read and written with libyaml.
//
// Reading resolves plain (unquoted) scalars once, here, so every file means the same to every reader:
//   "null", "Null", "NULL", "~" and the empty value are null;
//   "y", "yes", "on", "true" are true and "n", "no", "off", "false" false, each in lower case, upper
//   case or with a capital first letter;
//   a numeral (see Number::parse) is an exact number;
//   anything else is text. Quoted and block scalars are always text, as is a scalar tagged !!str.
// Duplicate keys: the last one wins (in the place of the first). Aliases share the anchored value.
// A document nested deeper than maxYamlDepth levels, more than one document, and text that is not
// valid YAML are errors.
//
// Writing forces single quotes on text that would otherwise read back as something else (the
// empty text, null and boolean words, "*", numerals), a literal block on text with line breaks,
// no line wrapping, Unicode characters as they are, and no document markers. A value reached more
// than once (shared, as aliases are when read) is written once with an anchor, then as aliases.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "Config/YamlNumber.hpp"

namespace tavren::config {
struct Value;
/// Values are shared, never copied: an alias is the anchored value itself.
using ValuePtr = std::shared_ptr<const Value>;

/// The null value.
struct Null {
    friend bool operator==(Null, Null) = default;
};
/// Items in file order.
using Sequence = std::vector<ValuePtr>;

/// Text keys to values, in file order; a key appears once.
class Mapping {
public:
    using Entry = std::pair<std::string, ValuePtr>;
    /// The value under the key, or null when the key is absent.
    [[nodiscard]] const Value* find(std::string_view key) const;
    /// Sets the key's value: in its place when present, else appended at the end.
    void set(std::string key, ValuePtr value);
    /// The entries in order.
    [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }
    friend bool operator==(const Mapping& a, const Mapping& b);

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

/// One node of a document.
struct Value {
    std::variant<Null, bool, Number, std::string, Sequence, Mapping> data;
    /// Deep comparison (aliases compare by what they share).
    friend bool operator==(const Value& a, const Value& b);
};

/// The kinds of value, named in decode errors.
enum class Kind { Mapping, Sequence, Text, Number, Boolean, Null };
[[nodiscard]] Kind kindOf(const Value& value);
/// "mapping", "sequence", "text", "number", "boolean", "null".
[[nodiscard]] const char* nameOf(Kind kind);

/// Builders of shared values.
[[nodiscard]] ValuePtr makeNull();
[[nodiscard]] ValuePtr makeBool(bool value);
[[nodiscard]] ValuePtr makeNumber(Number value);
[[nodiscard]] ValuePtr makeText(std::string value);
[[nodiscard]] ValuePtr makeSequence(Sequence items);
[[nodiscard]] ValuePtr makeMapping(Mapping entries);

/// Readable YAML-like form, for test failures.
std::ostream& operator<<(std::ostream& out, const Value& value);

/// Deepest nesting of sequences and mappings that a document may have.
constexpr int maxYamlDepth = 256;

/// A file that cannot be read, or bytes that are not one valid YAML document. what() says why,
/// with libyaml's description and position.
class YamlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The one document in the bytes (null for bytes without any document). Throws YamlError.
[[nodiscard]] ValuePtr parseYaml(std::string_view bytes);
/// Reads the whole file and parses it. Throws YamlError when the file cannot be read too.
[[nodiscard]] ValuePtr readYamlFile(const std::filesystem::path& path);

/// The document as YAML text by the writing rules above; a top-level mapping gives one
/// "key: value" line per entry. Throws YamlError when libyaml refuses (text that is not UTF-8).
[[nodiscard]] std::string emitYaml(const Value& document);

// --- Typed decoding -------------------------------------------------------------------------
// Each helper names where it looks in its error: `key` is the key (or a dotted path of keys,
// "edit-screen.background") whose value is decoded.

/// A value that a decoder does not accept; what() names the key (or the top level) and why.
class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The document's top-level mapping, else DecodeError "the top level: expected a mapping, found a sequence".
[[nodiscard]] const Mapping& topLevelMapping(const Value& document);
/// The value under the key, else DecodeError "key "K": not found".
[[nodiscard]] const Value& requireKey(const Mapping& mapping, std::string_view key);
/// The value under the key; nothing when the key is absent or its value is null.
[[nodiscard]] const Value* findNonNull(const Mapping& mapping, std::string_view key);

/// Text, else DecodeError "key "K": expected a text, found a number".
[[nodiscard]] std::string decodeText(const Value& value, std::string_view key);
/// A boolean, else DecodeError.
[[nodiscard]] bool decodeBool(const Value& value, std::string_view key);
/// A number, else DecodeError.
[[nodiscard]] const Number& decodeNumber(const Value& value, std::string_view key);
/// A number that is whole and fits 64 bits (20, 20.0 and 2e1 give 20), else DecodeError naming the
/// kind found or showing the number ("key "K": the number 20.5 is not a whole number in the signed
/// 64-bit range").
[[nodiscard]] std::int64_t decodeInt64(const Value& value, std::string_view key);
/// A number, to the nearest 32-bit float (infinity beyond its range), else DecodeError.
[[nodiscard]] float decodeFloat(const Value& value, std::string_view key);
/// A mapping, else DecodeError.
[[nodiscard]] const Mapping& decodeMapping(const Value& value, std::string_view key);
/// A sequence, else DecodeError.
[[nodiscard]] const Sequence& decodeSequence(const Value& value, std::string_view key);
/// DecodeError "key "K": expected EXPECTED, found KIND"; for decoders of other shapes.
[[noreturn]] void throwWrongKind(const Value& value, std::string_view key, std::string_view expected);
}  // namespace tavren::config
