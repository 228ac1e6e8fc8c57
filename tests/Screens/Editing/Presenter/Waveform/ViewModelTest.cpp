/*
 * Checks that a waveform view model of either kind turns the latest Status and layout width into
 * the columns it publishes. Each test sets a Status with reactWithModel, lays the component out,
 * then reads productForViewModel through columnsOf. The Full kind reads the whole recording from
 * sample 0, while the Dynamic kind reads the view's start and span. Below 64 samples per column
 * the columns are Samples of start, span and width; from 64 up they are Extremes with one range
 * per column.
 */
#include "Screens/Editing/Presenter/Waveform/ViewModel.hpp"

#include <gtest/gtest.h>

#include "Screens/Editing/Presenter/Fixtures.hpp"

namespace tavren::screens::editing::presenter::waveform::viewModelTest {
namespace {
using namespace fixtures;
using view::waveform::Extremes;
using view::waveform::Samples;
using view::waveform::WaveformColumns;

// Sets only the three fields the waveform components read and leaves the rest as a
// default-constructed Status holds them.
Status viewStatus(std::int64_t totalSamples, std::int64_t viewStart, std::int64_t viewSpan) {
    Status status;
    status.totalSamples = totalSamples;
    status.viewStart = viewStart;
    status.viewSpan = viewSpan;
    return status;
}

// The columns a component publishes, checking that the record is of its kind.
WaveformColumns columnsOf(const WaveformViewModel& component) {
    // std::get throws if the record holds the other kind's alternative, so a record of the wrong
    // kind fails the test.
    const ViewModelRecord record = component.productForViewModel();
    if (component.viewModelKindOf() == WaveformKind::Full)
        return std::get<ViewModelRecord::FullWaveform>(record.value).columns;
    return std::get<ViewModelRecord::DynamicWaveform>(record.value).columns;
}

TEST(PresenterWaveformViewModel, SamplesBelowSixtyFourPerColumnRangesFromThere) {
    struct Case {
        const char* name;
        WaveformKind kind;
        Status status;
        std::int64_t width;
        WaveformColumns expected;
    };
    // 51199 over 800 columns is just under 64 per column, so every case stays Samples; the Full
    // case ignores viewStart 1000 and span 300 and reports 0 and the total 51199.
    const Case cases[] = {
        {"detail: 51199 samples over 800 columns", WaveformKind::Dynamic, viewStatus(900000, 1000, 51199), 800,
         Samples{1000, 51199, 800}},
        {"full: the whole audio from sample 0", WaveformKind::Full, viewStatus(51199, 1000, 300), 800,
         Samples{0, 51199, 800}},
        {"full: an empty recording", WaveformKind::Full, viewStatus(0, 0, 0), 640, Samples{0, 0, 640}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WaveformViewModel component(c.kind);
        component.reactWithModel(c.status);
        layOut(component, Rectangle{{40, 30}, {c.width, 100}});
        EXPECT_EQ(columnsOf(component), c.expected);
    }
    // Exactly 64 samples per column: column ranges.
    for (const auto kind : {WaveformKind::Dynamic, WaveformKind::Full}) {
        WaveformViewModel component(kind);
        // 51200 over 800 is exactly 64 per column, which switches both kinds to Extremes spanning
        // the whole 51200.
        component.reactWithModel(viewStatus(51200, 0, 51200));
        layOut(component, Rectangle{{40, 30}, {800, 100}});
        const auto columns = columnsOf(component);
        ASSERT_TRUE(std::holds_alternative<Extremes>(columns));
        EXPECT_EQ(std::get<Extremes>(columns).columnRanges.size(), 800u);
        EXPECT_EQ(std::get<Extremes>(columns).span, 51200);
    }
}

TEST(PresenterWaveformViewModel, EachKindReadsItsOwnFields) {
    WaveformViewModel full(WaveformKind::Full);
    WaveformViewModel detail(WaveformKind::Dynamic);
    for (auto* component : {&full, &detail}) {
        component->reactWithModel(viewStatus(5000, 3000, 500));
        layOut(*component, Rectangle{{0, 0}, {100, 50}});
    }
    // With the same Status, Full takes start 0 and span 5000 from the total, while Dynamic takes
    // start 3000 and span 500 from the view.
    EXPECT_EQ(columnsOf(full), (WaveformColumns{Samples{0, 5000, 100}}));
    EXPECT_EQ(columnsOf(detail), (WaveformColumns{Samples{3000, 500, 100}}));
}

TEST(PresenterWaveformViewModel, EveryRecordUsesTheLatestStatusAndLayout) {
    WaveformViewModel component(WaveformKind::Dynamic);
    component.reactWithModel(viewStatus(20000, 3000, 500));
    layOut(component, Rectangle{{0, 0}, {100, 50}});
    EXPECT_EQ(columnsOf(component), (WaveformColumns{Samples{3000, 500, 100}}));
    // A new layout alone changes the next record's width to 200, so no record is kept from the
    // earlier layout.
    layOut(component, Rectangle{{10, 0}, {200, 50}});
    EXPECT_EQ(component.viewModelBoundsOf(), (Rectangle{{10, 0}, {200, 50}}));
    EXPECT_EQ(columnsOf(component), (WaveformColumns{Samples{3000, 500, 200}}));
    component.reactWithModel(viewStatus(20000, 4000, 700));
    EXPECT_EQ(columnsOf(component), (WaveformColumns{Samples{4000, 700, 200}}));
}

TEST(PresenterWaveformViewModel, RecordsAndInputChangeNothing) {
    WaveformViewModel component(WaveformKind::Full);
    component.reactWithModel(viewStatus(20000, 3000, 500));
    layOut(component, Rectangle{{0, 0}, {100, 50}});
    const ViewModelRecord own = component.productForViewModel();
    component.reactWithViewModel(own);
    component.reactWithViewModel(ViewModelRecord{ViewModelRecord::DynamicWaveform{Samples{1, 2, 3}}});
    component.reactWithViewModel(ViewModelRecord{ViewModelRecord::PrecisionCursorState{}});
    feed(component, {leftDown(5, 5), wheel(0, 1)});
    EXPECT_EQ(component.productForViewModel(), own);
    EXPECT_EQ(component.viewModelKindOf(), WaveformKind::Full);
    // For the Full kind the span is the total 20000 and the start is 0, not the view's 3000 and
    // 500.
    EXPECT_EQ(component.viewModelSpanOf(), 20000);
    EXPECT_EQ(component.viewModelStartOf(), 0);
    EXPECT_EQ(requiredSizes(component, testing::RecordingCanvas{}),
              std::make_pair(tesk::OptionalSize{}, tesk::OptionalSize{}));
}
TEST(PresenterWaveformViewModel, ReactsThroughItsReactor) {
    shared::presenter::Reactor<ComponentScreen> reactor{WaveformViewModel{WaveformKind::Dynamic}};
    const Rectangle area{{10, 0}, {200, 50}};
    // runFrame delivers the Render input, the Status and the area in one frame before the record
    // is read back through the reactor.
    runFrame(reactor, renderMessage(), viewStatus(20000, 4000, 700), area, {}, shared::presenter::defaultInputContext);
    EXPECT_EQ(reactor.productForViewModel(),
              (ViewModelRecord{ViewModelRecord::DynamicWaveform{Samples{4000, 700, 200}}}));
}

}  // namespace
}  // namespace tavren::screens::editing::presenter::waveform::viewModelTest
