/*
 * Sizes every progress bar with view::progressBarSize on the context's textures and style, so a
 * bar's own stage and fraction never change its layout size.
 */
#include "Screens/Loading/Presenter/ProgressBar.hpp"

namespace tesk {
using tavren::screens::loading::presenter::ProgressBar;
using tavren::screens::shared::presenter::LayoutContext;

OptionalSize Component<ProgressBar, LayoutContext>::requiredWidth(const ProgressBar&, LayoutContext& context) {
    return tavren::screens::loading::view::progressBarSize(context.textures, context.style).width;
}
OptionalSize Component<ProgressBar, LayoutContext>::requiredHeight(const ProgressBar&, LayoutContext& context) {
    return tavren::screens::loading::view::progressBarSize(context.textures, context.style).height;
}
}  // namespace tesk
