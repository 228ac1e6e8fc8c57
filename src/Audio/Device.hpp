#pragma once
// The SDL side of playback: choosing the audio driver and running the output device whose callback
// fills every buffer from the editing state. Only this module's .cpp talks to SDL's audio API.
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace tavren::audio {

/// An SDL call that failed: the operation's label, the SDL function and SDL's own error text.
class SdlCallFailure : public std::runtime_error {
public:
    SdlCallFailure(std::string label, std::string function, std::string sdlError);
    [[nodiscard]] const std::string& labelOf() const { return label_; }
    [[nodiscard]] const std::string& functionOf() const { return function_; }
    [[nodiscard]] const std::string& sdlErrorOf() const { return sdlError_; }

private:
    std::string label_;
    std::string function_;
    std::string sdlError_;
};

/// The message shown when SDL does not offer the named driver.
[[nodiscard]] std::string audioDriverMessage(const std::string& driverName);

// Main thread

/// Switches SDL's audio to the named driver when SDL offers one of exactly that name. Success is an
/// empty result; a name SDL does not offer gives the message for the user. Throws SdlCallFailure when
/// SDL offers the driver but fails to start it.
[[nodiscard]] std::optional<std::string> initializeAudioDriver(const std::optional<std::string>& driverName);

/// SDL's audio device identifier.
using DeviceId = std::uint32_t;

/// The SDL sample formats the playback callback deals in (the values of SDL's AUDIO_* constants).
namespace deviceformat {
inline constexpr std::uint16_t u8 = 0x0008;
inline constexpr std::uint16_t s16lsb = 0x8010;
inline constexpr std::uint16_t s16msb = 0x9010;
inline constexpr std::uint16_t s32lsb = 0x8020;
inline constexpr std::uint16_t f32lsb = 0x8120;
}  // namespace deviceformat

/// What the device calls on SDL's audio thread for every buffer. Implementations must not throw;
/// the device's trampoline still ends the process if one does, so nothing unwinds through SDL.
class PlaybackFiller {
public:
    virtual ~PlaybackFiller() = default;
    // Main thread
    /// Told once, right after SDL opened the device and before it can play: its identifier and the
    /// sample format SDL actually obtained.
    virtual void deviceOpened(std::uint32_t device, std::uint16_t actualFormat) = 0;
    // Audio thread
    /// Fills SDL's stream for one buffer.
    virtual void fill(std::span<std::byte> stream) = 0;
};

/// The device asked for: rate in hertz, SDL format, buffer length in sample frames.
struct DeviceRequest {
    std::int64_t sampleRate = 0;
    std::uint16_t format = 0;
    std::int64_t bufferSampleCount = 0;
};

// Main thread

/// Opens SDL's default output device, mono, with exactly the requested rate and format, paused, with
/// `filler` as its callback. The filler must outlive the device. Throws SdlCallFailure on failure.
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
