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
#include "Control/AudioLoading.hpp"
#include "Screens/Editing/Model/Edits.hpp"
#include "Screens/Editing/Model/Fixtures.hpp"
#include "Screens/Editing/ModelFixtures.hpp"

namespace tavren::screens::editing::modelTest {
namespace {

using audio::Clip;
using audio::ReferenceGap;
using audio::Segments;
using control::concurrent::Completed;
using control::concurrent::Errored;
using control::concurrent::OperationStatus;
using control::concurrent::Progressing;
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
    Representation representation = std::make_shared<const view::waveform::WaveformRepresentation>();
    RequestServer<FakeOps> server{
        {loader, player, ops, [this] { return settings_; }},
        model::fixtures::int16File(5000, 8000),
        loaded,
        representation};

    Status ask(const PresenterToModel& request) {
        auto reply = server.serve(request);
        EXPECT_TRUE(std::holds_alternative<Status>(reply));
        return std::get<Status>(std::move(reply));
    }
    AppState state() const { return readValue(*server.stateCellOf()); }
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
        next.saveState.matchesSaved = state.saveState.savedSegments == segments;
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

TEST(RequestServer, SaveStatusTransitions) {
    const Errored damaged{audioFileFailure(audio::ErrorRestoringBackup{audio::IOError(std::string("/recordings/take.wav~"), false, std::string("copy"), audio::IOErrorKind::Failed, std::nullopt), writeFailure()})};
    const Errored noBackup{audioFileFailure(audio::ErrorWritingWithoutBackup{writeFailure()})};
    const Errored refused{audioFileFailure(audio::FileSizeError{audio::audioTooLongMessage})};
    const Errored restored{audioFileFailure(audio::ErrorPerformingOperation{writeFailure()})};
    const Errored other{std::make_exception_ptr(std::runtime_error("disk on fire"))};
    const Completed<Segments> done{loaded};
    const Completed<Segments> doneEdited{edited};
    const Progressing zero{0.0f};
    const Progressing half{0.5f};
    struct Reply {
        std::string status;
        bool error;
    };
    struct Case {
        const char* name;
        bool editFirst;          // the edit is made before the save
        bool editWhileSaving;    // the edit is made after the Save request, before the end is seen
        std::deque<OperationStatus<Segments>> polls;  // two per cycle
        std::vector<Reply> replies;                   // to Save, then to each Monitor
        bool savedPresent;
        bool matches;
    };
    const std::vector<Case> cases{
        {"done before the first poll", false, false, {done, done}, {{"Saved", false}, {"Saved", false}}, true, true},
        {"progress, then done", false, false, {zero, zero, half, half, done}, {{"Saving 0", false}, {"Saving 0.5", false}, {"Saved", false}}, true, true},
        {"edited before saving", true, false, {doneEdited}, {{"Saved", false}, {"Saved", false}}, true, true},
        {"edited while saving", false, true, {zero, zero, done}, {{"Saving 0", false}, {"Unsaved", false}, {"Unsaved", false}}, true, false},
        {"file left damaged", false, false, {damaged}, {{"SaveErrored", true}, {"SaveErrored", false}}, false, false},
        {"written without backup and failed", false, false, {noBackup}, {{"SaveErrored", true}, {"SaveErrored", false}}, false, false},
        {"too long: nothing written", false, false, {refused}, {{"Saved", true}, {"Saved", false}}, true, true},
        {"write failed, backup put back", true, false, {restored}, {{"Unsaved", true}, {"Unsaved", false}}, true, false},
        {"another failure", false, false, {other}, {{"Saved", true}, {"Saved", false}}, true, true},
        {"ends between the two polls", true, false, {zero, doneEdited}, {{"Saved", false}, {"Saved", false}}, true, true},
        {"fails between the two polls", false, false, {zero, damaged}, {{"SaveErrored", false}, {"SaveErrored", true}, {"SaveErrored", false}}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Server s;
        (void)s.ask(Monitor{});
        if (c.editFirst) (void)s.ask(PerformAction{setSegments(edited)});
        s.ops.script = c.polls;
        for (std::size_t i = 0; i < c.replies.size(); ++i) {
            SCOPED_TRACE(i);
            const Status status = s.ask(i == 0 ? PresenterToModel(Save{}) : PresenterToModel(Monitor{}));
            if (i == 0 && c.editWhileSaving) (void)s.ask(PerformAction{setSegments(edited)});
            EXPECT_EQ(text(saveStatusOf(status)), c.replies[i].status);
            EXPECT_EQ(saveErrorOf(status).has_value(), c.replies[i].error);
            // The reply tells what became of the file as the model recorded it.
            if (saveErrorOf(status)) {
                EXPECT_EQ(audio::leavesFileDamaged(*saveErrorOf(status)), !c.savedPresent);
            }
        }
        EXPECT_EQ(s.ops.started.size(), 1u);
        const AppState state = s.state();
        EXPECT_EQ(state.saveState.savedSegments.has_value(), c.savedPresent);
        EXPECT_EQ(state.saveState.matchesSaved, c.matches);
    }
}

TEST(RequestServer, ADamagedFileStaysInErrorUntilASaveCompletes) {
    Server s;
    (void)s.ask(Monitor{});
    s.ops.script = {Errored{audioFileFailure(audio::ErrorWritingWithoutBackup{writeFailure()})}};
    EXPECT_EQ(text(saveStatusOf(s.ask(Save{}))), "SaveErrored");
    EXPECT_EQ(text(saveStatusOf(s.ask(PerformAction{setSegments(edited)}))), "SaveErrored");
    EXPECT_EQ(text(saveStatusOf(s.ask(PerformAction{setSegments(loaded)}))), "SaveErrored");
    s.ops.script = {Completed<Segments>{loaded}};
    EXPECT_EQ(text(saveStatusOf(s.ask(Save{}))), "Saved");
    EXPECT_EQ(s.state().saveState.savedSegments, loaded);
}

TEST(RequestServer, SaveWritesTheStateOfItsRequest) {
    Server s;
    (void)s.ask(Monitor{});
    s.ops.script = {Progressing{0.0f}};
    (void)s.ask(Save{});
    (void)s.ask(PerformAction{setSegments(edited)});
    ASSERT_EQ(s.ops.started.size(), 1u);
    EXPECT_EQ(s.ops.started[0]->action([](float) {}), loaded);
    EXPECT_EQ(s.loader->saved, (std::vector<Segments>{loaded}));
}

TEST(RequestServer, TwoSavesOfOneFileNeverRunAtOnce) {
    Server s;
    (void)s.ask(Monitor{});
    s.ops.script = {Progressing{0.25f}};
    (void)s.ask(Save{});
    const Status again = s.ask(Save{});  // still running: ignored
    EXPECT_EQ(s.ops.started.size(), 1u);
    EXPECT_EQ(text(saveStatusOf(again)), "Saving 0.25");

    // The save ends between the polls of one cycle; the next Save records it first, then starts anew.
    (void)s.ask(PerformAction{setSegments(edited)});
    s.ops.started[0]->polls = {Progressing{0.5f}, Completed<Segments>{loaded}};
    EXPECT_EQ(text(saveStatusOf(s.ask(Monitor{}))), "Unsaved");
    s.ops.script = {Progressing{0.0f}};
    EXPECT_EQ(text(saveStatusOf(s.ask(Save{}))), "Saving 0");
    EXPECT_EQ(s.ops.started.size(), 2u);
    EXPECT_EQ(s.state().saveState.savedSegments, loaded);
    EXPECT_FALSE(s.state().saveState.matchesSaved);
}

TEST(RequestServer, EveryFailedSaveReachesOneReply) {
    // A save fails between the two polls of one cycle, so only that reply's status saw it; the next Save
    // records it before starting anew, and its failure must still reach a reply.
    const std::exception_ptr first = audioFileFailure(audio::ErrorPerformingOperation{writeFailure()});
    const std::exception_ptr second = std::make_exception_ptr(std::runtime_error("disk on fire"));
    const audio::SaveFailure firstFailure = audio::saveFailureOf(first, "/recordings/take.wav");
    const audio::SaveFailure secondFailure = audio::saveFailureOf(second, "/recordings/take.wav");
    struct Reply {
        std::string status;
        std::optional<audio::SaveFailure> error;
    };
    struct Case {
        const char* name;
        std::deque<OperationStatus<Segments>> nextSave;  // the polls of the save that the second Save starts
        std::vector<Reply> replies;                       // to the second Save, then to each Monitor
    };
    const Case cases[] = {
        {"the next save runs", {Progressing{0.0f}}, {{"Saving 0", firstFailure}, {"Saving 0", std::nullopt}}},
        {"the next save fails at once", {Errored{second}},
         {{"Saved", firstFailure}, {"Saved", secondFailure}, {"Saved", std::nullopt}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Server s;
        (void)s.ask(Monitor{});
        s.ops.script = {Progressing{0.0f}, Errored{first}};
        const Status raced = s.ask(Save{});
        EXPECT_EQ(text(saveStatusOf(raced)), "SaveErrored");
        EXPECT_FALSE(saveErrorOf(raced));
        s.ops.script = c.nextSave;
        for (std::size_t i = 0; i < c.replies.size(); ++i) {
            SCOPED_TRACE(i);
            const Status status = s.ask(i == 0 ? PresenterToModel(Save{}) : PresenterToModel(Monitor{}));
            EXPECT_EQ(text(saveStatusOf(status)), c.replies[i].status);
            EXPECT_EQ(saveErrorOf(status), c.replies[i].error);
        }
        EXPECT_EQ(s.ops.started.size(), 2u);
    }
}

TEST(RequestServer, StopWhileSavingNeitherWaitsNorCancels) {
    Server s;
    (void)s.ask(Monitor{});
    s.ops.script = {Progressing{0.1f}};
    (void)s.ask(Save{});
    const int polls = s.ops.pollCount;
    EXPECT_TRUE(std::holds_alternative<shared::Output>(s.server.serve(Stop{shared::CloseRequested{}})));
    EXPECT_EQ(s.ops.pollCount, polls);
}

// The save whose end no reply told is left for whoever ends the screen to tell: one still running, or one that
// ended since the last reply saw it running. One that a reply told is not.
TEST(RequestServer, TheSaveNoReplyToldIsLeftUntold) {
    struct Case {
        const char* name;
        std::deque<OperationStatus<Segments>> polls;  // two per reply: to Save, then to a Monitor
        bool untold;
    };
    const Errored failed{std::make_exception_ptr(std::runtime_error("disk on fire"))};
    const Case cases[] = {
        {"still running", {Progressing{0.1f}, Progressing{0.1f}, Progressing{0.2f}, Progressing{0.2f}}, true},
        {"ended after the last reply", {Progressing{0.1f}, Progressing{0.1f}, Progressing{0.2f}, Progressing{0.2f},
                                        failed}, true},
        {"its failure told", {Progressing{0.1f}, Progressing{0.1f}, failed}, false},
        {"its success told", {Progressing{0.1f}, Progressing{0.1f}, Completed<Segments>{loaded}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Server s;
        EXPECT_FALSE(s.server.untoldSave());
        (void)s.ask(Monitor{});
        s.ops.script = c.polls;
        (void)s.ask(Save{});
        (void)s.ask(Monitor{});
        EXPECT_TRUE(std::holds_alternative<shared::Output>(s.server.serve(Stop{shared::CloseRequested{}})));
        ASSERT_EQ(s.server.untoldSave().has_value(), c.untold);
        if (c.untold) {
            EXPECT_EQ(*s.server.untoldSave(), s.ops.started.at(0));
        }
    }
}

TEST(RequestServer, SavesARealFileInTheBackground) {
    testing::TempDir dir;
    const std::string path = dir.file("take.wav");
    testing::writeBytes(path, testing::pcmWave(8000, 2, testing::rampSamples(5000)));
    auto file = std::make_shared<const audio::AudioFile>(audio::readAudioFile(path, [](float) {}));
    FakePlayer player;
    const control::concurrent::IOOperation operations;
    RequestServer<control::concurrent::IOOperation> server(
        {std::make_shared<control::IOAudioLoader>(), player, operations, [] { return config::Settings{}; }}, file,
        loaded, std::make_shared<const view::waveform::WaveformRepresentation>());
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
