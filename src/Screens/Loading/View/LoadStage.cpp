/*
 * Maps each of the three loading stages to its pre-rendered status text, sizes the label box from
 * the largest of those texts, and draws the current stage's text. render and loadStageSize both go
 * through statusTextureOf, so the drawn text is always one of those the box was sized for.
 */
#include "Screens/Loading/View/LoadStage.hpp"

#include <algorithm>
#include <ostream>

#include "Graphics/Draw.hpp"

namespace tavren::screens::loading::view {
std::ostream& operator<<(std::ostream& out, LoadStage stage) {
    switch (stage) {
        case LoadStage::LoadingFile: return out << "LoadingFile";
        case LoadStage::Segmenting: return out << "Segmenting";
        case LoadStage::CreatingVisuals: return out << "CreatingVisuals";
    }
    // A value outside the three named stages, as a cast can make, prints with its number, e.g.
    // LoadStage(7), instead of throwing.
    return out << "LoadStage(" << static_cast<int>(stage) << ')';
}

graphics::TextureName statusTextureOf(LoadStage stage) {
    using graphics::TextureKind;
    switch (stage) {
        case LoadStage::LoadingFile: return TextureKind::LoadScreenFileStatusText;
        case LoadStage::Segmenting: return TextureKind::LoadScreenClipsStatusText;
        case LoadStage::CreatingVisuals: return TextureKind::LoadScreenVisualsStatusText;
    }
    throw InvariantFailure("a load stage outside the three");
}

Dimensions loadStageSize(const graphics::TextureSizes& textures) {
    // Width and height are maximised separately, so a 120x16 text and a 90x20 text give 120x20.
    Dimensions size = textures.lowDensitySizeOf(statusTextureOf(LoadStage::LoadingFile));
    for (const LoadStage stage : {LoadStage::Segmenting, LoadStage::CreatingVisuals}) {
        const Dimensions text = textures.lowDensitySizeOf(statusTextureOf(stage));
        size = {std::max(size.width, text.width), std::max(size.height, text.height)};
    }
    return size;
}

void render(const graphics::RenderContext& context, LoadStage stage, const Rectangle& bounds) {
    draw(context.canvas, graphics::Positioned<graphics::TextureName>{bounds.coordinates, statusTextureOf(stage)});
}
}  // namespace tavren::screens::loading::view
