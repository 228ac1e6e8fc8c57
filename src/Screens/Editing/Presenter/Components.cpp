#include "Screens/Editing/Presenter/Components.hpp"

#include "Screens/Editing/Presenter/KeyCommands.hpp"
#include "Screens/Editing/View/FileStatus.hpp"
#include "Screens/Editing/View/PlaybackStatus.hpp"
#include "Screens/Editing/View/SampleRate.hpp"
#include "Screens/Editing/View/SampleType.hpp"
#include "Screens/Editing/View/TimeAxis.hpp"

namespace tavren::screens::editing::presenter {
namespace {
// Stand-ins for the pane and status-bar components until those are built: each keeps its slot in the item
// order and asks the layout for the room the real one asks for, but does nothing.
struct Placeholder : shared::presenter::Reactable {};

template <class View>
struct SizedLike : shared::presenter::Reactable {
    View view;
    bool draws = false;
    [[nodiscard]] std::optional<graphics::Rendering> productForView() const {
        if (!draws) return std::nullopt;
        return graphics::Rendering(view);
    }
};

template <class View>
EditingReactor shown(View view) {
    return EditingReactor(SizedLike<View>{{}, std::move(view), true});
}
EditingReactor placeholder() { return EditingReactor(Placeholder{}); }
}  // namespace
}  // namespace tavren::screens::editing::presenter

namespace tesk {
template <class View>
struct Component<tavren::screens::editing::presenter::SizedLike<View>,
                 tavren::screens::shared::presenter::LayoutContext> {
    using Self = tavren::screens::editing::presenter::SizedLike<View>;
    using LayoutContext = tavren::screens::shared::presenter::LayoutContext;
    static OptionalSize requiredWidth(const Self& self, LayoutContext& context) {
        using tavren::screens::editing::view::requiredWidth;
        if constexpr (std::is_same_v<View, tavren::screens::editing::view::TimeAxis>)
            return std::nullopt;
        else
            return requiredWidth(self.view, context.textures);
    }
    static OptionalSize requiredHeight(const Self& self, LayoutContext& context) {
        using tavren::screens::editing::view::requiredHeight;
        return requiredHeight(self.view, context.textures);
    }
};
}  // namespace tesk

namespace tavren::screens::editing::presenter {
namespace {
EditingReactor timeAxis() { return EditingReactor(SizedLike<view::TimeAxis>{{}, view::TimeAxis{}, false}); }
}  // namespace

EditingComponents editingComponents() {
    return EditingComponents{
        ControlComponents{placeholder(), EditingReactor(navigationControl()), placeholder(),
                          EditingReactor(redoControl()), EditingReactor(saveControl()), EditingReactor(undoControl())},
        StatusBarComponents{shown(view::FileStatus(view::Saved{})), shown(view::PlaybackStatus::Stopped),
                            shown(view::SampleRate{0}), shown(view::SampleType{audio::AudioSampleType::Word8})},
        FullPaneComponents{timeAxis(), placeholder(), placeholder(), placeholder(), placeholder(), placeholder(),
                           placeholder()},
        [](tesk::container::config::Orientation, tesk::GuideId) { return placeholder(); },
        DynamicPaneComponents{placeholder(), timeAxis(), placeholder(), placeholder(), placeholder(), placeholder(),
                              placeholder()},
    };
}
}  // namespace tavren::screens::editing::presenter
