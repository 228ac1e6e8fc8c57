// The editing model's request server with a fake player, a fake save and scripted background operations.
#include "Screens/Editing/Model.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <thread>
#include <sstream>
#include <string>
#include <vector>

#include "Audio/AudioFileFixtures.hpp"
#include "Audio/Cursor.hpp"
#include "Control/IOAudioLoader.hpp"
#include "Screens/Editing/Model/Edits.hpp"
#include "Screens/Editing/Model/Fixtures.hpp"
#include "Screens/Editing/ModelFixtures.hpp"

namespace tavren::screens::editing::modelTest {
namespace {

using audio::Clip;
using audio::ReferenceGap;
using audio::Segments;
using fixtures::FakeLoader;
using fixtures::FakeOps;
using fixtures::FakePlayer;
using model::AppState;

const Segments loaded{ReferenceGap{0, 1000, 1000}, Clip{1000, 3000}, ReferenceGap{4000, 1000, 1000}};
const Segments edited{ReferenceGap{0, 1000, 1000}, Clip{1000, 2000}, ReferenceGap{4000, 1000, 1000}};

struct Server {
    explicit Server(config::Settings settings = {}) : settings_(std::move(settings)) {}
    FakePlayer player;
    FakeOps ops;
    std::shared_ptr<FakeLoader> loader = std::make_shared<FakeLoader>();
    config::Settings settings_;
    control::Saves saves;
    Representation representation = std::make_shared<const view::waveform::WaveformRepresentation>();
    RequestServer<FakeOps> server{
        {loader, player, ops, [this] { return settings_; }, saves},
        model::fixtures::int16File(5000, 8000),
        loaded,
        representation};

    Status ask(const PresenterToModel& request) {
        auto reply = server.serve(request);
        EXPECT_TRUE(std::holds_alternative<Status>(reply));
        return std::get<Status>(std::move(reply));
    }
    AppState state() const { return readValue(*server.stateCellOf()); }
    /// The record of the save asked for last, while it is listed.
    std::shared_ptr<control::Save> lastSave() {
        const auto listed = saves.listed();
        return listed.empty() ? nullptr : listed.back();
    }
};

std::string text(const SaveStatus& status) {
    std::ostringstream out;
    out << status;
    return out.str();
}

model::Edit setSegments(const Segments& segments) {
    return model::Edit("setSegments", [segments](const AppState& state) {
        AppState next = state;
        next.model.segments = segments;
        next.saveState = model::recomputedSaveState(state.saveState, segments);
        return next;
    });
}

std::exception_ptr audioFileFailure(audio::AudioFileError error) {
    return std::make_exception_ptr(audio::AudioFileException(std::move(error)));
}

audio::WaveFileException writeFailure() {
    return audio::WaveFileException(audio::WaveFileException::UnanticipatedErrorWritingWaveFile{});
}

TEST(RequestServer, FirstMonitorSetsUpAndReportsTheInitialState) {
    Server s;
    EXPECT_EQ(s.server.stateCellOf(), nullptr);  // nothing happens before the first request
    EXPECT_TRUE(s.player.calls.empty());
    const Status status = s.ask(Monitor{});
    EXPECT_EQ(s.player.calls, (std::vector<std::string>{"open", "status"}));
    EXPECT_EQ(s.player.opened, s.server.stateCellOf());
    EXPECT_EQ(currentSegmentsOf(status), loaded);
    EXPECT_FALSE(redoAvailableOf(status));
    EXPECT_FALSE(undoAvailableOf(status));
    EXPECT_FALSE(saveErrorOf(status));
    EXPECT_EQ(filePathOf(status), "/recordings/take.wav");
    EXPECT_FALSE(playbackActiveOf(status));
    EXPECT_EQ(playbackPositionOf(status), std::nullopt);
    EXPECT_EQ(audioSampleTypeOf(status), audio::AudioSampleType::Int16);
    EXPECT_EQ(text(saveStatusOf(status)), "Saved");
    EXPECT_EQ(representationOf(status), s.representation);
    EXPECT_EQ(markingPositionOf(status), 0);
    EXPECT_EQ(totalSamplesOf(status), 5000);
    EXPECT_EQ(audioSampleRateOf(status), 8000u);
    EXPECT_EQ(viewStartOf(status), 0);
    EXPECT_EQ(viewSpanOf(status), 5000);  // 20 s at 8000 Hz is more than the recording
    EXPECT_EQ(visibleSegmentsOf(status), loaded);
    EXPECT_EQ(s.state().model.references.playbackView.length, 1024);
}

TEST(RequestServer, SettingsAreReadAtSetUp) {
    config::Settings settings;
    settings.defaultViewSpanInS = 0;  // not a valid setting, but shows the span is taken from it
    settings.playbackBufferSampleCount = 4096;
    Server s(settings);
    settings.defaultViewSpanInS = std::nullopt;
    const Status status = s.ask(Monitor{});
    EXPECT_EQ(viewSpanOf(status), 1);
    EXPECT_EQ(s.state().model.references.playbackView.length, 4096);
}

TEST(RequestServer, StopClosesTheDeviceAndEndsWithItsOutput) {
    Server s;
    const auto reply = s.server.serve(Stop{shared::FileDropped{"next.wav"}});
    ASSERT_TRUE(std::holds_alternative<shared::Output>(reply));
    EXPECT_EQ(std::get<shared::Output>(reply), shared::Output(shared::FileDropped{"next.wav"}));
    EXPECT_EQ(s.player.calls, (std::vector<std::string>{"open", "release"}));
    EXPECT_THROW((void)s.server.serve(Monitor{}), RequestAfterStop);
    EXPECT_EQ(s.player.calls.size(), 2u);
}

TEST(RequestServer, EditsAndPlayback) {
    Server s;
    (void)s.ask(Monitor{});
    Status status = s.ask(PerformAction{model::edits::setMarkingCursorInViewTo(1500)});
    EXPECT_EQ(markingPositionOf(status), 1500);
    EXPECT_FALSE(playbackActiveOf(status));

    // The edit comes before the audio action: playback starts from the new cursor.
    status = s.ask(PerformActions{model::edits::setPlaybackCursorToMarkingCursor(), AudioAction::StartPlayback});
    EXPECT_EQ(s.player.positionAtResume, 1500);
    EXPECT_TRUE(playbackActiveOf(status));
    EXPECT_EQ(playbackPositionOf(status), 1500);

    status = s.ask(PerformAudioAction{AudioAction::StopPlayback});
    EXPECT_FALSE(playbackActiveOf(status));
    EXPECT_EQ(playbackPositionOf(status), 1500);  // stopping keeps the playback cursor
    status = s.ask(PerformAudioAction{AudioAction::StartPlayback});
    EXPECT_TRUE(playbackActiveOf(status));
    EXPECT_EQ(s.player.calls, (std::vector<std::string>{"open", "status", "status", "resume", "status", "pause",
                                                         "status", "resume", "status"}));

    status = s.ask(PerformAction{model::edits::zoomView(0.0f, 0.5f)});
    EXPECT_EQ(viewSpanOf(status), 2500);
    EXPECT_EQ(visibleSegmentsOf(status), (Segments{ReferenceGap{0, 1000, 1000}, Clip{1000, 1500}}));
    status = s.ask(PerformAction{model::edits::moveViewCursorBy(1200)});
    EXPECT_EQ(viewStartOf(status), 1200);
    EXPECT_EQ(visibleSegmentsOf(status), (Segments{Clip{1200, 2500}}));
    status = s.ask(PerformAction{model::edits::seekEndingView()});
    EXPECT_EQ(visibleSegmentsOf(status), (Segments{Clip{2500, 1500}, ReferenceGap{4000, 1000, 1000}}));

    // A span ending exactly where a segment begins keeps that segment, emptied; no padding past the end.
    status = s.ask(PerformAction{model::Edit("seekBeginningView with a span of 1000", [](const AppState& state) {
        AppState next = model::seekBeginningView(state);
        next.model.references.mainView.length = 1000;
        return next;
    })});
    EXPECT_EQ(visibleSegmentsOf(status), (Segments{ReferenceGap{0, 1000, 1000}, Clip{1000, 0}}));
    status = s.ask(PerformAction{model::edits::moveViewCursorBy(4500)});
    EXPECT_EQ(visibleSegmentsOf(status), (Segments{ReferenceGap{4500, 500, 500}}));
    EXPECT_EQ(viewSpanOf(status), 1000);

    // An edit that keeps its argument leaves the cell's state as it was.
    const AppState before = s.state();
    (void)s.ask(PerformAction{model::Edit("keep", [](const AppState& state) { return state; })});
    EXPECT_EQ(s.state().model.references, before.model.references);
}

// What happens to a running save before a reply: it reports its progress, or it ends.
struct Report {
    float progress;
};
using SaveStep = std::variant<std::monostate, Report, audio::SaveOutcome>;

// Brings the save to the step; a save told already (none left to bring) takes no step but nothing.
void take(const SaveStep& step, const std::shared_ptr<control::Save>& save) {
    if (std::holds_alternative<std::monostate>(step)) return;
    ASSERT_TRUE(save) << "no save left to take a step";
    if (const auto* report = std::get_if<Report>(&step)) save->report(report->progress);
    if (const auto* outcome = std::get_if<audio::SaveOutcome>(&step)) save->end(*outcome);
}

const std::string filePath = "/recordings/take.wav";
audio::SaveFailure failureOf(std::exception_ptr failure) { return audio::saveFailureOf(failure, filePath); }

TEST(RequestServer, SaveStatusTransitions) {
    const auto damaged = audioFileFailure(audio::ErrorRestoringBackup{audio::IOError(std::string("/recordings/take.wav~"), false, std::string("copy"), audio::IOErrorKind::Failed, std::nullopt), writeFailure(), file::BackupPlace::AtItsPath});
    const auto noBackup = audioFileFailure(audio::IncompleteNewFileLeft{writeFailure()});
    const auto noBackupRemoved = audioFileFailure(audio::ErrorWritingWithoutBackup{writeFailure()});
    const auto refused = audioFileFailure(audio::FileSizeError{audio::audioTooLongMessage});
    const auto restored = audioFileFailure(audio::ErrorPerformingOperation{writeFailure()});
    const auto other = std::make_exception_ptr(std::runtime_error("disk on fire"));
    struct Reply {
        std::string status;
        bool error;
    };
    struct Case {
        const char* name;
        bool editFirst;          // the edit is made before the save
        bool editWhileSaving;    // the edit is made after the Save request, before the end is seen
        std::exception_ptr atOnce;  // the save runs to its end as it starts, failing with this when set
        bool runsAtOnce;
        std::vector<SaveStep> steps;  // before each Monitor
        std::vector<Reply> replies;   // to Save, then to each Monitor
        bool savedPresent;
        bool matches;
    };
    const audio::SaveOutcome done{loaded};
    const std::vector<Case> cases{
        {"done at once", false, false, nullptr, true, {{}}, {{"Saved", false}, {"Saved", false}}, true, true},
        {"progress, then done", false, false, nullptr, false, {Report{0.5f}, done}, {{"Saving 0", false}, {"Saving 0.5", false}, {"Saved", false}}, true, true},
        {"edited before saving", true, false, nullptr, true, {{}}, {{"Saved", false}, {"Saved", false}}, true, true},
        {"edited while saving", false, true, nullptr, false, {done, {}}, {{"Saving 0", false}, {"Unsaved", false}, {"Unsaved", false}}, true, false},
        {"file left damaged", false, false, damaged, true, {{}}, {{"SaveErrored", true}, {"SaveErrored", false}}, false, false},
        {"written without backup and failed", false, false, noBackup, true, {{}}, {{"SaveErrored", true}, {"SaveErrored", false}}, false, false},
        {"written without backup and failed, the new file taken away", false, false, noBackupRemoved, true, {{}}, {{"Unsaved", true}, {"Unsaved", false}}, false, false},
        {"too long: nothing written", false, false, refused, true, {{}}, {{"Saved", true}, {"Saved", false}}, true, true},
        {"write failed, backup put back", true, false, restored, true, {{}}, {{"Unsaved", true}, {"Unsaved", false}}, true, false},
        {"another failure", false, false, other, true, {{}}, {{"Saved", true}, {"Saved", false}}, true, true},
        {"ends after the reply to Save", true, false, nullptr, false, {audio::SaveOutcome{edited}, {}}, {{"Saving 0", false}, {"Saved", false}, {"Saved", false}}, true, true},
        {"fails after the reply to Save", false, false, nullptr, false, {failureOf(damaged), {}}, {{"Saving 0", false}, {"SaveErrored", true}, {"SaveErrored", false}}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Server s;
        (void)s.ask(Monitor{});
        if (c.editFirst) (void)s.ask(PerformAction{setSegments(edited)});
        s.ops.runAtOnce = c.runsAtOnce;
        s.loader->failure = c.atOnce;
        std::shared_ptr<control::Save> save;
        for (std::size_t i = 0; i < c.replies.size(); ++i) {
            SCOPED_TRACE(i);
            if (i > 0) take(c.steps.at(i - 1), save);
            const Status status = s.ask(i == 0 ? PresenterToModel(Save{}) : PresenterToModel(Monitor{}));
            if (i == 0) save = s.lastSave();
            if (i == 0 && c.editWhileSaving) (void)s.ask(PerformAction{setSegments(edited)});
            EXPECT_EQ(text(saveStatusOf(status)), c.replies[i].status);
            EXPECT_EQ(saveErrorOf(status).has_value(), c.replies[i].error);
            // The reply tells what became of the file as the model recorded it.
            if (saveErrorOf(status)) {
                EXPECT_EQ(audio::knownAtThePathOf(*saveErrorOf(status)) == audio::KnownAtThePath::APossiblyDamagedFile,
                          c.replies[i].status == "SaveErrored");
            }
        }
        EXPECT_EQ(s.ops.started.size(), 1u);
        const AppState state = s.state();
        EXPECT_EQ(model::savedSegmentsOf(state.saveState).has_value(), c.savedPresent);
        EXPECT_EQ(model::matchesSavedOf(state.saveState), c.matches);
        // Told, the save has left the program's list.
        EXPECT_TRUE(s.saves.listed().empty());
    }
}

TEST(RequestServer, ADamagedFileStaysInErrorUntilASaveCompletes) {
    Server s;
    (void)s.ask(Monitor{});
    s.ops.runAtOnce = true;
    s.loader->failure = audioFileFailure(audio::IncompleteNewFileLeft{writeFailure()});
    EXPECT_EQ(text(saveStatusOf(s.ask(Save{}))), "SaveErrored");
    EXPECT_EQ(text(saveStatusOf(s.ask(PerformAction{setSegments(edited)}))), "SaveErrored");
    EXPECT_EQ(text(saveStatusOf(s.ask(PerformAction{setSegments(loaded)}))), "SaveErrored");
    s.loader->failure = nullptr;
    EXPECT_EQ(text(saveStatusOf(s.ask(Save{}))), "Saved");
    EXPECT_EQ(model::savedSegmentsOf(s.state().saveState), loaded);
}

// A save during which the file left its path leaves no recording the program knows there, whether the edit went into
// the file under its other name, or nowhere and the backup holds the recording from before the save, or no copy is
// left: the reply tells the failure, and from then on the work is unsaved, never saved and never errored, whatever the
// segments become (back to those of the recording as loaded, which is no longer at the path), until a save completes.
TEST(RequestServer, AFileThatLeftItsPathLeavesTheWorkUnsavedUntilASaveCompletes) {
    using AtThePath = audio::PathChangedDuringSave::AtThePath;
    const audio::PathChangedDuringSave changes[] = {
        {.atThePath = AtThePath::Nothing, .editWritten = true},
        {.atThePath = AtThePath::Nothing, .recording = file::BackupPlace::AtItsPath},
        {.atThePath = AtThePath::AnotherFile, .editWritten = true, .recording = file::BackupPlace::Gone},
    };
    for (const auto& changed : changes) {
        SCOPED_TRACE(audio::AudioFileException(changed).what());
        Server s;
        (void)s.ask(Monitor{});
        (void)s.ask(PerformAction{setSegments(edited)});
        s.ops.runAtOnce = true;
        s.loader->failure = audioFileFailure(changed);
        const Status failed = s.ask(Save{});
        EXPECT_EQ(text(saveStatusOf(failed)), "Unsaved");
        ASSERT_TRUE(saveErrorOf(failed));
        EXPECT_EQ(audio::knownAtThePathOf(*saveErrorOf(failed)), audio::KnownAtThePath::Nothing);
        EXPECT_EQ(text(saveStatusOf(s.ask(PerformAction{setSegments(loaded)}))), "Unsaved");
        EXPECT_EQ(text(saveStatusOf(s.ask(Monitor{}))), "Unsaved");
        EXPECT_EQ(s.state().saveState, model::SaveState{model::NoRecordingAtThePath{}});
        s.loader->failure = nullptr;
        EXPECT_EQ(text(saveStatusOf(s.ask(Save{}))), "Saved");
        EXPECT_EQ(model::savedSegmentsOf(s.state().saveState), loaded);
    }
}

TEST(RequestServer, SaveWritesTheStateOfItsRequest) {
    Server s;
    (void)s.ask(Monitor{});
    (void)s.ask(Save{});
    (void)s.ask(PerformAction{setSegments(edited)});
    ASSERT_EQ(s.ops.started.size(), 1u);
    s.ops.started[0]->action([](float) {});
    EXPECT_EQ(s.loader->saved, (std::vector<Segments>{loaded}));
    EXPECT_EQ(s.lastSave()->outcomeOf(), audio::SaveOutcome(loaded));
}

TEST(RequestServer, TwoSavesOfOneFileNeverRunAtOnce) {
    Server s;
    (void)s.ask(Monitor{});
    (void)s.ask(Save{});
    const std::shared_ptr<control::Save> first = s.lastSave();
    first->report(0.25f);
    const Status again = s.ask(Save{});  // still running: ignored
    EXPECT_EQ(s.ops.started.size(), 1u);
    EXPECT_EQ(text(saveStatusOf(again)), "Saving 0.25");

    // The save ends with no reply between its end and the next Save: that reply records it, and the new save runs.
    (void)s.ask(PerformAction{setSegments(edited)});
    first->end(loaded);
    EXPECT_EQ(text(saveStatusOf(s.ask(Save{}))), "Saving 0");
    EXPECT_EQ(s.ops.started.size(), 2u);
    EXPECT_EQ(s.state().saveState, model::SaveState(model::SavedSegments{loaded, false}));
}

TEST(RequestServer, EveryFailedSaveReachesOneReply) {
    // A save fails with no reply between its end and the next Save: the next Save's reply tells it, and a failure of
    // that next save waits for a reply of its own.
    const audio::SaveFailure firstFailure = failureOf(audioFileFailure(audio::ErrorPerformingOperation{writeFailure()}));
    const std::exception_ptr second = std::make_exception_ptr(std::runtime_error("disk on fire"));
    const audio::SaveFailure secondFailure = failureOf(second);
    struct Reply {
        std::string status;
        std::optional<audio::SaveFailure> error;
    };
    struct Case {
        const char* name;
        std::exception_ptr nextFails;  // the save that the second Save starts fails at once with this, when set
        std::vector<Reply> replies;    // to the second Save, then to each Monitor
    };
    const Case cases[] = {
        {"the next save runs", nullptr, {{"Saving 0", firstFailure}, {"Saving 0", std::nullopt}}},
        {"the next save fails at once", second,
         {{"Saved", firstFailure}, {"Saved", secondFailure}, {"Saved", std::nullopt}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Server s;
        (void)s.ask(Monitor{});
        const Status running = s.ask(Save{});
        EXPECT_EQ(text(saveStatusOf(running)), "Saving 0");
        EXPECT_FALSE(saveErrorOf(running));
        s.lastSave()->end(firstFailure);
        s.ops.runAtOnce = c.nextFails != nullptr;
        s.loader->failure = c.nextFails;
        for (std::size_t i = 0; i < c.replies.size(); ++i) {
            SCOPED_TRACE(i);
            const Status status = s.ask(i == 0 ? PresenterToModel(Save{}) : PresenterToModel(Monitor{}));
            EXPECT_EQ(text(saveStatusOf(status)), c.replies[i].status);
            EXPECT_EQ(saveErrorOf(status), c.replies[i].error);
        }
        EXPECT_EQ(s.ops.started.size(), 2u);
    }
}

// A save for which no thread can be made fails as any save that left the file as it was: its reply tells it, the
// edits stay unsaved, a save that another screen left running goes on, and the next save starts once the system
// makes threads again.
TEST(RequestServer, ASaveWithNoThreadFailsAndTheNextOneMayStart) {
    Server s;
    (void)s.ask(Monitor{});
    const std::shared_ptr<control::Save> another = s.saves.add("/recordings/another.wav");
    (void)s.ask(PerformAction{setSegments(edited)});
    s.ops.refusals = 1;
    const Status refused = s.ask(Save{});
    EXPECT_EQ(text(saveStatusOf(refused)), "Unsaved");
    EXPECT_EQ(saveErrorOf(refused),
              (audio::SaveFailure{filePath, audio::FileLeftAsItWas{},
                                  "Starting the save failed: no thread could be made for it (Resource temporarily "
                                  "unavailable)"}));
    EXPECT_TRUE(s.ops.started.empty());
    EXPECT_EQ(s.saves.listed(), std::vector{another});
    EXPECT_FALSE(another->outcomeOf());
    another->end(Segments{});

    EXPECT_EQ(text(saveStatusOf(s.ask(Save{}))), "Saving 0");
    ASSERT_EQ(s.ops.started.size(), 1u);
    s.ops.started[0]->action([](float) {});
    const Status saved = s.ask(Monitor{});
    EXPECT_EQ(text(saveStatusOf(saved)), "Saved");
    EXPECT_FALSE(saveErrorOf(saved));
    EXPECT_EQ(s.loader->saved, (std::vector<Segments>{edited}));
}

TEST(RequestServer, StopWhileSavingNeitherWaitsNorCancels) {
    Server s;
    (void)s.ask(Monitor{});
    (void)s.ask(Save{});
    s.lastSave()->report(0.1f);
    EXPECT_TRUE(std::holds_alternative<shared::Output>(s.server.serve(Stop{shared::CloseRequested{}})));
    EXPECT_EQ(s.saves.runningCount(), 1);
}

// The save whose end no reply told stays in the program's list, for its exit path to tell: one still running, or
// one that ended since the last reply saw it running. One that a reply told has left it.
TEST(RequestServer, TheSaveNoReplyToldIsLeftUntold) {
    struct Case {
        const char* name;
        SaveStep beforeMonitor, beforeStop;
        bool untold;
    };
    const audio::SaveFailure failed = failureOf(std::make_exception_ptr(std::runtime_error("disk on fire")));
    const Case cases[] = {
        {"still running", Report{0.1f}, Report{0.2f}, true},
        {"ended after the last reply", Report{0.1f}, failed, true},
        {"its failure told", failed, {}, false},
        {"its success told", audio::SaveOutcome{loaded}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Server s;
        (void)s.ask(Monitor{});
        (void)s.ask(Save{});
        const std::shared_ptr<control::Save> save = s.lastSave();
        take(c.beforeMonitor, save);
        (void)s.ask(Monitor{});
        take(c.beforeStop, save);
        EXPECT_TRUE(std::holds_alternative<shared::Output>(s.server.serve(Stop{shared::CloseRequested{}})));
        EXPECT_EQ(s.saves.listed(), c.untold ? std::vector{save} : std::vector<std::shared_ptr<control::Save>>{});
    }
}

// Once the server has gone, the saves no reply told are the next screens' to tell; those told are not.
TEST(RequestServer, TheSavesNoReplyToldAreOrphanedWithTheServer) {
    FakePlayer player;
    FakeOps ops;
    control::Saves saves;
    const audio::SaveFailure failed = failureOf(std::make_exception_ptr(std::runtime_error("disk on fire")));
    std::shared_ptr<control::Save> told, untold;
    {
        RequestServer<FakeOps> server({std::make_shared<FakeLoader>(), player, ops, [] { return config::Settings{}; },
                                       saves},
                                      model::fixtures::int16File(5000, 8000), loaded,
                                      std::make_shared<const view::waveform::WaveformRepresentation>());
        (void)server.serve(Save{});
        told = saves.listed().back();
        told->end(failed);
        (void)server.serve(Monitor{});
        (void)server.serve(Save{});
        untold = saves.listed().back();
        EXPECT_TRUE(saves.sweepEndedOrphans().empty());
    }
    EXPECT_TRUE(saves.sweepEndedOrphans().empty());
    untold->end(failed);
    EXPECT_EQ(saves.sweepEndedOrphans(), std::vector{untold});
}

TEST(RequestServer, SavesARealFileInTheBackground) {
    testing::TempDir dir;
    const std::string path = dir.file("take.wav");
    testing::writeBytes(path, testing::pcmWave(8000, 2, testing::rampSamples(5000)));
    auto file = std::make_shared<const audio::AudioFile>(audio::readAudioFile(path, [](float) {}));
    FakePlayer player;
    const control::concurrent::IOOperation operations;
    control::Saves saves;
    RequestServer<control::concurrent::IOOperation> server(
        {std::make_shared<control::IOAudioLoader>(saves), player, operations, [] { return config::Settings{}; }, saves},
        file, loaded, std::make_shared<const view::waveform::WaveformRepresentation>());
    (void)server.serve(PerformAction{setSegments(edited)});
    (void)server.serve(Save{});
    // The presenter polls once per frame; here as often as it takes, within a bound.
    auto reply = server.serve(Monitor{});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::holds_alternative<Saving>(saveStatusOf(std::get<Status>(reply))) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
        reply = server.serve(Monitor{});
    }
    EXPECT_EQ(text(saveStatusOf(std::get<Status>(reply))), "Saved");
    EXPECT_FALSE(saveErrorOf(std::get<Status>(reply)));
    const audio::AudioFile written = audio::readAudioFile(path, [](float) {});
    EXPECT_EQ(audio::numberOfSamplesIn(written), audio::totalLengthOf(edited));
    EXPECT_FALSE(testing::exists(path + "~"));
}

}  // namespace
}  // namespace tavren::screens::editing::modelTest
