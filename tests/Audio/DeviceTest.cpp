// Tests that touch SDL's audio; they run on SDL's dummy driver, so no sound card is needed.
#include "Audio/Device.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>

#include "Control/Concurrent/Container.hpp"
#include "Screens/Editing/Model/Context.hpp"
#include "Screens/Editing/Model/Fixtures.hpp"
#include "SdlSupport/SdlFixtures.hpp"
#include "Screens/Editing/Model/State.hpp"

namespace tavren::audio::deviceTest {
namespace {

// Stands in where opening must fail before SDL ever calls back; any call records a test failure.
struct NeverCalled final : PlaybackFiller {
    void deviceOpened(DeviceId, std::uint16_t) override { ADD_FAILURE(); }
    void fill(std::span<std::byte>) override { ADD_FAILURE(); }
};

// The driver name is quoted exactly as given, and an empty name yields empty quotes.
TEST(AudioDevice, DriverMessageText) {
    EXPECT_EQ(audioDriverMessage("pulse"), "Error initializing audio driver \"pulse\".");
    EXPECT_EQ(audioDriverMessage(""), "Error initializing audio driver \"\".");
}

TEST(AudioDevice, InitializeDriverByExactName) {
    // A nullopt result means no error message, that is, initialisation succeeded.
    EXPECT_EQ(initializeAudioDriver(std::nullopt), std::nullopt);
    // The dummy driver is always compiled into SDL; only its exact name selects it.
    EXPECT_EQ(initializeAudioDriver(std::string("dummy")), std::nullopt);
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
    // Audio is shut down so that, after each failing name below, SDL reports no current driver
    // instead of the dummy one still left running.
    SDL_AudioQuit();
    // Names that differ only in case or surrounding spaces fail, so driver names are matched
    // exactly.
    for (const std::string name : {"Dummy", " dummy", "dummy ", "", "no-such-driver"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(initializeAudioDriver(name), audioDriverMessage(name));
        EXPECT_EQ(SDL_GetCurrentAudioDriver(), nullptr);
    }
}

using screens::editing::model::AppState;
using screens::editing::model::StateCell;
namespace fixtures = screens::editing::model::fixtures;

// Builds one clip of the given length between two empty gaps, with a buffer setting of 1024. It
// moves the playback cursor to the marking cursor and wraps the state in a shared cell that both
// the audio thread and the test read.
std::shared_ptr<StateCell> cellPlayingFromStart(SampleCount samples) {
    auto state = screens::editing::model::initialAppState(fixtures::int16File(samples), Segments{InsertedGap{0}, Clip{0, samples}, InsertedGap{0}},
                                                          1024, std::nullopt);
    return control::concurrent::create(screens::editing::model::setPlaybackCursorToMarkingCursor(state));
}

// Forwards to the real callback and tells the test when a buffer found nothing more to play.
class WatchedCallback final : public PlaybackFiller {
public:
    // The inner callback is handed the real pauseDevice, so the device stops itself once playback
    // runs out.
    WatchedCallback(std::shared_ptr<StateCell> cell, std::int64_t length)
        : cell_(cell), inner_(cell, length, AudioSampleType::Int16, &pauseDevice) {}
    void deviceOpened(DeviceId device, std::uint16_t format) override {
        EXPECT_EQ(format, deviceformat::s16lsb);
        inner_.deviceOpened(device, format);
    }
    void fill(std::span<std::byte> stream) override {
        ++fills;
        // Suspension is read before the inner fill, so the promise fires on the fill that finds
        // the cursor already gone, which is the one that pauses. told_ makes set_value run once,
        // since a second call on a promise throws.
        const bool wasSuspended = screens::editing::model::playbackSuspended(control::concurrent::readValue(*cell_));
        inner_.fill(stream);
        if (wasSuspended && !told_) {
            told_ = true;
            pausedItself.set_value();
        }
    }
    std::promise<void> pausedItself;
    int fills = 0;  // touched on the audio thread only, read after the device is closed

private:
    std::shared_ptr<StateCell> cell_;
    PlaybackCallback<AppState, StateCell> inner_;
    bool told_ = false;
};

TEST(AudioDevice, PlaysToTheEndThenPausesItselfOnTheDummyDriver) {
    tavren::testing::DummyAudio audio;
    auto cell = cellPlayingFromStart(3000);
    // playbackBufferLength(1024) is 1024, the same length the device is asked for below.
    WatchedCallback callback(cell, playbackBufferLength(1024));
    auto paused = callback.pausedItself.get_future();
    // Requests 44100 Hz, signed 16-bit little-endian, and 1024-sample buffers on the dummy driver.
    const DeviceId device = openDevice(DeviceRequest{44100, deviceformat::s16lsb, 1024}, callback);
    EXPECT_NE(device, 0u);
    EXPECT_FALSE(isDevicePlaying(device));  // opened paused
    resumeDevice(device);
    // The wait is bounded so that a device that never pauses fails the test instead of hanging it.
    ASSERT_EQ(paused.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_FALSE(isDevicePlaying(device));
    closeDevice(device);
    // Worked count: 3000 samples make buffers of 1024, 1024 and 952 plus silence; the fourth fill
    // finds no cursor.
    EXPECT_EQ(callback.fills, 4);  // three buffers of audio, then the one that paused
    // Reaching the end removes the playback cursor from the shared state.
    EXPECT_FALSE(screens::editing::model::getPlaybackCursorPosition(control::concurrent::readValue(*cell)));
}

TEST(AudioDevice, PlayerOpensPausedTogglesAndReleases) {
    tavren::testing::DummyAudio audio;
    auto cell = cellPlayingFromStart(100000);
    SdlAudioPlayer<AppState, StateCell> player(1 << 20);  // limited to SDL's 32768
    const DeviceId device = player.openPlaybackDevice(cell);
    EXPECT_FALSE(player.isPlaybackDevicePlaying(device));
    // Toggling from paused starts playback; the later toggle after resume pauses it again.
    player.togglePlaybackDevice(device);
    EXPECT_TRUE(player.isPlaybackDevicePlaying(device));
    player.pausePlaybackDevice(device);
    EXPECT_FALSE(player.isPlaybackDevicePlaying(device));
    player.resumePlaybackDevice(device);
    player.togglePlaybackDevice(device);
    EXPECT_FALSE(player.isPlaybackDevicePlaying(device));
    // After release the device is reported as not playing.
    player.releasePlaybackDevice(device);
    EXPECT_FALSE(player.isPlaybackDevicePlaying(device));
}

TEST(AudioDevice, OpeningWithoutAudioIsAnSdlFailure) {
    NeverCalled filler;  // SDL's audio is not initialised here
    try {
        (void)openDevice(DeviceRequest{44100, deviceformat::s16lsb, 1024}, filler);
        FAIL() << "opened a device without audio";
    } catch (const SdlCallFailure& failure) {
        // The failure carries its own label, the SDL function that failed and SDL's non-empty
        // error text.
        EXPECT_EQ(failure.labelOf(), "SDL.Audio.openAudioDevice");
        EXPECT_EQ(failure.functionOf(), "SDL_OpenAudioDevice");
        EXPECT_FALSE(failure.sdlErrorOf().empty());
    }
}

}  // namespace
}  // namespace tavren::audio::deviceTest
