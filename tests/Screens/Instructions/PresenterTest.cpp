/*
 * Drives the instructions screen's presenter with view messages and checks each answer, which is
 * either a frame for the view or an output that ends the screen. Frames are checked by replaying
 * each item's rendering onto a recording canvas and comparing the draw calls with a background
 * fill plus a centred picture. Each case builds a fresh Screen, so held modifier keys and the
 * window size never carry over from one case to the next.
 */
#include "Screens/Instructions/Presenter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Screens/Shared/Fixtures.hpp"
#include "Support/RecordingCanvas.hpp"

namespace tavren::screens::instructions::presenterTest {
namespace {
using namespace shared::fixtures;
using graphics::Color;
using graphics::TextureKind;
using shared::Display;
using shared::Output;
using testing::Copy;
using testing::DrawCall;
using testing::FillRect;
using testing::RecordingCanvas;
using testing::SetDrawColor;
using K = shared::KeyName;

// Set into the style, so the expected fill shows the presenter takes its colour from the style it
// was given.
constexpr Color background{10, 20, 30, 255};
// The size the recording canvas reports for the instructions texture; the centring below is
// computed from it.
constexpr shared::Dimensions picture{200, 100};

config::Style instructionsStyle() {
    config::Style style = config::defaultStyle();
    style.instructionsScreenBackgroundColor = background;
    return style;
}

/// What a frame draws, each item into its own bounds, in order.
std::vector<DrawCall> drawn(const Display& frame, const config::Style& style) {
    // Only the first rectangle of each item is drawn into.
    RecordingCanvas canvas(false, {{TextureKind::InstructionsScreen, picture}});
    for (const auto& item : frame.content) item.rendering({canvas, style}, item.rectangles.front());
    return canvas.calls();
}
/// The fill over the window and the picture centred in it.
std::vector<DrawCall> screenOf(std::int64_t width, std::int64_t height) {
    // For 800x600 the picture lands at ((800-200)/2, (600-100)/2) = (300, 250).
    return {SetDrawColor{background}, FillRect{{{0, 0}, {width, height}}},
            Copy{TextureKind::InstructionsScreen, std::nullopt,
                 {{(width - picture.width) / 2, (height - picture.height) / 2}, picture}}};
}

// Declaration order makes style and textures exist before the presenter that is built from them.
struct Screen {
    const config::Style style = instructionsStyle();
    const RecordingCanvas textures{false, {{TextureKind::InstructionsScreen, picture}}};
    Presenter presenter;
    explicit Screen(shared::Dimensions window) : presenter(style, textures, "tavren", window) {}
};

TEST(InstructionsPresenter, EveryMessageThatDoesNotEndTheScreenIsAnsweredWithTheCentredPicture) {
    // Includes a Ctrl press, a lone Q, a released Q and a prompt response, none of which completes
    // the quit shortcut.
    const std::vector<shared::ViewToPresenter> messages = {
        renderMessage(),
        keyDown(K::KeyQ),
        keyDown(K::MetaCtrl),
        keyUp(K::KeyQ),
        keyDown(K::KeyZ),
        leftDown(3, 4),
        shared::fromview::ContentDisplaying{false},
        shared::fromview::PromptResponse{std::nullopt},
    };
    Screen run({800, 600});
    for (const auto& message : messages) {
        SCOPED_TRACE(::testing::PrintToString(message));
        auto served = run.presenter.serve(message);
        ASSERT_TRUE(std::holds_alternative<shared::PresenterToView>(served));
        const auto* frame = std::get_if<Display>(&std::get<shared::PresenterToView>(served));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->title, "tavren");
        EXPECT_EQ(drawn(*frame, run.style), screenOf(800, 600));
    }
}

TEST(InstructionsPresenter, CloseRequestsAndDropsEndTheScreenWithoutAFrame) {
    struct Case {
        const char* name;
        std::vector<shared::ViewToPresenter> script;
        Output output;
    };
    // The drop path holds a raw 0xff byte, which must reach the output unchanged.
    const Case cases[] = {
        {"close control first", {closeRequested()}, shared::CloseRequested{}},
        {"Ctrl+Q", {renderMessage(), keyDown(K::MetaCtrl), keyDown(K::KeyQ)}, shared::CloseRequested{}},
        {"Cmd+Q", {keyDown(K::MetaCmd), keyDown(K::KeyQ)}, shared::CloseRequested{}},
        {"a drop keeps the path's bytes", {fileDropped("/takes/a \xff b.wav")}, shared::FileDropped{"/takes/a \xff b.wav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen run({800, 600});
        // Every message but the last must be answered with a view message; only the last may end
        // the screen.
        for (std::size_t i = 0; i + 1 < c.script.size(); ++i)
            ASSERT_TRUE(std::holds_alternative<shared::PresenterToView>(run.presenter.serve(c.script[i])));
        auto served = run.presenter.serve(c.script.back());
        ASSERT_TRUE(std::holds_alternative<Output>(served));
        EXPECT_EQ(std::get<Output>(served), c.output);
    }
}

TEST(InstructionsPresenter, LaysOutForTheStartSizeAndFollowsAResizeFromTheNextFrame) {
    // A negative width is laid out as 0: the fill is 0 wide and the picture's x is (0-200)/2 =
    // -100.
    Screen negative({-5, 300});
    auto first = negative.presenter.serve(renderMessage());
    EXPECT_EQ(drawn(std::get<Display>(std::get<shared::PresenterToView>(first)), negative.style), screenOf(0, 300));

    Screen run({800, 600});
    auto answer = [&](const shared::ViewToPresenter& m) {
        return drawn(std::get<Display>(std::get<shared::PresenterToView>(run.presenter.serve(m))), run.style);
    };
    EXPECT_EQ(answer(renderMessage()), screenOf(800, 600));
    const auto afterResize = answer(windowResized(1000, 700));
    // The frame answering the resize itself may use either size; only the frames after it must use
    // the new one.
    EXPECT_TRUE(afterResize == screenOf(800, 600) || afterResize == screenOf(1000, 700));
    EXPECT_EQ(answer(renderMessage()), screenOf(1000, 700));
    EXPECT_EQ(answer(renderMessage()), screenOf(1000, 700));
}
}  // namespace
}  // namespace tavren::screens::instructions::presenterTest
