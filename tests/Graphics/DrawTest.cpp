/*
 * Tests the drawing layer against a RecordingCanvas that keeps each call it receives. tileCopies
 * lays a tile over a rectangle column by column, anchored at the rectangle's corner, cutting the
 * last column and row at the rectangle's far edges and making only the tiles that meet a visible
 * area. tilePattern takes that area from visibleAreaOf, the canvas clip cut to its target. The
 * draw forms set a colour before filling or drawing lines and copy whole textures at the size the
 * canvas reports. A Rendering renders whatever value it holds into the bounds it is given.
 */
#include "Graphics/Draw.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "Graphics/Renderable.hpp"
#include "Support/RecordingCanvas.hpp"

namespace tavren::graphics::drawTest {
namespace {
using namespace tavren::testing;

// A visible area around everything the tests below tile.
const Rectangle everything{{-100, -100}, {1000, 1000}};

TEST(Draw, TilesColumnByColumnCuttingTheLastColumnAndRow) {
    // Tile 10 by 4 over 25 by 9 at (3, 5): columns at x 3, 13 and 23, the last 5 wide (25 minus
    // 20); rows at y 5, 9 and 13, the last 1 high (9 minus 8). The source always starts at the
    // tile's own corner.
    const std::vector<TileCopy> expected = {
        {{{0, 0}, {10, 4}}, {{3, 5}, {10, 4}}},  {{{0, 0}, {10, 4}}, {{3, 9}, {10, 4}}},
        {{{0, 0}, {10, 1}}, {{3, 13}, {10, 1}}}, {{{0, 0}, {10, 4}}, {{13, 5}, {10, 4}}},
        {{{0, 0}, {10, 4}}, {{13, 9}, {10, 4}}}, {{{0, 0}, {10, 1}}, {{13, 13}, {10, 1}}},
        {{{0, 0}, {5, 4}}, {{23, 5}, {5, 4}}},   {{{0, 0}, {5, 4}}, {{23, 9}, {5, 4}}},
        {{{0, 0}, {5, 1}}, {{23, 13}, {5, 1}}},
    };
    EXPECT_EQ(tileCopies({10, 4}, {{3, 5}, {25, 9}}, everything), expected);
    // Zero or negative rectangle sizes give no copies, and so does a tile of zero width, which
    // could never advance to the next column.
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
        EXPECT_EQ(tileCopies(c.tile, c.rectangle, everything).size(), c.copies);
    }
}

// Consecutive copies share an x only within one column, so this relies on the column-by-column
// order to list each column once.
std::vector<std::int64_t> columnsOf(const std::vector<TileCopy>& copies) {
    std::vector<std::int64_t> columns;
    for (const TileCopy& copy : copies)
        if (columns.empty() || columns.back() != copy.destination.coordinates.x)
            columns.push_back(copy.destination.coordinates.x);
    return columns;
}
// front() is only reached inside the loop, so an empty list gives no rows rather than failing.
std::vector<std::int64_t> rowsOfFirstColumn(const std::vector<TileCopy>& copies) {
    std::vector<std::int64_t> rows;
    for (const TileCopy& copy : copies)
        if (copy.destination.coordinates.x == copies.front().destination.coordinates.x)
            rows.push_back(copy.destination.coordinates.y);
    return rows;
}

// Only the tiles that meet the visible area are made, however far the rectangle reaches: the grid stays
// anchored at the rectangle's corner, and the rectangle's own far edges still cut the last tiles.
TEST(Draw, TilesOnlyWhatTheVisibleAreaShows) {
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t two40 = std::int64_t{1} << 40;
    struct Case {
        const char* name;
        Dimensions tile;
        Rectangle rectangle, visible;
        std::vector<std::int64_t> columns, rows;
    };
    // Rows stay anchored at the rectangle's corner: with tile height 3 and y at minus 2^40, which
    // leaves 2 over a multiple of 3, the rows that meet y 0 to 10 start at -1, 2, 5 and 8. From x
    // -10 with tiles 8 wide, the column at -10 ends at -2 and misses the visible area, leaving -2,
    // 6 and 14.
    const Case cases[] = {
        {"one tile of three by three", {10, 4}, {{3, 5}, {25, 9}}, {{14, 6}, {5, 2}}, {13}, {5}},
        {"visible area across the cut edges", {10, 4}, {{3, 5}, {25, 9}}, {{20, 12}, {50, 50}}, {13, 23}, {9, 13}},
        {"starting 2^40 above the window", {8, 3}, {{0, -two40}, {8, 2 * two40}}, {{0, 0}, {8, 10}}, {0}, {-1, 2, 5, 8}},
        {"reaching past the coordinate range", {8, 4}, {{-10, 0}, {max, 4}}, {{0, 0}, {16, 4}}, {-2, 6, 14}, {0}},
        {"a tile wider than 2^32", {std::int64_t{1} << 33, 4}, {{-5, 0}, {max, 4}}, {{0, 0}, {16, 4}}, {-5}, {0}},
        {"outside the visible area", {10, 4}, {{3, 5}, {25, 9}}, {{40, 5}, {10, 10}}, {}, {}},
        {"no visible area", {10, 4}, {{3, 5}, {25, 9}}, {{3, 5}, {0, 9}}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TileCopy> copies = tileCopies(c.tile, c.rectangle, c.visible);
        EXPECT_EQ(columnsOf(copies), c.columns);
        EXPECT_EQ(rowsOfFirstColumn(copies), c.rows);
    }
    // A bar 2^31 high in an 800 by 600 window: 250 rows from y 100 to 598 in each of its two columns, and
    // not one more.
    const std::vector<TileCopy> tall = tileCopies({400, 2}, {{0, 100}, {800, std::int64_t{1} << 31}}, {{0, 0}, {800, 600}});
    ASSERT_EQ(tall.size(), 500U);
    EXPECT_EQ(tall[249].destination, (Rectangle{{0, 598}, {400, 2}}));
    // Cut by the rectangle's far edges, not by the visible area's.
    const std::vector<TileCopy> cut = tileCopies({10, 4}, {{3, 5}, {25, 9}}, {{20, 12}, {50, 50}});
    // The visible area reaches to 70 by 62, yet the last copy is still 5 by 1, cut by the
    // rectangle at 28 and 14.
    EXPECT_EQ(cut.back(), (TileCopy{{{0, 0}, {5, 1}}, {{23, 13}, {5, 1}}}));
}

// The canvas's visible area bounds the tiling: its clip, or its whole target without one.
TEST(Draw, TilePatternStaysInsideTheCanvassVisibleArea) {
    const TextureName pattern = TextureKind::EditScreenResizeBarPattern;
    RecordingCanvas canvas(false, {{pattern, {4, 2}}});
    canvas.setTargetSize({800, 600});
    const Rectangle tallBar{{0, 300}, {800, std::int64_t{1} << 31}};
    tilePattern(canvas, pattern, tallBar);
    // 800 / 4 gives 200 columns; rows run every 2 from y 300 to 598, which is 150 rows.
    EXPECT_EQ(canvas.calls().size(), 200U * 150U) << "rows 300 to 598 of 200 columns";
    canvas.forget();
    // Columns are anchored at x 0 every 4, so those meeting the clip's x 10 to 18 start at 8, 12
    // and 16; the rows at 310 and 312 fill its 4 pixels of height.
    canvas.setClip(Rectangle{{10, 310}, {8, 4}});
    tilePattern(canvas, pattern, tallBar);
    const std::vector<DrawCall> expected = {
        SetClip{Rectangle{{10, 310}, {8, 4}}},
        Copy{pattern, Rectangle{{0, 0}, {4, 2}}, {{8, 310}, {4, 2}}},
        Copy{pattern, Rectangle{{0, 0}, {4, 2}}, {{8, 312}, {4, 2}}},
        Copy{pattern, Rectangle{{0, 0}, {4, 2}}, {{12, 310}, {4, 2}}},
        Copy{pattern, Rectangle{{0, 0}, {4, 2}}, {{12, 312}, {4, 2}}},
        Copy{pattern, Rectangle{{0, 0}, {4, 2}}, {{16, 310}, {4, 2}}},
        Copy{pattern, Rectangle{{0, 0}, {4, 2}}, {{16, 312}, {4, 2}}},
    };
    EXPECT_EQ(canvas.calls(), expected);
}

// The clip (700, -50) by 200 by 100 keeps only the part inside 800 by 600, namely x 700 to 800 and
// y 0 to 50; a clip wholly outside the target leaves zeroRect.
TEST(Draw, TheVisibleAreaIsTheClipCutToTheTarget) {
    EXPECT_EQ(visibleAreaOf(std::nullopt, {800, 600}), (Rectangle{{0, 0}, {800, 600}}));
    EXPECT_EQ(visibleAreaOf(Rectangle{{700, -50}, {200, 100}}, {800, 600}), (Rectangle{{700, 0}, {100, 50}}));
    EXPECT_EQ(visibleAreaOf(Rectangle{{900, 0}, {10, 10}}, {800, 600}), primitive::zeroRect);
}

TEST(Draw, FormsSetTheColourBeforeDrawingAndCopyAtTheTexturesSize) {
    const TextureName undo = TextureKind::EditScreenUndoIcon;
    // The canvas reports the undo texture at 192 by 48, twice the 96 by 24 given, and that
    // reported size is what whole copies and tiles use.
    RecordingCanvas canvas(true, {{undo, {96, 24}}});
    const std::vector<Coordinates> none;
    draw(canvas, primitive::red, Rectangle{{1, 2}, {3, 4}});
    draw(canvas, primitive::white, std::span<const Coordinates>(none));
    draw(canvas, Positioned<TextureName>{{5, 6}, undo});
    draw(canvas, Positioned<Portion>{{7, 8}, Portion{{{48, 0}, {48, 48}}, undo}});
    // Over 200 by 10, the 192-wide tile fits once, cut to 10 high, and a second column only 8 wide
    // finishes the row.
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

// A minimal value with its own render overload, so that a Rendering can hold it beside the
// program's own renderables.
struct Square {
    Color color;
    friend bool operator==(const Square&, const Square&) = default;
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
    // Each render call reaches the Square overload through the Rendering, whether it was built
    // from a Square implicitly or explicitly, and draws in list order.
    for (const auto& [rendering, bounds] : frame) render(context, rendering, bounds);
    const std::vector<DrawCall> expected = {SetDrawColor{primitive::red}, FillRect{{{0, 0}, {1, 1}}},
                                            SetDrawColor{primitive::black}, FillRect{{{2, 2}, {3, 3}}}};
    EXPECT_EQ(canvas.calls(), expected);
}
}  // namespace
}  // namespace tavren::graphics::drawTest
