#pragma once
// The "instructions-screen" section of style.yaml.
#include <string>

#include "Config/Style/VBeta/Codec.hpp"
#include "Primitive/Color.hpp"

/// The "instructions-screen" section of style.yaml.
namespace tavren::config::style::vbeta {
/// The instructions screen's whole-window background; in the file a mapping with one key.
struct InstructionsScreenStyle {
    primitive::Color backgroundColor;
    friend bool operator==(const InstructionsScreenStyle&, const InstructionsScreenStyle&) = default;
};

/// The section's default, the one the default file holds.
inline constexpr InstructionsScreenStyle defaultInstructionsScreenStyle{{72, 72, 72, 255}};

[[nodiscard]] InstructionsScreenStyle decodeInstructionsScreenStyle(const Value& value, Path& path);
/// A mapping with the single key "background-color", never a bare colour.
[[nodiscard]] ValuePtr encode(const InstructionsScreenStyle& style);
[[nodiscard]] std::string toEncoding(const InstructionsScreenStyle& style);
}  // namespace tavren::config::style::vbeta
