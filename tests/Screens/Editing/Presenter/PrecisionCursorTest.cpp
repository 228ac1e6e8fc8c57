/*
 * Tests the precision cursor presenter, which marks the sample under the pointer and draws a
 * vertical line at that sample's first column. It needs bounds, a recording length, detail
 * waveform columns and a mode before it shows anything. cursorWith supplies all of these in one
 * fixed order, so each test can drop or change just one of them. drawnX reads the drawn line's x
 * back from a recording canvas. The cases cover column-to-sample rounding, the mode-to-colour
 * mapping, each missing ingredient, a new layout after the pointer moved, and the one-frame lag
 * when the cursor runs through a reactor.
 */
#include "Screens/Editing/Presenter/PrecisionCursor.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Screens/Editing/Presenter/Fixtures.hpp"

namespace tavren::screens::editing::presenter::precisionCursorTest {
namespace {
using namespace fixtures;
using view::PrecisionCursorViewState;
using view::waveform::Samples;
using view::waveform::WaveformColumns;

// The detail waveform from x 100 to 1099 and y 20 to 219; at 1000 columns over samples 1000 to 1499 each
// sample takes two columns.
const Rectangle area{{100, 20}, {1000, 200}};
// 500 samples over 1000 columns is half a sample per column, so column c starts from sample 1000 +
// c/2 before rounding.
const WaveformColumns twoColumnsPerSample = Samples{1000, 500, 1000};

// Builds the cursor with bounds, a status carrying only totalSamples, the detail columns and the
// mode, then feeds the pointer messages last.
PrecisionCursor cursorWith(PrecisionCursorMode mode, const WaveformColumns& columns, std::int64_t totalSamples,
                           std::initializer_list<ViewToPresenter> messages) {
    PrecisionCursor cursor;
    layOut(cursor, area);
    Status status;
    status.totalSamples = totalSamples;
    cursor.reactWithModel(status);
    cursor.reactWithViewModel(ViewModelRecord{ViewModelRecord::DynamicWaveform{columns}});
    cursor.reactWithViewModel(ViewModelRecord{ViewModelRecord::PrecisionCursorState{mode}});
    feed(cursor, messages);
    return cursor;
}

// The x of the line the cursor's drawing makes, on a normal-density canvas.
std::optional<std::int64_t> drawnX(const std::optional<graphics::Rendering>& rendering) {
    // Without a rendering there is no line to read.
    if (!rendering) return std::nullopt;
    testing::RecordingCanvas canvas;
    (*rendering)(graphics::RenderContext{canvas, config::defaultStyle()}, area);
    // Only the first line drawn counts; the x is that of its start point.
    for (const auto& call : canvas.calls())
        if (const auto* line = std::get_if<testing::DrawLine>(&call)) return line->line.lineStart.x;
    return std::nullopt;
}

TEST(PrecisionCursor, MarksTheSampleUnderThePointerAndJumpsFromSampleToSample) {
    struct Case {
        std::int64_t offset;
        std::int64_t sample;
        std::int64_t drawnAt;
    };
    // The sample is 1000 plus half the offset, rounded half to even, and the line sits at the
    // sample's first column, twice its distance from 1000: offset 5 gives 2.5, which rounds to 2,
    // so sample 1002 is drawn at column 4.
    const Case cases[] = {
        {0, 1000, 0}, {1, 1000, 0},  // 0.5 rounds to 0
        {2, 1001, 2}, {3, 1002, 4},  // 1.5 rounds to 2
        {4, 1002, 4}, {5, 1002, 4},  // 2.5 rounds to 2
        {6, 1003, 6}, {7, 1004, 8},  // 3.5 rounds to 4
    };
    for (const auto& c : cases) {
        // Labels a failure with the offset that produced it.
        SCOPED_TRACE(::testing::Message() << "offset " << c.offset);
        const PrecisionCursor cursor = cursorWith(PrecisionCursorMode::PrecisionCursorIdle, twoColumnsPerSample, 2000,
                                                  {moveTo(100 + c.offset, 50)});
        const auto shown = cursor.cursorOf();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->position, c.sample);
        // The cursor hands the view the same columns it was given.
        EXPECT_EQ(shown->viewModel, twoColumnsPerSample);
        EXPECT_EQ(drawnX(cursor.productForView()), 100 + c.drawnAt);
    }
}

TEST(PrecisionCursor, LastColumnMayMarkTheSampleAfterTheSpan) {
    // 499.5 rounds to 500: sample 1500, still a sample of the recording.
    const auto shown = cursorWith(PrecisionCursorMode::PrecisionCursorIdle, twoColumnsPerSample, 2000,
                                  {moveTo(1099, 50)})
                           .cursorOf();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->position, 1500);
}

// The first three arguments are columns, start and sample count, as in the view-window test, so
// each of the 1000 columns covers 100 samples and x 103, column 3, marks 300.
TEST(PrecisionCursor, ZoomedOutMarksTheFirstSampleOfTheColumn) {
    const auto columns = view::waveform::makeWaveformViewModel(1000, 0, 100000, 32);
    const auto shown =
        cursorWith(PrecisionCursorMode::PrecisionCursorIdle, columns, 100000, {moveTo(103, 50)}).cursorOf();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->position, 300);
}

TEST(PrecisionCursor, ColourFollowsTheMode) {
    struct Case {
        PrecisionCursorMode mode;
        std::optional<PrecisionCursorViewState> state;
    };
    // PrecisionCursorNone is the only mode that shows no cursor; each other mode maps to the view
    // state of the same name.
    const Case cases[] = {
        {PrecisionCursorMode::PrecisionCursorActivating, PrecisionCursorViewState::PrecisionCursorActivating},
        {PrecisionCursorMode::PrecisionCursorIdle, PrecisionCursorViewState::PrecisionCursorIdle},
        {PrecisionCursorMode::PrecisionCursorModifying, PrecisionCursorViewState::PrecisionCursorModifying},
        {PrecisionCursorMode::PrecisionCursorNone, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mode);
        const auto shown = cursorWith(c.mode, twoColumnsPerSample, 2000, {moveTo(500, 50)}).cursorOf();
        // Checking presence first makes the None case fail on a shown cursor instead of
        // dereferencing an empty state.
        ASSERT_EQ(shown.has_value(), c.state.has_value());
        if (shown) {
            EXPECT_EQ(std::get<view::PrecisionCursor>(shown->kind).state, *c.state);
        }
    }
}

TEST(PrecisionCursor, DrawsNothingWhenAnIngredientIsMissing) {
    using enum PrecisionCursorMode;
    struct Case {
        const char* name;
        PrecisionCursorMode mode;
        WaveformColumns columns;
        std::int64_t totalSamples;
        std::vector<ViewToPresenter> messages;
    };
    // The recording of 1001 samples ends at sample 1000, so x 102, column 2, lands on sample 1001,
    // which is not in it; x 900 lands on sample 1400.
    const std::vector<Case> cases = {
        {"no pointer yet", PrecisionCursorIdle, twoColumnsPerSample, 2000, {}},
        {"right edge", PrecisionCursorIdle, twoColumnsPerSample, 2000, {moveTo(1100, 50)}},
        {"bottom edge", PrecisionCursorIdle, twoColumnsPerSample, 2000, {moveTo(500, 220)}},
        {"above the bounds", PrecisionCursorIdle, twoColumnsPerSample, 2000, {moveTo(500, 19)}},
        {"the pointer left the window", PrecisionCursorIdle, twoColumnsPerSample, 2000,
         {moveTo(500, 50), pointerLost()}},
        {"no columns", PrecisionCursorIdle, view::waveform::emptyWaveformViewModel, 2000, {moveTo(100, 50)}},
        {"columns narrower than the bounds", PrecisionCursorIdle, Samples{1000, 500, 400}, 2000, {moveTo(500, 50)}},
        {"at the end of the recording", PrecisionCursorIdle, twoColumnsPerSample, 1001, {moveTo(102, 50)}},
        {"past the end of the recording", PrecisionCursorIdle, twoColumnsPerSample, 1001, {moveTo(900, 50)}},
        {"no precision state", PrecisionCursorNone, twoColumnsPerSample, 2000, {moveTo(500, 50)}},
    };
    // A default cursor, with no bounds, columns, status or mode, draws nothing.
    EXPECT_FALSE(PrecisionCursor{}.productForView());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrecisionCursor cursor = cursorWith(c.mode, c.columns, c.totalSamples, {});
        // The messages are in a vector, not an initializer list, so they are fed one by one after
        // the cursor is built.
        for (const auto& message : c.messages) feed(cursor, {message});
        EXPECT_FALSE(cursor.cursorOf());
        EXPECT_FALSE(cursor.productForView());
    }
    // The edges that are inside.
    EXPECT_TRUE(cursorWith(PrecisionCursorIdle, twoColumnsPerSample, 2000, {moveTo(100, 20)}).cursorOf());
    EXPECT_TRUE(cursorWith(PrecisionCursorIdle, twoColumnsPerSample, 2000, {moveTo(1099, 219)}).cursorOf());
}

TEST(PrecisionCursor, PointerLeftOfBoundsMovedByALaterLayoutShowsNothing) {
    PrecisionCursor cursor =
        cursorWith(PrecisionCursorMode::PrecisionCursorIdle, twoColumnsPerSample, 2000, {moveTo(150, 50)});
    ASSERT_TRUE(cursor.cursorOf());
    // The new bounds start at x 200, so the pointer remembered at 150 now lies left of them and
    // shows no cursor, although its x is kept.
    layOut(cursor, Rectangle{{200, 20}, {1000, 200}});
    EXPECT_EQ(cursor.precisionPointerXOf(), 150);
    EXPECT_FALSE(cursor.cursorOf());
    EXPECT_FALSE(cursor.productForView());
}

TEST(PrecisionCursor, FullWaveformColumnsChangeNothing) {
    PrecisionCursor cursor =
        cursorWith(PrecisionCursorMode::PrecisionCursorIdle, twoColumnsPerSample, 2000, {moveTo(150, 50)});
    // A full-waveform record must leave the detail columns and the mode as they were.
    cursor.reactWithViewModel(ViewModelRecord{ViewModelRecord::FullWaveform{Samples{0, 5, 1}}});
    EXPECT_EQ(cursor.precisionViewModelOf(), twoColumnsPerSample);
    EXPECT_EQ(cursor.precisionModeOf(), PrecisionCursorMode::PrecisionCursorIdle);
    // The cursor asks for no width and no height.
    EXPECT_EQ(requiredSizes(cursor, testing::RecordingCanvas{}),
              std::make_pair(tesk::OptionalSize{}, tesk::OptionalSize{}));
}
TEST(PrecisionCursor, ReactsThroughItsReactor) {
    // The pointer is tested against the bounds of the frame before, so the cursor shows from the second.
    shared::presenter::Reactor<ComponentScreen> reactor{PrecisionCursor{}};
    Status reply;
    reply.totalSamples = 2000;
    const std::vector<ViewModelRecord> records = {
        ViewModelRecord{ViewModelRecord::DynamicWaveform{twoColumnsPerSample}},
        ViewModelRecord{ViewModelRecord::PrecisionCursorState{PrecisionCursorMode::PrecisionCursorIdle}}};
    // In the first frame there are no bounds from an earlier frame, so nothing shows; the returned
    // input context carries the pointer into the next frame.
    const auto first = runFrame(reactor, moveTo(107, 50), reply, area, records, shared::presenter::defaultInputContext);
    EXPECT_FALSE(reactor.productForView());
    runFrame(reactor, renderMessage(), reply, area, records, first.input);
    // x 107 is offset 7, or 3.5 samples, which rounds to 4: sample 1004 is drawn at its first
    // column, offset 8, so x 108.
    EXPECT_EQ(drawnX(reactor.productForView()), 108);
}

}  // namespace
}  // namespace tavren::screens::editing::presenter::precisionCursorTest
