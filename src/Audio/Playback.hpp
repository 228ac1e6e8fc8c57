#pragma once
// Playback from a shared editing state: the device buffer length, the pairing of the loaded sample type
// with the device's format, and the callback that fills one device buffer while it holds the state.
// No SDL here: the device module (Audio/Device) runs this on SDL's audio thread.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <variant>
#include <vector>

#include "Audio/AudioData.hpp"
#include "Audio/AudioSample.hpp"
#include "Audio/Segments.hpp"
#include "InvariantFailure.hpp"

namespace tavren::audio {

/// SDL's audio device identifier.
using DeviceId = std::uint32_t;

/// The SDL sample formats playback deals in (the values of SDL's AUDIO_* constants).
namespace deviceformat {
inline constexpr std::uint16_t u8 = 0x0008;
inline constexpr std::uint16_t s16lsb = 0x8010;
inline constexpr std::uint16_t s16msb = 0x9010;
inline constexpr std::uint16_t s32lsb = 0x8020;
inline constexpr std::uint16_t f32lsb = 0x8120;
}  // namespace deviceformat

/// The largest buffer SDL can be asked for, in sample frames.
inline constexpr std::int64_t maxPlaybackBufferLength = 32768;

/// Samples per device buffer for the playback-buffer-sample-count setting: the setting, at most
/// SDL's limit, at least 1. The device and the editing state's playback view both use it.
[[nodiscard]] std::int64_t playbackBufferLength(std::int64_t setting);

/// The device format a file of this sample type is played in (24-bit plays as float).
[[nodiscard]] std::uint16_t deviceFormatFor(AudioSampleType sampleType);
/// The buffer content for the loaded sample type on a device of `actualFormat`; empty when the two
/// do not pair (the callback then leaves everything alone).
[[nodiscard]] std::optional<ContentType> contentTypeForDevice(AudioSampleType sampleType, std::uint16_t actualFormat);
/// The byte that makes silence in a buffer of this content (unsigned 8-bit centres on 0x80).
[[nodiscard]] std::byte silenceByte(ContentType content);
/// Copies as much of `buffer` as fits into `stream` and fills the rest of the stream with `silence`.
void copyToStream(std::span<const std::byte> buffer, std::span<std::byte> stream, std::byte silence);

/// Segments handed to playback that do not fit the buffer: a broken invariant of the playback source.
class PlaybackOverrun : public InvariantFailure {
public:
    using InvariantFailure::InvariantFailure;
};

/// Fills one device buffer of `n` samples from `state` and returns the state after it, allocating
/// nothing. `scratch` holds at least n elements of `content`; `pause` is called (with the state held)
/// when nothing is to be played. The state's type provides playbackSuspended, forEachSegmentToPlay
/// (the segments of getSegmentsToPlay, one by one), renderInto (fillWith's samples, written in place)
/// and recordSamplesPlayed (a copy of the state that shares everything it holds: the callback relies on it
/// to free nothing).
template <class State, class Pause>
[[nodiscard]] State fillPlaybackBuffer(const State& state, ContentType content, std::int64_t n,
                                       std::span<std::byte> scratch, std::span<std::byte> stream, Pause&& pause) {
    if (playbackSuspended(state)) pause();
    const std::size_t elementSize = bytesPerSample(content);
    const std::size_t bufferBytes = static_cast<std::size_t>(n) * elementSize;
    if (n < 0 || bufferBytes > scratch.size()) throw PlaybackOverrun("playback scratch buffer too small");
    std::memset(scratch.data(), 0, bufferBytes);
    SampleCount offset = 0;
    forEachSegmentToPlay(n, state, [&](const Segment& segment) {
        const SampleCount length = lengthOf(segment);
        if (length < 0 || length > n - offset) throw PlaybackOverrun("segments to play exceed the buffer");
        renderInto(state, segment, content,
                   scratch.subspan(static_cast<std::size_t>(offset) * elementSize,
                                   static_cast<std::size_t>(length) * elementSize));
        offset += length;
    });
    copyToStream(scratch.first(bufferBytes), stream, silenceByte(content));
    return recordSamplesPlayed(n, state);
}

/// What the device calls on SDL's audio thread for every buffer.
class PlaybackFiller {
public:
    virtual ~PlaybackFiller() = default;
    // Main thread
    /// Told once, right after the device opened and before it can play: its identifier and the sample
    /// format SDL actually obtained.
    virtual void deviceOpened(DeviceId device, std::uint16_t actualFormat) = 0;
    // Audio thread
    /// Fills SDL's stream for one buffer.
    virtual void fill(std::span<std::byte> stream) = 0;
};

/// The playback callback over a shared cell holding the state: takes the state for the whole buffer,
/// fills the buffer and puts back the state with its playback cursor moved on. Everything it needs per
/// buffer is allocated here, when the device opens. It never holds the last view of anything of a state
/// (advanceValue), so the audio thread frees no storage and waits on no lock but the cell's: the thread
/// that replaces the state it put back frees what that drops.
template <class State, class Cell>
class PlaybackCallback final : public PlaybackFiller {
public:
    using PauseDevice = void (*)(DeviceId);

    PlaybackCallback(std::shared_ptr<Cell> cell, std::int64_t bufferSampleCount, AudioSampleType sampleType,
                     PauseDevice pauseDevice)
        : cell_(std::move(cell)),
          bufferSampleCount_(bufferSampleCount),
          sampleType_(sampleType),
          pauseDevice_(pauseDevice),
          scratch_(static_cast<std::size_t>(bufferSampleCount) * sizeof(float)) {}

    // Main thread
    void deviceOpened(DeviceId device, std::uint16_t actualFormat) override {
        format_.store(actualFormat);
        device_.store(device);
    }

    // Audio thread
    void fill(std::span<std::byte> stream) override {
        const auto content = contentTypeForDevice(sampleType_, format_.load());
        if (!content) return;
        advanceValue(*cell_, [&](const State& state) {
            return fillPlaybackBuffer(state, *content, bufferSampleCount_, scratch_, stream,
                                      [this] { pauseDevice_(device_.load()); });
        });
    }

private:
    std::shared_ptr<Cell> cell_;
    std::int64_t bufferSampleCount_;
    AudioSampleType sampleType_;
    PauseDevice pauseDevice_;
    std::vector<std::byte> scratch_;
    std::atomic<DeviceId> device_{0};
    std::atomic<std::uint16_t> format_{0};
};

}  // namespace tavren::audio

namespace tavren::audio {

/// Control of the playback device that plays from the state in a shared cell, as the editing model
/// sees it. All operations run on the main thread, never while the caller holds the cell.
template <class Cell>
class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;
    /// Opens the output device for the state in `cell`, paused, with the callback that plays from it.
    [[nodiscard]] virtual DeviceId openPlaybackDevice(std::shared_ptr<Cell> cell) = 0;
    /// Closes the device; its callback does not run afterwards.
    virtual void releasePlaybackDevice(DeviceId device) = 0;
    virtual void resumePlaybackDevice(DeviceId device) = 0;
    virtual void pausePlaybackDevice(DeviceId device) = 0;
    /// Pauses a playing device, resumes a paused one, leaves a stopped one.
    virtual void togglePlaybackDevice(DeviceId device) = 0;
    [[nodiscard]] virtual bool isPlaybackDevicePlaying(DeviceId device) = 0;
};

}  // namespace tavren::audio
