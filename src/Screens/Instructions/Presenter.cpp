/*
 * Lays out the instructions screen once and serves the view's messages through a presenter
 * context. `layOut` puts a colour fill from the style under the instructions texture, centres the
 * texture in the window, wraps both in a window container with a control for window events, and
 * lays the result out with the texture sizes and style. `serve` feeds each message into the
 * context. It returns the first output any component produced, and otherwise renders a frame
 * titled with the program name.
 */
#include "Screens/Instructions/Presenter.hpp"

#include <utility>

#include "Screens/Shared/Presenter/LayoutContext.hpp"
#include "Screens/Shared/Presenter/Window.hpp"
#include "Screens/Shared/View/ColorFill.hpp"
#include "Screens/Shared/View/Texture.hpp"
#include "TESK/Container/Layered.hpp"
#include "TESK/Container/Positioned.hpp"
#include "TESK/Container/Window.hpp"

namespace tavren::screens::instructions {
namespace {
using shared::presenter::LayoutContext;
using Component = shared::presenter::Reactor<Types>;
using Item = tesk::container::Item<Component, LayoutContext>;

std::pair<tesk::Layout, std::vector<tesk::ComponentInfo<Component>>> layOut(const config::Style& style,
                                                                            const graphics::TextureSizes& textures,
                                                                            shared::Dimensions window) {
    using namespace tesk::container;
    // The window container supplies the guide ids of its right and bottom edges, and the shared
    // `windowEventHandler` turns window events into `shared::Output` values.
    auto control = [](tesk::GuideId right, tesk::GuideId bottom) {
        return Component(
            shared::presenter::WindowControl<shared::Output>(shared::presenter::windowEventHandler, right, bottom));
    };
    LayeredM<Component, LayoutContext> content{{
        Item(Component(config::style::instructionsScreenBackgroundColorOf(style))),
        Item(Positioned<Component>{Placement::MiddleMiddle,
                                   Component(graphics::TextureName(graphics::TextureKind::InstructionsScreen))}),
    }};
    LayoutContext context{textures, style};
    return layoutM(tesk::container::window(window.width, window.height, control, std::move(content)), context);
}
}  // namespace

Presenter::Presenter(const config::Style& style, const graphics::TextureSizes& textures, std::string programName,
                     shared::Dimensions window)
    : programName_(std::move(programName)), context_(layOut(style, textures, window)) {}

shared::Served<shared::PresenterToView> Presenter::serve(const shared::ViewToPresenter& message) {
    context_.integrateInput(message);
    auto outputs = context_.getOutput([](const Component& c) { return c.productForPresenter(); });
    // An output replaces this message's frame, and only the first is returned when several
    // components produce one.
    if (!outputs.empty()) return std::move(outputs.front());
    return shared::Display{context_.renderViewOutput(), programName_};
}
}  // namespace tavren::screens::instructions
