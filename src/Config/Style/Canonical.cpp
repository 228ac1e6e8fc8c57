// src/Config/Style/Canonical.cpp
#include "Config/Style/Canonical.hpp"

#include <ostream>

namespace tavren::config::style {
const Style& defaultStyle() {
    static const Style style{
        "beta",                // styleFileVersion
        {72, 72, 72, 255},     // instructionsScreenBackgroundColor
        {64, 64, 64, 255},     // loadScreenBackgroundColor
        primitive::white,      // loadScreenTextColor
        {32, 32, 32, 255},     // activeProgressBarBackgroundColor
        {128, 128, 128, 255},  // activeProgressBarBorderColor
        {128, 128, 128, 255},  // completeProgressBarBackgroundColor
        primitive::white,      // completeProgressBarBorderColor
        {32, 32, 32, 255},     // inactiveProgressBarBackgroundColor
        {128, 128, 128, 255},  // inactiveProgressBarBorderColor
        {64, 64, 64, 255},     // axisBackgroundColor
        primitive::white,      // axisBorderColor
        primitive::white,      // axisTextColor
        {46, 46, 46, 255},     // activeClipBackgroundColor
        {0, 255, 0, 255},      // activeClipForegroundColor
        {46, 46, 46, 255},     // hoverClipBackgroundColor
        {0, 192, 0, 255},      // hoverClipForegroundColor
        {34, 34, 34, 255},     // neutralClipBackgroundColor
        {0, 176, 0, 255},      // neutralClipForegroundColor
        {46, 46, 46, 255},     // removingClipBackgroundColor
        {128, 128, 128, 255},  // removingClipForegroundColor
        primitive::black,      // deadSpaceColor
        {64, 64, 64, 255},     // neutralGapBackgroundColor
        {128, 128, 128, 255},  // removingGapBackgroundColor
        primitive::red,        // markingCursorColor
        primitive::white,      // activePlaybackCursorColor
        {224, 224, 224, 255},  // idlePlaybackCursorColor
        primitive::orange,     // activatingPrecisionCursorColor
        primitive::magenta,    // idlePrecisionCursorColor
        primitive::purple,     // modifyingPrecisionCursorColor
        {64, 64, 64, 255},     // resizeBarBackgroundColor
        {34, 34, 34, 255},     // statusBarBackgroundColor
        {170, 170, 170, 255},  // statusBarTextColor
        primitive::invisible,  // activeViewWindowBackgroundColor
        {255, 192, 64, 255},   // activeViewWindowBorderColor
        {255, 255, 255, 64},   // hoverViewWindowBackgroundColor
        {255, 192, 64, 255},   // hoverViewWindowBorderColor
        {255, 255, 255, 64},   // neutralViewWindowBackgroundColor
        primitive::white,      // neutralViewWindowBorderColor
        2,                     // activeProgressBarPaddingSize
        2,                     // completeProgressBarPaddingSize
        2,                     // inactiveProgressBarPaddingSize
        65,                    // navigationBarHeight
        10,                    // resizeBarSize
    };
    return style;
}

std::ostream& operator<<(std::ostream& out, const Style& style) {
    out << "styleFileVersion: " << style.styleFileVersion << "\n";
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
    out << "activeProgressBarPaddingSize: " << style.activeProgressBarPaddingSize << "\n";
    out << "completeProgressBarPaddingSize: " << style.completeProgressBarPaddingSize << "\n";
    out << "inactiveProgressBarPaddingSize: " << style.inactiveProgressBarPaddingSize << "\n";
    out << "navigationBarHeight: " << style.navigationBarHeight << "\n";
    out << "resizeBarSize: " << style.resizeBarSize << "\n";
    return out;
}
}  // namespace tavren::config::style
