// src/Config/Style/VBeta/InstructionsScreen.cpp
#include "Config/Style/VBeta/InstructionsScreen.hpp"

namespace tavren::config::style::vbeta {
InstructionsScreenStyle decodeInstructionsScreenStyle(const Value& value, Path& path) {
    RecordReader r(value, path, "InstructionsScreenStyle",
                   "Config.Style.VBeta.InstructionsScreen.InstructionsScreenStyle");
    // The record's only member comes from the one key it asks for, so the braces build the whole
    // record from that colour.
    return {r.required("background-color", decodeColor)};
}

ValuePtr encode(const InstructionsScreenStyle& style) {
    return makeOrderedMapping({{"background-color", encodeColor(style.backgroundColor)}});
}

std::string toEncoding(const InstructionsScreenStyle& style) {
    // The key is passed already quoted and followed by its colon; the value is the colour's JSON
    // text.
    return jsonObject({{"\"background-color\":", jsonColor(style.backgroundColor)}});
}
}  // namespace tavren::config::style::vbeta
