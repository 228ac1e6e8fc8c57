#pragma once
// The SDL side of playback: choosing the audio driver and running the output device whose callback
// fills every buffer from the editing state. Only this module's .cpp talks to SDL's audio API.
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>
#include <memory>

#include "Audio/OutputFailure.hpp"
#include "Audio/Playback.hpp"
#include "Graphics/SdlCallFailure.hpp"

namespace tavren::audio {

/// A failed SDL call, here in the audio API (label, function, SDL's text).
using graphics::SdlCallFailure;

/// The message shown when SDL does not offer the named driver.
[[nodiscard]] std::string audioDriverMessage(const std::string& driverName);

// Main thread

/// Switches SDL's audio to the named driver when SDL offers one of exactly that name. Success is an
/// empty result; a name SDL does not offer gives the message for the user. Throws AudioOutputFailure when
/// SDL offers the driver but fails to start it.
[[nodiscard]] std::optional<std::string> initializeAudioDriver(const std::optional<std::string>& driverName);

/// The device asked for: rate in hertz, SDL format, buffer length in sample frames.
struct DeviceRequest {
    std::int64_t sampleRate = 0;
    std::uint16_t format = 0;
    std::int64_t bufferSampleCount = 0;
};

// Main thread

/// Opens SDL's default output device, mono, with exactly the requested rate and format, paused, with
/// `filler` as its callback. The filler must outlive the device. Throws AudioOutputFailure on failure.
[[nodiscard]] DeviceId openDevice(const DeviceRequest& request, PlaybackFiller& filler);
/// Lets the device play.
void resumeDevice(DeviceId device);
/// Pauses the device; also callable from inside the device's own callback.
void pauseDevice(DeviceId device);
/// Pauses a playing device, resumes a paused one, leaves a stopped one.
void toggleDevice(DeviceId device);
/// True exactly when SDL reports the device as playing.
[[nodiscard]] bool isDevicePlaying(DeviceId device);
/// Closes the device; its callback does not run afterwards.
void closeDevice(DeviceId device);

}  // namespace tavren::audio

namespace tavren::audio {

/// The audio player over SDL's output device, playing the state held in a cell of type Cell (whose
/// value type provides sampleRateOf, sampleTypeOf and the playback source operations).
template <class State, class Cell>
class SdlAudioPlayer final : public AudioPlayer<Cell> {
public:
    /// `playbackBufferSampleCount`: the setting; the device uses playbackBufferLength of it.
    explicit SdlAudioPlayer(std::int64_t playbackBufferSampleCount)
        : bufferLength_(playbackBufferLength(playbackBufferSampleCount)) {}
    SdlAudioPlayer(const SdlAudioPlayer&) = delete;
    SdlAudioPlayer& operator=(const SdlAudioPlayer&) = delete;
    ~SdlAudioPlayer() override {
        for (auto& [device, callback] : callbacks_) closeDevice(device);
    }

    DeviceId openPlaybackDevice(std::shared_ptr<Cell> cell) override {
        const State state = readValue(*cell);
        const AudioSampleType sampleType = sampleTypeOf(state);
        auto callback = std::make_unique<PlaybackCallback<State, Cell>>(std::move(cell), bufferLength_, sampleType,
                                                                         &pauseDevice);
        const DeviceId device =
            openDevice(DeviceRequest{sampleRateOf(state), deviceFormatFor(sampleType), bufferLength_}, *callback);
        callbacks_.emplace_back(device, std::move(callback));
        return device;
    }
    void releasePlaybackDevice(DeviceId device) override {
        closeDevice(device);
        std::erase_if(callbacks_, [device](const auto& entry) { return entry.first == device; });
    }
    void resumePlaybackDevice(DeviceId device) override { resumeDevice(device); }
    void pausePlaybackDevice(DeviceId device) override { pauseDevice(device); }
    void togglePlaybackDevice(DeviceId device) override { toggleDevice(device); }
    bool isPlaybackDevicePlaying(DeviceId device) override { return isDevicePlaying(device); }

private:
    std::int64_t bufferLength_;
    // Each open device's callback lives until the device is closed.
    std::vector<std::pair<DeviceId, std::unique_ptr<PlaybackFiller>>> callbacks_;
};

}  // namespace tavren::audio
