#pragma once
// Editing states for the view edits of the presenter's components, and what those edits must leave alone.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>
#include <variant>

#include "Audio/Cursor.hpp"
#include "Config/Style/Canonical.hpp"
#include "Support/RecordingCanvas.hpp"
#include "Audio/Segments.hpp"
#include "Primitive/Geometry.hpp"
#include "Screens/Editing/Messages.hpp"
#include "Screens/Editing/Model/AppState.hpp"
#include "Screens/Editing/Model/EditFixtures.hpp"
#include "Screens/Editing/Model/Model.hpp"
#include "Screens/Editing/Presenter/ViewModel.hpp"
#include "Screens/Shared/Fixtures.hpp"
#include "Screens/Shared/Presenter/InputContext.hpp"
#include "Screens/Shared/Presenter/LayoutContext.hpp"
#include "Screens/Shared/Presenter/Reactor.hpp"
#include "TESK/Component.hpp"

namespace tavren::screens::editing::presenter::fixtures {
using namespace shared::fixtures;
using model::AppState;
using model::SampleCount;
using primitive::Rectangle;
using shared::KeyName;
using shared::ViewToPresenter;
using shared::presenter::InputContext;

/// The message types of the editing screen's components, with a stand-in for the presenter's actions.
using ComponentScreen = shared::presenter::ScreenTypes<Status, PresenterToModel, ViewModelRecord, int>;

/// A layout whose guides 1 to 4 are the rectangle's top, left, right and bottom, and the bounds on them.
inline std::pair<tesk::Layout, tesk::Bounds> placed(const Rectangle& r) {
    const auto [x, y] = r.coordinates;
    const auto [w, h] = r.dimensions;
    return {layoutOf({tesk::Absolute{y}, tesk::Absolute{x}, tesk::Absolute{x + w}, tesk::Absolute{y + h}}),
            tesk::Bounds{1, 2, 3, 4}};
}

/// Lays the component out at the rectangle.
template <class Component>
void layOut(Component& component, const Rectangle& r) {
    const auto [layout, bounds] = placed(r);
    component.reactWithLayout(layout, bounds);
}

/// Lets the component react to each message in turn, as the presenter does: the message is tracked into
/// the input context first. Returns the context after the last one.
template <class Component>
InputContext feed(Component& component, std::initializer_list<ViewToPresenter> messages,
                  InputContext input = shared::presenter::defaultInputContext) {
    for (const auto& message : messages) {
        input = shared::presenter::trackInput(message, input);
        component.reactWithView(input);
    }
    return input;
}

/// What one frame of the presenter leaves with a component wrapped in its reactor.
struct FrameResult {
    InputContext input;                        ///< the context after the frame's message
    std::optional<PresenterToModel> request;  ///< the component's request of the frame
};

/// One frame as the presenter runs it, through the component's reactor: the message tracked into the
/// input context and handed on, the request taken, the model's reply, the layout at `area`, then every
/// record of the frame's exchange.
inline FrameResult runFrame(shared::presenter::Reactor<ComponentScreen>& reactor, const ViewToPresenter& message,
                            const Status& reply, const Rectangle& area, const std::vector<ViewModelRecord>& records,
                            InputContext input) {
    input = shared::presenter::trackInput(message, input);
    reactor.reactWithView(input);
    auto request = reactor.productForModel();
    reactor.reactWithModel(reply);
    const auto [layout, bounds] = placed(area);
    reactor.reactWithLayout(layout, bounds);
    for (const auto& record : records) reactor.reactWithViewModel(record);
    return {input, std::move(request)};
}

/// Every texture has a size: 17 high, and a width that differs between kinds, characters and sample types.
class AnyTextureSizes final : public graphics::TextureSizes {
public:
    [[nodiscard]] primitive::Dimensions lowDensitySizeOf(const graphics::TextureName& name) const override {
        return {5 + static_cast<std::int64_t>(name.kind()) + static_cast<std::int64_t>(name.character() % 7) +
                    3 * static_cast<std::int64_t>(name.sampleTypeOf()),
                17};
    }
};

/// The width and height a component asks of the layout through its reactor, measured on the textures.
template <class Component>
std::pair<tesk::OptionalSize, tesk::OptionalSize> requiredSizes(const Component& component,
                                                                const graphics::TextureSizes& textures) {
    const shared::presenter::Reactor<ComponentScreen> reactor{component};
    shared::presenter::LayoutContext context{textures, config::defaultStyle()};
    return {reactor.requiredWidth(context), reactor.requiredHeight(context)};
}

/// A component laid over an area only to turn input into requests: no drawing, no view model, no
/// presenter action, no layout change, no size of its own.
template <class Component>
void expectInvisible(const Component& component) {
    const testing::RecordingCanvas textures;
    EXPECT_EQ(requiredSizes(component, textures), std::make_pair(tesk::OptionalSize{}, tesk::OptionalSize{}));
    const shared::presenter::Reactor<ComponentScreen> reactor{component};
    EXPECT_FALSE(reactor.productForView());
    EXPECT_FALSE(reactor.productForViewModel());
    EXPECT_FALSE(reactor.productForPresenter());
    EXPECT_FALSE(reactor.productForLayout());
}

/// The state after the request's edit; a failure when the request is not one PerformAction.
inline std::optional<AppState> afterEdit(const std::optional<PresenterToModel>& request, const AppState& state) {
    if (!request) {
        ADD_FAILURE() << "no request";
        return std::nullopt;
    }
    const auto* action = std::get_if<PerformAction>(&*request);
    if (action == nullptr) {
        ADD_FAILURE() << "not an edit: " << *request;
        return std::nullopt;
    }
    return action->edit(state);
}

/// Where the main view stands: its first sample and its span.
struct MainView {
    SampleCount start = 0;
    SampleCount span = 0;
    friend bool operator==(const MainView&, const MainView&) = default;
    friend std::ostream& operator<<(std::ostream& out, const MainView& v) {
        return out << "MainView{start " << v.start << ", span " << v.span << '}';
    }
};

/// A recording of `total` samples as a gap, a clip and a gap (a tenth, eight tenths, a tenth), with a
/// step to undo and one to redo, the marking cursor on its first sample and the main view at `view`.
inline AppState stateWithView(SampleCount total, MainView view) {
    const SampleCount tenth = total / 10;
    const audio::Segments segments{audio::InsertedGap{tenth}, audio::Clip{0, total - 2 * tenth},
                                   audio::InsertedGap{tenth}};
    const audio::Cursor first = model::firstSampleCursor(segments);
    AppState state = model::fixtures::editState(segments, first, first, std::nullopt, total);
    state.model.references.mainView.cursor = *audio::advanceCursor(view.start, first, segments);
    state.model.references.mainView.length = view.span;
    state.undoStack = state.undoStack.pushed(model::Patch{});
    state.redoStack = state.redoStack.pushed(model::Patch{});
    return state;
}

/// The main view of a state.
inline MainView mainViewOf(const AppState& state) {
    const auto& view = state.model.references.mainView;
    return {model::positionOf(view.cursor, state.model.segments), view.length};
}

/// A view edit changes the main view and nothing else: not the history, the saved state, the segments
/// or the other cursors.
inline ::testing::AssertionResult onlyTheMainViewChanged(const AppState& before, const AppState& after) {
    if (after.undoStack.size() != before.undoStack.size() || after.redoStack.size() != before.redoStack.size())
        return ::testing::AssertionFailure() << "the history changed";
    if (after.saveState != before.saveState)
        return ::testing::AssertionFailure() << "the saved state changed";
    if (!(after.model.segments == before.model.segments)) return ::testing::AssertionFailure() << "segments changed";
    if (after.model.references.markingCursor != before.model.references.markingCursor ||
        after.model.references.playbackView != before.model.references.playbackView)
        return ::testing::AssertionFailure() << "another cursor moved";
    if (after.workspace.has_value() != before.workspace.has_value())
        return ::testing::AssertionFailure() << "the workspace changed";
    return ::testing::AssertionSuccess();
}
/// Messages for a component and where the main view stands after its request, none for no request.
struct ViewScript {
    const char* name;
    std::vector<ViewToPresenter> messages;
    std::optional<MainView> expected;
};

/// Runs each script on a fresh component laid out at `area`, after a status with the main view's span,
/// and applies its request to a recording of 100000 samples whose main view is `view`: the request moves
/// the main view as expected and changes nothing else.
template <class Component>
void runViewScripts(const std::vector<ViewScript>& scripts, const Rectangle& area, MainView view,
                    SampleCount statusSpan) {
    for (const auto& script : scripts) {
        SCOPED_TRACE(script.name);
        Component component;
        layOut(component, area);
        Status status;
        status.viewStart = view.start;
        status.viewSpan = statusSpan;
        component.reactWithModel(status);
        InputContext input = shared::presenter::defaultInputContext;
        for (const auto& message : script.messages) input = feed(component, {message}, input);
        const auto request = component.productForModel();
        if (!script.expected) {
            EXPECT_FALSE(request) << *request;
            continue;
        }
        const AppState before = stateWithView(100000, view);
        if (const auto after = afterEdit(request, before)) {
            EXPECT_EQ(mainViewOf(*after), *script.expected);
            EXPECT_TRUE(onlyTheMainViewChanged(before, *after));
        }
    }
}
/// A script through the component's reactor, each message in a frame of its own whose reply gives the
/// main view: the last frame's request moves the main view as expected and changes nothing else.
template <class Component>
void expectScriptThroughReactor(const ViewScript& script, const Rectangle& area, MainView view) {
    SCOPED_TRACE(script.name);
    shared::presenter::Reactor<ComponentScreen> reactor{Component{}};
    Status reply;
    reply.viewStart = view.start;
    reply.viewSpan = view.span;
    FrameResult frame{shared::presenter::defaultInputContext, std::nullopt};
    for (const auto& message : script.messages) frame = runFrame(reactor, message, reply, area, {}, frame.input);
    if (!script.expected) {
        EXPECT_FALSE(frame.request) << *frame.request;
        return;
    }
    const AppState before = stateWithView(100000, view);
    if (const auto after = afterEdit(frame.request, before)) {
        EXPECT_EQ(mainViewOf(*after), *script.expected);
        EXPECT_TRUE(onlyTheMainViewChanged(before, *after));
    }
}
}  // namespace tavren::screens::editing::presenter::fixtures
