#pragma once
// The label that names the running loading stage: one of three pre-rendered texts, drawn at the top-left of
// its bounds, in a box as large as the largest of them so that nothing moves when the stage changes.
#include <iosfwd>

#include "Graphics/Renderable.hpp"
#include "Graphics/TextureName.hpp"

namespace tavren::screens::loading::view {
using graphics::Dimensions;
using graphics::Rectangle;

/// The stage the label names.
enum class LoadStage { LoadingFile, Segmenting, CreatingVisuals };
std::ostream& operator<<(std::ostream& out, LoadStage stage);

/// The stage's text: "Reading file from disk...", "Segmenting into clips...", "Creating visuals...".
[[nodiscard]] graphics::TextureName statusTextureOf(LoadStage stage);
/// The widest of the three texts' widths and the tallest of their heights, on the normal-density textures
/// whatever the display, asked anew at every call. Throws MissingKey for a text without a texture.
[[nodiscard]] Dimensions loadStageSize(const graphics::TextureSizes& textures);
/// Copies the stage's text in force whole and unscaled to the bounds' top-left corner; the bounds' size is
/// not read.
void render(const graphics::RenderContext& context, LoadStage stage, const Rectangle& bounds);
}  // namespace tavren::screens::loading::view
