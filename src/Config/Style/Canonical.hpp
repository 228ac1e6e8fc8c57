/*
 * Declares the single style record every screen reads, together with one free reader per field,
 * the built-in defaults and a printer. Style is a plain aggregate with no constructors and no
 * default member values, so it is filled whole by designated initialisers, as defaultStyle does,
 * and compared field by field by the defaulted operator==. Each reader returns one field: the
 * version text by const reference, valid only while its Style lives, and every colour and size by
 * value. The only state kept is the static behind defaultStyle.
 */
#pragma once
// The flat style every screen reads, built from whichever style file version was loaded.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "Primitive/Color.hpp"

namespace tavren::config::style {
using primitive::Color;

/// The flat style every screen reads: the style file's version text, 38 colours and 5 sizes.
/// Built whole, never changed; sizes are raw file values, clamped where they become pixels.
struct Style {
    std::string styleFileVersion;  ///< version text of the style file it came from
    // Each colour is a primitive::Color held by value, so a copied Style carries its own colours
    // and none are shared between copies.
    Color instructionsScreenBackgroundColor;
    Color loadScreenBackgroundColor;
    Color loadScreenTextColor;
    Color activeProgressBarBackgroundColor;
    Color activeProgressBarBorderColor;
    Color completeProgressBarBackgroundColor;
    Color completeProgressBarBorderColor;
    Color inactiveProgressBarBackgroundColor;
    Color inactiveProgressBarBorderColor;
    Color axisBackgroundColor;
    Color axisBorderColor;
    Color axisTextColor;
    Color activeClipBackgroundColor;
    Color activeClipForegroundColor;
    Color hoverClipBackgroundColor;
    Color hoverClipForegroundColor;
    Color neutralClipBackgroundColor;
    Color neutralClipForegroundColor;
    Color removingClipBackgroundColor;
    Color removingClipForegroundColor;
    Color deadSpaceColor;
    Color neutralGapBackgroundColor;
    Color removingGapBackgroundColor;
    Color markingCursorColor;
    Color activePlaybackCursorColor;
    Color idlePlaybackCursorColor;
    Color activatingPrecisionCursorColor;
    Color idlePrecisionCursorColor;
    Color modifyingPrecisionCursorColor;
    Color resizeBarBackgroundColor;
    Color statusBarBackgroundColor;
    Color statusBarTextColor;
    Color activeViewWindowBackgroundColor;
    Color activeViewWindowBorderColor;
    Color hoverViewWindowBackgroundColor;
    Color hoverViewWindowBorderColor;
    Color neutralViewWindowBackgroundColor;
    Color neutralViewWindowBorderColor;
    // The sizes keep whatever non-negative number the file gave, so a value such as 10000000000 is
    // stored exactly even though no screen is that large.
    std::uint64_t activeProgressBarPaddingSize;    ///< pixels
    std::uint64_t completeProgressBarPaddingSize;  ///< pixels
    std::uint64_t inactiveProgressBarPaddingSize;  ///< pixels
    std::uint64_t navigationBarHeight;             ///< pixels
    std::uint64_t resizeBarSize;                   ///< pixels
    // Defaulted equality compares all 44 members in declaration order, version text included, so
    // two styles with equal colours and sizes but different version texts are unequal; a new field
    // joins the comparison with no edit here.
    friend bool operator==(const Style&, const Style&) = default;
};

// The only reader that returns a reference: it is tied to the given Style, so when the argument is
// a temporary, the reference must not be kept past the full expression.
[[nodiscard]] inline const std::string& styleFileVersionOf(const Style& style) { return style.styleFileVersion; }
// Colour readers return by value, so the result stays valid after the Style is gone.
[[nodiscard]] inline Color instructionsScreenBackgroundColorOf(const Style& style) {
    return style.instructionsScreenBackgroundColor;
}
[[nodiscard]] inline Color loadScreenBackgroundColorOf(const Style& style) { return style.loadScreenBackgroundColor; }
[[nodiscard]] inline Color loadScreenTextColorOf(const Style& style) { return style.loadScreenTextColor; }
[[nodiscard]] inline Color activeProgressBarBackgroundColorOf(const Style& style) {
    return style.activeProgressBarBackgroundColor;
}
[[nodiscard]] inline Color activeProgressBarBorderColorOf(const Style& style) {
    return style.activeProgressBarBorderColor;
}
[[nodiscard]] inline Color completeProgressBarBackgroundColorOf(const Style& style) {
    return style.completeProgressBarBackgroundColor;
}
[[nodiscard]] inline Color completeProgressBarBorderColorOf(const Style& style) {
    return style.completeProgressBarBorderColor;
}
[[nodiscard]] inline Color inactiveProgressBarBackgroundColorOf(const Style& style) {
    return style.inactiveProgressBarBackgroundColor;
}
[[nodiscard]] inline Color inactiveProgressBarBorderColorOf(const Style& style) {
    return style.inactiveProgressBarBorderColor;
}
[[nodiscard]] inline Color axisBackgroundColorOf(const Style& style) { return style.axisBackgroundColor; }
[[nodiscard]] inline Color axisBorderColorOf(const Style& style) { return style.axisBorderColor; }
[[nodiscard]] inline Color axisTextColorOf(const Style& style) { return style.axisTextColor; }
[[nodiscard]] inline Color activeClipBackgroundColorOf(const Style& style) { return style.activeClipBackgroundColor; }
[[nodiscard]] inline Color activeClipForegroundColorOf(const Style& style) { return style.activeClipForegroundColor; }
[[nodiscard]] inline Color hoverClipBackgroundColorOf(const Style& style) { return style.hoverClipBackgroundColor; }
[[nodiscard]] inline Color hoverClipForegroundColorOf(const Style& style) { return style.hoverClipForegroundColor; }
[[nodiscard]] inline Color neutralClipBackgroundColorOf(const Style& style) { return style.neutralClipBackgroundColor; }
[[nodiscard]] inline Color neutralClipForegroundColorOf(const Style& style) { return style.neutralClipForegroundColor; }
[[nodiscard]] inline Color removingClipBackgroundColorOf(const Style& style) {
    return style.removingClipBackgroundColor;
}
[[nodiscard]] inline Color removingClipForegroundColorOf(const Style& style) {
    return style.removingClipForegroundColor;
}
[[nodiscard]] inline Color deadSpaceColorOf(const Style& style) { return style.deadSpaceColor; }
[[nodiscard]] inline Color neutralGapBackgroundColorOf(const Style& style) { return style.neutralGapBackgroundColor; }
[[nodiscard]] inline Color removingGapBackgroundColorOf(const Style& style) { return style.removingGapBackgroundColor; }
[[nodiscard]] inline Color markingCursorColorOf(const Style& style) { return style.markingCursorColor; }
[[nodiscard]] inline Color activePlaybackCursorColorOf(const Style& style) { return style.activePlaybackCursorColor; }
[[nodiscard]] inline Color idlePlaybackCursorColorOf(const Style& style) { return style.idlePlaybackCursorColor; }
[[nodiscard]] inline Color activatingPrecisionCursorColorOf(const Style& style) {
    return style.activatingPrecisionCursorColor;
}
[[nodiscard]] inline Color idlePrecisionCursorColorOf(const Style& style) { return style.idlePrecisionCursorColor; }
[[nodiscard]] inline Color modifyingPrecisionCursorColorOf(const Style& style) {
    return style.modifyingPrecisionCursorColor;
}
[[nodiscard]] inline Color resizeBarBackgroundColorOf(const Style& style) { return style.resizeBarBackgroundColor; }
[[nodiscard]] inline Color statusBarBackgroundColorOf(const Style& style) { return style.statusBarBackgroundColor; }
[[nodiscard]] inline Color statusBarTextColorOf(const Style& style) { return style.statusBarTextColor; }
[[nodiscard]] inline Color activeViewWindowBackgroundColorOf(const Style& style) {
    return style.activeViewWindowBackgroundColor;
}
[[nodiscard]] inline Color activeViewWindowBorderColorOf(const Style& style) {
    return style.activeViewWindowBorderColor;
}
[[nodiscard]] inline Color hoverViewWindowBackgroundColorOf(const Style& style) {
    return style.hoverViewWindowBackgroundColor;
}
[[nodiscard]] inline Color hoverViewWindowBorderColorOf(const Style& style) { return style.hoverViewWindowBorderColor; }
[[nodiscard]] inline Color neutralViewWindowBackgroundColorOf(const Style& style) {
    return style.neutralViewWindowBackgroundColor;
}
[[nodiscard]] inline Color neutralViewWindowBorderColorOf(const Style& style) {
    return style.neutralViewWindowBorderColor;
}
// Size readers hand back the raw stored number, with no clamping applied.
[[nodiscard]] inline std::uint64_t activeProgressBarPaddingSizeOf(const Style& style) {
    return style.activeProgressBarPaddingSize;
}
[[nodiscard]] inline std::uint64_t completeProgressBarPaddingSizeOf(const Style& style) {
    return style.completeProgressBarPaddingSize;
}
[[nodiscard]] inline std::uint64_t inactiveProgressBarPaddingSizeOf(const Style& style) {
    return style.inactiveProgressBarPaddingSize;
}
[[nodiscard]] inline std::uint64_t navigationBarHeightOf(const Style& style) { return style.navigationBarHeight; }
[[nodiscard]] inline std::uint64_t resizeBarSizeOf(const Style& style) { return style.resizeBarSize; }

/// The built-in default style: every value of a freshly written style file.
[[nodiscard]] const Style& defaultStyle();
/// Readable form for test failures: one "field: value" per line.
std::ostream& operator<<(std::ostream& out, const Style& style);
}  // namespace tavren::config::style
