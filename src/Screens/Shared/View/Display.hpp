#pragma once
// Draws one whole frame from a presenter's drawing list: clear, every item clipped to its visible part,
// present; and remembers the frame the window shows, so that the same frame is not drawn twice. The only
// place that clears, presents or sets the clip.
#include <optional>

#include "Graphics/Renderable.hpp"
#include "Screens/Shared/Messages.hpp"

namespace tavren::screens::shared::view {
/// Clears the whole target to opaque black, then for each item in order (a later one covers an earlier one)
/// sets the clip to its visible part and renders it into its own bounds; items that are not drawn cost no
/// call. Presents at the end. The clip stays as the last drawn item set it.
void display(const graphics::RenderContext& context, const DisplayContent& content);

/// The frame a window shows: the content last presented, with the density and the window size it was drawn
/// at. Drawing is the whole cost of a frame nobody changes (a screen left alone presents the same content
/// sixty times a second), so a frame that would paint exactly the pixels shown is neither drawn nor
/// presented. One per screen: a new screen's first frame is always drawn.
class ShownFrame {
public:
    /// Draws and presents the content as display does, unless the window shows it already: equal content
    /// (equal renderings in equal rectangles, in order) at the same density and window size. True when it
    /// drew.
    bool show(const graphics::RenderContext& context, DisplayContent content, Dimensions windowSize);
    /// The window's pixels may no longer be the frame's (exposed, shown again, resized, covered by a box):
    /// the next frame is drawn whatever it holds.
    void forget() { shown_.reset(); }

private:
    struct Frame {
        DisplayContent content;
        bool highDensity = false;
        Dimensions windowSize;
        friend bool operator==(const Frame&, const Frame&) = default;
    };
    std::optional<Frame> shown_;
};
}  // namespace tavren::screens::shared::view
