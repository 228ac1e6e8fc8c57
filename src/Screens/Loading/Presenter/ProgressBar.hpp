#pragma once
// A loading stage's progress bar as a presenter component: it keeps the fraction of its stage from the
// latest progress message and hands the view the bar to draw, in one size whatever its stage or state.
#include "Graphics/Renderable.hpp"
#include "Screens/Loading/Messages.hpp"
#include "Screens/Loading/View/ProgressBar.hpp"
#include "Screens/Shared/Presenter/LayoutContext.hpp"
#include "Screens/Shared/Presenter/Reactor.hpp"
#include "TESK/Component.hpp"

namespace tavren::screens::loading::presenter {
class ProgressBar : public shared::presenter::Reactable {
public:
    /// Picks the bar's fraction out of a progress message.
    using Selector = float (*)(const Progress&);

    /// A bar at 0 that takes its fraction with the selector and draws as the stage's bar.
    constexpr ProgressBar(Selector selector, view::ProgressBarStage stage) : selector_(selector), stage_(stage) {}

    /// Stores the selected fraction as it comes, unclamped.
    void reactWithModel(const Progress& progress) { current_ = selector_(progress); }
    [[nodiscard]] graphics::Rendering productForView() const { return graphics::Rendering(viewValue()); }

    [[nodiscard]] float currentProgressOf() const { return current_; }
    /// What the view draws.
    [[nodiscard]] view::ProgressBar viewValue() const { return view::ProgressBar{stage_, current_}; }

private:
    Selector selector_;
    view::ProgressBarStage stage_;
    float current_ = 0.0F;
};

/// The three bars of the loading screen, at 0: reading, segmenting, creating visuals.
inline constexpr ProgressBar readingBar{fileLoadProgressOf, view::ProgressBarStage::FileLoadProgress};
inline constexpr ProgressBar segmentingBar{segmentationProgressOf, view::ProgressBarStage::SegmentationProgress};
inline constexpr ProgressBar visualsBar{visualsCreationProgressOf, view::ProgressBarStage::VisualsCreationProgress};
}  // namespace tavren::screens::loading::presenter

namespace tesk {
/// Every bar asks for the reading stage's bar image with the inactive padding and a border around it.
template <>
struct Component<tavren::screens::loading::presenter::ProgressBar, tavren::screens::shared::presenter::LayoutContext> {
    static OptionalSize requiredWidth(const tavren::screens::loading::presenter::ProgressBar&,
                                      tavren::screens::shared::presenter::LayoutContext& context);
    static OptionalSize requiredHeight(const tavren::screens::loading::presenter::ProgressBar&,
                                       tavren::screens::shared::presenter::LayoutContext& context);
};
}  // namespace tesk
