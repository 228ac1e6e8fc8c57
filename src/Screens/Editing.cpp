#include "Screens/Editing.hpp"

#include <memory>

#include "Control/IOAudioLoader.hpp"
#include "Control/Concurrent/Operation.hpp"
#include "Graphics/Context.hpp"
#include "Screens/Editing/AudioPlayer.hpp"
#include "Screens/Editing/Model.hpp"
#include "Screens/Editing/Presenter.hpp"
#include "Screens/Editing/Presenter/Components.hpp"
#include "Screens/Shared/View/SdlView.hpp"

namespace tavren::screens {
shared::Output editingScreen(const globalcontext::GlobalContext& context,
                             const std::vector<std::string>& startupMessages, const shared::FileLoaded& loaded) {
    shared::view::SdlView view(graphicsContextOf(context), getStyle(context), getSettings(context).audioDriverName);
    return editingScreenThrough(
        context, startupMessages, loaded,
        [&view](const std::vector<std::string>& messages, shared::view::PresenterStage& presenter) {
            return view.run(messages, presenter);
        });
}

shared::Output editingScreenThrough(const globalcontext::GlobalContext& context,
                                    const std::vector<std::string>& startupMessages, const shared::FileLoaded& loaded,
                                    const RunView& runView) {
    const graphics::GraphicsContext& graphics = graphicsContextOf(context);
    const primitive::Dimensions window = graphics::windowDims(graphics);
    const graphics::ContextTextureSizes textures(graphics);
    shared::presenter::LayoutContext layoutContext{textures, getStyle(context)};

    const std::unique_ptr<editing::model::Player> player = editing::makeAudioPlayer(getSettings(context));
    const control::concurrent::IOOperation operations;
    editing::RequestServer<control::concurrent::IOOperation> model(
        {std::make_shared<const control::IOAudioLoader>(), *player, operations,
         [&context] { return getSettings(context); }},
        loaded.audioFile, loaded.segments, loaded.representation);
    shared::LazyStage<shared::ViewToPresenter, shared::PresenterToView> presenter([&] {
        return editing::startPresenter(window, layoutContext, editing::presenter::editingComponents(), model,
                                       getProgramName(context));
    });
    // A save still running when the screen ends, or one that ended unseen, stays in the program's list of saves: a
    // failure is told by the screen that is up when it comes, or by the exit path once the window has closed.
    return runView(startupMessages, presenter);
}
}  // namespace tavren::screens
