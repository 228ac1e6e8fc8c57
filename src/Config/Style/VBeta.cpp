// src/Config/Style/VBeta.cpp
#include "Config/Style/VBeta.hpp"

#include <ostream>

namespace tavren::config::style::vbeta {
// Built once, on the first call, from the per-screen defaults with the version "beta"; every later
// call returns the same object, so callers may keep the reference.
const Style& defaultStyle() {
    static const Style style{"beta", defaultEditScreenStyle, defaultInstructionsScreenStyle, defaultLoadScreenStyle};
    return style;
}

// The path starts empty and is shared by reference with every nested decoder. Each required call
// pushes its key before decoding and pops it after, so a StyleDecodeError carries the keys from
// the top down to the faulty value. RecordReader throws at once when the document is not a
// mapping. The four keys are read in the order below, so when several are bad, the first of them
// in this order is the one reported.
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

// makeOrderedMapping re-sorts the keys by their bytes, so the listing order here does not matter:
// the written order is edit-screen, file-version, instructions-screen, load-screen.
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
        // The unsigned view matters: with a signed char, a byte of 0x80 or above would compare
        // below 0x20 and be escaped, while as unsigned it passes through unchanged.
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

// Unlike encode, members appear in the order listed here, file-version first. Each key already
// carries its quotes and colon because jsonObject pastes keys and values together unchanged. Only
// the version goes through jsonString, since the nested records build their own JSON.
std::string toEncoding(const Style& style) {
    return jsonObject({{"\"file-version\":", jsonString(style.fileVersion)},
                       {"\"edit-screen\":", toEncoding(style.editScreen)},
                       {"\"instructions-screen\":", toEncoding(style.instructionsScreen)},
                       {"\"load-screen\":", toEncoding(style.loadScreen)}});
}

std::ostream& operator<<(std::ostream& out, const Style& style) { return out << toEncoding(style); }

// Copies each leaf of the nested record into one flat value; the references below only shorten the
// paths and do not outlive the call.
style::Style toStyle(const Style& file) {
    const auto& e = file.editScreen;
    const auto& l = file.loadScreen;
    const auto& bars = l.progressBars;
    // C++20 designated initializers must follow the declaration order of style::Style's members,
    // so a new field has to go in at the matching place in this list.
    return style::Style{
        .styleFileVersion = file.fileVersion,
        .instructionsScreenBackgroundColor = file.instructionsScreen.backgroundColor,
        .loadScreenBackgroundColor = l.backgroundColor,
        .loadScreenTextColor = l.textColor,
        .activeProgressBarBackgroundColor = bars.active.backgroundColor,
        .activeProgressBarBorderColor = bars.active.borderColor,
        .completeProgressBarBackgroundColor = bars.complete.backgroundColor,
        .completeProgressBarBorderColor = bars.complete.borderColor,
        .inactiveProgressBarBackgroundColor = bars.inactive.backgroundColor,
        .inactiveProgressBarBorderColor = bars.inactive.borderColor,
        .axisBackgroundColor = e.axis.backgroundColor,
        .axisBorderColor = e.axis.borderColor,
        .axisTextColor = e.axis.textColor,
        .activeClipBackgroundColor = e.clipStyles.active.backgroundColor,
        .activeClipForegroundColor = e.clipStyles.active.foregroundColor,
        .hoverClipBackgroundColor = e.clipStyles.hover.backgroundColor,
        .hoverClipForegroundColor = e.clipStyles.hover.foregroundColor,
        .neutralClipBackgroundColor = e.clipStyles.neutral.backgroundColor,
        .neutralClipForegroundColor = e.clipStyles.neutral.foregroundColor,
        .removingClipBackgroundColor = e.clipStyles.removing.backgroundColor,
        .removingClipForegroundColor = e.clipStyles.removing.foregroundColor,
        .deadSpaceColor = e.deadSpaceColor,
        .neutralGapBackgroundColor = e.gapStyles.neutral.backgroundColor,
        .removingGapBackgroundColor = e.gapStyles.removing.backgroundColor,
        .markingCursorColor = e.markingCursorColor,
        .activePlaybackCursorColor = e.playbackCursor.activeColor,
        .idlePlaybackCursorColor = e.playbackCursor.idleColor,
        .activatingPrecisionCursorColor = e.precisionCursor.activatingColor,
        .idlePrecisionCursorColor = e.precisionCursor.idleColor,
        .modifyingPrecisionCursorColor = e.precisionCursor.modifyingColor,
        .resizeBarBackgroundColor = e.resizeBar.backgroundColor,
        .statusBarBackgroundColor = e.statusBar.backgroundColor,
        .statusBarTextColor = e.statusBar.textColor,
        .activeViewWindowBackgroundColor = e.viewWindow.active.backgroundColor,
        .activeViewWindowBorderColor = e.viewWindow.active.borderColor,
        .hoverViewWindowBackgroundColor = e.viewWindow.hover.backgroundColor,
        .hoverViewWindowBorderColor = e.viewWindow.hover.borderColor,
        .neutralViewWindowBackgroundColor = e.viewWindow.neutral.backgroundColor,
        .neutralViewWindowBorderColor = e.viewWindow.neutral.borderColor,
        .activeProgressBarPaddingSize = bars.active.paddingSize.value_or(0),
        .completeProgressBarPaddingSize = bars.complete.paddingSize.value_or(0),
        .inactiveProgressBarPaddingSize = bars.inactive.paddingSize.value_or(0),
        .navigationBarHeight = e.navigationBarHeight,
        .resizeBarSize = e.resizeBar.size,
    };
}
}  // namespace tavren::config::style::vbeta
