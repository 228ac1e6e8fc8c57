// A layout shaped like the editing screen's, built, resized and dragged end to end.
#include <gtest/gtest.h>

#include "TESK/Container/Arrayed.hpp"
#include "TESK/Container/Clipped.hpp"
#include "TESK/Container/Divided.hpp"
#include "TESK/Container/Layered.hpp"
#include "TESK/Container/Window.hpp"
#include "TestSupport.hpp"

namespace tesk::container::screenLayoutTest {
namespace {
using config::Orientation;
using fixtures::Ctx;
using fixtures::Leaf;
using LeafItem = Item<Leaf, Ctx>;
using Layered = LayeredM<Leaf, Ctx>;
using Row = ArrayedM<Leaf, Ctx>;
using Pane = Divided<Leaf, Layered, Leaf>;
using Split = Divided<Clipped<Pane>, Clipped<Pane>, Leaf>;
using Middle = Divided<Row, Split, Leaf>;
using Content = Divided<Row, Middle, Leaf>;

Layered layeredOf(const std::vector<std::string>& names) {
    Layered layered;
    for (const auto& name : names) layered.items.emplace_back(Leaf{name});
    return layered;
}

Row rowOf(std::int64_t h, std::int64_t v, int count, std::int64_t width, std::int64_t height, const char* prefix) {
    Row row{h, v, Orientation::Horizontal, {}};
    for (int i = 0; i < count; ++i) row.items.emplace_back(Leaf{prefix + std::to_string(i), width, height});
    return row;
}

/// Tool buttons on top, the status bar at the bottom, and between them the detail pane (bottom,
/// 200 high) and the full pane split by a 6-pixel bar; each pane is its content above a 20-pixel axis.
Content editingContent() {
    const Pane detail{SizedSide::SizedBottom, std::nullopt, Static{}, Leaf{"detail axis", std::nullopt, 20},
                      layeredOf({"detail model", "zoomed", "cursor1", "cursor2", "precision"})};
    const Pane full{SizedSide::SizedBottom, std::nullopt, Static{}, Leaf{"full axis", std::nullopt, 20},
                    layeredOf({"full model", "waveform", "cursor1", "cursor2", "view box", "scroll"})};
    const auto makeBar = [](Orientation o, GuideId g) {
        return Leaf{o == Orientation::Horizontal ? "bar" + std::to_string(g) : "wrong"};
    };
    const Split split{SizedSide::SizedBottom, 200, dynamic(makeBar, 6), Clipped<Pane>{detail}, Clipped<Pane>{full}};
    const Middle middle{SizedSide::SizedBottom, std::nullopt, Static{}, rowOf(20, 5, 4, 60, 16, "status"), split};
    return Content{SizedSide::SizedTop, std::nullopt, Static{}, rowOf(5, 5, 3, 30, 24, "button"), middle};
}

struct ScreenLayout : ::testing::Test {
    Ctx ctx;
    std::pair<Layout, std::vector<ComponentInfo<Leaf>>> laidOut =
        layoutM(window(800, 600, [](GuideId, GuideId) { return Leaf{"control"}; }, editingContent()), ctx);
    const Layout& layout = laidOut.first;
    const std::vector<ComponentInfo<Leaf>>& infos = laidOut.second;

    const ComponentInfo<Leaf>& find(const std::string& name, std::size_t skip = 0) const {
        for (const auto& info : infos)
            if (info.component.name == name && skip-- == 0) return info;
        throw std::runtime_error("no component " + name);
    }
    static std::vector<std::int64_t> edges(const Bounds& b, const Layout& l) {
        return getGuides({b.top, b.left, b.right, b.bottom}, l);
    }
};

// Guides: 1-4 window; 5 below the buttons; 6-15 the button row; 16 above the status bar; 17-29 the
// status row; 30 the split's divider; 31 the detail axis; 32 the bar's upper edge; 33 the full axis.
const std::vector<std::int64_t> built = {
    0,   0,   800, 600,                                          // window
    34,  5,   5,   35,  29,  40,  70,  29,  75,  105, 29,       // buttons
    574, 579, 20,  80,  595, 100, 160, 595, 180, 240, 595, 260, 320, 595,  // status bar
    374, 554, 368, 348};

std::vector<std::int64_t> all(const Layout& layout) {
    std::vector<GuideId> ids;
    for (GuideId g = 1; g <= 33; ++g) ids.push_back(g);
    return getGuides(ids, layout);
}

TEST_F(ScreenLayout, BuiltGuidesComponentsAndGroups) {
    EXPECT_EQ(positionsOf(layoutDesignOf(layout)).rows(), 33);
    EXPECT_EQ(all(layout), built);

    std::vector<std::string> names;
    for (const auto& info : infos) names.push_back(info.component.name);
    EXPECT_EQ(names, (std::vector<std::string>{"control", "button0", "button1", "button2", "status0", "status1",
                                               "status2", "status3", "detail axis", "detail model", "zoomed",
                                               "cursor1", "cursor2", "precision", "bar30", "full axis", "full model",
                                               "waveform", "cursor1", "cursor2", "view box", "scroll"}));

    EXPECT_EQ(edges(find("button1").bounds, layout), (std::vector<std::int64_t>{5, 40, 70, 29}));
    EXPECT_EQ(edges(find("status3").bounds, layout), (std::vector<std::int64_t>{579, 260, 320, 595}));
    EXPECT_EQ(edges(find("zoomed").bounds, layout), (std::vector<std::int64_t>{374, 0, 800, 554}));
    EXPECT_EQ(edges(find("detail axis").bounds, layout), (std::vector<std::int64_t>{554, 0, 800, 574}));
    EXPECT_EQ(edges(find("bar30").bounds, layout), (std::vector<std::int64_t>{368, 0, 800, 374}));
    EXPECT_EQ(edges(find("waveform").bounds, layout), (std::vector<std::int64_t>{34, 0, 800, 348}));
    EXPECT_EQ(edges(find("full axis").bounds, layout), (std::vector<std::int64_t>{348, 0, 800, 368}));

    // Each pane is clipped to itself; nothing else is clipped.
    EXPECT_EQ(clippingOf(find("zoomed").bounds), Bounds(30, 2, 3, 16));
    EXPECT_EQ(clippingOf(find("full axis").bounds), Bounds(5, 2, 3, 32));
    EXPECT_EQ(clippingOf(find("bar30").bounds), std::nullopt);
    EXPECT_EQ(clippingOf(find("status0").bounds), std::nullopt);

    // Only the two layered lists take render groups, in order.
    EXPECT_EQ(find("precision").renderGroup, 0);
    EXPECT_EQ(find("cursor1", 1).renderGroup, 1);
    EXPECT_EQ(find("bar30").renderGroup, std::nullopt);
    EXPECT_EQ(find("control").renderGroup, std::nullopt);
}

TEST_F(ScreenLayout, ResizeThenDrag) {
    const Layout resized = reactToChanges({{3, 200}, {4, 100}}, layout);
    std::vector<std::int64_t> expected = built;
    expected[2] = 1000;
    expected[3] = 700;
    // Everything hanging from the bottom edge moves down by 100; the rest stays.
    for (const GuideId g : {16, 17, 20, 23, 26, 29, 30, 31, 32, 33}) expected[g - 1] += 100;
    EXPECT_EQ(all(resized), expected);
    EXPECT_EQ(edges(find("waveform").bounds, resized), (std::vector<std::int64_t>{34, 0, 1000, 448}));

    struct Case {
        const char* name;
        std::int64_t drag;
        std::int64_t divider, barEdge, fullAxis;
    };
    const Case cases[] = {
        {"up by 100", -100, 374, 368, 348},
        {"down by 50", 50, 524, 518, 498},
        {"past the buttons: the bar stops below them", -1000, 40, 34, 14},
        {"past the status bar: the divider stops on it", 1000, 674, 668, 648},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Layout dragged = reactToChanges({{30, c.drag}}, resized);
        std::vector<std::int64_t> after = expected;
        after[29] = c.divider;
        after[31] = c.barEdge;
        after[32] = c.fullAxis;
        EXPECT_EQ(all(dragged), after);
        // The detail pane's axis hangs from the status bar, not from the divider.
        EXPECT_EQ(edges(find("detail axis").bounds, dragged), (std::vector<std::int64_t>{654, 0, 1000, 674}));
    }
}

TEST_F(ScreenLayout, SizesOfTheContent) {
    Ctx query;
    const Content content = editingContent();
    // Only the sized parts count along the axis: the button row is 24 high with gaps of 5.
    EXPECT_EQ(minHeight<Leaf>(content, query), 34);
    EXPECT_EQ(minWidth<Leaf>(content, query), 3 * 30 + 4 * 5);
    EXPECT_EQ(minHeight<Leaf>(Middle(content.restChild), query), 26);
    EXPECT_EQ(minHeight<Leaf>(content.restChild.restChild, query), 206);
}
}  // namespace
}  // namespace tesk::container::screenLayoutTest
