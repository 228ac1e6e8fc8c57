#pragma once
// The instructions screen's presenter: the instructions picture centred on the style's background, one
// frame titled with the program's name for every message of the view, until a file is dropped or the user
// asks to close the window.
#include <string>
#include <variant>

#include "Config/Style.hpp"
#include "Graphics/Canvas.hpp"
#include "Screens/Shared/Chain.hpp"
#include "Screens/Shared/Messages.hpp"
#include "Screens/Shared/Presenter/Context.hpp"
#include "Screens/Shared/Presenter/Reactor.hpp"

namespace tavren::screens::instructions {
/// The screen has no model and no view model.
using Types = shared::presenter::ScreenTypes<std::monostate, std::monostate, std::monostate, shared::Output>;

class Presenter final : public shared::Stage<shared::ViewToPresenter, shared::PresenterToView> {
public:
    /// Reads the background colour from the style and lays the screen out once, for the window's size (a
    /// negative side taken as 0), measuring the picture on the normal-density textures.
    Presenter(const config::Style& style, const graphics::TextureSizes& textures, std::string programName,
              shared::Dimensions window);

    /// A close request (the close control, Cmd or Ctrl+Q) ends the screen with CloseRequested, a drop with
    /// FileDropped and the path as reported; every other message is answered with a frame. A resize moves
    /// the layout from the next frame on.
    [[nodiscard]] shared::Served<shared::PresenterToView> serve(const shared::ViewToPresenter& message) override;

private:
    std::string programName_;
    shared::presenter::Context<Types> context_;
};
}  // namespace tavren::screens::instructions
