#include "Graphics/Draw.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "Graphics/Renderable.hpp"
#include "Support/RecordingCanvas.hpp"

namespace tavren::graphics::drawTest {
namespace {
using namespace tavren::testing;

TEST(Draw, TilesColumnByColumnCuttingTheLastColumnAndRow) {
    const std::vector<TileCopy> expected = {
        {{{0, 0}, {10, 4}}, {{3, 5}, {10, 4}}},  {{{0, 0}, {10, 4}}, {{3, 9}, {10, 4}}},
        {{{0, 0}, {10, 1}}, {{3, 13}, {10, 1}}}, {{{0, 0}, {10, 4}}, {{13, 5}, {10, 4}}},
        {{{0, 0}, {10, 4}}, {{13, 9}, {10, 4}}}, {{{0, 0}, {10, 1}}, {{13, 13}, {10, 1}}},
        {{{0, 0}, {5, 4}}, {{23, 5}, {5, 4}}},   {{{0, 0}, {5, 4}}, {{23, 9}, {5, 4}}},
        {{{0, 0}, {5, 1}}, {{23, 13}, {5, 1}}},
    };
    EXPECT_EQ(tileCopies({10, 4}, {{3, 5}, {25, 9}}), expected);
    struct Case { const char* name; Dimensions tile; Rectangle rectangle; std::size_t copies; };
    const Case cases[] = {
        {"empty width", {10, 4}, {{0, 0}, {0, 9}}, 0},
        {"negative height", {10, 4}, {{0, 0}, {9, -1}}, 0},
        {"tile without width never advances", {0, 4}, {{0, 0}, {9, 9}}, 0},
        {"smaller than one tile", {10, 4}, {{-3, -3}, {2, 2}}, 1},
        {"one pixel of a second column", {10, 4}, {{0, 0}, {11, 4}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tileCopies(c.tile, c.rectangle).size(), c.copies);
    }
}

TEST(Draw, FormsSetTheColourBeforeDrawingAndCopyAtTheTexturesSize) {
    const TextureName undo = TextureKind::EditScreenUndoIcon;
    RecordingCanvas canvas(true, {{undo, {96, 24}}});
    const std::vector<Coordinates> none;
    draw(canvas, primitive::red, Rectangle{{1, 2}, {3, 4}});
    draw(canvas, primitive::white, std::span<const Coordinates>(none));
    draw(canvas, Positioned<TextureName>{{5, 6}, undo});
    draw(canvas, Positioned<Portion>{{7, 8}, Portion{{{48, 0}, {48, 48}}, undo}});
    tilePattern(canvas, undo, {{0, 0}, {200, 10}});
    const std::vector<DrawCall> expected = {
        SetDrawColor{primitive::red},
        FillRect{{{1, 2}, {3, 4}}},
        SetDrawColor{primitive::white},
        DrawLines{{}},
        Copy{undo, std::nullopt, {{5, 6}, {192, 48}}},
        Copy{undo, Rectangle{{48, 0}, {48, 48}}, {{7, 8}, {48, 48}}},
        Copy{undo, Rectangle{{0, 0}, {192, 10}}, {{0, 0}, {192, 10}}},
        Copy{undo, Rectangle{{0, 0}, {8, 10}}, {{192, 0}, {8, 10}}},
    };
    EXPECT_EQ(canvas.calls(), expected);
    EXPECT_THROW(draw(canvas, Positioned<TextureName>{{0, 0}, TextureName::axisText(U'x')}), MissingKey);
}

struct Square {
    Color color;
};
void render(const RenderContext& context, const Square& square, const Rectangle& bounds) {
    draw(context.canvas, square.color, bounds);
}

TEST(Draw, RenderingsOfMixedValuesDrawInOrderIntoTheirOwnBounds) {
    RecordingCanvas canvas;
    const config::Style style = config::defaultStyle();
    const RenderContext context{canvas, style};
    const std::vector<std::pair<Rendering, Rectangle>> frame = {
        {Square{primitive::red}, {{0, 0}, {1, 1}}},
        {Rendering(Square{primitive::black}), {{2, 2}, {3, 3}}},
    };
    for (const auto& [rendering, bounds] : frame) render(context, rendering, bounds);
    const std::vector<DrawCall> expected = {SetDrawColor{primitive::red}, FillRect{{{0, 0}, {1, 1}}},
                                            SetDrawColor{primitive::black}, FillRect{{{2, 2}, {3, 3}}}};
    EXPECT_EQ(canvas.calls(), expected);
}
}  // namespace
}  // namespace tavren::graphics::drawTest
