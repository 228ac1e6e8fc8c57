/*
 * Lays the loading screen out once, then turns each view message into one model request and one
 * frame. The layout is a window that holds a background colour fill together with a centred
 * vertical column: the heading, the path, the stage label and the three bars. Each serve feeds the
 * input to the context and derives the request from the components' outputs. It then asks the
 * model and, on progress, hands that progress to every component before rendering. An output from
 * the model passes straight back.
 */
#include "Screens/Loading/Presenter.hpp"

#include <utility>
#include <vector>

#include "Screens/Loading/Presenter/LoadStage.hpp"
#include "Screens/Loading/Presenter/ProgressBar.hpp"
#include "Screens/Shared/Presenter/LayoutContext.hpp"
#include "Screens/Shared/Presenter/Window.hpp"
#include "Screens/Shared/View/ColorFill.hpp"
#include "Screens/Shared/View/Texture.hpp"
#include "TESK/Container/Arrayed.hpp"
#include "TESK/Container/Layered.hpp"
#include "TESK/Container/Positioned.hpp"
#include "TESK/Container/Unreckoned.hpp"
#include "TESK/Container/Window.hpp"

namespace tavren::screens::loading {
namespace {
using shared::presenter::LayoutContext;
using Component = shared::presenter::Reactor<PresenterTypes>;
using Item = tesk::container::Item<Component, LayoutContext>;
/// The gap between the column's items, both ways.
constexpr std::int64_t columnSpacing = 10;

// Returns the layout together with the components' info; the presenter's context is built from
// that pair.
std::pair<tesk::Layout, std::vector<tesk::ComponentInfo<Component>>> layOut(const config::Style& style,
                                                                            const graphics::TextureSizes& textures,
                                                                            shared::Dimensions window) {
    using namespace tesk::container;
    using graphics::TextureKind;
    // Makes the window's control component, which handles window events with windowEventHandler
    // and can yield an Output. It is anchored to the guides the window container passes in.
    auto control = [](tesk::GuideId right, tesk::GuideId bottom) {
        return Component(
            shared::presenter::WindowControl<shared::Output>(shared::presenter::windowEventHandler, right, bottom));
    };
    // The path does not widen the column: a long one would otherwise push everything else aside.
    ArrayedM<Component, LayoutContext> column{
        columnSpacing,
        columnSpacing,
        tesk::container::config::Orientation::Vertical,
        {
            Item(Component(graphics::TextureName(TextureKind::LoadScreenLoadingText))),
            Item(unreckonedHoriz(Component(graphics::TextureName(TextureKind::LoadScreenFilePath)))),
            Item(Component(presenter::LoadStageLabel{})),
            Item(Component(presenter::readingBar)),
            Item(Component(presenter::segmentingBar)),
            Item(Component(presenter::visualsBar)),
        }};
    // The background fill and the column share one area, and Placement::MiddleMiddle keeps the
    // column centred in it.
    LayeredM<Component, LayoutContext> content{{
        Item(Component(config::style::loadScreenBackgroundColorOf(style))),
        Item(Positioned<ArrayedM<Component, LayoutContext>>{Placement::MiddleMiddle, std::move(column)}),
    }};
    // During layout the context measures components on the textures' sizes and the style.
    LayoutContext context{textures, style};
    return layoutM(tesk::container::window(window.width, window.height, control, std::move(content)), context);
}
}  // namespace

// For example, path /a.wav and program tavren give "loading /a.wav - tavren".
std::string loadingTitle(const std::string& path, const std::string& programName) {
    return "loading " + path + " - " + programName;
}

Presenter::Presenter(const config::Style& style, const graphics::TextureSizes& textures, std::string programName,
                     shared::Dimensions window, ModelStage& model)
    : programName_(std::move(programName)), model_(model), context_(layOut(style, textures, window)) {}

shared::Served<shared::PresenterToView> Presenter::serve(const shared::ViewToPresenter& message) {
    context_.integrateInput(message);
    auto outputs = context_.getOutput([](const Component& c) { return c.productForPresenter(); });
    // Only the first output counts; further ones from the same message are dropped. With none, the
    // model is just polled.
    const PresenterToModel request = outputs.empty() ? PresenterToModel(Report{}) : Stop{std::move(outputs.front())};
    auto served = model_.serve(request);
    // When the model ends, no frame is rendered, and the output ends the screen.
    if (auto* output = std::get_if<shared::Output>(&served)) return std::move(*output);
    const Progress& progress = std::get<Progress>(served);
    // Progress reaches the components before rendering, so the label and bars show this answer's
    // values.
    context_.addReactant(shared::presenter::mixInModel(progress));
    // The title takes the path from the progress. After reading, the model gives the loaded file's
    // path there.
    return shared::Display{context_.renderViewOutput(), loadingTitle(loadingPathOf(progress), programName_)};
}
}  // namespace tavren::screens::loading
