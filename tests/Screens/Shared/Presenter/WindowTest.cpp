/*
 * Tests WindowControl, which turns window events from the view into presenter outputs through a
 * handler and moves the window's edge guides on a resize. The scripted cases run every message
 * through trackInput, so modifier keys pressed earlier count for a later key. Each message is
 * followed by a layout reaction, as a frame would do. The last test runs a Context holding the
 * control and a probe, showing that a resize reaches the layout only in the frame after its
 * message.
 */
#include "Screens/Shared/Presenter/Window.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Screens/Shared/Fixtures.hpp"
#include "Screens/Shared/Presenter/Context.hpp"

namespace tavren::screens::shared::presenter::windowTest {
namespace {
using namespace fixtures;
using K = KeyName;
using S = ScreenTypes<std::string, std::string, std::string, Output>;

/// Guides 1-4: a window 800 x 600 (right edge 3, bottom edge 4); 5 hangs 100 left of the right edge.
tesk::Layout windowLayout() {
    using tesk::Absolute;
    // Guide 5 is relative, 100 left of guide 3, so it lies at 700 for this 800-wide window and
    // follows the right edge when guide 3 moves.
    return layoutOf({Absolute{0}, Absolute{0}, Absolute{800}, Absolute{600}, tesk::Relative{-100, 3}});
}

// Guides 3 and 4 are the right and bottom edges that a resize moves.
WindowControl<Output> windowControl() { return WindowControl<Output>(windowEventHandler, 3, 4); }

TEST(WindowControl, OffersCloseAndDropInTheCycleOfTheirMessage) {
    struct Case {
        const char* name;
        std::vector<ViewToPresenter> script;
        std::optional<Output> output;
    };
    // A key release never closes, and neither does Alt with Q; the dropped path comes through byte
    // for byte. Only the output of the script's last frame is checked, so a close seen one frame
    // earlier is no longer offered.
    const Case cases[] = {
        {"window closed", {closeRequested()}, CloseRequested{}},
        {"Ctrl+Q", {keyDown(K::MetaCtrl), keyDown(K::KeyQ)}, CloseRequested{}},
        {"Cmd+Q", {keyDown(K::MetaCmd), keyDown(K::KeyQ)}, CloseRequested{}},
        {"Ctrl+Shift+Q", {keyDown(K::MetaCtrl), keyDown(K::MetaShift), keyDown(K::KeyQ)}, CloseRequested{}},
        {"file dropped, path unchanged",
         {fileDropped("/music/take 3 \xff.wav")},
         FileDropped{"/music/take 3 \xff.wav"}},
        {"Q alone", {keyDown(K::KeyQ)}, std::nullopt},
        {"Alt+Q", {keyDown(K::MetaAlt), keyDown(K::KeyQ)}, std::nullopt},
        {"Q released with Ctrl held", {keyDown(K::MetaCtrl), keyUp(K::KeyQ)}, std::nullopt},
        {"Ctrl alone", {keyDown(K::MetaCtrl)}, std::nullopt},
        {"the frame after a close", {closeRequested(), renderMessage()}, std::nullopt},
        {"a resize", {windowResized(1000, 700)}, std::nullopt},
        {"a prompt's answer", {fromview::PromptResponse{0}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reactor<S> reactor(windowControl());
        // Input accumulates across the script, so in "Ctrl+Q" the KeyQ message sees Ctrl already
        // held.
        InputContext input = defaultInputContext;
        for (const auto& message : c.script) {
            input = trackInput(message, input);
            reactor.reactWithView(input);
            reactor.reactWithLayout(windowLayout(), tesk::Bounds(1, 2, 3, 4));
        }
        EXPECT_EQ(reactor.productForPresenter(), c.output);
        // Window control offers nothing to the model, view or view model in any case.
        EXPECT_FALSE(reactor.productForModel());
        EXPECT_FALSE(reactor.productForView());
        EXPECT_FALSE(reactor.productForViewModel());
    }
}

TEST(WindowControl, AHandlerDecidesWhatAnEventBecomes) {
    // The default handler maps a close request to CloseRequested and a drop to FileDropped with
    // the same path.
    EXPECT_EQ(windowEventHandler(CloseRequestEvent{}), Output(CloseRequested{}));
    EXPECT_EQ(windowEventHandler(FileDropEvent{"/a b.wav"}), Output(FileDropped{"/a b.wav"}));

    // This handler returns nullopt for everything but drops, so the close request below produces
    // no output.
    WindowControl<std::string> dropsOnly(
        [](const WindowEvent& e) -> std::optional<std::string> {
            if (const auto* drop = std::get_if<FileDropEvent>(&e)) return "load " + drop->path;
            return std::nullopt;
        },
        3, 4);
    dropsOnly.reactWithView(tracked({closeRequested()}));
    EXPECT_EQ(dropsOnly.productForPresenter(), std::nullopt);
    dropsOnly.reactWithView(tracked({fileDropped("/x.wav")}));
    EXPECT_EQ(dropsOnly.productForPresenter(), "load /x.wav");
}

TEST(WindowControl, ResizeMovesTheWindowGuidesToTheNewSize) {
    struct Case {
        const char* name;
        std::int64_t width, height;
    };
    // The "empty" case applies a 0 x 0 size as given, leaving guide 5 at -100.
    const Case cases[] = {{"larger", 1000, 700}, {"smaller", 700, 500}, {"the same", 800, 600}, {"empty", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowControl<Output> control = windowControl();
        control.reactWithView(tracked({windowResized(c.width, c.height)}));
        control.reactWithLayout(windowLayout(), tesk::Bounds(1, 2, 3, 4));
        // Asserted rather than expected, because the next line calls the product.
        ASSERT_TRUE(control.productForLayout());
        // The layout product is a function from layout to layout; applying it to the original
        // gives the moved guides, e.g. 1000 x 700 gives 1000, 700 and 900.
        const tesk::Layout resized = (*control.productForLayout())(windowLayout());
        EXPECT_EQ(tesk::getGuides({3, 4, 5}, resized), (std::vector<std::int64_t>{c.width, c.height, c.width - 100}));
    }
}

/// Records the window's right and bottom edges at every layout reaction.
struct EdgeProbe : Reactable {
    // Held through a shared pointer so the test still sees the record after the probe is copied
    // into its Reactor and the Context.
    std::shared_ptr<std::vector<std::vector<std::int64_t>>> seen;
    void reactWithLayout(const tesk::Layout& layout, const tesk::Bounds&) {
        seen->push_back(tesk::getGuides({3, 4}, layout));
    }
};

// The resize message's frame computes the adjustment; the next frame applies it, once.
TEST(WindowControl, AResizeIsAppliedOnceInTheNextFrame) {
    auto seen = std::make_shared<std::vector<std::vector<std::int64_t>>>();
    const tesk::Bounds whole(1, 2, 3, 4);
    Context<S> context(windowLayout(), {{whole, Reactor<S>(windowControl()), std::nullopt},
                                        {whole, Reactor<S>(EdgeProbe{{}, seen}), std::nullopt}});
    const auto frame = [&](const ViewToPresenter& message) {
        context.integrateInput(message);
        (void)context.renderViewOutput();
    };

    frame(windowResized(1000, 700));
    frame(renderMessage());
    frame(renderMessage());
    frame(windowResized(900, 650));
    frame(windowResized(640, 480));
    frame(keyDown(K::KeyS));
    frame(renderMessage());

    // Each entry is the layout a frame's reactors see. The first resize shows only in the second
    // entry, and each render frame repeats it. The two back-to-back resizes each appear one frame
    // late, and the key press frame carries the last one.
    EXPECT_EQ(*seen, (std::vector<std::vector<std::int64_t>>{
                         {800, 600}, {1000, 700}, {1000, 700}, {1000, 700}, {900, 650}, {640, 480}, {640, 480}}));
    // Guide 5 ends 100 left of the final 640 width, at 540.
    EXPECT_EQ(tesk::getGuide(5, context.layoutOf()), 540);
}
}  // namespace
}  // namespace tavren::screens::shared::presenter::windowTest
