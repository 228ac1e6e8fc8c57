// src/Config/Style/VBeta/LoadScreen.cpp
#include "Config/Style/VBeta/LoadScreen.hpp"

#include <ostream>

namespace tavren::config::style::vbeta {
ProgressBarStyle decodeProgressBarStyle(const Value& value, Path& path) {
    RecordReader r(value, path, "ProgressBarStyle", "Config.Style.VBeta.LoadScreen.ProgressBarStyle");
    // Keys are read in member order, and both colours are asked for as required.
    const auto background = r.required("background-color", decodeColor);
    const auto border = r.required("border-color", decodeColor);
    // The optional key is handled by hand. Its name is pushed onto the reader's path so that an
    // error from decodeOptionalWord reports it, then popped so that later keys start from the
    // record's own path.
    Path& at = r.pathOf();
    at.emplace_back("padding-size");
    // The result stays optional, matching paddingSize, so the record can hold no padding at all.
    const auto padding = decodeOptionalWord(r.optional("padding-size"), at);
    at.pop_back();
    return {background, border, padding};
}

ProgressBarStyles decodeProgressBarStyles(const Value& value, Path& path) {
    RecordReader r(value, path, "ProgressBarStyles", "Config.Style.VBeta.LoadScreen.ProgressBarStyles");
    // Each state is a full progress-bar record under its own key, decoded by
    // decodeProgressBarStyle.
    const auto active = r.required("active", decodeProgressBarStyle);
    const auto complete = r.required("complete", decodeProgressBarStyle);
    const auto inactive = r.required("inactive", decodeProgressBarStyle);
    return {active, complete, inactive};
}

LoadScreenStyle decodeLoadScreenStyle(const Value& value, Path& path) {
    RecordReader r(value, path, "LoadScreenStyle", "Config.Style.VBeta.LoadScreen.LoadScreenStyle");
    const auto background = r.required("background-color", decodeColor);
    const auto bars = r.required("progress-bars", decodeProgressBarStyles);
    const auto text = r.required("text-color", decodeColor);
    return {background, bars, text};
}

// When a padding is present, its entry goes in before the colours, the same place toEncoding gives
// it.
ValuePtr encode(const ProgressBarStyle& style) {
    std::vector<std::pair<std::string, ValuePtr>> entries;
    if (style.paddingSize) entries.emplace_back("padding-size", encodeWord(*style.paddingSize));
    entries.emplace_back("background-color", encodeColor(style.backgroundColor));
    entries.emplace_back("border-color", encodeColor(style.borderColor));
    return makeOrderedMapping(std::move(entries));
}

ValuePtr encode(const ProgressBarStyles& style) {
    return makeOrderedMapping(
        {{"active", encode(style.active)}, {"complete", encode(style.complete)}, {"inactive", encode(style.inactive)}});
}

ValuePtr encode(const LoadScreenStyle& style) {
    return makeOrderedMapping({{"background-color", encodeColor(style.backgroundColor)},
                               {"progress-bars", encode(style.progressBars)},
                               {"text-color", encodeColor(style.textColor)}});
}

// The colour part carries the closing brace, so only the opening differs between the two cases.
// With a padding of 2 the result starts {"padding-size":2, and the colours follow.
std::string toEncoding(const ProgressBarStyle& style) {
    const std::string colors = "\"background-color\":" + jsonColor(style.backgroundColor) +
                               ",\"border-color\":" + jsonColor(style.borderColor) + "}";
    // With no padding there is just an opening brace before the colours: no padding member and no
    // null.
    if (!style.paddingSize) return "{" + colors;
    return "{\"padding-size\":" + std::to_string(*style.paddingSize) + "," + colors;
}

std::string toEncoding(const ProgressBarStyles& style) {
    return jsonObject({{"\"active\":", toEncoding(style.active)},
                       {"\"complete\":", toEncoding(style.complete)},
                       {"\"inactive\":", toEncoding(style.inactive)}});
}

std::string toEncoding(const LoadScreenStyle& style) {
    return jsonObject({{"\"background-color\":", jsonColor(style.backgroundColor)},
                       {"\"progress-bars\":", toEncoding(style.progressBars)},
                       {"\"text-color\":", jsonColor(style.textColor)}});
}

// Prints the compact JSON text, so a failed comparison shows the whole record.
std::ostream& operator<<(std::ostream& out, const ProgressBarStyle& style) { return out << toEncoding(style); }
std::ostream& operator<<(std::ostream& out, const LoadScreenStyle& style) { return out << toEncoding(style); }
}  // namespace tavren::config::style::vbeta
