// The editing screen's player on SDL's dummy audio driver, alone and as the model drives it.
#include "Screens/Editing/AudioPlayer.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "Control/IOAudioLoader.hpp"
#include "Control/Concurrent/Operation.hpp"
#include "Screens/Editing/Model.hpp"
#include "Screens/Editing/Model/Fixtures.hpp"
#include "SdlSupport/SdlFixtures.hpp"

namespace tavren::screens::editing::audioPlayerTest {
namespace {
namespace fixtures = model::fixtures;
using audio::Clip;
using audio::InsertedGap;
using audio::Segments;

// The device opens paused. Each toggle flips whatever state the device reports, and resuming twice
// leaves it playing just as once does.
TEST(AudioPlayer, OpensPausedAndTogglesByTheDevicesStatus) {
    // Declared first, so the dummy driver is set up before the player opens a device and torn down
    // after everything below.
    tavren::testing::DummyAudio audio;
    const auto file = fixtures::int16File(100000);
    // The playback cursor is set to the marking cursor, and the state goes into a cell made by
    // control::concurrent::create, which openPlaybackDevice takes.
    auto cell = control::concurrent::create(model::setPlaybackCursorToMarkingCursor(
        model::initialAppState(file, Segments{Clip{0, 100000}}, 1024, std::nullopt)));
    const auto player = makeAudioPlayer(config::defaultSettings);
    const audio::DeviceId device = player->openPlaybackDevice(cell);
    EXPECT_FALSE(player->isPlaybackDevicePlaying(device));
    player->togglePlaybackDevice(device);
    EXPECT_TRUE(player->isPlaybackDevicePlaying(device));
    player->togglePlaybackDevice(device);
    EXPECT_FALSE(player->isPlaybackDevicePlaying(device));
    player->pausePlaybackDevice(device);
    EXPECT_FALSE(player->isPlaybackDevicePlaying(device));
    player->resumePlaybackDevice(device);
    player->resumePlaybackDevice(device);
    EXPECT_TRUE(player->isPlaybackDevicePlaying(device));
    // The device is released while audio is still alive.
    player->releasePlaybackDevice(device);
}

// The model with the screen's own player: what the Status says of playback.
class PlayedByTheModel : public ::testing::Test {
protected:
    // Members are built in declaration order, so the audio comes first, settings exists before
    // makeAudioPlayer reads it, and the player exists before the server binds a reference to it.
    tavren::testing::DummyAudio audio;
    config::Settings settings = config::defaultSettings;
    std::unique_ptr<model::Player> player = makeAudioPlayer(settings);
    control::concurrent::IOOperation operations;
    // The server gets the loader, the player, the operations and a settings getter, then a
    // 3000-sample int16 file whose segments are one clip between two empty inserted gaps, and a
    // null last argument.
    RequestServer<control::concurrent::IOOperation> server{
        {std::make_shared<control::IOAudioLoader>(), *player, operations, [this] { return settings; }},
        fixtures::int16File(3000),
        Segments{InsertedGap{0}, Clip{0, 3000}, InsertedGap{0}},
        nullptr};

    // Serves one request and expects a Status rather than another reply such as Output; std::get
    // throws bad_variant_access if the reply holds something else.
    Status ask(const PresenterToModel& request) {
        shared::Served<Status> reply = server.serve(request);
        EXPECT_TRUE(std::holds_alternative<Status>(reply));
        return std::get<Status>(reply);
    }
    // Asks for fresh statuses until playback is reported stopped; false when it plays on for 10 seconds.
    bool stopsWithin10Seconds() {
        // Polls with Monitor every 5 ms until a reply reports playback inactive.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (!ask(Monitor{}).playbackActive) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

TEST_F(PlayedByTheModel, RunningOffTheEndPausesItself) {
    const Status first = ask(Monitor{});
    // Before anything starts, nothing plays and there is no playback position.
    EXPECT_FALSE(first.playbackActive);
    EXPECT_FALSE(first.playbackPosition);

    const model::Edit playFromMarking("setPlaybackCursorToMarkingCursor", model::setPlaybackCursorToMarkingCursor);
    // The cursor edit and StartPlayback travel in one PerformActions, so playback starts from the
    // marking cursor within the same request.
    const Status started = ask(PerformActions{playFromMarking, AudioAction::StartPlayback});
    EXPECT_TRUE(started.playbackActive);
    // Playing off the end of the 3000 samples pauses the device by itself, and the playback
    // position is then gone.
    ASSERT_TRUE(stopsWithin10Seconds());
    EXPECT_FALSE(ask(Monitor{}).playbackPosition);

    // Without a playback cursor the device plays one buffer of silence and pauses again (the status of the
    // resume itself may already see it paused).
    (void)ask(PerformAudioAction{AudioAction::StartPlayback});
    ASSERT_TRUE(stopsWithin10Seconds());
    EXPECT_FALSE(ask(Monitor{}).playbackPosition);

    // Stop ends serving: the server answers with Output instead of a Status.
    EXPECT_TRUE(std::holds_alternative<shared::Output>(server.serve(Stop{shared::CloseRequested{}})));
}

TEST_F(PlayedByTheModel, StoppingPausesWhereItIs) {
    (void)ask(Monitor{});
    const model::Edit playFromMarking("setPlaybackCursorToMarkingCursor", model::setPlaybackCursorToMarkingCursor);
    EXPECT_TRUE(ask(PerformActions{playFromMarking, AudioAction::StartPlayback}).playbackActive);
    // The reply to StopPlayback already reports playback inactive, and a later Monitor agrees.
    const Status stopped = ask(PerformAudioAction{AudioAction::StopPlayback});
    EXPECT_FALSE(stopped.playbackActive);
    EXPECT_FALSE(ask(Monitor{}).playbackActive);
    EXPECT_TRUE(std::holds_alternative<shared::Output>(server.serve(Stop{shared::CloseRequested{}})));
}

}  // namespace
}  // namespace tavren::screens::editing::audioPlayerTest
