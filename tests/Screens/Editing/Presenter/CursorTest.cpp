/*
 * Tests the presenter's cursor component in its four pairings: a marking or playback cursor over
 * either the dynamic detail waveform or the full waveform. A status supplies the position and
 * whether playback runs. The dynamic waveform shows the position only inside the status's view
 * range; the full waveform shows it anywhere. Waveform records from the view model give the cursor
 * the columns of its own host waveform, which it hands to the view with the position and a kind.
 * Input and layout messages change nothing.
 */
#include "Screens/Editing/Presenter/Cursor.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "Screens/Shared/Fixtures.hpp"

namespace tavren::screens::editing::presenter::cursorTest {
namespace {
using Position = std::optional<std::int64_t>;
constexpr Position hidden = std::nullopt;
using view::PlaybackCursorViewState;

// The default view start 1000 and span 500 make the detail view 1000..1499, so 1500 is the first
// position past it.
Status status(std::int64_t marking, Position playback, bool playing, std::int64_t viewStart = 1000,
              std::int64_t viewSpan = 500) {
    Status s;
    s.markingPosition = marking;
    s.playbackPosition = playback;
    s.playbackActive = playing;
    s.viewStart = viewStart;
    s.viewSpan = viewSpan;
    return s;
}

// The tests copy these cursors before feeding them, so each case starts from nothing shown.
const Cursor dynamicMarking{CursorKind::MarkingCursor, WaveformKind::Dynamic};
const Cursor dynamicPlayback{CursorKind::PlaybackCursor, WaveformKind::Dynamic};
const Cursor fullMarking{CursorKind::MarkingCursor, WaveformKind::Full};
const Cursor fullPlayback{CursorKind::PlaybackCursor, WaveformKind::Full};

TEST(PresenterCursor, NothingShowsBeforeTheFirstStatus) {
    for (const Cursor& cursor : {dynamicMarking, dynamicPlayback, fullMarking, fullPlayback}) {
        SCOPED_TRACE(::testing::Message() << cursor.trackedCursorOf() << " over " << cursor.hostWaveformOf());
        EXPECT_EQ(cursor.visiblePositionOf(), hidden);
        EXPECT_FALSE(cursor.playbackRunningOf());
        EXPECT_EQ(cursor.hostViewModelOf(), view::waveform::emptyWaveformViewModel);
        EXPECT_FALSE(cursor.productForView());
    }
}

TEST(PresenterCursor, PositionFromTheStatus) {
    struct Case {
        const char* name;
        Cursor cursor;
        Status status;
        Position expected;
    };
    // Inside the detail view means viewStart <= position < viewStart + viewSpan. Without a
    // playback position the playback cursor hides over both waveforms, whether or not playback
    // runs.
    const Case cases[] = {
        {"detail view's first sample", dynamicMarking, status(1000, 5, false), 1000},
        {"detail view's last sample", dynamicMarking, status(1499, 5, false), 1499},
        {"just past the detail view", dynamicMarking, status(1500, 5, false), hidden},
        {"just before the detail view", dynamicMarking, status(999, 5, false), hidden},
        {"playback inside the detail view", dynamicPlayback, status(5, 1200, true), 1200},
        {"playback past the detail view", dynamicPlayback, status(1200, 1500, true), hidden},
        {"no playback cursor over the detail view", dynamicPlayback, status(1200, std::nullopt, true), hidden},
        {"the full waveform shows the marking cursor anywhere", fullMarking, status(1500, 5, false), 1500},
        {"and the playback cursor anywhere", fullPlayback, status(5, 999, false), 999},
        {"but not when there is none", fullPlayback, status(5, std::nullopt, true), hidden},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Cursor cursor = c.cursor;
        cursor.reactWithModel(status(1200, 1200, false));  // shown before: every status sets the position afresh
        cursor.reactWithModel(c.status);
        EXPECT_EQ(cursor.visiblePositionOf(), c.expected);
        EXPECT_EQ(cursor.productForView().has_value(), c.expected.has_value());
        // Statuses never fill the host view model; only waveform records do.
        EXPECT_EQ(cursor.hostViewModelOf(), view::waveform::emptyWaveformViewModel);
    }
}

TEST(PresenterCursor, KindFollowsWhetherPlaybackRuns) {
    struct Case {
        const char* name;
        Cursor cursor;
        bool playing;
        view::CursorViewKind expected;
    };
    const Case cases[] = {
        {"playback cursor while playing", fullPlayback, true,
         view::PlaybackCursor{PlaybackCursorViewState::PlaybackCursorActive}},
        {"playback cursor while not playing", fullPlayback, false,
         view::PlaybackCursor{PlaybackCursorViewState::PlaybackCursorIdle}},
        {"marking cursor while playing", fullMarking, true, view::MarkingCursor{}},
        {"marking cursor while not playing", fullMarking, false, view::MarkingCursor{}},
    };
    // The playback cursor's kind is active or idle according to the playing flag, while the
    // marking cursor's kind is the same either way.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Cursor cursor = c.cursor;
        // The full waveform record comes first so the drawn cursor has columns. Both cursors'
        // positions, 1200 and 1300, show anywhere over the full waveform.
        cursor.reactWithViewModel(ViewModelRecord{ViewModelRecord::FullWaveform{view::waveform::Samples{0, 3000, 300}}});
        cursor.reactWithModel(status(1200, 1300, c.playing));
        EXPECT_EQ(cursor.playbackRunningOf(), c.playing);
        const auto drawn = cursor.cursorViewOf();
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->kind, c.expected);
        EXPECT_EQ(drawn->position, cursor.visiblePositionOf());
        EXPECT_EQ(drawn->viewModel, (view::waveform::WaveformColumns{view::waveform::Samples{0, 3000, 300}}));
    }
}

TEST(PresenterCursor, ViewModelOfItsOwnWaveformOnly) {
    const ViewModelRecord dynamicRecord{ViewModelRecord::DynamicWaveform{view::waveform::Samples{1000, 500, 250}}};
    const ViewModelRecord fullRecord{ViewModelRecord::FullWaveform{view::waveform::Samples{0, 3000, 300}}};
    const ViewModelRecord precision{ViewModelRecord::PrecisionCursorState{PrecisionCursorMode::PrecisionCursorIdle}};
    Cursor dynamic = dynamicMarking;
    Cursor full = fullPlayback;
    dynamic.reactWithModel(status(1200, 1300, true));
    full.reactWithModel(status(1200, 1300, true));
    // Both cursors receive all three records, and each keeps only its own waveform's columns. The
    // later full record leaves the dynamic cursor's columns alone, and the precision cursor record
    // touches neither.
    for (const ViewModelRecord& record : {dynamicRecord, fullRecord, precision}) {
        dynamic.reactWithViewModel(record);
        full.reactWithViewModel(record);
    }
    EXPECT_EQ(dynamic.hostViewModelOf(), std::get<ViewModelRecord::DynamicWaveform>(dynamicRecord.value).columns);
    EXPECT_EQ(full.hostViewModelOf(), std::get<ViewModelRecord::FullWaveform>(fullRecord.value).columns);
    // A record never changes the position or the playing flag.
    EXPECT_EQ(dynamic.visiblePositionOf(), Position{1200});
    EXPECT_EQ(full.visiblePositionOf(), Position{1300});
    EXPECT_TRUE(full.playbackRunningOf());
}

// Through the shared Reactor, a press, a window resize and a layout yield no model, view model,
// presenter or layout product. The view product remains because 1200 lies inside the detail view
// 1000..1499.
TEST(PresenterCursor, InputAndLayoutChangeNothing) {
    using Types = shared::presenter::ScreenTypes<Status, PresenterToModel, ViewModelRecord, int>;
    shared::presenter::Reactor<Types> reactor(dynamicMarking);
    reactor.reactWithModel(status(1200, 1300, true));
    reactor.reactWithView(shared::fixtures::tracked({shared::fixtures::leftDown(5, 5),
                                                     shared::fixtures::windowResized(640, 480)}));
    reactor.reactWithLayout(shared::fixtures::layoutOf({tesk::Absolute{0}, tesk::Absolute{0}, tesk::Absolute{9},
                                                        tesk::Absolute{9}}),
                            tesk::Bounds{1, 2, 3, 4});
    EXPECT_FALSE(reactor.productForModel());
    EXPECT_FALSE(reactor.productForViewModel());
    EXPECT_FALSE(reactor.productForPresenter());
    EXPECT_FALSE(reactor.productForLayout());
    EXPECT_TRUE(reactor.productForView());
}
}  // namespace
}  // namespace tavren::screens::editing::presenter::cursorTest
