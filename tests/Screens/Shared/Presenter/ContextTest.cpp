/*
 * Checks Context<S>, which keeps a layout, an input context and a list of items, each pairing
 * bounds with a Reactor<S>. Probe components write every reaction and offer into one shared log,
 * so the tests read the order of steps from that log. A frame from renderViewOutput applies the
 * items' layout adjustments, lets every item react to the adjusted layout, collects the offered
 * view-model updates and hands each to every item, then gathers drawings in item order.
 * integrateInput and addReactant pass input and model replies to every item, and getOutput lists a
 * chosen product from each item in item order.
 */
#include "Screens/Shared/Presenter/Context.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Screens/Shared/Fixtures.hpp"
#include "Screens/Shared/View/ColorFill.hpp"
#include "Screens/Shared/View/Texture.hpp"
#include "Support/RecordingCanvas.hpp"
#include "TESK/Container/Layered.hpp"
#include "TESK/Container/Window.hpp"

namespace tavren::screens::shared::presenter::contextTest {
namespace {
using namespace fixtures;
using graphics::Color;
using tesk::Bounds;
using tesk::Layout;
using testing::Clear;
using testing::DrawCall;
using testing::FillRect;
using testing::RecordingCanvas;
using testing::SetDrawColor;

using S = ScreenTypes<int, std::string, std::string, std::string>;
using Log = std::vector<std::string>;
using Item = Context<S>::Item;

/// Fills its bounds in its colour.
struct Mark {
    // The colour set before filling, seen in the drawing tests as the recorded SetDrawColor call.
    Color color;
    friend bool operator==(const Mark&, const Mark&) = default;
};
// Draws a Mark as exactly two canvas calls, setting its colour and filling the given bounds, which
// is the pair the drawing tests expect.
void render(const graphics::RenderContext& context, const Mark& mark, const Rectangle& bounds) {
    context.canvas.setDrawColor(mark.color);
    context.canvas.fillRect(bounds);
}

// Renders a view message with its stream operator, so log entries read like
// Interactivity{Keyboard{Down MetaCtrl}}.
std::string text(const ViewToPresenter& message) {
    std::ostringstream out;
    out << message;
    return out.str();
}

/// A component that logs every reaction and what it offers, and offers what it was built with.
struct Probe : Reactable {
    // Prefixes every log entry, and is what productForModel offers.
    std::string name;
    // Shared by all probes from one ProbeSet, so entries from different items interleave in the
    // order the context called them.
    std::shared_ptr<Log> log;
    std::optional<std::string> offers;             // a view-model update
    std::function<Layout(const Layout&)> adjusts;  // a layout adjustment
    std::optional<Color> draws;
    std::optional<std::string> output;  // presenter output and model request
    // Its size is written into each offer entry, which shows whether updates arrived before the
    // offer was asked for.
    std::vector<std::string> updates;   // the view-model updates received

    void reactWithModel(int message) { log->push_back(name + " model " + std::to_string(message)); }
    void reactWithView(const InputContext& input) { log->push_back(name + " view " + text(input.lastInput)); }
    void reactWithViewModel(const std::string& update) {
        updates.push_back(update);
        log->push_back(name + " gets " + update);
    }
    // Logs guide 3, the window's right edge in windowLayout, so each entry shows which adjusted
    // layout the item saw.
    void reactWithLayout(const Layout& layout, const Bounds&) {
        log->push_back(name + " layout right=" + std::to_string(tesk::getGuide(3, layout)));
    }
    // Logs only when there is an update to offer; "after 0" in a first frame means the offer was
    // asked for before any update was delivered.
    [[nodiscard]] std::optional<std::string> productForViewModel() const {
        if (offers) log->push_back(name + " offers " + *offers + " after " + std::to_string(updates.size()));
        return offers;
    }
    // The adjustment captures the log pointer, name and function by value, so it does not refer
    // back to the probe, and it logs each time it is applied.
    [[nodiscard]] std::optional<LayoutAdjustment> productForLayout() const {
        if (!adjusts) return std::nullopt;
        return LayoutAdjustment([log = log, name = name, f = adjusts](const Layout& layout) {
            log->push_back(name + " adjusts");
            return f(layout);
        });
    }
    [[nodiscard]] std::optional<graphics::Rendering> productForView() const {
        if (!draws) return std::nullopt;
        return graphics::Rendering(Mark{*draws});
    }
    // Offers the probe's name instead of its output, so model requests from getOutput show which
    // items asked and in what order.
    [[nodiscard]] std::optional<std::string> productForModel() const {
        return output ? std::optional(name) : std::nullopt;
    }
    [[nodiscard]] std::optional<std::string> productForPresenter() const { return output; }
};

/// Guides 1-4: a window 800 x 600; 5: x = 100; 6: y = 50.
Layout windowLayout() {
    using tesk::Absolute;
    return layoutOf({Absolute{0}, Absolute{0}, Absolute{800}, Absolute{600}, Absolute{100}, Absolute{50}});
}
// Guides 1 to 4, the whole window; every unclipped rectangle in the frame test comes from these
// after adjustment.
const Bounds whole(1, 2, 3, 4);
/// The whole window, clipped to the part right of x = 100 and below y = 50.
const Bounds clippedWhole(1, 2, 3, 4, Bounds(6, 5, 3, 4));

// Hands out probes and items that all write to one log.
struct ProbeSet {
    std::shared_ptr<Log> log = std::make_shared<Log>();
    Probe probe(const std::string& name) const {
        Probe p;
        p.name = name;
        p.log = log;
        return p;
    }
    // Items get the whole-window bounds unless given others, and leave their third member empty.
    Item item(Probe p, const Bounds& bounds = whole) const {
        return Item{bounds, Reactor<S>(std::move(p)), std::nullopt};
    }
    /// The entries of the log that contain the word, in order.
    [[nodiscard]] Log entries(const std::string& word) const {
        Log found;
        std::copy_if(log->begin(), log->end(), std::back_inserter(found),
                     [&](const std::string& e) { return e.find(word) != std::string::npos; });
        return found;
    }
    /// Where the first and the last entry with the word stand in the log.
    [[nodiscard]] std::pair<std::ptrdiff_t, std::ptrdiff_t> span(const std::string& word) const {
        const auto has = [&](const std::string& e) { return e.find(word) != std::string::npos; };
        const auto first = std::find_if(log->begin(), log->end(), has);
        const auto last = std::find_if(log->rbegin(), log->rend(), has);
        return {first - log->begin(), log->rend() - last - 1};
    }
};

// Replays one drawing on a fresh recording canvas with the item's first rectangle and returns the
// recorded calls.
std::vector<DrawCall> drawn(const DrawItem& item) {
    RecordingCanvas canvas;
    item.rendering(graphics::RenderContext{canvas, config::defaultStyle()}, item.rectangles.front());
    return canvas.calls();
}

constexpr Color red{255, 0, 0, 255};
constexpr Color blue{0, 0, 255, 255};
constexpr Color green{0, 255, 0, 255};

TEST(PresenterContext, FrameRunsLayoutThenViewModelThenDrawings) {
    // Six probes: 1 and 3 offer updates, 2 and 5 adjust guide 3, 1, 4 and 6 draw, and item 4 alone
    // has clipped bounds.
    ProbeSet set;
    Probe p1 = set.probe("1");
    p1.offers = "u1";
    p1.draws = red;
    Probe p2 = set.probe("2");
    p2.adjusts = [](const Layout& l) { return tesk::reactToChanges({{3, tesk::getGuide(3, l)}}, l); };  // doubles
    Probe p3 = set.probe("3");
    p3.offers = "u3";
    Probe p4 = set.probe("4");
    p4.draws = blue;
    Probe p5 = set.probe("5");
    p5.adjusts = [](const Layout& l) { return tesk::reactToChanges({{3, 10}}, l); };
    Probe p6 = set.probe("6");
    p6.draws = green;
    Context<S> context(windowLayout(), {set.item(p1), set.item(p2), set.item(p3), set.item(p4, clippedWhole),
                                        set.item(p5), set.item(p6)});

    // One frame; the content holds only the three drawing items, so its indexes 0, 1 and 2 are
    // items 1, 4 and 6.
    const DisplayContent content = context.renderViewOutput();

    // The last item's adjustment is applied first: (800 + 10) * 2, not 800 * 2 + 10.
    EXPECT_EQ(set.entries("adjusts"), (Log{"5 adjusts", "2 adjusts"}));
    // Every item sees 1620, so all adjustments finish before any item reacts to the layout.
    EXPECT_EQ(set.entries("layout"), (Log{"1 layout right=1620", "2 layout right=1620", "3 layout right=1620",
                                          "4 layout right=1620", "5 layout right=1620", "6 layout right=1620"}));
    // Item 3 is asked for its update before it has received item 1's.
    EXPECT_EQ(set.entries("offers"), (Log{"1 offers u1 after 0", "3 offers u3 after 0"}));
    // Both updates reach every item in item order, including the items that offered them.
    for (const std::string name : {"1", "2", "3", "4", "5", "6"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(set.entries(name + " gets"), (Log{name + " gets u1", name + " gets u3"}));
    }
    // Each phase ends before the next begins: adjustments, then layout reactions, then offers,
    // then deliveries.
    EXPECT_LT(set.span("adjusts").second, set.span("layout").first);
    EXPECT_LT(set.span("layout").second, set.span("offers").first);
    EXPECT_LT(set.span("offers").second, set.span("gets").first);

    // Drawings in item order, with the rectangles of this frame's layout; the clipped item's clip follows.
    ASSERT_EQ(content.size(), 3u);
    EXPECT_EQ(content[0].rectangles, (std::vector<Rectangle>{{{0, 0}, {1620, 600}}}));
    // Item 4 gets the whole rectangle and then its clip, starting at x 100 and y 50, with 1520 =
    // 1620 - 100 and 550 = 600 - 50.
    EXPECT_EQ(content[1].rectangles, (std::vector<Rectangle>{{{0, 0}, {1620, 600}}, {{100, 50}, {1520, 550}}}));
    EXPECT_EQ(content[2].rectangles, (std::vector<Rectangle>{{{0, 0}, {1620, 600}}}));
    EXPECT_EQ(drawn(content[0]), (std::vector<DrawCall>{SetDrawColor{red}, FillRect{{{0, 0}, {1620, 600}}}}));
    // Only the first rectangle is drawn with, because drawn() passes rectangles.front(), so the
    // clipped item still fills the whole window here.
    EXPECT_EQ(drawn(content[1]), (std::vector<DrawCall>{SetDrawColor{blue}, FillRect{{{0, 0}, {1620, 600}}}}));
    EXPECT_EQ(drawn(content[2]), (std::vector<DrawCall>{SetDrawColor{green}, FillRect{{{0, 0}, {1620, 600}}}}));
    // The adjusted layout stays in the context after the frame.
    EXPECT_EQ(tesk::getGuide(3, context.layoutOf()), 1620);
}

TEST(PresenterContext, EveryFrameReactsToTheLayoutAndKeepsWhatTheComponentsBecame) {
    ProbeSet set;
    Probe p1 = set.probe("1");
    p1.offers = "u";
    // Only item 1 offers, and no item adjusts or draws, so both frames are empty and guide 3 stays
    // at 800.
    Context<S> context(windowLayout(), {set.item(p1), set.item(set.probe("2"))});

    EXPECT_TRUE(context.renderViewOutput().empty());
    EXPECT_TRUE(context.renderViewOutput().empty());

    EXPECT_EQ(set.entries("layout"),
              (Log{"1 layout right=800", "2 layout right=800", "1 layout right=800", "2 layout right=800"}));
    // The second frame starts from the first frame's reactions.
    EXPECT_EQ(set.entries("offers"), (Log{"1 offers u after 0", "1 offers u after 1"}));
    // With no adjustments the stored layout is still the starting one after two frames.
    EXPECT_EQ(context.layoutOf(), windowLayout());
}

TEST(PresenterContext, InputIsFoldedInBeforeEveryComponentReactsToIt) {
    ProbeSet set;
    Context<S> context(windowLayout(), {set.item(set.probe("1")), set.item(set.probe("2"))});

    // Each message is tracked into the input context first, then given to every item in item
    // order, before the next message is handled.
    context.integrateInput(keyDown(KeyName::MetaCtrl));
    context.integrateInput(renderMessage());

    EXPECT_EQ(*set.log, (Log{"1 view Interactivity{Keyboard{Down MetaCtrl}}",
                             "2 view Interactivity{Keyboard{Down MetaCtrl}}", "1 view Render", "2 view Render"}));
    // tracked() folds the same messages from the default context, so the stored context matches it
    // exactly.
    EXPECT_EQ(context.inputContextOf(), tracked({keyDown(KeyName::MetaCtrl), renderMessage()}));
    EXPECT_EQ(context.layoutOf(), windowLayout());
}

TEST(PresenterContext, ModelRepliesReachEveryComponentAndNothingElse) {
    ProbeSet set;
    Context<S> context(windowLayout(), {set.item(set.probe("1")), set.item(set.probe("2"))});
    context.integrateInput(keyDown(KeyName::MetaShift));
    const InputContext input = context.inputContextOf();
    // Drops the items' reactions to the key press so only the model reply is checked.
    set.log->clear();

    // A model reply reaches every item's reactWithModel in item order; the input context, layout
    // and bounds stay as they were.
    context.addReactant(mixInModel(7));

    EXPECT_EQ(*set.log, (Log{"1 model 7", "2 model 7"}));
    EXPECT_EQ(context.inputContextOf(), input);
    EXPECT_EQ(context.layoutOf(), windowLayout());
    ASSERT_EQ(context.itemsOf().size(), 2u);
    EXPECT_EQ(context.itemsOf()[1].bounds, whole);
}

TEST(PresenterContext, OutputsAreListedInItemOrderWithoutMerging) {
    ProbeSet set;
    Probe b = set.probe("b");
    b.output = "leave";
    Probe d = set.probe("d");
    d.output = "leave";
    const Context<S> context(windowLayout(),
                             {set.item(set.probe("a")), set.item(b), set.item(set.probe("c")), set.item(d)});

    // Items a and c offer nothing and are skipped; the two equal outputs are both kept.
    EXPECT_EQ(context.getOutput([](const Reactor<S>& r) { return r.productForPresenter(); }),
              (std::vector<std::string>{"leave", "leave"}));
    // Model requests are the probe names, so the result shows that only b and d asked.
    EXPECT_EQ(context.getOutput([](const Reactor<S>& r) { return r.productForModel(); }),
              (std::vector<std::string>{"b", "d"}));
}

TEST(PresenterContext, WithoutItemsOnlyTheInputContextChanges) {
    Context<S> context(windowLayout(), {});

    // With no items the message still becomes the latest input.
    context.integrateInput(fileDropped("/x.wav"));

    EXPECT_EQ(context.inputContextOf().lastInput, fileDropped("/x.wav"));
    EXPECT_TRUE(context.getOutput([](const Reactor<S>& r) { return r.productForPresenter(); }).empty());
    EXPECT_TRUE(context.renderViewOutput().empty());
    EXPECT_EQ(context.layoutOf(), windowLayout());
}

// The layout engine hands the presenter its own reactors back, with the control first.
TEST(PresenterContext, TakesTheLayoutEnginesItemsAsTheyCome) {
    ProbeSet set;
    // The layout context is given a texture size of 120 x 80 for InstructionsScreen.
    RecordingCanvas textures(false, {{graphics::TextureKind::InstructionsScreen, {120, 80}}});
    LayoutContext layoutContext{textures, config::defaultStyle()};
    using Layered = tesk::container::LayeredM<Reactor<S>, LayoutContext>;
    Layered content;
    content.items.emplace_back(Reactor<S>(red));
    content.items.emplace_back(Reactor<S>(graphics::TextureName(graphics::TextureKind::InstructionsScreen)));
    // The control is the only probe, so it alone writes layout entries; the layered reactors fill
    // a colour and copy a texture.
    const auto control = [&](tesk::GuideId, tesk::GuideId) { return Reactor<S>(set.probe("control")); };

    Context<S> context(tesk::container::layoutM(tesk::container::window(300, 200, control, content), layoutContext));
    const DisplayContent frame = context.renderViewOutput();

    // The control sees a right edge of 300 from the window's own size.
    EXPECT_EQ(set.entries("layout"), (Log{"control layout right=300"}));
    // Only the two layered items draw; the control offers no drawing.
    ASSERT_EQ(frame.size(), 2u);
    EXPECT_EQ(frame[0].rectangles, (std::vector<Rectangle>{{{0, 0}, {300, 200}}}));
    EXPECT_EQ(drawn(frame[0]), (std::vector<DrawCall>{SetDrawColor{red}, FillRect{{{0, 0}, {300, 200}}}}));
    // A canvas with the same texture size as the layout's; the expected copy has no source
    // rectangle and fills 120 x 80 at the origin, not the 300 x 200 rectangle.
    RecordingCanvas canvas(false, {{graphics::TextureKind::InstructionsScreen, {120, 80}}});
    frame[1].rendering(graphics::RenderContext{canvas, config::defaultStyle()}, frame[1].rectangles.front());
    EXPECT_EQ(canvas.calls(), (std::vector<DrawCall>{testing::Copy{
                                  graphics::TextureKind::InstructionsScreen, std::nullopt, {{0, 0}, {120, 80}}}}));
}
}  // namespace
}  // namespace tavren::screens::shared::presenter::contextTest
