#pragma once
// The stage label as a presenter component: it takes the running stage from every progress message of the
// loading model and draws that stage's text, in one size whatever the stage.
#include "Graphics/Renderable.hpp"
#include "Screens/Loading/Messages.hpp"
#include "Screens/Loading/View/LoadStage.hpp"
#include "Screens/Shared/Presenter/LayoutContext.hpp"
#include "Screens/Shared/Presenter/Reactor.hpp"
#include "TESK/Component.hpp"

namespace tavren::screens::loading::presenter {
/// The stage a progress message gives: reading until the reading fraction is exactly 1, then segmenting
/// until the segmenting fraction is exactly 1, then creating visuals. The label's earlier stage plays no part.
[[nodiscard]] view::LoadStage stageOf(const Progress& progress);

/// The label: its stage is its whole state, and also what it hands the view.
struct LoadStageLabel : shared::presenter::Reactable {
    view::LoadStage stage = view::LoadStage::LoadingFile;

    void reactWithModel(const Progress& progress) { stage = stageOf(progress); }
    [[nodiscard]] graphics::Rendering productForView() const { return graphics::Rendering(stage); }
};
}  // namespace tavren::screens::loading::presenter

namespace tesk {
/// The label asks for the widest and the tallest of the three stage texts, whatever its stage.
template <>
struct Component<tavren::screens::loading::presenter::LoadStageLabel,
                 tavren::screens::shared::presenter::LayoutContext> {
    static OptionalSize requiredWidth(const tavren::screens::loading::presenter::LoadStageLabel&,
                                      tavren::screens::shared::presenter::LayoutContext& context);
    static OptionalSize requiredHeight(const tavren::screens::loading::presenter::LoadStageLabel&,
                                       tavren::screens::shared::presenter::LayoutContext& context);
};
}  // namespace tesk
