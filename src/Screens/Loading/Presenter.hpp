#pragma once
// The loading screen's presenter, between the loading model and the view: for every message of the view it
// asks the model once (for progress, or to stop with the output the user's wish calls for) and answers
// with one frame: "Loading file at path:", the path, the running stage and three progress bars, centred
// on the style's background, under the title "loading PATH - tavren".
#include <string>
#include <variant>

#include "Config/Style.hpp"
#include "Graphics/Canvas.hpp"
#include "Screens/Loading/Messages.hpp"
#include "Screens/Shared/Chain.hpp"
#include "Screens/Shared/Messages.hpp"
#include "Screens/Shared/Presenter/Context.hpp"
#include "Screens/Shared/Presenter/Reactor.hpp"

namespace tavren::screens::loading {
/// The stage above the presenter.
using ModelStage = shared::Stage<PresenterToModel, ModelToPresenter>;
/// The screen's message types; it has no view model.
using PresenterTypes = shared::presenter::ScreenTypes<ModelToPresenter, PresenterToModel, std::monostate, shared::Output>;

class Presenter final : public shared::Stage<shared::ViewToPresenter, shared::PresenterToView> {
public:
    /// Reads the background colour from the style and lays the screen out once, for the window's size (a
    /// negative side taken as 0), measuring on the normal-density textures; the path's texture must be among
    /// them. The model must outlive the presenter.
    Presenter(const config::Style& style, const graphics::TextureSizes& textures, std::string programName,
              shared::Dimensions window, ModelStage& model);

    /// Hands the message to the components; asks the model to stop with the first output they call for (a
    /// close request or a dropped file), else for a report; ends with the model's output when it ends, else
    /// gives every component the progress and answers with the frame.
    [[nodiscard]] shared::Served<shared::PresenterToView> serve(const shared::ViewToPresenter& message) override;

private:
    std::string programName_;
    ModelStage& model_;
    shared::presenter::Context<PresenterTypes> context_;
};

/// The window's title while the file at the path loads.
[[nodiscard]] std::string loadingTitle(const std::string& path, const std::string& programName);
}  // namespace tavren::screens::loading
