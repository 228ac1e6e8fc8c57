// Tests that touch SDL's audio; they run on SDL's dummy driver, so no sound card is needed.
#include "Audio/Device.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

namespace tavren::audio {
namespace {

TEST(AudioDevice, DriverMessageText) {
    EXPECT_EQ(audioDriverMessage("pulse"), "Error initializing audio driver \"pulse\".");
    EXPECT_EQ(audioDriverMessage(""), "Error initializing audio driver \"\".");
}

TEST(AudioDevice, InitializeDriverByExactName) {
    EXPECT_EQ(initializeAudioDriver(std::nullopt), std::nullopt);
    // The dummy driver is always compiled into SDL; only its exact name selects it.
    EXPECT_EQ(initializeAudioDriver(std::string("dummy")), std::nullopt);
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
    SDL_AudioQuit();
    for (const std::string name : {"Dummy", " dummy", "dummy ", "", "no-such-driver"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(initializeAudioDriver(name), audioDriverMessage(name));
        EXPECT_EQ(SDL_GetCurrentAudioDriver(), nullptr);
    }
}

}  // namespace
}  // namespace tavren::audio
