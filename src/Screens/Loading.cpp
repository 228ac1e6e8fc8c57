/*
 * Builds the loading screen from the program's stages and runs it. `startEarlyRead` may begin
 * reading before the screen exists; if starting it throws `system_error`, it returns an empty
 * `StartedRead` and the screen starts the read itself. `loadingScreen` adds the path's texture to
 * a screen-local context. Inside `runAndReport` it builds the model, which takes over any started
 * read, then a lazily made presenter over that model, and runs the SDL view. `runAndReport` gets
 * the dialogs for failures and the callback that frees the path texture.
 */
#include "Screens/Loading.hpp"

#include <memory>
#include <system_error>
#include <utility>

#include "Control/IOAudioLoader.hpp"
#include "Control/Concurrent/Operation.hpp"
#include "Graphics/Context.hpp"
#include "Screens/Loading/Model.hpp"
#include "Screens/Loading/Outcome.hpp"
#include "Screens/Loading/Presenter.hpp"
#include "Screens/Shared/View/SdlDialog.hpp"
#include "Screens/Shared/View/SdlView.hpp"

namespace tavren::screens {
namespace {
// The early read and the screen both build their stages here, so an early read uses the same
// stages the screen would.
loading::LoadingStages stagesOfTheProgram() {
    return loading::programStages(std::make_shared<const control::IOAudioLoader>());
}
}  // namespace

loading::StartedRead<control::concurrent::IOOperation> startEarlyRead(const std::string& path) {
    try {
        return loading::startReading(stagesOfTheProgram(), path, control::concurrent::IOOperation{});
    } catch (const std::system_error&) {
        return {};
    }
}

shared::Output loadingScreen(const globalcontext::GlobalContext& context,
                             const std::vector<std::string>& startupMessages, const std::string& path,
                             loading::StartedRead<control::concurrent::IOOperation> startedRead) {
    const globalcontext::GlobalContext screen = globalcontext::withGraphicsContext(
        graphics::buildPathTEXTure(path, getStyle(context), graphicsContextOf(context)), context);
    const graphics::GraphicsContext& graphics = graphicsContextOf(screen);
    shared::view::SdlDialogs dialogs;
    return loading::runAndReport(
        [&] {
            const shared::Dimensions window = graphics::windowDims(graphics);
            const graphics::ContextTextureSizes textures(graphics);
            loading::Model<control::concurrent::IOOperation> model(
                path, stagesOfTheProgram(), [&screen] { return getSettings(screen); }, control::concurrent::IOOperation{},
                std::move(startedRead));
            shared::LazyStage<shared::ViewToPresenter, shared::PresenterToView> presenter([&] {
                return std::make_unique<loading::Presenter>(getStyle(screen), textures, getProgramName(screen), window,
                                                            model);
            });
            shared::view::SdlView view(graphics, getStyle(screen), getSettings(screen).audioDriverName);
            return view.run(startupMessages, presenter);
        },
        dialogs, [&] { graphics::freeTEXTureAsset(graphics::TextureKind::LoadScreenFilePath, assetsOf(graphics)); });
}
}  // namespace tavren::screens
