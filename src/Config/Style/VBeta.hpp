#pragma once
// The style file of version "beta": its top-level record, default, codecs and flattening.
#include <iosfwd>
#include <string>

#include "Config/Style/Canonical.hpp"
#include "Config/Style/VBeta/Codec.hpp"
#include "Config/Style/VBeta/EditScreen.hpp"
#include "Config/Style/VBeta/InstructionsScreen.hpp"
#include "Config/Style/VBeta/LoadScreen.hpp"

namespace tavren::config::style::vbeta {
/// The whole style.yaml, fields in the order their keys are looked up.
struct Style {
    std::string fileVersion;
    EditScreenStyle editScreen;
    InstructionsScreenStyle instructionsScreen;
    LoadScreenStyle loadScreen;
    friend bool operator==(const Style&, const Style&) = default;
};

/// The record a missing style.yaml is written with.
[[nodiscard]] const Style& defaultStyle();

/// Decodes a whole document; the first fault, in declaration order depth first, throws
/// StyleDecodeError. Keys the records do not name are ignored; the version is not checked.
[[nodiscard]] Style decodeStyle(const Value& document);
/// The document value of the record: mappings with their keys in byte order.
[[nodiscard]] ValuePtr encode(const Style& style);
/// Compact JSON of the record, members in declaration order.
[[nodiscard]] std::string toEncoding(const Style& style);
std::ostream& operator<<(std::ostream& out, const Style& style);

/// Flattens the record into the style the screens read; an absent padding size becomes 0.
[[nodiscard]] style::Style toStyle(const Style& file);
}  // namespace tavren::config::style::vbeta
