/*
 * Runs the instructions screen: takes the window size and texture sizes from the global context's
 * graphics, gives an SDL view a factory for the instructions presenter, and returns whatever the
 * view's run loop ends with.
 */
#include "Screens/Instructions.hpp"

#include <memory>

#include "Graphics/Context.hpp"
#include "Screens/Instructions/Presenter.hpp"
#include "Screens/Shared/View/SdlView.hpp"

namespace tavren::screens {
shared::Output instructionsScreen(const globalcontext::GlobalContext& context,
                                  const std::vector<std::string>& startupMessages) {
    const graphics::GraphicsContext& graphics = graphicsContextOf(context);
    const shared::Dimensions window = graphics::windowDims(graphics);
    const graphics::ContextTextureSizes textures(graphics);
    // The factory captures `window` and `textures` by reference, so both locals must outlive
    // `view.run`, which they do because it is called within this scope.
    shared::LazyStage<shared::ViewToPresenter, shared::PresenterToView> presenter([&] {
        return std::make_unique<instructions::Presenter>(getStyle(context), textures, getProgramName(context), window);
    });
    shared::view::SdlView view(graphics, getStyle(context), getSettings(context).audioDriverName);
    return view.run(startupMessages, presenter);
}
}  // namespace tavren::screens
