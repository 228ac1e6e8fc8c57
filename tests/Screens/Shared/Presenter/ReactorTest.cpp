/*
 * Tests the Reactor wrapper. A reactor built from a colour or a texture name only draws itself and
 * ignores every message. Sizes come from the wrapped component, copies keep their own state, and
 * currentStateOf picks a state's current value. The helpers build a fixed layout and capture what
 * a reactor draws into a recording canvas.
 */
#include "Screens/Shared/Presenter/Reactor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Screens/Shared/Fixtures.hpp"
#include "Screens/Shared/View/ColorFill.hpp"
#include "Screens/Shared/View/Texture.hpp"
#include "Support/RecordingCanvas.hpp"

namespace tavren::screens::shared::presenter::reactorTest {
namespace {
using namespace fixtures;
using graphics::TextureKind;
using graphics::TextureName;
using testing::DrawCall;
using testing::RecordingCanvas;
using S = ScreenTypes<int, std::string, std::string, std::string>;

tesk::Layout someLayout() {
    using tesk::Absolute;
    // Four absolute guides at 0, 0, 10 and 10; the reactions below need a valid layout, but these
    // values are never checked.
    return layoutOf({Absolute{0}, Absolute{0}, Absolute{10}, Absolute{10}});
}

/// What a reactor draws into a 10 x 10 rectangle at (5, 5).
std::vector<DrawCall> drawing(const Reactor<S>& reactor, RecordingCanvas& canvas) {
    // Earlier calls are cleared because one canvas is shared by every case and frame, so the
    // result holds only this reactor's drawing.
    canvas.forget();
    const auto rendering = reactor.productForView();
    // A reactor with nothing to show offers no rendering, so the result is then an empty call
    // list.
    if (rendering) (*rendering)(graphics::RenderContext{canvas, config::defaultStyle()}, {{5, 5}, {10, 10}});
    return canvas.calls();
}

// A value that only draws itself reacts to nothing and offers nothing but its drawing, every frame.
TEST(Reactor, DrawnValuesOfferTheirRenderingAndNothingElse) {
    const graphics::Color teal{0, 128, 128, 255};
    // The loading text texture is registered at 40 x 12, which is why the texture case copies to a
    // 40 x 12 rectangle at (5, 5) instead of the 10 x 10 bounds.
    RecordingCanvas canvas(false, {{TextureKind::LoadScreenLoadingText, {40, 12}}});
    struct Case {
        const char* name;
        Reactor<S> reactor;
        std::vector<DrawCall> drawn;
    };
    const Case cases[] = {
        {"colour", Reactor<S>(teal), {testing::SetDrawColor{teal}, testing::FillRect{{{5, 5}, {10, 10}}}}},
        {"texture",
         Reactor<S>(TextureName(TextureKind::LoadScreenLoadingText)),
         {testing::Copy{TextureKind::LoadScreenLoadingText, std::nullopt, {{5, 5}, {40, 12}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A mutable copy, since the cases array is const and the messages below change the
        // reactor.
        Reactor<S> reactor = c.reactor;
        // Two frames show that the messages of the first frame leave the second frame's output
        // unchanged.
        for (int frame = 0; frame < 2; ++frame) {
            reactor.reactWithView(tracked({keyDown(KeyName::KeyQ)}));
            reactor.reactWithModel(3);
            reactor.reactWithLayout(someLayout(), tesk::Bounds(1, 2, 3, 4));
            reactor.reactWithViewModel("update");
            EXPECT_EQ(drawing(reactor, canvas), c.drawn);
            EXPECT_FALSE(reactor.productForModel());
            EXPECT_FALSE(reactor.productForViewModel());
            EXPECT_FALSE(reactor.productForPresenter());
            EXPECT_FALSE(reactor.productForLayout());
        }
    }
}

TEST(Reactor, SizesAreTheComponentsOwn) {
    RecordingCanvas textures(true, {{TextureKind::InstructionsScreen, {300, 200}}});
    LayoutContext context{textures, config::defaultStyle()};

    const Reactor<S> texture(TextureName(TextureKind::InstructionsScreen));
    // The canvas here is built with high density on, yet the texture's own 300 x 200 comes back
    // unscaled.
    EXPECT_EQ(texture.requiredWidth(context), 300) << "normal density, whatever the display";
    EXPECT_EQ(texture.requiredHeight(context), 200);
    const Reactor<S> colour(graphics::Color{1, 2, 3, 4});
    EXPECT_EQ(colour.requiredWidth(context), std::nullopt);
    EXPECT_EQ(colour.requiredHeight(context), std::nullopt);

    // This texture kind is not registered with the canvas, so asking its size throws MissingKey
    // instead of giving a default.
    const Reactor<S> missing(TextureName(TextureKind::LoadScreenFilePath));
    EXPECT_THROW((void)missing.requiredWidth(context), graphics::MissingKey);
}

/// Counts the model messages it received and offers the count.
struct Counter : Reactable {
    // Raised by each model message; productForModel offers it as text, so the test can see how
    // many messages a given copy has received.
    int count = 0;
    void reactWithModel(int) { ++count; }
    [[nodiscard]] std::optional<std::string> productForModel() const { return std::to_string(count); }
};

TEST(Reactor, CopiesAreIndependentAndMixingInTheModelChangesOnlyTheValue) {
    Reactor<S> first(Counter{});
    mixInModel(9)(first);
    // The copy starts from first's count of 1, and the two messages below bring it to 3 while
    // first stays at 1.
    Reactor<S> second = first;
    mixInModel(9)(second);
    mixInModel(9)(second);

    EXPECT_EQ(first.productForModel(), "1");
    EXPECT_EQ(second.productForModel(), "3");
    // After assignment first reports 3, and the later message to second leaves it at 3, so
    // assignment does not share the Counter either.
    first = second;
    mixInModel(9)(second);
    EXPECT_EQ(first.productForModel(), "3");
}

TEST(Reactor, CurrentStateIsStaticsOrTheTransitionsTarget) {
    // A Static state reports its own value, while a Transitioning state reports its second value,
    // 7 here, not the 4 it starts from.
    EXPECT_EQ(currentStateOf(ReactorState<int>(Static<int>{4})), 4);
    EXPECT_EQ(currentStateOf(ReactorState<int>(Transitioning<int>{4, 7})), 7);
}
}  // namespace
}  // namespace tavren::screens::shared::presenter::reactorTest
