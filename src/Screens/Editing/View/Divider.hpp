#pragma once
// The resize bar between the two waveforms: its colour under a tiled pattern.
#include "Graphics/Renderable.hpp"

namespace tavren::screens::editing::view {
/// The bar; it has no content of its own, only the bounds it is drawn into.
struct Divider {
    friend bool operator==(const Divider&, const Divider&) = default;
};

/// Fills the bounds with the resize-bar colour and tiles the resize-bar pattern over them from their
/// top-left corner, at the pattern's own size; bounds without area draw nothing. Only the part of the bounds
/// inside the canvas's visible area is drawn, so a bar of any size costs what the window shows of it.
void render(const graphics::RenderContext& context, const Divider& divider, const primitive::Rectangle& bounds);
}  // namespace tavren::screens::editing::view
