/*
 * Connects playback to SDL's audio API. It selects a driver by exact name, opens the default
 * output device with the filler as callback, and pauses, resumes and closes devices. The static
 * assertions let the device format constants go straight into SDL's format field. The trampoline
 * turns SDL's raw callback into a byte span for the filler. Any exception from the filler ends the
 * process instead of reaching SDL.
 */
#include "Audio/Device.hpp"

#include <SDL.h>

#include <cstdlib>
#include <exception>
#include <iostream>

namespace tavren::audio {

static_assert(deviceformat::u8 == AUDIO_U8);
static_assert(deviceformat::s16lsb == AUDIO_S16LSB);
static_assert(deviceformat::s16msb == AUDIO_S16MSB);
static_assert(deviceformat::s32lsb == AUDIO_S32LSB);
static_assert(deviceformat::f32lsb == AUDIO_F32LSB);

namespace {

// SDL calls this on its audio thread; nothing may unwind into SDL.
void SDLCALL trampoline(void* userdata, Uint8* stream, int length) noexcept {
    try {
        auto* filler = static_cast<PlaybackFiller*>(userdata);
        // A negative length from SDL becomes an empty span.
        filler->fill(std::span<std::byte>(reinterpret_cast<std::byte*>(stream),
                                          length > 0 ? static_cast<std::size_t>(length) : 0));
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        // std::_Exit ends the process at once, without running destructors or exit handlers on
        // this thread.
        std::_Exit(1);
    } catch (...) {
        std::cerr << "unknown failure in the audio callback\n";
        std::_Exit(1);
    }
}

}  // namespace

std::string audioDriverMessage(const std::string& driverName) {
    return "Error initializing audio driver \"" + driverName + "\".";
}

std::optional<std::string> initializeAudioDriver(const std::optional<std::string>& driverName) {
    if (!driverName) return std::nullopt;
    // Only a driver whose name equals the requested one exactly is started. No name at all and a
    // successful start both give an empty result.
    const int count = SDL_GetNumAudioDrivers();
    for (int i = 0; i < count; ++i) {
        const char* offered = SDL_GetAudioDriver(i);
        if (offered == nullptr || *driverName != offered) continue;
        if (SDL_AudioInit(offered) < 0)
            throw AudioOutputFailure("SDL.Audio.audioInit", "SDL_AudioInit", SDL_GetError());
        return std::nullopt;
    }
    return audioDriverMessage(*driverName);
}

DeviceId openDevice(const DeviceRequest& request, PlaybackFiller& filler) {
    SDL_AudioSpec desired{};
    desired.freq = static_cast<int>(request.sampleRate);
    desired.format = request.format;
    desired.channels = 1;
    // SDL holds the buffer length in 16 bits.
    desired.samples = static_cast<Uint16>(request.bufferSampleCount);
    desired.callback = trampoline;
    desired.userdata = &filler;
    SDL_AudioSpec obtained{};
    // With no allowed changes, SDL converts as needed, so the device behaves with the requested
    // rate, format and channel count.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &desired, &obtained, 0);
    if (device == 0)
        throw AudioOutputFailure("SDL.Audio.openAudioDevice", "SDL_OpenAudioDevice", SDL_GetError());
    // SDL opens devices paused, so the filler learns its device and the obtained format before any
    // callback can run.
    filler.deviceOpened(device, obtained.format);
    return device;
}

void resumeDevice(DeviceId device) { SDL_PauseAudioDevice(device, 0); }

void pauseDevice(DeviceId device) { SDL_PauseAudioDevice(device, 1); }

void toggleDevice(DeviceId device) {
    switch (SDL_GetAudioDeviceStatus(device)) {
    case SDL_AUDIO_PLAYING: SDL_PauseAudioDevice(device, 1); break;
    case SDL_AUDIO_PAUSED: SDL_PauseAudioDevice(device, 0); break;
    // A stopped device is neither paused nor resumed.
    case SDL_AUDIO_STOPPED: break;
    }
}

bool isDevicePlaying(DeviceId device) { return SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_PLAYING; }

void closeDevice(DeviceId device) { SDL_CloseAudioDevice(device); }

}  // namespace tavren::audio
