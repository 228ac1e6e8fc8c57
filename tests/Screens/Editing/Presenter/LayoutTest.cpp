// The editing screen's layout: its 31 items in order, where each lands in the window, and the sizes it
// takes from the style.
#include "Screens/Editing/Presenter/Layout.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Primitive/Geometry.hpp"
#include "Screens/Shared/Fixtures.hpp"
#include "Support/RecordingCanvas.hpp"

namespace tavren::screens::editing::presenter::layoutTest {
namespace {
using primitive::Rectangle;
using shared::presenter::LayoutContext;
using tesk::container::config::Orientation;
using Log = std::vector<std::string>;

/// A component that says its name when it meets input, and asks the layout for a fixed room.
struct Named : shared::presenter::Reactable {
    std::string name;
    std::shared_ptr<Log> log;
    tesk::OptionalSize width;
    tesk::OptionalSize height;
    void reactWithView(const shared::presenter::InputContext&) { log->push_back(name); }
};
}  // namespace
}  // namespace tavren::screens::editing::presenter::layoutTest

namespace tesk {
template <>
struct Component<tavren::screens::editing::presenter::layoutTest::Named, tavren::screens::shared::presenter::LayoutContext> {
    using Named = tavren::screens::editing::presenter::layoutTest::Named;
    static OptionalSize requiredWidth(const Named& n, tavren::screens::shared::presenter::LayoutContext&) {
        return n.width;
    }
    static OptionalSize requiredHeight(const Named& n, tavren::screens::shared::presenter::LayoutContext&) {
        return n.height;
    }
};
}  // namespace tesk

namespace tavren::screens::editing::presenter::layoutTest {
namespace {
/// Components named by their place; the time axes 20 high, the status-bar items 16 high and 40 + 10 i wide.
struct Screen {
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<Log> dividers = std::make_shared<Log>();

    EditingReactor named(std::string name, tesk::OptionalSize width = std::nullopt,
                         tesk::OptionalSize height = std::nullopt) const {
        return EditingReactor(Named{{}, std::move(name), log, width, height});
    }
    EditingComponents components() const {
        return EditingComponents{
            ControlComponents{named("autoscroll"), named("navigation"), named("playback"), named("redo control"),
                              named("save control"), named("undo control")},
            StatusBarComponents{named("file status", 40, 16), named("playback status", 50, 16),
                                named("sample rate", 60, 16), named("sample type", 70, 16)},
            FullPaneComponents{named("full axis", std::nullopt, 20), named("full view model"), named("full waveform"),
                               named("full marking"), named("full playback"), named("view window"),
                               named("scroll")},
            [this, log = log, dividers = dividers](Orientation orientation, tesk::GuideId guide) {
                std::ostringstream out;
                out << orientation << ' ' << guide;
                dividers->push_back(out.str());
                return EditingReactor(Named{{}, "divider", log, std::nullopt, std::nullopt});
            },
            DynamicPaneComponents{named("zoom"), named("dynamic axis", std::nullopt, 20), named("dynamic view model"),
                                  named("dynamic waveform"), named("dynamic marking"), named("dynamic playback"),
                                  named("precision")},
        };
    }
};

/// The icons are 112 by 28 (four looks of 28 by 28 side by side).
testing::RecordingCanvas iconCanvas() {
    testing::RecordingCanvas canvas;
    for (auto kind : {graphics::TextureKind::EditScreenUndoIcon, graphics::TextureKind::EditScreenRedoIcon,
                      graphics::TextureKind::EditScreenSaveIcon})
        canvas.setTextureSize(kind, {112, 28});
    return canvas;
}

/// What an item is: a named component says so; the window control answers a close request; the rest are
/// known by what they draw.
std::string identify(EditingReactor reactor, const std::shared_ptr<Log>& log) {
    log->clear();
    reactor.reactWithView(shared::fixtures::tracked({shared::fixtures::closeRequested()}));
    if (!log->empty()) return log->front();
    if (reactor.productForPresenter()) return "window control";
    const auto rendering = reactor.productForView();
    if (!rendering) return "nothing";
    testing::RecordingCanvas canvas = iconCanvas();
    (*rendering)(graphics::RenderContext{canvas, config::defaultStyle()}, Rectangle{0, 0, 28, 28});
    for (const auto& call : canvas.calls()) {
        if (const auto* copy = std::get_if<testing::Copy>(&call)) {
            if (copy->texture == graphics::TextureKind::EditScreenUndoIcon) return "undo button";
            if (copy->texture == graphics::TextureKind::EditScreenRedoIcon) return "redo button";
            if (copy->texture == graphics::TextureKind::EditScreenSaveIcon) return "save button";
        }
        if (const auto* colour = std::get_if<testing::SetDrawColor>(&call))
            if (colour->color == config::style::statusBarBackgroundColorOf(config::defaultStyle())) return "background";
    }
    return "unknown";
}

struct Placed {
    std::string name;
    Rectangle bounds;
    tesk::RenderGroup group;
    friend bool operator==(const Placed&, const Placed&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Placed& p) {
        return out << p.name << " at " << p.bounds << " group " << (p.group ? std::to_string(*p.group) : "none");
    }
};

std::vector<Placed> laidOut(const std::pair<tesk::Layout, std::vector<EditingInfo>>& layout, const Screen& screen) {
    std::vector<Placed> placed;
    for (const auto& item : layout.second)
        placed.push_back(Placed{identify(item.component, screen.log),
                                primitive::makeBoundsRect(layout.first, item.bounds), item.renderGroup});
    return placed;
}

TEST(Layout, ThirtyOneItemsInOrderAndInPlace) {
    const Screen screen;
    const testing::RecordingCanvas canvas = iconCanvas();
    LayoutContext context{canvas, config::defaultStyle()};
    const auto layout = makeEditingLayout(800, 600, context, screen.components());
    const std::vector<Placed> placed = laidOut(layout, screen);
    const Rectangle window{0, 0, 800, 600};
    // Toolbar 28 + 2 x 5 high; status bar 16 + 2 x 5 high at the bottom (574); the full pane 65 above it
    // (509), the bar 10 above that (499); the dynamic pane from 38 to 499. Each time axis is the bottom 20.
    const Rectangle fullList{0, 509, 800, 45}, dynamicList{0, 38, 800, 441};
    const std::vector<std::string> names = {
        "autoscroll", "navigation", "playback", "redo control", "save control", "undo control", "window control",
        "background", "undo button", "redo button", "save button",
        "background", "file status", "playback status", "sample rate", "sample type",
        "full axis", "full view model", "full waveform", "full marking", "full playback", "view window", "scroll",
        "divider",
        "zoom", "dynamic axis", "dynamic view model", "dynamic waveform", "dynamic marking", "dynamic playback",
        "precision"};
    const std::vector<Rectangle> bounds = {
        window, window, window, window, window, window, window,
        {0, 0, 800, 38}, {5, 5, 28, 28}, {38, 5, 28, 28}, {71, 5, 28, 28},
        {0, 574, 800, 26}, {20, 579, 40, 16}, {80, 579, 50, 16}, {150, 579, 60, 16}, {230, 579, 70, 16},
        {0, 554, 800, 20}, fullList, fullList, fullList, fullList, fullList, fullList,
        {0, 499, 800, 10},
        {0, 38, 800, 461}, {0, 479, 800, 20}, dynamicList, dynamicList, dynamicList, dynamicList, dynamicList};
    ASSERT_EQ(placed.size(), 31u);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(placed[i].name, names[i]);
        EXPECT_EQ(placed[i].bounds, bounds[i]);
    }
    // The six controls share the window control's bounds and its lack of a render group.
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(layout.second[i].bounds, layout.second[6].bounds);
        EXPECT_EQ(layout.second[i].renderGroup, std::nullopt);
    }
    // Only the split between the panes has a bar: one divider, across, moving the guide it was made with.
    ASSERT_EQ(screen.dividers->size(), 1u);
    EXPECT_EQ(screen.dividers->front().substr(0, 10), "Horizontal");
}

// The window control holds the guides of the window's right and bottom edges: a resize moves exactly
// these, and every item follows.
TEST(Layout, AResizeMovesTheWindowsEdges) {
    const Screen screen;
    const testing::RecordingCanvas canvas = iconCanvas();
    LayoutContext context{canvas, config::defaultStyle()};
    auto [layout, items] = makeEditingLayout(800, 600, context, screen.components());
    EditingReactor& control = items[6].component;
    control.reactWithView(shared::fixtures::tracked({shared::fixtures::windowResized(1000, 700)}));
    control.reactWithLayout(layout, items[6].bounds);
    const auto adjustment = control.productForLayout();
    ASSERT_TRUE(adjustment);
    const tesk::Layout resized = (*adjustment)(layout);
    EXPECT_EQ(primitive::makeBoundsRect(resized, items[6].bounds), (Rectangle{0, 0, 1000, 700}));
    EXPECT_EQ(primitive::makeBoundsRect(resized, items[12].bounds), (Rectangle{20, 679, 40, 16}));
    EXPECT_EQ(primitive::makeBoundsRect(resized, items[23].bounds), (Rectangle{0, 599, 1000, 10}));
}

TEST(Layout, StyleSizesAndWindowExtents) {
    constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        const char* name;
        std::uint64_t navigationBarHeight, resizeBarSize;
        std::int64_t width, height;
        Rectangle fullAxis, divider, window;
    };
    const Case cases[] = {
        {"defaults", 65, 10, 800, 600, {0, 554, 800, 20}, {0, 499, 800, 10}, {0, 0, 800, 600}},
        {"no full pane: only its time axis", 0, 10, 800, 600, {0, 554, 800, 20}, {0, 564, 800, 10}, {0, 0, 800, 600}},
        {"a bar of no thickness", 65, 0, 800, 600, {0, 554, 800, 20}, {0, 509, 800, 0}, {0, 0, 800, 600}},
        {"2^63 and more count as 0", top, std::uint64_t{1} << 63, 800, 600, {0, 554, 800, 20}, {0, 574, 800, 0},
         {0, 0, 800, 600}},
        // The rows keep their heights: the status bar from -26 to 0, the full pane 65 above it.
        {"a negative window counts as empty", 65, 10, -5, -1, {0, -46, 0, 20}, {0, -101, 0, 10}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        config::Style style = config::defaultStyle();
        style.navigationBarHeight = c.navigationBarHeight;
        style.resizeBarSize = c.resizeBarSize;
        const Screen screen;
        const testing::RecordingCanvas canvas = iconCanvas();
        LayoutContext context{canvas, style};
        const auto layout = makeEditingLayout(c.width, c.height, context, screen.components());
        const auto rect = [&](std::size_t i) { return primitive::makeBoundsRect(layout.first, layout.second[i].bounds); };
        EXPECT_EQ(rect(6), c.window);
        EXPECT_EQ(rect(16), c.fullAxis);
        EXPECT_EQ(rect(23), c.divider);
    }
}

TEST(Layout, StyleSizeClampsAtZero) {
    EXPECT_EQ(styleSize(0), 0);
    EXPECT_EQ(styleSize(65), 65);
    EXPECT_EQ(styleSize(std::uint64_t{1} << 62), std::int64_t{1} << 62);
    EXPECT_EQ(styleSize((std::uint64_t{1} << 63) - 1), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(styleSize(std::uint64_t{1} << 63), 0);
    EXPECT_EQ(styleSize(std::numeric_limits<std::uint64_t>::max()), 0);
}

// A row asks for its components' widths plus a gap before each and after the last, and the tallest plus a
// gap above and below, whatever its components show.
TEST(Layout, RowSizes) {
    const Screen screen;
    const testing::RecordingCanvas canvas = iconCanvas();
    LayoutContext context{canvas, config::defaultStyle()};
    const EditingLayers toolbar = makeToolbarRow(config::defaultStyle());
    EXPECT_EQ((tesk::minWidth<EditingReactor>(toolbar, context)), 3 * 28 + 20);
    EXPECT_EQ((tesk::minHeight<EditingReactor>(toolbar, context)), 28 + 10);
    const EditingLayers statusBar = makeStatusBarRow(config::defaultStyle(), screen.components().statusBar);
    EXPECT_EQ((tesk::minWidth<EditingReactor>(statusBar, context)), 40 + 50 + 60 + 70 + 100);
    EXPECT_EQ((tesk::minHeight<EditingReactor>(statusBar, context)), 16 + 10);
}
}  // namespace
}  // namespace tavren::screens::editing::presenter::layoutTest
