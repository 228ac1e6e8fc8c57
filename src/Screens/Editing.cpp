#include "Screens/Editing.hpp"

#include "Control/AudioLoading.hpp"
#include "Control/Concurrent/Operation.hpp"
#include "Screens/Editing/AudioPlayer.hpp"
#include "Screens/Editing/Model.hpp"
#include "Screens/Editing/Presenter.hpp"
#include "Screens/Editing/Presenter/Components.hpp"
#include "Screens/Shared/View/SdlView.hpp"

namespace tavren::screens {
namespace {
using editing::ModelStage;
using editing::PresenterToModel;
using editing::Status;

/// The model's request server as the stage above the presenter.
class ModelServer final : public ModelStage {
public:
    using Server = editing::RequestServer<control::concurrent::IOOperation>;
    ModelServer(Server::Services services, std::shared_ptr<const audio::AudioFile> audioFile, audio::Segments segments,
                std::shared_ptr<const editing::view::waveform::WaveformRepresentation> representation)
        : server_(std::move(services), std::move(audioFile), std::move(segments), std::move(representation)) {}
    [[nodiscard]] shared::Served<Status> serve(const PresenterToModel& request) override {
        return server_.handle(request);
    }

private:
    Server server_;
};
}  // namespace

shared::Output editingScreen(const EditingServices& services, const std::vector<std::string>& startupMessages,
                             std::shared_ptr<const audio::AudioFile> audioFile, audio::Segments segments,
                             std::shared_ptr<const editing::view::waveform::WaveformRepresentation> representation) {
    shared::view::SdlView view(services.graphics, services.style, services.settings.audioDriverName);
    return editingScreen(services, startupMessages, std::move(audioFile), std::move(segments),
                         std::move(representation),
                         [&view](const std::vector<std::string>& messages, shared::view::PresenterStage& presenter) {
                             return view.run(messages, presenter);
                         });
}

shared::Output editingScreen(const EditingServices& services, const std::vector<std::string>& startupMessages,
                             std::shared_ptr<const audio::AudioFile> audioFile, audio::Segments segments,
                             std::shared_ptr<const editing::view::waveform::WaveformRepresentation> representation,
                             const RunView& runView) {
    const primitive::Dimensions window = graphics::windowDims(services.graphics);
    const graphics::ContextTextureSizes textures(services.graphics);
    shared::presenter::LayoutContext layoutContext{textures, services.style};

    const std::unique_ptr<editing::model::Player> player = editing::makeAudioPlayer(services.settings);
    const control::concurrent::IOOperation operations;
    ModelServer model({std::make_shared<const control::IOAudioLoader>(), *player, operations,
                       [&services] { return services.settings; }},
                      std::move(audioFile), std::move(segments), std::move(representation));
    shared::LazyStage<shared::ViewToPresenter, shared::PresenterToView> presenter([&] {
        return editing::startPresenter(window, layoutContext, editing::presenter::editingComponents(), model,
                                       services.programName);
    });
    return runView(startupMessages, presenter);
}
}  // namespace tavren::screens
