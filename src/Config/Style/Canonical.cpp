// src/Config/Style/Canonical.cpp
#include "Config/Style/Canonical.hpp"

#include <ostream>

namespace tavren::config::style {
// Built on first call as a function-local static, whose initialisation C++ runs exactly once even
// when several threads call at the same time; every caller gets the same object.
const Style& defaultStyle() {
    // Designated initialisers must follow Style's declaration order, so a new field has to be
    // placed at the same position here; a field left out is not refused but initialised from {},
    // which gives an empty version text or a zero size.
    static const Style style{
        .styleFileVersion = "beta",
        .instructionsScreenBackgroundColor = {72, 72, 72, 255},
        .loadScreenBackgroundColor = {64, 64, 64, 255},
        .loadScreenTextColor = primitive::white,
        .activeProgressBarBackgroundColor = {32, 32, 32, 255},
        .activeProgressBarBorderColor = {128, 128, 128, 255},
        .completeProgressBarBackgroundColor = {128, 128, 128, 255},
        .completeProgressBarBorderColor = primitive::white,
        .inactiveProgressBarBackgroundColor = {32, 32, 32, 255},
        .inactiveProgressBarBorderColor = {128, 128, 128, 255},
        .axisBackgroundColor = {64, 64, 64, 255},
        .axisBorderColor = primitive::white,
        .axisTextColor = primitive::white,
        .activeClipBackgroundColor = {46, 46, 46, 255},
        .activeClipForegroundColor = {0, 255, 0, 255},
        .hoverClipBackgroundColor = {46, 46, 46, 255},
        .hoverClipForegroundColor = {0, 192, 0, 255},
        .neutralClipBackgroundColor = {34, 34, 34, 255},
        .neutralClipForegroundColor = {0, 176, 0, 255},
        .removingClipBackgroundColor = {46, 46, 46, 255},
        .removingClipForegroundColor = {128, 128, 128, 255},
        .deadSpaceColor = primitive::black,
        .neutralGapBackgroundColor = {64, 64, 64, 255},
        .removingGapBackgroundColor = {128, 128, 128, 255},
        .markingCursorColor = primitive::red,
        .activePlaybackCursorColor = primitive::white,
        .idlePlaybackCursorColor = {224, 224, 224, 255},
        .activatingPrecisionCursorColor = primitive::orange,
        .idlePrecisionCursorColor = primitive::magenta,
        .modifyingPrecisionCursorColor = primitive::purple,
        .resizeBarBackgroundColor = {64, 64, 64, 255},
        .statusBarBackgroundColor = {34, 34, 34, 255},
        .statusBarTextColor = {170, 170, 170, 255},
        .activeViewWindowBackgroundColor = primitive::invisible,
        .activeViewWindowBorderColor = {255, 192, 64, 255},
        .hoverViewWindowBackgroundColor = {255, 255, 255, 64},
        .hoverViewWindowBorderColor = {255, 192, 64, 255},
        .neutralViewWindowBackgroundColor = {255, 255, 255, 64},
        .neutralViewWindowBorderColor = primitive::white,
        .activeProgressBarPaddingSize = 2,
        .completeProgressBarPaddingSize = 2,
        .inactiveProgressBarPaddingSize = 2,
        .navigationBarHeight = 65,
        .resizeBarSize = 10,
    };
    // The reference names the static, so it stays valid for the rest of the program; a caller that
    // wants a changed style must copy it first.
    return style;
}

// Prints every field in declaration order as "name: value" with a newline after each line, the
// last included. The names are written by hand, so a field added to Style is printed only once a
// line is added here, while operator== picks it up by itself.
std::ostream& operator<<(std::ostream& out, const Style& style) {
    // The version text goes out raw, without quotes or escapes.
    out << "styleFileVersion: " << style.styleFileVersion << "\n";
    // Each colour is printed by Color's own operator<<, so its form is whatever that operator
    // gives.
    out << "instructionsScreenBackgroundColor: " << style.instructionsScreenBackgroundColor << "\n";
    out << "loadScreenBackgroundColor: " << style.loadScreenBackgroundColor << "\n";
    out << "loadScreenTextColor: " << style.loadScreenTextColor << "\n";
    out << "activeProgressBarBackgroundColor: " << style.activeProgressBarBackgroundColor << "\n";
    out << "activeProgressBarBorderColor: " << style.activeProgressBarBorderColor << "\n";
    out << "completeProgressBarBackgroundColor: " << style.completeProgressBarBackgroundColor << "\n";
    out << "completeProgressBarBorderColor: " << style.completeProgressBarBorderColor << "\n";
    out << "inactiveProgressBarBackgroundColor: " << style.inactiveProgressBarBackgroundColor << "\n";
    out << "inactiveProgressBarBorderColor: " << style.inactiveProgressBarBorderColor << "\n";
    out << "axisBackgroundColor: " << style.axisBackgroundColor << "\n";
    out << "axisBorderColor: " << style.axisBorderColor << "\n";
    out << "axisTextColor: " << style.axisTextColor << "\n";
    out << "activeClipBackgroundColor: " << style.activeClipBackgroundColor << "\n";
    out << "activeClipForegroundColor: " << style.activeClipForegroundColor << "\n";
    out << "hoverClipBackgroundColor: " << style.hoverClipBackgroundColor << "\n";
    out << "hoverClipForegroundColor: " << style.hoverClipForegroundColor << "\n";
    out << "neutralClipBackgroundColor: " << style.neutralClipBackgroundColor << "\n";
    out << "neutralClipForegroundColor: " << style.neutralClipForegroundColor << "\n";
    out << "removingClipBackgroundColor: " << style.removingClipBackgroundColor << "\n";
    out << "removingClipForegroundColor: " << style.removingClipForegroundColor << "\n";
    out << "deadSpaceColor: " << style.deadSpaceColor << "\n";
    out << "neutralGapBackgroundColor: " << style.neutralGapBackgroundColor << "\n";
    out << "removingGapBackgroundColor: " << style.removingGapBackgroundColor << "\n";
    out << "markingCursorColor: " << style.markingCursorColor << "\n";
    out << "activePlaybackCursorColor: " << style.activePlaybackCursorColor << "\n";
    out << "idlePlaybackCursorColor: " << style.idlePlaybackCursorColor << "\n";
    out << "activatingPrecisionCursorColor: " << style.activatingPrecisionCursorColor << "\n";
    out << "idlePrecisionCursorColor: " << style.idlePrecisionCursorColor << "\n";
    out << "modifyingPrecisionCursorColor: " << style.modifyingPrecisionCursorColor << "\n";
    out << "resizeBarBackgroundColor: " << style.resizeBarBackgroundColor << "\n";
    out << "statusBarBackgroundColor: " << style.statusBarBackgroundColor << "\n";
    out << "statusBarTextColor: " << style.statusBarTextColor << "\n";
    out << "activeViewWindowBackgroundColor: " << style.activeViewWindowBackgroundColor << "\n";
    out << "activeViewWindowBorderColor: " << style.activeViewWindowBorderColor << "\n";
    out << "hoverViewWindowBackgroundColor: " << style.hoverViewWindowBackgroundColor << "\n";
    out << "hoverViewWindowBorderColor: " << style.hoverViewWindowBorderColor << "\n";
    out << "neutralViewWindowBackgroundColor: " << style.neutralViewWindowBackgroundColor << "\n";
    out << "neutralViewWindowBorderColor: " << style.neutralViewWindowBorderColor << "\n";
    // The sizes are std::uint64_t and print as decimal numbers unless the caller has set other
    // flags on the stream.
    out << "activeProgressBarPaddingSize: " << style.activeProgressBarPaddingSize << "\n";
    out << "completeProgressBarPaddingSize: " << style.completeProgressBarPaddingSize << "\n";
    out << "inactiveProgressBarPaddingSize: " << style.inactiveProgressBarPaddingSize << "\n";
    out << "navigationBarHeight: " << style.navigationBarHeight << "\n";
    out << "resizeBarSize: " << style.resizeBarSize << "\n";
    // Returning the stream lets calls be chained, as in out << style << '\n'.
    return out;
}
}  // namespace tavren::config::style
