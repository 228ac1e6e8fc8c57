#pragma once
// Shared by the editing-screen view tests: a style whose every colour differs, so a recorded colour
// names the field it came from, and a render context over a recording canvas.
#include <cstdint>

#include "Config/Style.hpp"
#include "Graphics/Renderable.hpp"
#include "Support/RecordingCanvas.hpp"

namespace tavren::testing {

/// The default style with every colour replaced by one no other field has (alpha varies too, so a
/// colour handed on without its alpha shows).
inline const config::Style& distinctStyle() {
    static const config::Style style = [] {
        config::Style s = config::defaultStyle();
        std::uint8_t next = 1;
        for (primitive::Color* field :
             {&s.axisBackgroundColor, &s.axisBorderColor, &s.axisTextColor, &s.activeClipBackgroundColor,
              &s.activeClipForegroundColor, &s.hoverClipBackgroundColor, &s.hoverClipForegroundColor,
              &s.neutralClipBackgroundColor, &s.neutralClipForegroundColor, &s.removingClipBackgroundColor,
              &s.removingClipForegroundColor, &s.deadSpaceColor, &s.neutralGapBackgroundColor,
              &s.removingGapBackgroundColor, &s.markingCursorColor, &s.activePlaybackCursorColor,
              &s.idlePlaybackCursorColor, &s.activatingPrecisionCursorColor, &s.idlePrecisionCursorColor,
              &s.modifyingPrecisionCursorColor, &s.resizeBarBackgroundColor, &s.statusBarBackgroundColor,
              &s.statusBarTextColor, &s.activeViewWindowBackgroundColor, &s.activeViewWindowBorderColor,
              &s.hoverViewWindowBackgroundColor, &s.hoverViewWindowBorderColor,
              &s.neutralViewWindowBackgroundColor, &s.neutralViewWindowBorderColor}) {
            *field = primitive::Color{next, static_cast<std::uint8_t>(100 + next), 7,
                                      static_cast<std::uint8_t>(200 + next)};
            ++next;
        }
        return s;
    }();
    return style;
}

/// Draws `value` into `bounds` on the canvas with the distinct style and returns the calls made.
template <class T>
const std::vector<DrawCall>& drawn(RecordingCanvas& canvas, const T& value, const primitive::Rectangle& bounds) {
    canvas.forget();
    render(graphics::RenderContext{canvas, distinctStyle()}, value, bounds);
    return canvas.calls();
}

/// The lines drawn one by one, in order.
inline std::vector<Line> linesOf(const std::vector<DrawCall>& calls) {
    std::vector<Line> lines;
    for (const DrawCall& call : calls)
        if (const auto* line = std::get_if<DrawLine>(&call)) lines.push_back(line->line);
    return lines;
}

}  // namespace tavren::testing
