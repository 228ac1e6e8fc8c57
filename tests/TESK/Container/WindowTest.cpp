/*
 * Checks window, which builds a whole layout. It adds four absolute guides for the edges and
 * builds the control from the right and bottom guide ids. The control is emitted first with the
 * full bounds, followed by the content, whose render groups start at 0.
 */
#include "TESK/Container/Window.hpp"

#include <gtest/gtest.h>

#include "../TestSupport.hpp"
#include "TESK/Container/Layered.hpp"

namespace tesk::container::windowTest {
namespace {
using fixtures::Ctx;
using fixtures::Leaf;
using LeafItem = Item<Leaf, Ctx>;
using Layered = LayeredM<Leaf, Ctx>;

std::vector<std::string> namesOf(const std::vector<ComponentInfo<Leaf>>& infos) {
    std::vector<std::string> names;
    for (const auto& info : infos) names.push_back(info.component.name);
    return names;
}

// Makes a control factory that records each right and bottom guide pair it is given, when calls is
// not null.
auto control(std::vector<std::pair<GuideId, GuideId>>* calls = nullptr) {
    return [calls](GuideId right, GuideId bottom) {
        if (calls) calls->push_back({right, bottom});
        return Leaf{"control"};
    };
}

TEST(Window, EdgesControlThenContent) {
    Ctx ctx;
    std::vector<std::pair<GuideId, GuideId>> calls;
    const Layered content{{LeafItem(Leaf{"A"}), LeafItem(Leaf{"B"})}};
    const auto [layout, infos] = layoutM(window(800, 600, control(&calls), content), ctx);
    EXPECT_EQ(layoutDesignOf(layout), fixtures::designOf({Absolute{0}, Absolute{0}, Absolute{800}, Absolute{600}}));
    // The factory is called once, with guides 3 and 4.
    EXPECT_EQ(calls, (std::vector<std::pair<GuideId, GuideId>>{{3, 4}}));
    EXPECT_EQ(namesOf(infos), (std::vector<std::string>{"control", "A", "B"}));
    EXPECT_EQ(infos[0], (ComponentInfo<Leaf>{Bounds(1, 2, 3, 4), Leaf{"control"}, std::nullopt}));
    // The window takes no render group: the content's first one is 0.
    EXPECT_EQ(infos[1].renderGroup, 0);
    EXPECT_EQ(infos[1].bounds, Bounds(1, 2, 3, 4));
    // Resizing moves the right and bottom edges.
    EXPECT_EQ(getGuides({1, 2, 3, 4}, reactToChanges({{3, 224}, {4, -100}}, layout)),
              (std::vector<std::int64_t>{0, 0, 1024, 500}));
}

TEST(Window, ContentThatEmitsNothingLeavesTheControlAlone) {
    Ctx ctx;
    const auto [layout, infos] = layoutM(window(10, 10, control(), Layered{}), ctx);
    EXPECT_EQ(namesOf(infos), (std::vector<std::string>{"control"}));
}

TEST(Window, NegativeSizes) {
    struct Case {
        const char* name;
        Window<Layered, Leaf> w;
        std::vector<std::int64_t> edges;
    };
    const Case cases[] = {
        {"window() clamps at 0", window(-5, 300, control(), Layered{}), {0, 0, 0, 300}},
        {"a record built directly keeps them", Window<Layered, Leaf>{-5, -7, control(), Layered{}}, {0, 0, -5, -7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ctx ctx;
        // window() turns -5 into 0, while the record built directly passes -5 and -7 straight to
        // the edge guides.
        EXPECT_EQ(getGuides({1, 2, 3, 4}, layoutM(c.w, ctx).first), c.edges);
    }
}
}  // namespace
}  // namespace tesk::container::windowTest
