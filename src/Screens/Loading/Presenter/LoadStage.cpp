/*
 * Derives the label's stage from a progress message. Its layout size comes from
 * view::loadStageSize on the context's textures, so the size never depends on the stage.
 */
#include "Screens/Loading/Presenter/LoadStage.hpp"

namespace tavren::screens::loading::presenter {
view::LoadStage stageOf(const Progress& progress) {
    // The exact comparison works because the model writes 1.0F for finished stages. For example,
    // Progress{p, 1, 0.5, 0} gives Segmenting.
    if (fileLoadProgressOf(progress) != 1.0F) return view::LoadStage::LoadingFile;
    if (segmentationProgressOf(progress) != 1.0F) return view::LoadStage::Segmenting;
    return view::LoadStage::CreatingVisuals;
}
}  // namespace tavren::screens::loading::presenter

namespace tesk {
using tavren::screens::loading::presenter::LoadStageLabel;
using tavren::screens::shared::presenter::LayoutContext;

OptionalSize Component<LoadStageLabel, LayoutContext>::requiredWidth(const LoadStageLabel&, LayoutContext& context) {
    return tavren::screens::loading::view::loadStageSize(context.textures).width;
}
OptionalSize Component<LoadStageLabel, LayoutContext>::requiredHeight(const LoadStageLabel&, LayoutContext& context) {
    return tavren::screens::loading::view::loadStageSize(context.textures).height;
}
}  // namespace tesk
