// src/Config/Style/VBeta.cpp
#include "Config/Style/VBeta.hpp"

#include <ostream>

namespace tavren::config::style::vbeta {
const Style& defaultStyle() {
    static const Style style{"beta", defaultEditScreenStyle, defaultInstructionsScreenStyle, defaultLoadScreenStyle};
    return style;
}

Style decodeStyle(const Value& document) {
    Path path;
    RecordReader r(document, path, "Style", "Config.Style.VBeta.Style");
    Style style;
    style.fileVersion = r.required("file-version", decodeText);
    style.editScreen = r.required("edit-screen", decodeEditScreenStyle);
    style.instructionsScreen = r.required("instructions-screen", decodeInstructionsScreenStyle);
    style.loadScreen = r.required("load-screen", decodeLoadScreenStyle);
    return style;
}

ValuePtr encode(const Style& style) {
    return makeOrderedMapping({{"file-version", makeText(style.fileVersion)},
                               {"edit-screen", encode(style.editScreen)},
                               {"instructions-screen", encode(style.instructionsScreen)},
                               {"load-screen", encode(style.loadScreen)}});
}

namespace {
// The version as a JSON string: quotes, backslashes and control characters escaped.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            constexpr const char* hex = "0123456789abcdef";
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}
}  // namespace

std::string toEncoding(const Style& style) {
    return jsonObject({{"\"file-version\":", jsonString(style.fileVersion)},
                       {"\"edit-screen\":", toEncoding(style.editScreen)},
                       {"\"instructions-screen\":", toEncoding(style.instructionsScreen)},
                       {"\"load-screen\":", toEncoding(style.loadScreen)}});
}

std::ostream& operator<<(std::ostream& out, const Style& style) { return out << toEncoding(style); }

style::Style toStyle(const Style& file) {
    const auto& e = file.editScreen;
    const auto& l = file.loadScreen;
    const auto& bars = l.progressBars;
    return style::Style{
        file.fileVersion,
        file.instructionsScreen.backgroundColor,
        l.backgroundColor,
        l.textColor,
        bars.active.backgroundColor,
        bars.active.borderColor,
        bars.complete.backgroundColor,
        bars.complete.borderColor,
        bars.inactive.backgroundColor,
        bars.inactive.borderColor,
        e.axis.backgroundColor,
        e.axis.borderColor,
        e.axis.textColor,
        e.clipStyles.active.backgroundColor,
        e.clipStyles.active.foregroundColor,
        e.clipStyles.hover.backgroundColor,
        e.clipStyles.hover.foregroundColor,
        e.clipStyles.neutral.backgroundColor,
        e.clipStyles.neutral.foregroundColor,
        e.clipStyles.removing.backgroundColor,
        e.clipStyles.removing.foregroundColor,
        e.deadSpaceColor,
        e.gapStyles.neutral.backgroundColor,
        e.gapStyles.removing.backgroundColor,
        e.markingCursorColor,
        e.playbackCursor.activeColor,
        e.playbackCursor.idleColor,
        e.precisionCursor.activatingColor,
        e.precisionCursor.idleColor,
        e.precisionCursor.modifyingColor,
        e.resizeBar.backgroundColor,
        e.statusBar.backgroundColor,
        e.statusBar.textColor,
        e.viewWindow.active.backgroundColor,
        e.viewWindow.active.borderColor,
        e.viewWindow.hover.backgroundColor,
        e.viewWindow.hover.borderColor,
        e.viewWindow.neutral.backgroundColor,
        e.viewWindow.neutral.borderColor,
        bars.active.paddingSize.value_or(0),
        bars.complete.paddingSize.value_or(0),
        bars.inactive.paddingSize.value_or(0),
        e.navigationBarHeight,
        e.resizeBar.size,
    };
}
}  // namespace tavren::config::style::vbeta
