#pragma once
// Draws one whole frame from a presenter's drawing list: clear, every item clipped to its visible part,
// present. The only place that clears, presents or sets the clip.
#include "Graphics/Renderable.hpp"
#include "Screens/Shared/Messages.hpp"

namespace tavren::screens::shared::view {
/// Clears the whole target to opaque black, then for each item in order (a later one covers an earlier one)
/// sets the clip to its visible part and renders it into its own bounds; items that are not drawn cost no
/// call. Presents at the end. The clip stays as the last drawn item set it.
void display(const graphics::RenderContext& context, const DisplayContent& content);
}  // namespace tavren::screens::shared::view
